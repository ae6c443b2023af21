/*
 * Keeps the SQLite schema as an ordered list of SQL scripts and brings a database up to date by
 * running the ones it has not had yet. The schema_version table holds one row per applied
 * migration, so its highest value is the database's version, and a database with no rows counts as
 * version 0. Each script runs in one transaction together with the row that records it, so a
 * failure leaves the database at the last whole step and the next start resumes from there. A
 * database whose version is above the number of scripts here is refused before anything changes.
 */
#include "server/storage/sqlite_migrations.h"

#include <string>

#include "server/storage/sqlite_db.h"

namespace {

// Migration N is kMigrations[N - 1]. Never change a migration that has shipped: add one.
const char* const kMigrations[] = {
    // 1: the first schema.
    R"sql(
CREATE TABLE teachers(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL);
CREATE TABLE sessions(
  token_hash TEXT PRIMARY KEY,
  role INTEGER NOT NULL,
  subject INTEGER NOT NULL,
  class_id INTEGER NOT NULL,
  csrf TEXT NOT NULL,
  expires INTEGER NOT NULL);
CREATE TABLE classes(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  teacher_id INTEGER NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  join_code TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL);
CREATE INDEX classes_teacher ON classes(teacher_id);
CREATE TABLE pupils(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  class_id INTEGER NOT NULL REFERENCES classes(id),
  name TEXT NOT NULL,
  word TEXT NOT NULL,
  created INTEGER NOT NULL,
  UNIQUE(class_id, name));
CREATE TABLE tasks(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  teacher_id INTEGER NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  main_file TEXT NOT NULL,
  rooms INTEGER NOT NULL,
  max_steps INTEGER NOT NULL,
  version INTEGER NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE task_files(
  task_id INTEGER NOT NULL REFERENCES tasks(id),
  name TEXT NOT NULL,
  bytes BLOB NOT NULL,
  PRIMARY KEY(task_id, name));
CREATE TABLE assignments(
  task_id INTEGER NOT NULL REFERENCES tasks(id),
  class_id INTEGER NOT NULL REFERENCES classes(id),
  open INTEGER NOT NULL,
  deadline INTEGER,
  changed INTEGER NOT NULL,
  PRIMARY KEY(task_id, class_id));
CREATE TABLE submissions(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  pupil_id INTEGER NOT NULL REFERENCES pupils(id),
  task_id INTEGER NOT NULL REFERENCES tasks(id),
  class_id INTEGER NOT NULL REFERENCES classes(id),
  program BLOB NOT NULL,
  created INTEGER NOT NULL);
CREATE INDEX submissions_pupil ON submissions(pupil_id, task_id, id);
CREATE INDEX submissions_task ON submissions(task_id);
CREATE TABLE verdicts(
  submission_id INTEGER PRIMARY KEY REFERENCES submissions(id),
  status TEXT NOT NULL,
  rooms_solved INTEGER NOT NULL,
  rooms_total INTEGER NOT NULL,
  steps INTEGER NOT NULL,
  first_message TEXT NOT NULL,
  first_difference TEXT NOT NULL,
  task_version INTEGER NOT NULL,
  checked INTEGER NOT NULL);
CREATE TABLE jobs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  submission_id INTEGER NOT NULL REFERENCES submissions(id),
  task_id INTEGER NOT NULL,
  task_version INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  worker TEXT NOT NULL DEFAULT '',
  lease_until INTEGER NOT NULL DEFAULT 0);
CREATE INDEX jobs_lease ON jobs(lease_until, id);
CREATE INDEX jobs_submission ON jobs(submission_id);
CREATE TABLE progress(
  class_id INTEGER NOT NULL,
  pupil_id INTEGER NOT NULL REFERENCES pupils(id),
  task_id INTEGER NOT NULL REFERENCES tasks(id),
  state INTEGER NOT NULL,
  tries INTEGER NOT NULL,
  opened INTEGER NOT NULL,
  last_submitted INTEGER NOT NULL,
  solved INTEGER NOT NULL,
  PRIMARY KEY(pupil_id, task_id));
CREATE INDEX progress_class ON progress(class_id);
)sql",
    // 2: a pupil's secret word is kept only as its hash. The server hashes the words of
    // older databases when it starts (hashing is not SQL's).
    "ALTER TABLE pupils RENAME COLUMN word TO word_hash;",
    // 3: what each pupil last typed in each task, saved as he works.
    R"sql(
CREATE TABLE drafts(
  pupil_id INTEGER NOT NULL REFERENCES pupils(id),
  task_id INTEGER NOT NULL REFERENCES tasks(id),
  class_id INTEGER NOT NULL,
  program BLOB NOT NULL,
  saved INTEGER NOT NULL,
  PRIMARY KEY(pupil_id, task_id));
)sql",
};

// Taken from the array size, so appending a script to kMigrations raises the newest version with
// no other edit; with the three scripts above it is 3.
constexpr int kCount = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

}  // namespace

void ZubalMigrateSqlite(TSqliteDb& db, int upTo) {
  // Made on the first run so the read below always has a table to query; IF NOT EXISTS leaves an
  // existing record untouched.
  db.Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
  int version = 0;
  {
    TSqliteStatement read(db, "SELECT MAX(version) FROM schema_version");
    // MAX over an empty table still returns one row holding NULL, so Step succeeds and the IsNull
    // check keeps a fresh database at version 0.
    if (read.Step() && !read.IsNull(0)) version = static_cast<int>(read.Int(0));
  }
  // Checked before any transaction starts, so a database written by a newer server is left exactly
  // as it was.
  if (version > kCount) {
    throw TStorageError("the database has schema version " + std::to_string(version) +
                        ", newer than this server's " + std::to_string(kCount));
  }
  // An upTo of 0 means every script. Example: a database at version 1 with kCount 3 runs
  // migrations 2 and 3 when upTo is 0, and only 2 when upTo is 2. When upTo is not above the
  // stored version the loop runs nothing.
  for (int n = version + 1; n <= (upTo ? upTo : kCount); ++n) {
    // The script and its version row commit together; if either throws, the transaction's
    // destructor rolls both back, so schema_version never records a script that did not apply.
    TSqliteTransaction transaction(db);
    db.Exec(kMigrations[n - 1]);
    TSqliteStatement(db, "INSERT INTO schema_version(version) VALUES(?1)").Bind(1, n).Run();
    transaction.Commit();
  }
}
