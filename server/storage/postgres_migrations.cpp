/*
 * Brings a PostgreSQL database up to this server's schema by running numbered SQL scripts in
 * order. schema_version gets one row per applied migration, and its maximum is the current
 * version. All of this happens in one transaction that holds a transaction-level advisory lock. A
 * second instance starting at the same moment therefore waits, then sees the versions the first
 * one committed and runs nothing.
 */
#include "server/storage/postgres_migrations.h"

#include <string>

#include "server/storage/pg_db.h"

namespace {

// Migration N is kMigrations[N - 1]. Never change a migration that has shipped: add one.
const char* const kMigrations[] = {
    // 1: the first schema (the same tables as the embedded database's).
    R"sql(
CREATE TABLE teachers(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL);
CREATE TABLE sessions(
  token_hash TEXT PRIMARY KEY,
  role BIGINT NOT NULL,
  subject BIGINT NOT NULL,
  class_id BIGINT NOT NULL,
  csrf TEXT NOT NULL,
  expires BIGINT NOT NULL);
CREATE INDEX sessions_expires ON sessions(expires);
CREATE TABLE classes(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  teacher_id BIGINT NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  join_code TEXT NOT NULL UNIQUE,
  created BIGINT NOT NULL);
CREATE INDEX classes_teacher ON classes(teacher_id);
CREATE TABLE pupils(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  class_id BIGINT NOT NULL REFERENCES classes(id),
  name TEXT NOT NULL,
  word TEXT NOT NULL,
  created BIGINT NOT NULL,
  UNIQUE(class_id, name));
CREATE TABLE tasks(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  teacher_id BIGINT NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  main_file TEXT NOT NULL,
  rooms BIGINT NOT NULL,
  max_steps BIGINT NOT NULL,
  version BIGINT NOT NULL,
  created BIGINT NOT NULL);
CREATE TABLE task_files(
  task_id BIGINT NOT NULL REFERENCES tasks(id),
  name TEXT NOT NULL,
  bytes BYTEA NOT NULL,
  PRIMARY KEY(task_id, name));
CREATE TABLE assignments(
  task_id BIGINT NOT NULL REFERENCES tasks(id),
  class_id BIGINT NOT NULL REFERENCES classes(id),
  open BOOLEAN NOT NULL,
  deadline BIGINT,
  changed BIGINT NOT NULL,
  PRIMARY KEY(task_id, class_id));
CREATE TABLE submissions(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  pupil_id BIGINT NOT NULL REFERENCES pupils(id),
  task_id BIGINT NOT NULL REFERENCES tasks(id),
  class_id BIGINT NOT NULL REFERENCES classes(id),
  program BYTEA NOT NULL,
  created BIGINT NOT NULL);
CREATE INDEX submissions_pupil ON submissions(pupil_id, task_id, id);
CREATE INDEX submissions_task ON submissions(task_id);
CREATE TABLE verdicts(
  submission_id BIGINT PRIMARY KEY REFERENCES submissions(id),
  status TEXT NOT NULL,
  rooms_solved BIGINT NOT NULL,
  rooms_total BIGINT NOT NULL,
  steps BIGINT NOT NULL,
  first_message TEXT NOT NULL,
  first_difference TEXT NOT NULL,
  task_version BIGINT NOT NULL,
  checked BIGINT NOT NULL);
CREATE TABLE jobs(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  submission_id BIGINT NOT NULL REFERENCES submissions(id),
  task_id BIGINT NOT NULL,
  task_version BIGINT NOT NULL,
  attempts BIGINT NOT NULL DEFAULT 0,
  worker TEXT NOT NULL DEFAULT '',
  lease_until BIGINT NOT NULL DEFAULT 0,
  owner TEXT NOT NULL DEFAULT '');
CREATE INDEX jobs_lease ON jobs(lease_until, id);
CREATE INDEX jobs_submission ON jobs(submission_id);
CREATE INDEX jobs_task ON jobs(task_id);
CREATE TABLE progress(
  class_id BIGINT NOT NULL,
  pupil_id BIGINT NOT NULL REFERENCES pupils(id),
  task_id BIGINT NOT NULL REFERENCES tasks(id),
  state BIGINT NOT NULL,
  tries BIGINT NOT NULL,
  opened BIGINT NOT NULL,
  last_submitted BIGINT NOT NULL,
  solved BIGINT NOT NULL,
  PRIMARY KEY(pupil_id, task_id));
CREATE INDEX progress_class ON progress(class_id);
)sql",
    // 2: a pupil's secret word is kept only as its hash. The server hashes the words of
    // older databases when it starts (hashing is not SQL's).
    "ALTER TABLE pupils RENAME COLUMN word TO word_hash;",
    // 3: what each pupil last typed in each task, saved as he works.
    R"sql(
CREATE TABLE drafts(
  pupil_id BIGINT NOT NULL REFERENCES pupils(id),
  task_id BIGINT NOT NULL REFERENCES tasks(id),
  class_id BIGINT NOT NULL,
  program BYTEA NOT NULL,
  saved BIGINT NOT NULL,
  PRIMARY KEY(pupil_id, task_id));
)sql",
};

// The number of migrations, counted from the array, is the newest version this server knows.
constexpr int kCount = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

// Any fixed number: the advisory lock that makes starting instances migrate one by one.
constexpr std::int64_t kMigrationLock = 0x7a7562616c;

}  // namespace

void ZubalMigratePostgres(TPgConnection& c, int upTo) {
  TPgTransaction transaction(c);
  // pg_advisory_xact_lock is held until the transaction ends, so no other instance can change the
  // version read below before this one commits.
  c.Exec("SELECT pg_advisory_xact_lock($1::bigint)", TPgParams().Add(kMigrationLock));
  // When the table already exists, this only raises a notice, and the connection's notice
  // processor drops it.
  c.Exec("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)");
  const TPgResult read = c.Exec("SELECT MAX(version) FROM schema_version");
  // MAX over an empty table is NULL and is read as version 0, so a fresh database runs every
  // migration.
  const int version = read.IsNull(0, 0) ? 0 : static_cast<int>(read.Int(0, 0));
  // A database migrated by a newer server is refused, not used with a schema this code does not
  // know.
  if (version > kCount) {
    throw TStorageError("the database has schema version " + std::to_string(version) +
                        ", newer than this server's " + std::to_string(kCount));
  }
  // PostgreSQL's DDL is transactional: all missing migrations commit together or not at all.
  for (int n = version + 1; n <= (upTo ? upTo : kCount); ++n) {
    // Example: at version 1 with three migrations and upTo 0, scripts 2 and 3 run and rows 2 and 3
    // are recorded; with upTo at or below the current version, nothing runs. ExecScript is used
    // because one script may hold several statements.
    c.ExecScript(kMigrations[n - 1]);
    c.Exec("INSERT INTO schema_version(version) VALUES($1::bigint)",
           TPgParams().Add(std::int64_t{n}));
  }
  // Until this commit, other connections see none of the new tables or version rows; if any script
  // fails, the transaction's destructor rolls all of them back.
  transaction.Commit();
}
