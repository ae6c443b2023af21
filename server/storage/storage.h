// The one storage interface of the class server: everything the server keeps lives behind
// it (the database is the truth; nothing else survives a restart). A SQLite implementation
// (the embedded default, one file in the data folder) and a PostgreSQL one implement it.
//
// Contract for every implementation:
// - Each call is one transaction: when it returns, what it wrote is committed and durable;
//   when it throws, nothing of it is stored.
// - Every statement takes its values as bound parameters; no value is ever spliced into SQL.
// - Calls may come from any thread at the same time (the HTTP threads and the workers).
// - Failures throw TStorageError; a unique name or code that is taken throws TStorageTaken,
//   so the service can answer with a clear message or try another code.
// - Times are milliseconds since 1970 (UTC); ids are positive and never reused.
// - Texts are UTF-8, except programs and task files, which are the bytes as uploaded.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using TId = std::int64_t;
using TTimeMs = std::int64_t;

class TStorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A unique value (a teacher's name, a class's join code, a pupil's name in a class) is taken.
class TStorageTaken : public TStorageError {
 public:
  using TStorageError::TStorageError;
};

struct TTeacher {
  TId Id = 0;
  std::string Name;
  std::string PasswordHash;  // libsodium's crypto_pwhash_str text (Argon2id)
};

enum class TRole : std::uint8_t { Teacher, Pupil };

// A login. Only a hash of the cookie's token is stored, so a copy of the database opens
// nobody's session.
struct TSession {
  std::string TokenHash;  // hex
  TRole Role = TRole::Teacher;
  TId Subject = 0;  // the teacher's or the pupil's id
  TId ClassId = 0;  // the pupil's class; 0 for a teacher
  std::string Csrf;
  TTimeMs Expires = 0;
};

struct TClass {
  TId Id = 0;
  TId TeacherId = 0;
  std::string Name;
  std::string JoinCode;  // 6 characters
  TTimeMs Created = 0;
};

struct TPupil {
  TId Id = 0;
  TId ClassId = 0;
  std::string Name;
  std::string WordHash;  // of the secret word on the pupil's login card (never the word)
  TTimeMs Created = 0;
};

// One file of a task: the .zul, its rooms and its libraries, by plain name.
struct TTaskFile {
  std::string Name;
  std::string Bytes;
};

struct TTask {
  TId Id = 0;
  TId TeacherId = 0;
  std::string Name;         // from the .zul's Nazov
  std::string Description;  // the .zul's Popis, or what the teacher wrote since
  std::string MainFile;     // the .zul among the files
  std::int64_t Rooms = 0;
  std::int64_t MaxSteps = 0;
  std::int64_t Version = 1;  // grows when the files change; verdicts of older versions are redone
  TTimeMs Created = 0;
};

// A task given to a class.
struct TAssignment {
  TId TaskId = 0;
  TId ClassId = 0;
  bool Open = false;
  std::optional<TTimeMs> Deadline;  // submissions after it are refused
  TTimeMs Changed = 0;
};

struct TSubmission {
  TId Id = 0;
  TId PupilId = 0;
  TId TaskId = 0;
  TId ClassId = 0;
  std::string Program;  // the bytes as saved (code page 1250, or UTF-8)
  TTimeMs Created = 0;
};

// What the server's check said about one submission. Status is one of "solved",
// "not_solved", "compile_errors", "no_library", "time_limit", "check_failed".
struct TVerdict {
  TId SubmissionId = 0;
  std::string Status;
  std::int64_t RoomsSolved = 0;
  std::int64_t RoomsTotal = 0;
  std::int64_t Steps = 0;
  std::string FirstMessage;     // UTF-8
  std::string FirstDifference;  // UTF-8
  std::int64_t TaskVersion = 0;
  TTimeMs Checked = 0;
};

// A check to do. Taking a job leases it to one worker until LeaseUntil; a worker that dies
// loses the lease and the job is taken again. Every take counts an attempt.
struct TJob {
  TId Id = 0;
  TId SubmissionId = 0;
  TId TaskId = 0;
  std::int64_t TaskVersion = 0;
  std::int64_t Attempts = 0;  // including this one
  std::string Worker;
  TTimeMs LeaseUntil = 0;
};

// One square of the progress grid: a pupil and a task of his class.
enum class TProgressState : std::uint8_t {
  NotOpened,  // no row is stored for it
  Working,    // opened, nothing submitted
  Checking,   // submitted, no verdict yet
  Failed,     // the last verdict does not solve it
  Solved,     // some verdict solved it (stays solved)
};

struct TProgress {
  TId ClassId = 0;
  TId PupilId = 0;
  TId TaskId = 0;
  TProgressState State = TProgressState::NotOpened;
  std::int64_t Tries = 0;  // submissions
  TTimeMs Opened = 0;
  TTimeMs LastSubmitted = 0;  // 0: none
  TTimeMs Solved = 0;         // 0: not solved
};

// What a pupil last typed in a task, kept by the page as he works: one per pupil and task,
// each save replacing the one before. Nothing is checked or counted.
struct TDraft {
  TId PupilId = 0;
  TId TaskId = 0;
  TId ClassId = 0;
  std::string Program;  // the bytes as saved (code page 1250, or UTF-8)
  TTimeMs Saved = 0;
};

struct TSubmissionWithVerdict {
  TSubmission Submission;
  std::optional<TVerdict> Verdict;
};

class TStorage {
 public:
  virtual ~TStorage() = default;

  // Teachers.
  virtual TId AddTeacher(const std::string& name, const std::string& passwordHash) = 0;
  virtual void SetTeacherPassword(TId teacher, const std::string& passwordHash) = 0;
  virtual std::optional<TTeacher> FindTeacher(const std::string& name) = 0;
  virtual std::int64_t CountTeachers() = 0;

  // Sessions.
  virtual void AddSession(const TSession& session) = 0;
  // A session that has not expired at `now`.
  virtual std::optional<TSession> FindSession(const std::string& tokenHash, TTimeMs now) = 0;
  virtual void DeleteSession(const std::string& tokenHash) = 0;
  virtual void DeleteExpiredSessions(TTimeMs now) = 0;

  // Classes. AddClass throws TStorageTaken when the join code is taken.
  virtual TClass AddClass(TId teacher, const std::string& name, const std::string& joinCode,
                          TTimeMs now) = 0;
  virtual std::optional<TClass> GetClass(TId id) = 0;
  virtual std::optional<TClass> FindClassByCode(const std::string& joinCode) = 0;
  virtual std::vector<TClass> ClassesOfTeacher(TId teacher) = 0;

  // Pupils. AddPupils stores all or none; TStorageTaken when a name is in the class already.
  // `namesAndWordHashes` pairs each name with the hash of his secret word.
  virtual std::vector<TPupil> AddPupils(
      TId classId, const std::vector<std::pair<std::string, std::string>>& namesAndWordHashes,
      TTimeMs now) = 0;
  // New words: each pupil's hash is replaced and his sessions end, all or none.
  virtual void RenewWords(const std::vector<std::pair<TId, std::string>>& pupilsAndWordHashes) = 0;
  // The pupils whose word is stored as typed (a database from before words were hashed):
  // their ids and words.
  virtual std::vector<std::pair<TId, std::string>> ClearWords() = 0;
  // Puts `wordHash` in place of the clear word `word` (nothing if the word changed meanwhile);
  // the pupil's sessions stay.
  virtual void HashClearWord(TId pupil, const std::string& word, const std::string& wordHash) = 0;
  virtual std::optional<TPupil> GetPupil(TId id) = 0;
  virtual std::optional<TPupil> FindPupil(TId classId, const std::string& name) = 0;
  virtual std::vector<TPupil> PupilsOfClass(TId classId) = 0;
  // The pupil, his sessions, submissions, verdicts, jobs, drafts and progress.
  virtual void DeletePupil(TId id) = 0;
  // A new name; TStorageTaken when another pupil of the class has it. His sessions stay.
  virtual void RenamePupil(TId id, const std::string& name) = 0;

  // Tasks. The task's Id, Version and Created are set by AddTask.
  virtual TTask AddTask(const TTask& task, const std::vector<TTaskFile>& files, TTimeMs now) = 0;
  virtual std::optional<TTask> GetTask(TId id) = 0;
  virtual std::vector<TTask> TasksOfTeacher(TId teacher) = 0;
  virtual std::vector<TTaskFile> TaskFiles(TId task) = 0;
  virtual void SetTaskDescription(TId task, const std::string& description) = 0;
  // New files (and what was read from them): the version grows, every submission of the
  // task gets a new job, and the progress of the task falls back to Checking for pupils who
  // submitted. Returns the new version.
  virtual std::int64_t ReplaceTaskFiles(const TTask& task, const std::vector<TTaskFile>& files,
                                        TTimeMs now) = 0;

  // Assignments: a task opened or closed for a class.
  virtual void SetAssignment(const TAssignment& assignment) = 0;
  virtual std::optional<TAssignment> GetAssignment(TId task, TId classId) = 0;
  virtual std::vector<TAssignment> AssignmentsOfClass(TId classId) = 0;

  // Progress. MarkOpened stores Working unless the square has a state already.
  virtual void MarkOpened(TId classId, TId pupil, TId task, TTimeMs now) = 0;
  virtual std::vector<TProgress> ProgressOfClass(TId classId) = 0;

  // Submissions: the submission, its job and its progress square in one transaction.
  virtual TSubmission AddSubmission(const TSubmission& submission, std::int64_t taskVersion) = 0;
  virtual std::optional<TSubmissionWithVerdict> GetSubmission(TId id) = 0;
  // Newest first; `task` 0 means every task.
  virtual std::vector<TSubmissionWithVerdict> SubmissionsOfPupil(TId pupil, TId task) = 0;
  // Submissions of the pupil since `since` (for the flood limit).
  virtual std::int64_t CountSubmissionsSince(TId pupil, TTimeMs since) = 0;

  // Drafts. SaveDraft replaces the pupil's draft of the task and marks the square opened
  // (as MarkOpened) in one transaction.
  virtual void SaveDraft(const TDraft& draft) = 0;
  virtual std::optional<TDraft> GetDraft(TId pupil, TId task) = 0;
  // Every task's, by task.
  virtual std::vector<TDraft> DraftsOfPupil(TId pupil) = 0;

  // The job queue's storage. TakeJob leases the oldest job that is waiting or whose lease
  // ran out, counting one attempt. FinishJob stores the verdict, updates the progress square
  // and removes the job, only if `job`'s lease is still this worker's (false: it was taken
  // again; nothing stored), so no submission gets two verdicts from one job.
  virtual std::optional<TJob> TakeJob(const std::string& worker, TTimeMs now, TTimeMs leaseMs) = 0;
  virtual bool FinishJob(const TJob& job, const TVerdict& verdict) = 0;
  // Every lease ends now (at the start of the only instance on a database file, whose
  // earlier workers are all gone).
  virtual void ReleaseAllJobs() = 0;
  virtual std::int64_t CountJobs() = 0;

  // A consistent copy of the whole database into `file`, while the server runs.
  virtual void Backup(const std::string& file) = 0;
};
