/*
 * Keeps the server's data in PostgreSQL. There are two pools on the same conninfo: the main one
 * for ordinary reads and writes, and a queue pool whose connections turn off synchronous commit,
 * used to take and finish check jobs. Each method leases a connection for its own duration, and
 * changes made of several statements run inside a TPgTransaction so they commit together.
 * Submissions, their jobs, verdicts and a pupil's progress square for a task are updated in the
 * same transactions. A separate long-lived connection named after this instance lets the job queue
 * on any instance tell whether a lease holder is still connected.
 */
#include "server/storage/postgres_storage.h"

#include <mutex>
#include <random>
#include <vector>

#include "server/storage/pg_db.h"
#include "server/storage/postgres_migrations.h"

// Connections are made when a thread needs one and none is idle, so the pool grows to the
// number of threads that use the storage at once (HTTP threads and workers) and no further.
class TPgPool {
 public:
  // `setup`: a statement each new connection runs first ("" for none).
  explicit TPgPool(std::string conninfo, std::string setup = "")
      : conninfo_(std::move(conninfo)), setup_(std::move(setup)) {}

  // Gives its connection back when it goes out of scope, so each storage method returns its
  // connection even when a statement throws.
  class TLease {
   public:
    TLease(TPgPool& pool, std::unique_ptr<TPgConnection> c) : pool_(pool), c_(std::move(c)) {}
    // Checking Ok before taking the lock means a connection that broke, or was left inside a
    // transaction, is destroyed with the lease instead of being put back in idle_.
    ~TLease() {
      // A connection left broken or inside a transaction is dropped, not reused.
      if (!c_->Ok()) return;
      std::lock_guard lock(pool_.mutex_);
      pool_.idle_.push_back(std::move(c_));
    }
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    TPgConnection& operator*() { return *c_; }
    TPgConnection* operator->() { return c_.get(); }

   private:
    TPgPool& pool_;
    std::unique_ptr<TPgConnection> c_;
  };

  // Reuses the most recently returned idle connection and opens a new one only when none is idle.
  TLease Take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return TLease(*this, std::move(c));
      }
    }
    // The connection is made outside the lock, so a slow connect does not hold up other threads
    // that take or return connections; a failed connect throws TStorageError to the caller.
    auto c = std::make_unique<TPgConnection>(conninfo_);
    // The queue pool's setup statement turns synchronous_commit off for the whole life of that
    // connection.
    if (!setup_.empty()) c->Exec(setup_.c_str());
    return TLease(*this, std::move(c));
  }

 private:
  std::string conninfo_;
  std::string setup_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<TPgConnection>> idle_;
};

namespace {

constexpr const char* kClassColumns = "id, teacher_id, name, join_code, created";
constexpr const char* kPupilColumns = "id, class_id, name, word_hash, created";
constexpr const char* kTaskColumns =
    "id, teacher_id, name, description, main_file, rooms, max_steps, version, created";

// Splices a fixed column list into a statement, so each SELECT returns its columns in the order
// the matching Read function indexes them.
std::string Sql(const char* head, const char* columns, const char* tail) {
  return std::string(head) + columns + tail;
}

// The indexes follow kClassColumns; changing one without the other misreads fields.
TClass ReadClass(const TPgResult& r, int i) {
  return TClass{r.Int(i, 0), r.Int(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)};
}

TPupil ReadPupil(const TPgResult& r, int i) {
  return TPupil{r.Int(i, 0), r.Int(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)};
}

TTask ReadTask(const TPgResult& r, int i) {
  TTask t;
  t.Id = r.Int(i, 0);
  t.TeacherId = r.Int(i, 1);
  t.Name = r.Text(i, 2);
  t.Description = r.Text(i, 3);
  t.MainFile = r.Text(i, 4);
  t.Rooms = r.Int(i, 5);
  t.MaxSteps = r.Int(i, 6);
  t.Version = r.Int(i, 7);
  t.Created = r.Int(i, 8);
  return t;
}

TAssignment ReadAssignment(const TPgResult& r, int i) {
  TAssignment a;
  a.TaskId = r.Int(i, 0);
  a.ClassId = r.Int(i, 1);
  // A boolean column comes back as the text "t" or "f".
  a.Open = r.Text(i, 2) == "t";
  if (!r.IsNull(i, 3)) a.Deadline = r.Int(i, 3);
  a.Changed = r.Int(i, 4);
  return a;
}

// Columns: the submission's six, then the verdict's nine (NULL when there is none).
constexpr const char* kSubmissionSelect =
    "SELECT s.id, s.pupil_id, s.task_id, s.class_id, s.program, s.created, v.submission_id, "
    "v.status, v.rooms_solved, v.rooms_total, v.steps, v.first_message, v.first_difference, "
    "v.task_version, v.checked FROM submissions s LEFT JOIN verdicts v ON v.submission_id = s.id ";

constexpr const char* kDraftSelect =
    "SELECT pupil_id, task_id, class_id, program, saved FROM drafts WHERE pupil_id = $1::bigint ";

TDraft ReadDraft(const TPgResult& r, int row) {
  return TDraft{r.Int(row, 0), r.Int(row, 1), r.Int(row, 2), r.Bytes(row, 3), r.Int(row, 4)};
}

TSubmissionWithVerdict ReadSubmission(const TPgResult& r, int i) {
  TSubmissionWithVerdict out;
  out.Submission =
      TSubmission{r.Int(i, 0), r.Int(i, 1), r.Int(i, 2), r.Int(i, 3), r.Bytes(i, 4), r.Int(i, 5)};
  // Column 6 is the verdict's submission_id, which is NULL exactly when the LEFT JOIN found no
  // verdict, so it decides whether Verdict is filled.
  if (!r.IsNull(i, 6)) {
    out.Verdict = TVerdict{r.Int(i, 6),   r.Text(i, 7),  r.Int(i, 8),  r.Int(i, 9), r.Int(i, 10),
                           r.Text(i, 11), r.Text(i, 12), r.Int(i, 13), r.Int(i, 14)};
  }
  return out;
}

// Each file is its own INSERT inside the caller's transaction; the (task_id, name) key rejects a
// repeated name.
void InsertFiles(TPgConnection& c, TId task, const std::vector<TTaskFile>& files) {
  for (const TTaskFile& f : files) {
    c.Exec("INSERT INTO task_files(task_id, name, bytes) VALUES($1::bigint, $2, $3::bytea)",
           TPgParams().Add(task).Add(f.Name).AddBytes(f.Bytes));
  }
}

std::int64_t State(TProgressState s) {
  return static_cast<std::int64_t>(s);
}

}  // namespace

// A URI with either scheme, or any text containing '=' as key=value settings do, counts as
// PostgreSQL. Example: "host=db dbname=x" counts, "data/x.db" does not.
bool ZubalIsPostgresConninfo(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0 ||
         database.find('=') != std::string::npos;
}

TPostgresStorage::TPostgresStorage(const std::string& conninfo)
    : pool_(std::make_unique<TPgPool>(conninfo)),
      // A lease or a verdict lost when the database crashes costs only a check done again
      // (the job and its verdict commit together, so a lost commit leaves the job waiting):
      // the queue's commits skip waiting for the disk flush that every answered submission
      // waits for, as the embedded database's queue does.
      queuePool_(std::make_unique<TPgPool>(conninfo, "SET synchronous_commit = off")) {
  {
    auto c = pool_->Take();
    // Migration runs before anything else uses the database; the lease returns the connection to
    // the pool at the end of the block.
    ZubalMigratePostgres(*c);
  }
  std::random_device random;
  // Two random numbers make a name that is unlikely to match another running server.
  instance_ = "zubal-" + std::to_string(random()) + "-" + std::to_string(random());
  // This connection stays outside the pools for the storage's lifetime. While it is open,
  // pg_stat_activity lists instance_ as an application_name, and TakeJob on every instance reads
  // that to decide whether a lease holder is alive. Passing false to set_config keeps the name for
  // the whole session.
  alive_ = std::make_unique<TPgConnection>(conninfo);
  alive_->Exec("SELECT set_config('application_name', $1, false)", TPgParams().Add(instance_));
}

TPostgresStorage::~TPostgresStorage() = default;

// teachers.name is UNIQUE, so a taken name comes out of Exec as TStorageTaken.
TId TPostgresStorage::AddTeacher(const std::string& name, const std::string& passwordHash) {
  auto c = pool_->Take();
  return c
      ->Exec("INSERT INTO teachers(name, password_hash) VALUES($1, $2) RETURNING id",
             TPgParams().Add(name).Add(passwordHash))
      .Int(0, 0);
}

void TPostgresStorage::SetTeacherPassword(TId teacher, const std::string& passwordHash) {
  auto c = pool_->Take();
  c->Exec("UPDATE teachers SET password_hash = $2 WHERE id = $1::bigint",
          TPgParams().Add(teacher).Add(passwordHash));
}

std::optional<TTeacher> TPostgresStorage::FindTeacher(const std::string& name) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec("SELECT id, name, password_hash FROM teachers WHERE name = $1",
                              TPgParams().Add(name));
  if (r.Rows() == 0) return std::nullopt;
  return TTeacher{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
}

std::int64_t TPostgresStorage::CountTeachers() {
  auto c = pool_->Take();
  return c->Exec("SELECT COUNT(*) FROM teachers").Int(0, 0);
}

void TPostgresStorage::AddSession(const TSession& s) {
  auto c = pool_->Take();
  c->Exec(
      "INSERT INTO sessions(token_hash, role, subject, class_id, csrf, expires) "
      "VALUES($1, $2::bigint, $3::bigint, $4::bigint, $5, $6::bigint)",
      TPgParams()
          .Add(s.TokenHash)
          .Add(static_cast<std::int64_t>(s.Role))
          .Add(s.Subject)
          .Add(s.ClassId)
          .Add(s.Csrf)
          .Add(s.Expires));
}

// The expiry test is part of the query, so an expired session is not found even before
// DeleteExpiredSessions removes it.
std::optional<TSession> TPostgresStorage::FindSession(const std::string& tokenHash, TTimeMs now) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      "SELECT token_hash, role, subject, class_id, csrf, expires FROM sessions "
      "WHERE token_hash = $1 AND expires > $2::bigint",
      TPgParams().Add(tokenHash).Add(now));
  if (r.Rows() == 0) return std::nullopt;
  return TSession{r.Text(0, 0), static_cast<TRole>(r.Int(0, 1)),
                  r.Int(0, 2),  r.Int(0, 3),
                  r.Text(0, 4), r.Int(0, 5)};
}

void TPostgresStorage::DeleteSession(const std::string& tokenHash) {
  auto c = pool_->Take();
  c->Exec("DELETE FROM sessions WHERE token_hash = $1", TPgParams().Add(tokenHash));
}

void TPostgresStorage::DeleteExpiredSessions(TTimeMs now) {
  auto c = pool_->Take();
  c->Exec("DELETE FROM sessions WHERE expires <= $1::bigint", TPgParams().Add(now));
}

// join_code is UNIQUE; a clash throws TStorageTaken and inserts nothing.
TClass TPostgresStorage::AddClass(TId teacher, const std::string& name, const std::string& joinCode,
                                  TTimeMs now) {
  auto c = pool_->Take();
  const TId id = c->Exec(
                      "INSERT INTO classes(teacher_id, name, join_code, created) "
                      "VALUES($1::bigint, $2, $3, $4::bigint) RETURNING id",
                      TPgParams().Add(teacher).Add(name).Add(joinCode).Add(now))
                     .Int(0, 0);
  return TClass{id, teacher, name, joinCode, now};
}

std::optional<TClass> TPostgresStorage::GetClass(TId id) {
  auto c = pool_->Take();
  const TPgResult r =
      c->Exec(Sql("SELECT ", kClassColumns, " FROM classes WHERE id = $1::bigint").c_str(),
              TPgParams().Add(id));
  if (r.Rows() == 0) return std::nullopt;
  return ReadClass(r, 0);
}

std::optional<TClass> TPostgresStorage::FindClassByCode(const std::string& joinCode) {
  auto c = pool_->Take();
  const TPgResult r =
      c->Exec(Sql("SELECT ", kClassColumns, " FROM classes WHERE join_code = $1").c_str(),
              TPgParams().Add(joinCode));
  if (r.Rows() == 0) return std::nullopt;
  return ReadClass(r, 0);
}

std::vector<TClass> TPostgresStorage::ClassesOfTeacher(TId teacher) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      Sql("SELECT ", kClassColumns, " FROM classes WHERE teacher_id = $1::bigint ORDER BY id")
          .c_str(),
      TPgParams().Add(teacher));
  std::vector<TClass> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadClass(r, i));
  return out;
}

// The pupils are inserted in one transaction. A name already in the class throws TStorageTaken,
// the transaction rolls back and none of the list is kept. The returned pupils carry the ids the
// database gave them, in input order.
std::vector<TPupil> TPostgresStorage::AddPupils(
    TId classId, const std::vector<std::pair<std::string, std::string>>& namesAndWordHashes,
    TTimeMs now) {
  auto c = pool_->Take();
  TPgTransaction transaction(*c);
  std::vector<TPupil> out;
  for (const auto& [name, wordHash] : namesAndWordHashes) {
    const TId id = c->Exec(
                        "INSERT INTO pupils(class_id, name, word_hash, created) "
                        "VALUES($1::bigint, $2, $3, $4::bigint) RETURNING id",
                        TPgParams().Add(classId).Add(name).Add(wordHash).Add(now))
                       .Int(0, 0);
    out.push_back(TPupil{id, classId, name, wordHash, now});
  }
  transaction.Commit();
  return out;
}

void TPostgresStorage::RenewWords(
    const std::vector<std::pair<TId, std::string>>& pupilsAndWordHashes) {
  auto c = pool_->Take();
  TPgTransaction transaction(*c);
  for (const auto& [pupil, wordHash] : pupilsAndWordHashes) {
    c->Exec("UPDATE pupils SET word_hash = $2 WHERE id = $1::bigint",
            TPgParams().Add(pupil).Add(wordHash));
    // Sessions with role 1 whose subject is this pupil are deleted in the same transaction as the
    // word change.
    c->Exec("DELETE FROM sessions WHERE role = 1 AND subject = $1::bigint", TPgParams().Add(pupil));
  }
  transaction.Commit();
}

std::vector<std::pair<TId, std::string>> TPostgresStorage::ClearWords() {
  auto c = pool_->Take();
  // Rows whose value does not begin with the ten characters $argon2id$ still hold a word in clear,
  // as left by migration 2; the caller hashes them.
  const TPgResult r = c->Exec(
      "SELECT id, word_hash FROM pupils WHERE substr(word_hash, 1, 10) <> '$argon2id$' "
      "ORDER BY id");
  std::vector<std::pair<TId, std::string>> out;
  for (int i = 0; i < r.Rows(); ++i) out.emplace_back(r.Int(i, 0), r.Text(i, 1));
  return out;
}

void TPostgresStorage::HashClearWord(TId pupil, const std::string& word,
                                     const std::string& wordHash) {
  auto c = pool_->Take();
  // The update applies only while the row still holds the clear word, so when two instances hash
  // the same pupil at start, whichever comes second changes nothing.
  c->Exec("UPDATE pupils SET word_hash = $3 WHERE id = $1::bigint AND word_hash = $2",
          TPgParams().Add(pupil).Add(word).Add(wordHash));
}

std::optional<TPupil> TPostgresStorage::GetPupil(TId id) {
  auto c = pool_->Take();
  const TPgResult r =
      c->Exec(Sql("SELECT ", kPupilColumns, " FROM pupils WHERE id = $1::bigint").c_str(),
              TPgParams().Add(id));
  if (r.Rows() == 0) return std::nullopt;
  return ReadPupil(r, 0);
}

std::optional<TPupil> TPostgresStorage::FindPupil(TId classId, const std::string& name) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      Sql("SELECT ", kPupilColumns, " FROM pupils WHERE class_id = $1::bigint AND name = $2")
          .c_str(),
      TPgParams().Add(classId).Add(name));
  if (r.Rows() == 0) return std::nullopt;
  return ReadPupil(r, 0);
}

std::vector<TPupil> TPostgresStorage::PupilsOfClass(TId classId) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      Sql("SELECT ", kPupilColumns, " FROM pupils WHERE class_id = $1::bigint ORDER BY id").c_str(),
      TPgParams().Add(classId));
  std::vector<TPupil> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadPupil(r, i));
  return out;
}

void TPostgresStorage::DeletePupil(TId id) {
  auto c = pool_->Take();
  TPgTransaction transaction(*c);
  // The order follows the foreign keys. Jobs and verdicts reference submissions, and submissions,
  // drafts and progress reference the pupil, so each row is deleted before the row it references.
  const char* const statements[] = {
      "DELETE FROM sessions WHERE role = 1 AND subject = $1::bigint",
      "DELETE FROM jobs WHERE submission_id IN "
      "(SELECT id FROM submissions WHERE pupil_id = $1::bigint)",
      "DELETE FROM verdicts WHERE submission_id IN "
      "(SELECT id FROM submissions WHERE pupil_id = $1::bigint)",
      "DELETE FROM submissions WHERE pupil_id = $1::bigint",
      "DELETE FROM drafts WHERE pupil_id = $1::bigint",
      "DELETE FROM progress WHERE pupil_id = $1::bigint",
      "DELETE FROM pupils WHERE id = $1::bigint",
  };
  for (const char* sql : statements) c->Exec(sql, TPgParams().Add(id));
  transaction.Commit();
}

void TPostgresStorage::RenamePupil(TId id, const std::string& name) {
  // The lease is a temporary that lives to the end of the statement and then returns the
  // connection.
  pool_->Take()->Exec("UPDATE pupils SET name = $2 WHERE id = $1::bigint",
                      TPgParams().Add(id).Add(name));
}

TTask TPostgresStorage::AddTask(const TTask& task, const std::vector<TTaskFile>& files,
                                TTimeMs now) {
  auto c = pool_->Take();
  // The task row and its files commit together; a new task starts at version 1.
  TPgTransaction transaction(*c);
  TTask stored = task;
  stored.Id = c->Exec(
                   "INSERT INTO tasks(teacher_id, name, description, main_file, rooms, "
                   "max_steps, version, created) VALUES($1::bigint, $2, $3, $4, $5::bigint, "
                   "$6::bigint, 1, $7::bigint) RETURNING id",
                   TPgParams()
                       .Add(task.TeacherId)
                       .Add(task.Name)
                       .Add(task.Description)
                       .Add(task.MainFile)
                       .Add(task.Rooms)
                       .Add(task.MaxSteps)
                       .Add(now))
                  .Int(0, 0);
  stored.Version = 1;
  stored.Created = now;
  InsertFiles(*c, stored.Id, files);
  transaction.Commit();
  return stored;
}

std::optional<TTask> TPostgresStorage::GetTask(TId id) {
  auto c = pool_->Take();
  const TPgResult r =
      c->Exec(Sql("SELECT ", kTaskColumns, " FROM tasks WHERE id = $1::bigint").c_str(),
              TPgParams().Add(id));
  if (r.Rows() == 0) return std::nullopt;
  return ReadTask(r, 0);
}

std::vector<TTask> TPostgresStorage::TasksOfTeacher(TId teacher) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      Sql("SELECT ", kTaskColumns, " FROM tasks WHERE teacher_id = $1::bigint ORDER BY id").c_str(),
      TPgParams().Add(teacher));
  std::vector<TTask> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadTask(r, i));
  return out;
}

std::vector<TTaskFile> TPostgresStorage::TaskFiles(TId task) {
  auto c = pool_->Take();
  // Byte order, as SQLite's: the collation of the database must not reorder the files.
  const TPgResult r = c->Exec(
      "SELECT name, bytes FROM task_files WHERE task_id = $1::bigint ORDER BY name COLLATE \"C\"",
      TPgParams().Add(task));
  std::vector<TTaskFile> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(TTaskFile{r.Text(i, 0), r.Bytes(i, 1)});
  return out;
}

void TPostgresStorage::SetTaskDescription(TId task, const std::string& description) {
  auto c = pool_->Take();
  c->Exec("UPDATE tasks SET description = $2 WHERE id = $1::bigint",
          TPgParams().Add(task).Add(description));
}

std::int64_t TPostgresStorage::ReplaceTaskFiles(const TTask& task,
                                                const std::vector<TTaskFile>& files, TTimeMs now) {
  auto c = pool_->Take();
  TPgTransaction transaction(*c);
  // The version is raised in the database and read back, so replaces running at once each get
  // their own number. Example: stored version 3 becomes 4, and the new jobs carry 4.
  const TPgResult r = c->Exec(
      "UPDATE tasks SET name = $2, description = $3, main_file = $4, rooms = $5::bigint, "
      "max_steps = $6::bigint, version = version + 1 WHERE id = $1::bigint RETURNING version",
      TPgParams()
          .Add(task.Id)
          .Add(task.Name)
          .Add(task.Description)
          .Add(task.MainFile)
          .Add(task.Rooms)
          .Add(task.MaxSteps));
  // For a missing task, the throw rolls the transaction back with nothing changed.
  if (r.Rows() == 0) throw TStorageError("task " + std::to_string(task.Id) + " does not exist");
  const std::int64_t version = r.Int(0, 0);
  // The old files are deleted before the new ones are inserted, since (task_id, name) is the key.
  c->Exec("DELETE FROM task_files WHERE task_id = $1::bigint", TPgParams().Add(task.Id));
  InsertFiles(*c, task.Id, files);
  // Every submission is checked again against the new rooms; a job of the old version
  // that a worker holds now loses its lease (its row is gone) and stores nothing.
  c->Exec("DELETE FROM jobs WHERE task_id = $1::bigint", TPgParams().Add(task.Id));
  // Inserts one job per existing submission of the task, in id order, all tagged with the new
  // version.
  c->Exec(
      "INSERT INTO jobs(submission_id, task_id, task_version) "
      "SELECT id, task_id, $2::bigint FROM submissions WHERE task_id = $1::bigint ORDER BY id",
      TPgParams().Add(task.Id).Add(version));
  // Only squares with at least one submission go back to Checking, with the solved time cleared;
  // rows created by only opening the task keep their state.
  c->Exec(
      "UPDATE progress SET state = $2::bigint, solved = 0 WHERE task_id = $1::bigint AND tries > 0",
      TPgParams().Add(task.Id).Add(State(TProgressState::Checking)));
  (void)now;
  transaction.Commit();
  return version;
}

void TPostgresStorage::SetAssignment(const TAssignment& a) {
  auto c = pool_->Take();
  // open is sent as 0 or 1 and made boolean by <> 0, and a missing deadline is sent as NULL. For
  // an existing task and class pair, every non-key field is overwritten.
  c->Exec(
      "INSERT INTO assignments(task_id, class_id, open, deadline, changed) "
      "VALUES($1::bigint, $2::bigint, $3::bigint <> 0, $4::bigint, $5::bigint) "
      "ON CONFLICT(task_id, class_id) DO UPDATE SET "
      "open = excluded.open, deadline = excluded.deadline, changed = excluded.changed",
      TPgParams()
          .Add(a.TaskId)
          .Add(a.ClassId)
          .Add(static_cast<std::int64_t>(a.Open))
          .Add(a.Deadline)
          .Add(a.Changed));
}

std::optional<TAssignment> TPostgresStorage::GetAssignment(TId task, TId classId) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      "SELECT task_id, class_id, open, deadline, changed FROM assignments "
      "WHERE task_id = $1::bigint AND class_id = $2::bigint",
      TPgParams().Add(task).Add(classId));
  if (r.Rows() == 0) return std::nullopt;
  return ReadAssignment(r, 0);
}

std::vector<TAssignment> TPostgresStorage::AssignmentsOfClass(TId classId) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      "SELECT task_id, class_id, open, deadline, changed FROM assignments "
      "WHERE class_id = $1::bigint ORDER BY task_id",
      TPgParams().Add(classId));
  std::vector<TAssignment> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadAssignment(r, i));
  return out;
}

void TPostgresStorage::MarkOpened(TId classId, TId pupil, TId task, TTimeMs now) {
  auto c = pool_->Take();
  // DO NOTHING keeps an existing row, so opening the task again resets none of its state, tries or
  // first opening time.
  c->Exec(
      "INSERT INTO progress(class_id, pupil_id, task_id, state, tries, opened, last_submitted, "
      "solved) VALUES($1::bigint, $2::bigint, $3::bigint, $4::bigint, 0, $5::bigint, 0, 0) "
      "ON CONFLICT(pupil_id, task_id) DO NOTHING",
      TPgParams().Add(classId).Add(pupil).Add(task).Add(State(TProgressState::Working)).Add(now));
}

std::vector<TProgress> TPostgresStorage::ProgressOfClass(TId classId) {
  auto c = pool_->Take();
  const TPgResult r = c->Exec(
      "SELECT class_id, pupil_id, task_id, state, tries, opened, last_submitted, solved "
      "FROM progress WHERE class_id = $1::bigint ORDER BY pupil_id, task_id",
      TPgParams().Add(classId));
  std::vector<TProgress> out;
  for (int i = 0; i < r.Rows(); ++i) {
    out.push_back(TProgress{r.Int(i, 0), r.Int(i, 1), r.Int(i, 2),
                            static_cast<TProgressState>(r.Int(i, 3)), r.Int(i, 4), r.Int(i, 5),
                            r.Int(i, 6), r.Int(i, 7)});
  }
  return out;
}

// The submission, its job and the progress square commit together or not at all. Example: a Failed
// square with 2 tries becomes Checking with 3; a Solved square stays Solved with 3; a pupil with
// no row gets one with 1 try and opened set to the submission time.
TSubmission TPostgresStorage::AddSubmission(const TSubmission& submission,
                                            std::int64_t taskVersion) {
  auto c = pool_->Take();
  TPgTransaction transaction(*c);
  TSubmission stored = submission;
  stored.Id = c->Exec(
                   "INSERT INTO submissions(pupil_id, task_id, class_id, program, created) "
                   "VALUES($1::bigint, $2::bigint, $3::bigint, $4::bytea, $5::bigint) RETURNING id",
                   TPgParams()
                       .Add(submission.PupilId)
                       .Add(submission.TaskId)
                       .Add(submission.ClassId)
                       .AddBytes(submission.Program)
                       .Add(submission.Created))
                  .Int(0, 0);
  // The job carries the task version the caller read, and FinishJob later stores that version on
  // the verdict.
  c->Exec(
      "INSERT INTO jobs(submission_id, task_id, task_version) "
      "VALUES($1::bigint, $2::bigint, $3::bigint)",
      TPgParams().Add(stored.Id).Add(stored.TaskId).Add(taskVersion));
  // A solved square stays solved; otherwise it waits for this submission's verdict.
  c->Exec(
      "INSERT INTO progress AS p(class_id, pupil_id, task_id, state, tries, opened, "
      "last_submitted, solved) VALUES($1::bigint, $2::bigint, $3::bigint, $4::bigint, 1, "
      "$5::bigint, $5::bigint, 0) ON CONFLICT(pupil_id, task_id) DO UPDATE SET "
      "tries = p.tries + 1, last_submitted = excluded.last_submitted, "
      "state = CASE WHEN p.state = $6::bigint THEN p.state ELSE excluded.state END",
      TPgParams()
          .Add(stored.ClassId)
          .Add(stored.PupilId)
          .Add(stored.TaskId)
          .Add(State(TProgressState::Checking))
          .Add(stored.Created)
          .Add(State(TProgressState::Solved)));
  transaction.Commit();
  return stored;
}

std::optional<TSubmissionWithVerdict> TPostgresStorage::GetSubmission(TId id) {
  auto c = pool_->Take();
  // The WHERE clause is appended to kSubmissionSelect, which ends in a space for this purpose.
  const TPgResult r = c->Exec((std::string(kSubmissionSelect) + "WHERE s.id = $1::bigint").c_str(),
                              TPgParams().Add(id));
  if (r.Rows() == 0) return std::nullopt;
  return ReadSubmission(r, 0);
}

std::vector<TSubmissionWithVerdict> TPostgresStorage::SubmissionsOfPupil(TId pupil, TId task) {
  auto c = pool_->Take();
  // A task of 0 matches every task of the pupil; rows come newest first by id.
  const TPgResult r =
      c->Exec((std::string(kSubmissionSelect) +
               "WHERE s.pupil_id = $1::bigint AND ($2::bigint = 0 OR s.task_id = $2::bigint) "
               "ORDER BY s.id DESC")
                  .c_str(),
              TPgParams().Add(pupil).Add(task));
  std::vector<TSubmissionWithVerdict> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadSubmission(r, i));
  return out;
}

std::int64_t TPostgresStorage::CountSubmissionsSince(TId pupil, TTimeMs since) {
  auto c = pool_->Take();
  // created >= since counts a submission made exactly at since.
  return c
      ->Exec(
          "SELECT COUNT(*) FROM submissions WHERE pupil_id = $1::bigint AND created >= $2::bigint",
          TPgParams().Add(pupil).Add(since))
      .Int(0, 0);
}

// The draft and the progress row are written together. An existing draft takes the new class,
// program and time, while an existing progress row is left as it is.
void TPostgresStorage::SaveDraft(const TDraft& draft) {
  auto c = pool_->Take();
  TPgTransaction transaction(*c);
  c->Exec(
      "INSERT INTO drafts(pupil_id, task_id, class_id, program, saved) "
      "VALUES($1::bigint, $2::bigint, $3::bigint, $4::bytea, $5::bigint) "
      "ON CONFLICT(pupil_id, task_id) DO UPDATE SET class_id = excluded.class_id, "
      "program = excluded.program, saved = excluded.saved",
      TPgParams()
          .Add(draft.PupilId)
          .Add(draft.TaskId)
          .Add(draft.ClassId)
          .AddBytes(draft.Program)
          .Add(draft.Saved));
  c->Exec(
      "INSERT INTO progress(class_id, pupil_id, task_id, state, tries, opened, last_submitted, "
      "solved) VALUES($1::bigint, $2::bigint, $3::bigint, $4::bigint, 0, $5::bigint, 0, 0) "
      "ON CONFLICT(pupil_id, task_id) DO NOTHING",
      TPgParams()
          .Add(draft.ClassId)
          .Add(draft.PupilId)
          .Add(draft.TaskId)
          .Add(State(TProgressState::Working))
          .Add(draft.Saved));
  transaction.Commit();
}

std::optional<TDraft> TPostgresStorage::GetDraft(TId pupil, TId task) {
  auto c = pool_->Take();
  // kDraftSelect already filters by pupil and ends in a space, so each tail adds AND or ORDER BY.
  const TPgResult r = c->Exec((std::string(kDraftSelect) + "AND task_id = $2::bigint").c_str(),
                              TPgParams().Add(pupil).Add(task));
  if (r.Rows() == 0) return std::nullopt;
  return ReadDraft(r, 0);
}

std::vector<TDraft> TPostgresStorage::DraftsOfPupil(TId pupil) {
  auto c = pool_->Take();
  const TPgResult r =
      c->Exec((std::string(kDraftSelect) + "ORDER BY task_id").c_str(), TPgParams().Add(pupil));
  std::vector<TDraft> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadDraft(r, i));
  return out;
}

std::optional<TJob> TPostgresStorage::TakeJob(const std::string& worker, TTimeMs now,
                                              TTimeMs leaseMs) {
  // Uses the queue pool. A job is free when its lease time has passed (a job never leased has 0),
  // or when its owner names an instance with no connection in pg_stat_activity. Ordering by
  // lease_until, id takes the job that has been free the longest first, and attempts grows with
  // every take, including takes after a lost lease.
  auto c = queuePool_->Take();
  // SKIP LOCKED: workers of every instance take different jobs without waiting for each
  // other; one statement, so the take commits at once. A lease of an instance whose
  // connection is gone (it died) counts as ended.
  const TPgResult r = c->Exec(
      "UPDATE jobs SET attempts = attempts + 1, worker = $2, lease_until = $3::bigint, "
      "owner = $4 WHERE id = (SELECT id FROM jobs WHERE lease_until <= $1::bigint "
      "OR (owner <> '' AND owner NOT IN (SELECT application_name FROM pg_stat_activity "
      "WHERE application_name IS NOT NULL)) "
      "ORDER BY lease_until, id LIMIT 1 FOR UPDATE SKIP LOCKED) "
      "RETURNING id, submission_id, task_id, task_version, attempts",
      TPgParams().Add(now).Add(worker).Add(now + leaseMs).Add(instance_));
  if (r.Rows() == 0) return std::nullopt;
  // The lease end returned here equals the stored value, which FinishJob compares to confirm that
  // the lease is still this worker's.
  return TJob{r.Int(0, 0), r.Int(0, 1), r.Int(0, 2),  r.Int(0, 3),
              r.Int(0, 4), worker,      now + leaseMs};
}

// Returns false and stores nothing when the job row is gone, as after ReplaceTaskFiles, or when it
// was leased again since; the transaction's destructor then rolls back.
bool TPostgresStorage::FinishJob(const TJob& job, const TVerdict& verdict) {
  auto c = queuePool_->Take();
  TPgTransaction transaction(*c);
  // The row lock keeps a worker that takes the job again from leasing it meanwhile.
  const TPgResult lease = c->Exec(
      "SELECT 1 FROM jobs WHERE id = $1::bigint AND worker = $2 AND lease_until = $3::bigint "
      "FOR UPDATE",
      TPgParams().Add(job.Id).Add(job.Worker).Add(job.LeaseUntil));
  if (lease.Rows() == 0) return false;
  // The verdict replaces any earlier one for the submission and is tagged with the version the job
  // was made for.
  c->Exec(
      "INSERT INTO verdicts(submission_id, status, rooms_solved, rooms_total, steps, "
      "first_message, first_difference, task_version, checked) VALUES($1::bigint, $2, "
      "$3::bigint, $4::bigint, $5::bigint, $6, $7, $8::bigint, $9::bigint) "
      "ON CONFLICT(submission_id) DO UPDATE SET status = excluded.status, "
      "rooms_solved = excluded.rooms_solved, rooms_total = excluded.rooms_total, "
      "steps = excluded.steps, first_message = excluded.first_message, "
      "first_difference = excluded.first_difference, task_version = excluded.task_version, "
      "checked = excluded.checked",
      TPgParams()
          .Add(job.SubmissionId)
          .Add(verdict.Status)
          .Add(verdict.RoomsSolved)
          .Add(verdict.RoomsTotal)
          .Add(verdict.Steps)
          .Add(verdict.FirstMessage)
          .Add(verdict.FirstDifference)
          .Add(job.TaskVersion)
          .Add(verdict.Checked));
  // The job is deleted before the progress update, so the EXISTS test below sees only other
  // pending checks of the same pupil and task.
  c->Exec("DELETE FROM jobs WHERE id = $1::bigint", TPgParams().Add(job.Id));
  // The square: solved stays solved; else Failed once no other check of it is pending.
  const bool solved = verdict.Status == "solved";
  // A solved verdict sets Solved, and a Solved square stays Solved. Otherwise the square is
  // Checking while another job is pending, and Failed when none is. The solved column keeps the
  // earliest solved check time: with 5000 stored, a solved check at 4000 gives 4000, while one at
  // 6000 leaves 5000.
  c->Exec(
      "UPDATE progress SET "
      "state = CASE WHEN $2::bigint <> 0 THEN $3::bigint WHEN state = $3::bigint THEN state "
      "  WHEN EXISTS(SELECT 1 FROM jobs j JOIN submissions o ON o.id = j.submission_id "
      "    WHERE o.pupil_id = progress.pupil_id AND o.task_id = progress.task_id) "
      "  THEN $4::bigint ELSE $5::bigint END, "
      "solved = CASE WHEN $2::bigint <> 0 AND (solved = 0 OR solved > $6::bigint) THEN $6::bigint "
      "  ELSE solved END "
      "WHERE (pupil_id, task_id) = (SELECT pupil_id, task_id FROM submissions WHERE id = "
      "$1::bigint)",
      TPgParams()
          .Add(job.SubmissionId)
          .Add(static_cast<std::int64_t>(solved))
          .Add(State(TProgressState::Solved))
          .Add(State(TProgressState::Checking))
          .Add(State(TProgressState::Failed))
          .Add(verdict.Checked));
  transaction.Commit();
  return true;
}

void TPostgresStorage::ReleaseAllJobs() {
  auto c = pool_->Take();
  // Clears every lease, so all jobs can be taken at once instead of when their leases end.
  c->Exec("UPDATE jobs SET lease_until = 0, worker = '', owner = '' WHERE lease_until > 0");
}

std::int64_t TPostgresStorage::CountJobs() {
  auto c = pool_->Take();
  return c->Exec("SELECT COUNT(*) FROM jobs").Int(0, 0);
}

void TPostgresStorage::Backup(const std::string& file) {
  (void)file;
  // Always throws; a database on this storage is backed up with pg_dump instead.
  throw TStorageError(
      "a PostgreSQL database is backed up with pg_dump (consistent while the servers run)");
}
