/*
 * Wraps the SQLite C API for the storage code. TSqliteDb owns one connection, opened without
 * SQLite's own mutex, so one connection must not be used by two threads at once. TSqliteStatement
 * prepares SQL on a TSqliteDb it holds by reference, so the database must outlive it; chained Bind
 * calls come first, then Step or Run, then column reads. TSqliteTransaction begins on construction
 * and rolls back in its destructor unless Commit succeeded. Every failure is thrown as
 * TStorageError, except unique and primary-key violations, which become TStorageTaken so callers
 * can report a duplicate.
 */
#include "server/storage/sqlite_db.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  const int code = sqlite3_extended_errcode(db);
  const std::string text = what + ": " + sqlite3_errmsg(db);
  // Needs the extended codes enabled in the constructor; a plain code would only say
  // SQLITE_CONSTRAINT.
  if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
    throw TStorageTaken(text);
  }
  throw TStorageError(text);
}

}  // namespace

TSqliteDb::TSqliteDb(const std::string& file) {
  const int rc =
      sqlite3_open_v2(file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // On failure SQLite may still return a handle carrying the message; only an allocation failure
    // leaves it null, and both cases must be closed.
    const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw TStorageError("database " + file + ": " + text);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another process (backup, a second start) may hold the file briefly.
  sqlite3_busy_timeout(db_, 5000);
}

TSqliteDb::~TSqliteDb() {
  sqlite3_close_v2(db_);
}

void TSqliteDb::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw TStorageError(std::string("SQLite: ") + text);
  }
}

std::int64_t TSqliteDb::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

std::int64_t TSqliteDb::Changes() const {
  return sqlite3_changes64(db_);
}

void TSqliteDb::BackupTo(const std::string& file) {
  sqlite3* target = nullptr;
  if (sqlite3_open(file.c_str(), &target) != SQLITE_OK) {
    const std::string text = target ? sqlite3_errmsg(target) : "out of memory";
    sqlite3_close(target);
    throw TStorageError("backup " + file + ": " + text);
  }
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", db_, "main");
  int rc = SQLITE_ERROR;
  if (backup) {
    // One step copies all pages inside one read transaction: a consistent copy.
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  // The message is read from the target before closing it, because that handle holds it.
  const std::string text = sqlite3_errmsg(target);
  sqlite3_close(target);
  if (rc != SQLITE_DONE) throw TStorageError("backup " + file + ": " + text);
}

TSqliteStatement::TSqliteStatement(TSqliteDb& db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v2(db.Handle(), sql, -1, &statement_, nullptr) != SQLITE_OK) {
    Fail(db.Handle(), "SQLite prepare");
  }
}

TSqliteStatement::~TSqliteStatement() {
  sqlite3_finalize(statement_);
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(db_.Handle(), "bind");
  return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after the call.
  if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    Fail(db_.Handle(), "bind");
  }
  return *this;
}

TSqliteStatement& TSqliteStatement::BindBlob(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL.
  static const char kEmpty = 0;
  // An empty view's data may be null, and a null pointer would bind SQL NULL.
  if (sqlite3_bind_blob64(statement_, index, bytes.empty() ? &kEmpty : bytes.data(), bytes.size(),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_.Handle(), "bind");
  }
  return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::optional<std::int64_t> value) {
  if (value) return Bind(index, *value);
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) Fail(db_.Handle(), "bind");
  return *this;
}

bool TSqliteStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Fail never returns, so no value follows.
  Fail(db_.Handle(), "SQLite");
}

void TSqliteStatement::Run() {
  // Discards any rows; used for statements whose result is not read.
  while (Step()) {
  }
}

std::int64_t TSqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string TSqliteStatement::Text(int column) const {
  // Reading through the blob accessor keeps embedded zero bytes. NULL also gives an empty string;
  // IsNull tells the two apart.
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
              : std::string();
}

bool TSqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

TSqliteTransaction::TSqliteTransaction(TSqliteDb& db) : db_(db) {
  // IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so a later write in
  // the transaction cannot fail for lack of the lock.
  db_.Exec("BEGIN IMMEDIATE");
}

TSqliteTransaction::~TSqliteTransaction() {
  if (!done_) {
    try {
      db_.Exec("ROLLBACK");
    } catch (const TStorageError&) {
      // SQLite may have rolled back already (after some errors it does so itself).
    }
  }
}

void TSqliteTransaction::Commit() {
  db_.Exec("COMMIT");
  // Set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
  done_ = true;
}
