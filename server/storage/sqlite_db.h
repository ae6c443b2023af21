// A thin owner of a SQLite connection and its prepared statements: every value goes in as
// a bound parameter, every failure comes out as TStorageError with SQLite's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/storage.h"

struct sqlite3;
struct sqlite3_stmt;

class TSqliteDb {
 public:
  // Opens (or creates) the database file.
  explicit TSqliteDb(const std::string& file);
  ~TSqliteDb();
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  // Runs statements that take no parameters (schema, pragmas, BEGIN/COMMIT).
  void Exec(const char* sql);
  sqlite3* Handle() const { return db_; }
  std::int64_t LastInsertId() const;
  std::int64_t Changes() const;
  // Copies the whole database into `file` with the online backup API.
  void BackupTo(const std::string& file);

 private:
  sqlite3* db_ = nullptr;
};

// One statement, reset for reuse when it goes out of scope.
class TSqliteStatement {
 public:
  TSqliteStatement(TSqliteDb& db, const char* sql);
  ~TSqliteStatement();
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  // Parameters are numbered from 1, as in "?1".
  TSqliteStatement& Bind(int index, std::int64_t value);
  TSqliteStatement& Bind(int index, std::string_view text);
  TSqliteStatement& BindBlob(int index, std::string_view bytes);
  TSqliteStatement& Bind(int index, std::optional<std::int64_t> value);

  // True while there is a row to read; throws on failure (a unique constraint as
  // TStorageTaken).
  bool Step();
  // Steps to the end (for statements that return nothing).
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  TSqliteDb& db_;
  sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when left without Commit (an exception).
class TSqliteTransaction {
 public:
  explicit TSqliteTransaction(TSqliteDb& db);
  ~TSqliteTransaction();
  void Commit();

 private:
  TSqliteDb& db_;
  bool done_ = false;
};
