/*
 * Implements the storage interface on one SQLite file through two connections: db_ carries every
 * write under mutex_, and reader_, set query-only, answers the lookup methods under readMutex_.
 * Writes that touch several tables run in one TSqliteTransaction, so they commit or roll back as a
 * whole. Submissions, grading jobs, verdicts and the per-pupil progress rows are kept in step:
 * AddSubmission queues a job and marks the square Checking, TakeJob leases the free job with the
 * oldest lease to a worker, and FinishJob stores the verdict, drops the job and settles the
 * square. ReplaceTaskFiles raises a task's version and queues all its submissions again.
 */
#include "server/storage/sqlite_storage.h"

#include "server/storage/sqlite_db.h"
#include "server/storage/sqlite_migrations.h"

namespace {

// The Read functions below read columns by position, so reordering one of these lists means
// reordering the matching reader.
constexpr const char* kClassColumns = "id, teacher_id, name, join_code, created";
constexpr const char* kPupilColumns = "id, class_id, name, word_hash, created";
constexpr const char* kTaskColumns =
    "id, teacher_id, name, description, main_file, rooms, max_steps, version, created";

// The result is a temporary, so callers pass its c_str() straight into the TSqliteStatement
// constructor, where it stays valid until the end of that full expression.
std::string Sql(const char* head, const char* columns, const char* tail) {
  return std::string(head) + columns + tail;
}

// Positions 0 to 4 follow kClassColumns.
TClass ReadClass(const TSqliteStatement& s) {
  return TClass{s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Int(4)};
}

TPupil ReadPupil(const TSqliteStatement& s) {
  return TPupil{s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Int(4)};
}

// Positions 0 to 8 follow kTaskColumns.
TTask ReadTask(const TSqliteStatement& s) {
  TTask t;
  t.Id = s.Int(0);
  t.TeacherId = s.Int(1);
  t.Name = s.Text(2);
  t.Description = s.Text(3);
  t.MainFile = s.Text(4);
  t.Rooms = s.Int(5);
  t.MaxSteps = s.Int(6);
  t.Version = s.Int(7);
  t.Created = s.Int(8);
  return t;
}

// deadline is the only nullable column of assignments, so a NULL leaves Deadline empty; open is
// read as true for any nonzero value.
TAssignment ReadAssignment(const TSqliteStatement& s) {
  TAssignment a;
  a.TaskId = s.Int(0);
  a.ClassId = s.Int(1);
  a.Open = s.Int(2) != 0;
  if (!s.IsNull(3)) a.Deadline = s.Int(3);
  a.Changed = s.Int(4);
  return a;
}

// Columns: the submission's six, then the verdict's nine (NULL when there is none).
constexpr const char* kSubmissionSelect =
    "SELECT s.id, s.pupil_id, s.task_id, s.class_id, s.program, s.created, v.submission_id, "
    "v.status, v.rooms_solved, v.rooms_total, v.steps, v.first_message, v.first_difference, "
    "v.task_version, v.checked FROM submissions s LEFT JOIN verdicts v ON v.submission_id = s.id ";

// Column 6 is the verdict's submission_id, NULL exactly when the LEFT JOIN found no verdict, so it
// decides whether Verdict is filled; the verdict's fields are positions 6 to 14.
TSubmissionWithVerdict ReadSubmission(const TSqliteStatement& s) {
  TSubmissionWithVerdict r;
  r.Submission = TSubmission{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Text(4), s.Int(5)};
  if (!s.IsNull(6)) {
    r.Verdict = TVerdict{s.Int(6),   s.Text(7),  s.Int(8),  s.Int(9), s.Int(10),
                         s.Text(11), s.Text(12), s.Int(13), s.Int(14)};
  }
  return r;
}

// A lease or a verdict lost in a power cut costs only a check done again (the job stays
// in the database until its verdict is stored), so these commits skip the disk flush
// that every answered submission waits for.
class TRelaxedSync {
 public:
  explicit TRelaxedSync(TSqliteDb& db) : db_(db) { db_.Exec("PRAGMA synchronous=NORMAL"); }
  // Runs on every exit of the scope, including early returns and exceptions, so the FULL setting
  // made in the storage constructor is back for the next write.
  ~TRelaxedSync() {
    try {
      db_.Exec("PRAGMA synchronous=FULL");
    } catch (const TStorageError&) {
      // The connection is broken; its next statement reports it.
    }
  }

 private:
  TSqliteDb& db_;
};

// The caller holds mutex_ and an open transaction, so a file name given twice for one task, which
// breaks the task_files key, makes Run throw and rolls back the whole task write.
void InsertFiles(TSqliteDb& db, TId task, const std::vector<TTaskFile>& files) {
  for (const TTaskFile& f : files) {
    TSqliteStatement(db, "INSERT INTO task_files(task_id, name, bytes) VALUES(?1, ?2, ?3)")
        .Bind(1, task)
        .Bind(2, f.Name)
        .BindBlob(3, f.Bytes)
        .Run();
  }
}

}  // namespace

TSqliteStorage::TSqliteStorage(const std::string& file) : db_(std::make_unique<TSqliteDb>(file)) {
  // WAL: readers never wait for the writer; FULL: a commit is on disk when it returns.
  db_->Exec("PRAGMA journal_mode=WAL");
  db_->Exec("PRAGMA synchronous=FULL");
  db_->Exec("PRAGMA foreign_keys=ON");
  ZubalMigrateSqlite(*db_);
  // Reads go through a connection of their own: in WAL mode they see every committed
  // write and never wait for the writer's disk flush.
  reader_ = std::make_unique<TSqliteDb>(file);
  // Any write sent through reader_ fails, so a write routed to the wrong connection shows up as an
  // error instead of bypassing mutex_.
  reader_->Exec("PRAGMA query_only=ON");
}

TSqliteStorage::~TSqliteStorage() = default;

// A second teacher with the same name breaks the UNIQUE constraint on name, which Step reports as
// TStorageTaken.
TId TSqliteStorage::AddTeacher(const std::string& name, const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "INSERT INTO teachers(name, password_hash) VALUES(?1, ?2)")
      .Bind(1, name)
      .Bind(2, passwordHash)
      .Run();
  // Read while mutex_ is still held, so no other write on db_ can move the last rowid between the
  // insert and this call.
  return db_->LastInsertId();
}

void TSqliteStorage::SetTeacherPassword(TId teacher, const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "UPDATE teachers SET password_hash = ?2 WHERE id = ?1")
      .Bind(1, teacher)
      .Bind(2, passwordHash)
      .Run();
}

// readMutex_ guards only reader_, so lookups never wait behind a write that holds mutex_.
std::optional<TTeacher> TSqliteStorage::FindTeacher(const std::string& name) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_, "SELECT id, name, password_hash FROM teachers WHERE name = ?1");
  s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return TTeacher{s.Int(0), s.Text(1), s.Text(2)};
}

// COUNT(*) always yields exactly one row, so the result of Step needs no check.
std::int64_t TSqliteStorage::CountTeachers() {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_, "SELECT COUNT(*) FROM teachers");
  s.Step();
  return s.Int(0);
}

void TSqliteStorage::AddSession(const TSession& session) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_,
                   "INSERT INTO sessions(token_hash, role, subject, class_id, csrf, expires) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(1, session.TokenHash)
      .Bind(2, static_cast<std::int64_t>(session.Role))
      .Bind(3, session.Subject)
      .Bind(4, session.ClassId)
      .Bind(5, session.Csrf)
      .Bind(6, session.Expires)
      .Run();
}

// Expired rows stay in the table until DeleteExpiredSessions runs; the expires > now test hides
// them. Example: expires 1000 with now 1000 gives no session.
std::optional<TSession> TSqliteStorage::FindSession(const std::string& tokenHash, TTimeMs now) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT token_hash, role, subject, class_id, csrf, expires FROM sessions "
                     "WHERE token_hash = ?1 AND expires > ?2");
  s.Bind(1, tokenHash).Bind(2, now);
  if (!s.Step()) return std::nullopt;
  return TSession{s.Text(0), static_cast<TRole>(s.Int(1)), s.Int(2), s.Int(3), s.Text(4), s.Int(5)};
}

void TSqliteStorage::DeleteSession(const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "DELETE FROM sessions WHERE token_hash = ?1").Bind(1, tokenHash).Run();
}

// Uses <= so it removes exactly the rows FindSession already treats as expired.
void TSqliteStorage::DeleteExpiredSessions(TTimeMs now) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "DELETE FROM sessions WHERE expires <= ?1").Bind(1, now).Run();
}

TClass TSqliteStorage::AddClass(TId teacher, const std::string& name, const std::string& joinCode,
                                TTimeMs now) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_,
                   "INSERT INTO classes(teacher_id, name, join_code, created) "
                   "VALUES(?1, ?2, ?3, ?4)")
      .Bind(1, teacher)
      .Bind(2, name)
      .Bind(3, joinCode)
      .Bind(4, now)
      .Run();
  // Built from the inputs and the new rowid instead of being read back; a duplicate join code
  // throws in Run before LastInsertId is reached.
  return TClass{db_->LastInsertId(), teacher, name, joinCode, now};
}

std::optional<TClass> TSqliteStorage::GetClass(TId id) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     Sql("SELECT ", kClassColumns, " FROM classes WHERE id = ?1").c_str());
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadClass(s);
}

std::optional<TClass> TSqliteStorage::FindClassByCode(const std::string& joinCode) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     Sql("SELECT ", kClassColumns, " FROM classes WHERE join_code = ?1").c_str());
  s.Bind(1, joinCode);
  if (!s.Step()) return std::nullopt;
  return ReadClass(s);
}

std::vector<TClass> TSqliteStorage::ClassesOfTeacher(TId teacher) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(
      *reader_,
      Sql("SELECT ", kClassColumns, " FROM classes WHERE teacher_id = ?1 ORDER BY id").c_str());
  s.Bind(1, teacher);
  std::vector<TClass> out;
  while (s.Step()) out.push_back(ReadClass(s));
  return out;
}

// One transaction for the whole list: a name already taken in the class breaks UNIQUE(class_id,
// name), the insert throws and none of the list is kept. Each id is read right after its own
// insert.
std::vector<TPupil> TSqliteStorage::AddPupils(
    TId classId, const std::vector<std::pair<std::string, std::string>>& namesAndWordHashes,
    TTimeMs now) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  std::vector<TPupil> out;
  for (const auto& [name, wordHash] : namesAndWordHashes) {
    TSqliteStatement(
        *db_, "INSERT INTO pupils(class_id, name, word_hash, created) VALUES(?1, ?2, ?3, ?4)")
        .Bind(1, classId)
        .Bind(2, name)
        .Bind(3, wordHash)
        .Bind(4, now)
        .Run();
    out.push_back(TPupil{db_->LastInsertId(), classId, name, wordHash, now});
  }
  transaction.Commit();
  return out;
}

// Sessions with role 1 whose subject is the pupil are removed in the same transaction as the new
// hash, so a login made with the old word does not outlive it.
void TSqliteStorage::RenewWords(
    const std::vector<std::pair<TId, std::string>>& pupilsAndWordHashes) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  for (const auto& [pupil, wordHash] : pupilsAndWordHashes) {
    TSqliteStatement(*db_, "UPDATE pupils SET word_hash = ?2 WHERE id = ?1")
        .Bind(1, pupil)
        .Bind(2, wordHash)
        .Run();
    TSqliteStatement(*db_, "DELETE FROM sessions WHERE role = 1 AND subject = ?1")
        .Bind(1, pupil)
        .Run();
  }
  transaction.Commit();
}

// Selects pupils whose word_hash lacks the ten-character '$argon2id$' prefix, the words still
// stored in clear from before migration 2, in id order for HashClearWord to replace.
std::vector<std::pair<TId, std::string>> TSqliteStorage::ClearWords() {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT id, word_hash FROM pupils WHERE substr(word_hash, 1, 10) <> "
                     "'$argon2id$' ORDER BY id");
  std::vector<std::pair<TId, std::string>> out;
  while (s.Step()) out.emplace_back(s.Int(0), s.Text(1));
  return out;
}

// The word_hash = word condition turns the update into a no-op when the row changed after
// ClearWords read it, for example after RenewWords stored a new hash, so a stale clear word never
// overwrites a newer one.
void TSqliteStorage::HashClearWord(TId pupil, const std::string& word,
                                   const std::string& wordHash) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "UPDATE pupils SET word_hash = ?3 WHERE id = ?1 AND word_hash = ?2")
      .Bind(1, pupil)
      .Bind(2, word)
      .Bind(3, wordHash)
      .Run();
}

std::optional<TPupil> TSqliteStorage::GetPupil(TId id) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_, Sql("SELECT ", kPupilColumns, " FROM pupils WHERE id = ?1").c_str());
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadPupil(s);
}

std::optional<TPupil> TSqliteStorage::FindPupil(TId classId, const std::string& name) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(
      *reader_,
      Sql("SELECT ", kPupilColumns, " FROM pupils WHERE class_id = ?1 AND name = ?2").c_str());
  s.Bind(1, classId).Bind(2, name);
  if (!s.Step()) return std::nullopt;
  return ReadPupil(s);
}

std::vector<TPupil> TSqliteStorage::PupilsOfClass(TId classId) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(
      *reader_,
      Sql("SELECT ", kPupilColumns, " FROM pupils WHERE class_id = ?1 ORDER BY id").c_str());
  s.Bind(1, classId);
  std::vector<TPupil> out;
  while (s.Step()) out.push_back(ReadPupil(s));
  return out;
}

// Children go before parents: jobs and verdicts are found through the pupil's submissions, so they
// must be deleted while those rows still exist, and submissions, drafts and progress must be gone
// before the pupil row they reference. All seven run in one transaction with the same ?1.
void TSqliteStorage::DeletePupil(TId id) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  const char* const statements[] = {
      "DELETE FROM sessions WHERE role = 1 AND subject = ?1",
      "DELETE FROM jobs WHERE submission_id IN (SELECT id FROM submissions WHERE pupil_id = ?1)",
      "DELETE FROM verdicts WHERE submission_id IN "
      "(SELECT id FROM submissions WHERE pupil_id = ?1)",
      "DELETE FROM submissions WHERE pupil_id = ?1",
      "DELETE FROM drafts WHERE pupil_id = ?1",
      "DELETE FROM progress WHERE pupil_id = ?1",
      "DELETE FROM pupils WHERE id = ?1",
  };
  for (const char* sql : statements) TSqliteStatement(*db_, sql).Bind(1, id).Run();
  transaction.Commit();
}

void TSqliteStorage::RenamePupil(TId id, const std::string& name) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "UPDATE pupils SET name = ?2 WHERE id = ?1")
      .Bind(1, id)
      .Bind(2, name)
      .Run();
}

// The version is written as the literal 1 and the returned task mirrors it; the files go in inside
// the same transaction, so a failing file leaves no task behind.
TTask TSqliteStorage::AddTask(const TTask& task, const std::vector<TTaskFile>& files, TTimeMs now) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  TSqliteStatement(*db_,
                   "INSERT INTO tasks(teacher_id, name, description, main_file, rooms, max_steps, "
                   "version, created) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1, ?7)")
      .Bind(1, task.TeacherId)
      .Bind(2, task.Name)
      .Bind(3, task.Description)
      .Bind(4, task.MainFile)
      .Bind(5, task.Rooms)
      .Bind(6, task.MaxSteps)
      .Bind(7, now)
      .Run();
  TTask stored = task;
  stored.Id = db_->LastInsertId();
  stored.Version = 1;
  stored.Created = now;
  InsertFiles(*db_, stored.Id, files);
  transaction.Commit();
  return stored;
}

std::optional<TTask> TSqliteStorage::GetTask(TId id) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_, Sql("SELECT ", kTaskColumns, " FROM tasks WHERE id = ?1").c_str());
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadTask(s);
}

std::vector<TTask> TSqliteStorage::TasksOfTeacher(TId teacher) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(
      *reader_,
      Sql("SELECT ", kTaskColumns, " FROM tasks WHERE teacher_id = ?1 ORDER BY id").c_str());
  s.Bind(1, teacher);
  std::vector<TTask> out;
  while (s.Step()) out.push_back(ReadTask(s));
  return out;
}

// Ordered by name, so the same task always yields its files in the same order.
std::vector<TTaskFile> TSqliteStorage::TaskFiles(TId task) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT name, bytes FROM task_files WHERE task_id = ?1 ORDER BY name");
  s.Bind(1, task);
  std::vector<TTaskFile> out;
  while (s.Step()) out.push_back(TTaskFile{s.Text(0), s.Text(1)});
  return out;
}

void TSqliteStorage::SetTaskDescription(TId task, const std::string& description) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "UPDATE tasks SET description = ?2 WHERE id = ?1")
      .Bind(1, task)
      .Bind(2, description)
      .Run();
}

// The version is raised inside the UPDATE and read back in the same transaction; for an id with no
// row the UPDATE changes nothing, the SELECT finds nothing, and the throw rolls everything back.
std::int64_t TSqliteStorage::ReplaceTaskFiles(const TTask& task,
                                              const std::vector<TTaskFile>& files, TTimeMs now) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  TSqliteStatement(*db_,
                   "UPDATE tasks SET name = ?2, description = ?3, main_file = ?4, rooms = ?5, "
                   "max_steps = ?6, version = version + 1 WHERE id = ?1")
      .Bind(1, task.Id)
      .Bind(2, task.Name)
      .Bind(3, task.Description)
      .Bind(4, task.MainFile)
      .Bind(5, task.Rooms)
      .Bind(6, task.MaxSteps)
      .Run();
  std::int64_t version = 0;
  {
    TSqliteStatement s(*db_, "SELECT version FROM tasks WHERE id = ?1");
    s.Bind(1, task.Id);
    if (!s.Step()) throw TStorageError("task " + std::to_string(task.Id) + " does not exist");
    version = s.Int(0);
  }
  TSqliteStatement(*db_, "DELETE FROM task_files WHERE task_id = ?1").Bind(1, task.Id).Run();
  InsertFiles(*db_, task.Id, files);
  // Every submission is checked again against the new rooms; a job of the old version
  // that a worker holds now loses its lease (its row is gone) and stores nothing.
  TSqliteStatement(*db_, "DELETE FROM jobs WHERE task_id = ?1").Bind(1, task.Id).Run();
  // Attempts, worker and lease_until take their defaults, so every new job is free for TakeJob at
  // once, carrying the new version.
  TSqliteStatement(*db_,
                   "INSERT INTO jobs(submission_id, task_id, task_version) "
                   "SELECT id, task_id, ?2 FROM submissions WHERE task_id = ?1 ORDER BY id")
      .Bind(1, task.Id)
      .Bind(2, version)
      .Run();
  // Only squares with at least one try go back to Checking, since only they now have pending jobs;
  // solved is reset to 0 so the next solved verdict sets a fresh time. Example: a square solved at
  // 500 becomes Checking with solved 0.
  TSqliteStatement(*db_,
                   "UPDATE progress SET state = ?2, solved = 0 WHERE task_id = ?1 AND tries > 0")
      .Bind(1, task.Id)
      .Bind(2, static_cast<std::int64_t>(TProgressState::Checking))
      .Run();
  (void)now;
  transaction.Commit();
  return version;
}

// An upsert keyed on task and class: the first call makes the row, later ones overwrite open,
// deadline and changed; Deadline goes through the std::optional overload of Bind.
void TSqliteStorage::SetAssignment(const TAssignment& a) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_,
                   "INSERT INTO assignments(task_id, class_id, open, deadline, changed) "
                   "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(task_id, class_id) DO UPDATE SET "
                   "open = excluded.open, deadline = excluded.deadline, changed = excluded.changed")
      .Bind(1, a.TaskId)
      .Bind(2, a.ClassId)
      .Bind(3, static_cast<std::int64_t>(a.Open))
      .Bind(4, a.Deadline)
      .Bind(5, a.Changed)
      .Run();
}

std::optional<TAssignment> TSqliteStorage::GetAssignment(TId task, TId classId) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT task_id, class_id, open, deadline, changed FROM assignments "
                     "WHERE task_id = ?1 AND class_id = ?2");
  s.Bind(1, task).Bind(2, classId);
  if (!s.Step()) return std::nullopt;
  return ReadAssignment(s);
}

std::vector<TAssignment> TSqliteStorage::AssignmentsOfClass(TId classId) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT task_id, class_id, open, deadline, changed FROM assignments "
                     "WHERE class_id = ?1 ORDER BY task_id");
  s.Bind(1, classId);
  std::vector<TAssignment> out;
  while (s.Step()) out.push_back(ReadAssignment(s));
  return out;
}

// Makes the square on the first opening of a task, as Working with no tries; DO NOTHING keeps an
// existing square, so opening again never resets its state or counts.
void TSqliteStorage::MarkOpened(TId classId, TId pupil, TId task, TTimeMs now) {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_,
                   "INSERT INTO progress(class_id, pupil_id, task_id, state, tries, opened, "
                   "last_submitted, solved) VALUES(?1, ?2, ?3, ?4, 0, ?5, 0, 0) "
                   "ON CONFLICT(pupil_id, task_id) DO NOTHING")
      .Bind(1, classId)
      .Bind(2, pupil)
      .Bind(3, task)
      .Bind(4, static_cast<std::int64_t>(TProgressState::Working))
      .Bind(5, now)
      .Run();
}

// Ordered by pupil and then task, so rows of one pupil come together.
std::vector<TProgress> TSqliteStorage::ProgressOfClass(TId classId) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT class_id, pupil_id, task_id, state, tries, opened, last_submitted, "
                     "solved FROM progress WHERE class_id = ?1 ORDER BY pupil_id, task_id");
  s.Bind(1, classId);
  std::vector<TProgress> out;
  while (s.Step()) {
    out.push_back(TProgress{s.Int(0), s.Int(1), s.Int(2), static_cast<TProgressState>(s.Int(3)),
                            s.Int(4), s.Int(5), s.Int(6), s.Int(7)});
  }
  return out;
}

// Submission, job and progress change in one transaction, so a stored submission always has its
// job and its counted try.
TSubmission TSqliteStorage::AddSubmission(const TSubmission& submission, std::int64_t taskVersion) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  TSqliteStatement(*db_,
                   "INSERT INTO submissions(pupil_id, task_id, class_id, program, created) "
                   "VALUES(?1, ?2, ?3, ?4, ?5)")
      .Bind(1, submission.PupilId)
      .Bind(2, submission.TaskId)
      .Bind(3, submission.ClassId)
      .BindBlob(4, submission.Program)
      .Bind(5, submission.Created)
      .Run();
  TSubmission stored = submission;
  stored.Id = db_->LastInsertId();
  // The job carries the task version the caller passes; FinishJob writes it into the verdict.
  TSqliteStatement(*db_,
                   "INSERT INTO jobs(submission_id, task_id, task_version) VALUES(?1, ?2, ?3)")
      .Bind(1, stored.Id)
      .Bind(2, stored.TaskId)
      .Bind(3, taskVersion)
      .Run();
  // A solved square stays solved; otherwise it waits for this submission's verdict.
  TSqliteStatement(*db_,
                   "INSERT INTO progress(class_id, pupil_id, task_id, state, tries, opened, "
                   "last_submitted, solved) VALUES(?1, ?2, ?3, ?4, 1, ?5, ?5, 0) "
                   "ON CONFLICT(pupil_id, task_id) DO UPDATE SET tries = tries + 1, "
                   "last_submitted = excluded.last_submitted, "
                   "state = CASE WHEN state = ?6 THEN state ELSE excluded.state END")
      .Bind(1, stored.ClassId)
      .Bind(2, stored.PupilId)
      .Bind(3, stored.TaskId)
      .Bind(4, static_cast<std::int64_t>(TProgressState::Checking))
      .Bind(5, stored.Created)
      .Bind(6, static_cast<std::int64_t>(TProgressState::Solved))
      .Run();
  // For the progress upsert above: a first submission makes the square Checking with tries 1; a
  // later one on a Solved square adds a try and keeps Solved.
  transaction.Commit();
  return stored;
}

std::optional<TSubmissionWithVerdict> TSqliteStorage::GetSubmission(TId id) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_, (std::string(kSubmissionSelect) + "WHERE s.id = ?1").c_str());
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadSubmission(s);
}

// A task of 0 means every task, since ?2 = 0 makes the task filter true; rows come newest first by
// id.
std::vector<TSubmissionWithVerdict> TSqliteStorage::SubmissionsOfPupil(TId pupil, TId task) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     (std::string(kSubmissionSelect) +
                      "WHERE s.pupil_id = ?1 AND (?2 = 0 OR s.task_id = ?2) ORDER BY s.id DESC")
                         .c_str());
  s.Bind(1, pupil).Bind(2, task);
  std::vector<TSubmissionWithVerdict> out;
  while (s.Step()) out.push_back(ReadSubmission(s));
  return out;
}

// Uses >=, so a submission created exactly at since is counted.
std::int64_t TSqliteStorage::CountSubmissionsSince(TId pupil, TTimeMs since) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT COUNT(*) FROM submissions WHERE pupil_id = ?1 AND created >= ?2");
  s.Bind(1, pupil).Bind(2, since);
  s.Step();
  return s.Int(0);
}

// The draft upsert keeps one row per pupil and task; the progress insert, like MarkOpened, makes a
// Working square only when none exists, with opened set to the save time.
void TSqliteStorage::SaveDraft(const TDraft& draft) {
  std::lock_guard lock(mutex_);
  TSqliteTransaction transaction(*db_);
  TSqliteStatement(*db_,
                   "INSERT INTO drafts(pupil_id, task_id, class_id, program, saved) "
                   "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(pupil_id, task_id) DO UPDATE SET "
                   "class_id = excluded.class_id, program = excluded.program, "
                   "saved = excluded.saved")
      .Bind(1, draft.PupilId)
      .Bind(2, draft.TaskId)
      .Bind(3, draft.ClassId)
      .BindBlob(4, draft.Program)
      .Bind(5, draft.Saved)
      .Run();
  TSqliteStatement(*db_,
                   "INSERT INTO progress(class_id, pupil_id, task_id, state, tries, opened, "
                   "last_submitted, solved) VALUES(?1, ?2, ?3, ?4, 0, ?5, 0, 0) "
                   "ON CONFLICT(pupil_id, task_id) DO NOTHING")
      .Bind(1, draft.ClassId)
      .Bind(2, draft.PupilId)
      .Bind(3, draft.TaskId)
      .Bind(4, static_cast<std::int64_t>(TProgressState::Working))
      .Bind(5, draft.Saved)
      .Run();
  transaction.Commit();
}

std::optional<TDraft> TSqliteStorage::GetDraft(TId pupil, TId task) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT pupil_id, task_id, class_id, program, saved FROM drafts "
                     "WHERE pupil_id = ?1 AND task_id = ?2");
  s.Bind(1, pupil).Bind(2, task);
  if (!s.Step()) return std::nullopt;
  return TDraft{s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Int(4)};
}

std::vector<TDraft> TSqliteStorage::DraftsOfPupil(TId pupil) {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_,
                     "SELECT pupil_id, task_id, class_id, program, saved FROM drafts "
                     "WHERE pupil_id = ?1 ORDER BY task_id");
  s.Bind(1, pupil);
  std::vector<TDraft> out;
  while (s.Step()) out.push_back(TDraft{s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Int(4)});
  return out;
}

// A job is free when lease_until <= now: new and released jobs hold 0, and an expired lease counts
// as free too, so a job whose worker stopped is handed out again. Example: now 10000 and leaseMs
// 3000 turn a job with lease_until 0 and attempts 0 into attempts 1 and lease_until 13000.
std::optional<TJob> TSqliteStorage::TakeJob(const std::string& worker, TTimeMs now,
                                            TTimeMs leaseMs) {
  std::lock_guard lock(mutex_);
  // Declared before the transaction so it is destroyed after it; the commit therefore runs with
  // synchronous NORMAL and FULL returns only afterwards.
  const TRelaxedSync relaxed(*db_);
  TSqliteTransaction transaction(*db_);
  TJob job;
  {
    TSqliteStatement s(*db_,
                       "SELECT id, submission_id, task_id, task_version, attempts FROM jobs "
                       "WHERE lease_until <= ?1 ORDER BY lease_until, id LIMIT 1");
    s.Bind(1, now);
    // Returning here leaves the transaction uncommitted, so its destructor rolls back and nothing
    // is written.
    if (!s.Step()) return std::nullopt;
    job = TJob{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4) + 1, worker, now + leaseMs};
  }
  TSqliteStatement(*db_,
                   "UPDATE jobs SET attempts = ?2, worker = ?3, lease_until = ?4 WHERE id = ?1")
      .Bind(1, job.Id)
      .Bind(2, job.Attempts)
      .Bind(3, job.Worker)
      .Bind(4, job.LeaseUntil)
      .Run();
  transaction.Commit();
  return job;
}

// The stored worker and lease must equal those TakeJob handed out; a job taken again after its
// lease ran out, or deleted by ReplaceTaskFiles, fails the check and the method returns false
// without storing anything.
bool TSqliteStorage::FinishJob(const TJob& job, const TVerdict& verdict) {
  std::lock_guard lock(mutex_);
  const TRelaxedSync relaxed(*db_);
  TSqliteTransaction transaction(*db_);
  {
    TSqliteStatement s(*db_, "SELECT worker, lease_until FROM jobs WHERE id = ?1");
    s.Bind(1, job.Id);
    if (!s.Step() || s.Text(0) != job.Worker || s.Int(1) != job.LeaseUntil) return false;
  }
  // A submission checked again after ReplaceTaskFiles already has a verdict; OR REPLACE overwrites
  // it with the newer one.
  TSqliteStatement(*db_,
                   "INSERT OR REPLACE INTO verdicts(submission_id, status, rooms_solved, "
                   "rooms_total, steps, first_message, first_difference, task_version, checked) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .Bind(1, job.SubmissionId)
      .Bind(2, verdict.Status)
      .Bind(3, verdict.RoomsSolved)
      .Bind(4, verdict.RoomsTotal)
      .Bind(5, verdict.Steps)
      .Bind(6, verdict.FirstMessage)
      .Bind(7, verdict.FirstDifference)
      .Bind(8, job.TaskVersion)
      .Bind(9, verdict.Checked)
      .Run();
  // Deleted before the progress update, so the EXISTS below sees only checks of the square that
  // are still pending.
  TSqliteStatement(*db_, "DELETE FROM jobs WHERE id = ?1").Bind(1, job.Id).Run();
  // The square: solved stays solved; else Failed once no other check of it is pending.
  const bool solved = verdict.Status == "solved";
  // Example: a failing verdict while another submission of the same pupil and task still has a job
  // leaves the square Checking; with none left it becomes Failed; a solved verdict sets Solved.
  // solved keeps the earliest check time, so 0 or 900 with Checked 700 becomes 700, while 600
  // stays.
  TSqliteStatement(
      *db_,
      "UPDATE progress SET "
      "state = CASE WHEN ?3 THEN ?4 WHEN state = ?4 THEN state "
      "  WHEN EXISTS(SELECT 1 FROM jobs j JOIN submissions o ON o.id = j.submission_id "
      "    WHERE o.pupil_id = progress.pupil_id AND o.task_id = progress.task_id) THEN ?5 "
      "  ELSE ?6 END, "
      "solved = CASE WHEN ?3 AND (solved = 0 OR solved > ?7) THEN ?7 ELSE solved END "
      "WHERE (pupil_id, task_id) = (SELECT pupil_id, task_id FROM submissions WHERE id = ?1)")
      .Bind(1, job.SubmissionId)
      .Bind(3, static_cast<std::int64_t>(solved))
      .Bind(4, static_cast<std::int64_t>(TProgressState::Solved))
      .Bind(5, static_cast<std::int64_t>(TProgressState::Checking))
      .Bind(6, static_cast<std::int64_t>(TProgressState::Failed))
      .Bind(7, verdict.Checked)
      .Run();
  transaction.Commit();
  return true;
}

// Frees every leased job for TakeJob; attempts are kept, so the count goes on from where it was.
void TSqliteStorage::ReleaseAllJobs() {
  std::lock_guard lock(mutex_);
  TSqliteStatement(*db_, "UPDATE jobs SET lease_until = 0, worker = '' WHERE lease_until > 0")
      .Run();
}

std::int64_t TSqliteStorage::CountJobs() {
  std::lock_guard lock(readMutex_);
  TSqliteStatement s(*reader_, "SELECT COUNT(*) FROM jobs");
  s.Step();
  return s.Int(0);
}

// Holds mutex_, so no write on db_ runs during the copy.
void TSqliteStorage::Backup(const std::string& file) {
  std::lock_guard lock(mutex_);
  db_->BackupTo(file);
}

void ZubalRestoreSqlite(const std::string& from, const std::string& to) {
  TSqliteDb source(from);
  {
    // Refuses a file that is no database before anything is overwritten.
    TSqliteStatement s(source, "SELECT COUNT(*) FROM schema_version");
    // Preparing or stepping this query throws for a file without the schema_version table, which
    // every migrated database has, so BackupTo is never reached.
    s.Step();
  }
  // Copies the checked source over the target with the online backup API.
  source.BackupTo(to);
}
