// The embedded storage: one SQLite file in the data folder, in WAL mode, every commit of
// what people hand in synchronised to disk (an answered submission survives a crash and a
// power cut). One connection writes for every thread in turn: SQLite has one writer at a
// time anyway, and the queue's takes are then trivially exclusive (the single-writer
// queue). A second connection reads.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/storage/storage.h"

class TSqliteDb;

class TSqliteStorage : public TStorage {
 public:
  // Opens or creates `file` and applies the migrations it lacks. Throws TStorageError.
  explicit TSqliteStorage(const std::string& file);
  ~TSqliteStorage() override;

  TId AddTeacher(const std::string& name, const std::string& passwordHash) override;
  void SetTeacherPassword(TId teacher, const std::string& passwordHash) override;
  std::optional<TTeacher> FindTeacher(const std::string& name) override;
  std::int64_t CountTeachers() override;

  void AddSession(const TSession& session) override;
  std::optional<TSession> FindSession(const std::string& tokenHash, TTimeMs now) override;
  void DeleteSession(const std::string& tokenHash) override;
  void DeleteExpiredSessions(TTimeMs now) override;

  TClass AddClass(TId teacher, const std::string& name, const std::string& joinCode,
                  TTimeMs now) override;
  std::optional<TClass> GetClass(TId id) override;
  std::optional<TClass> FindClassByCode(const std::string& joinCode) override;
  std::vector<TClass> ClassesOfTeacher(TId teacher) override;

  std::vector<TPupil> AddPupils(
      TId classId, const std::vector<std::pair<std::string, std::string>>& namesAndWordHashes,
      TTimeMs now) override;
  void RenewWords(const std::vector<std::pair<TId, std::string>>& pupilsAndWordHashes) override;
  std::vector<std::pair<TId, std::string>> ClearWords() override;
  void HashClearWord(TId pupil, const std::string& word, const std::string& wordHash) override;
  std::optional<TPupil> GetPupil(TId id) override;
  std::optional<TPupil> FindPupil(TId classId, const std::string& name) override;
  std::vector<TPupil> PupilsOfClass(TId classId) override;
  void DeletePupil(TId id) override;
  void RenamePupil(TId id, const std::string& name) override;

  TTask AddTask(const TTask& task, const std::vector<TTaskFile>& files, TTimeMs now) override;
  std::optional<TTask> GetTask(TId id) override;
  std::vector<TTask> TasksOfTeacher(TId teacher) override;
  std::vector<TTaskFile> TaskFiles(TId task) override;
  void SetTaskDescription(TId task, const std::string& description) override;
  std::int64_t ReplaceTaskFiles(const TTask& task, const std::vector<TTaskFile>& files,
                                TTimeMs now) override;

  void SetAssignment(const TAssignment& assignment) override;
  std::optional<TAssignment> GetAssignment(TId task, TId classId) override;
  std::vector<TAssignment> AssignmentsOfClass(TId classId) override;

  void MarkOpened(TId classId, TId pupil, TId task, TTimeMs now) override;
  std::vector<TProgress> ProgressOfClass(TId classId) override;

  TSubmission AddSubmission(const TSubmission& submission, std::int64_t taskVersion) override;
  std::optional<TSubmissionWithVerdict> GetSubmission(TId id) override;
  std::vector<TSubmissionWithVerdict> SubmissionsOfPupil(TId pupil, TId task) override;
  std::int64_t CountSubmissionsSince(TId pupil, TTimeMs since) override;

  void SaveDraft(const TDraft& draft) override;
  std::optional<TDraft> GetDraft(TId pupil, TId task) override;
  std::vector<TDraft> DraftsOfPupil(TId pupil) override;

  std::optional<TJob> TakeJob(const std::string& worker, TTimeMs now, TTimeMs leaseMs) override;
  bool FinishJob(const TJob& job, const TVerdict& verdict) override;
  void ReleaseAllJobs() override;
  std::int64_t CountJobs() override;

  void Backup(const std::string& file) override;

 private:
  std::mutex mutex_;  // the writer
  std::unique_ptr<TSqliteDb> db_;
  std::mutex readMutex_;
  std::unique_ptr<TSqliteDb> reader_;
};

// Copies the database `from` (a backup) over `to`, page by page through SQLite's backup
// API; for a server that is stopped.
void ZubalRestoreSqlite(const std::string& from, const std::string& to);
