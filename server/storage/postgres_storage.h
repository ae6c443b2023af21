// The storage of a region: several server instances (and separate check workers) on one
// PostgreSQL database. Each thread borrows a connection of a small pool for one call, so
// the HTTP threads and the workers do not wait for each other; workers take jobs with
// FOR UPDATE SKIP LOCKED, so two instances never hold the same job. Each instance keeps one
// connection open under a name of its own and marks its leases with it: a lease whose
// instance has no connection any more (it died) is taken again at once, not after it ends.
#pragma once

#include <memory>
#include <string>

#include "server/storage/storage.h"

class TPgPool;
class TPgConnection;

class TPostgresStorage : public TStorage {
 public:
  // `conninfo`: a postgresql:// URI or a libpq key=value string. Applies the migrations the
  // database lacks (one instance at a time). Throws TStorageError.
  explicit TPostgresStorage(const std::string& conninfo);
  ~TPostgresStorage() override;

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

  // PostgreSQL's own tool makes a region's backups (pg_dump); this throws TStorageError
  // that says so.
  void Backup(const std::string& file) override;

 private:
  std::unique_ptr<TPgPool> pool_;
  std::unique_ptr<TPgPool> queuePool_;  // the job queue's connections (see the constructor)
  std::string instance_;
  std::unique_ptr<TPgConnection> alive_;
};

// True when `database` names a PostgreSQL database (a postgresql:// or postgres:// URI, or a
// libpq key=value string) rather than nothing (the embedded SQLite file).
bool ZubalIsPostgresConninfo(const std::string& database);
