// A thin layer over libpq for the PostgreSQL storage and event bus: one connection, its
// statements with bound parameters, their results, transactions. Included only by the
// PostgreSQL files, so libpq's header stays out of the rest of the server.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/storage.h"

// Parameters of one statement: texts, or raw bytes sent in binary (bytea columns).
class TPgParams {
 public:
  TPgParams& Add(std::int64_t value);
  TPgParams& Add(const std::string& text);
  TPgParams& Add(const std::optional<std::int64_t>& value);
  TPgParams& AddBytes(const std::string& bytes);

  int Count() const { return static_cast<int>(values_.size()); }
  std::vector<const char*> Values() const;
  std::vector<int> Lengths() const;
  const std::vector<int>& Formats() const { return formats_; }

 private:
  std::vector<std::optional<std::string>> values_;
  std::vector<int> formats_;
};

class TPgResult {
 public:
  explicit TPgResult(PGresult* result) : result_(result) {}
  TPgResult(TPgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  TPgResult(const TPgResult&) = delete;
  TPgResult& operator=(const TPgResult&) = delete;
  TPgResult& operator=(TPgResult&&) = delete;
  ~TPgResult() { PQclear(result_); }

  int Rows() const { return PQntuples(result_); }
  bool IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::int64_t Int(int row, int column) const;
  std::string Text(int row, int column) const;
  // A bytea column (sent in text form as hex).
  std::string Bytes(int row, int column) const;
  // Rows changed by an UPDATE, INSERT or DELETE.
  std::int64_t Affected() const;

 private:
  PGresult* result_;
};

class TPgConnection {
 public:
  // Throws TStorageError when the database cannot be reached.
  explicit TPgConnection(const std::string& conninfo);
  ~TPgConnection();
  TPgConnection(const TPgConnection&) = delete;
  TPgConnection& operator=(const TPgConnection&) = delete;

  // Runs one statement. Throws TStorageTaken for a unique value that is taken,
  // TStorageError for any other failure.
  TPgResult Exec(const char* sql, const TPgParams& params = {});
  // Runs several statements without parameters (a migration's script).
  void ExecScript(const char* sql);
  // Whether the connection still works (a broken one is replaced, not reused).
  bool Ok() const;
  PGconn* Raw() { return conn_; }

 private:
  PGconn* conn_;
};

// BEGIN now, ROLLBACK unless Commit() was called.
class TPgTransaction {
 public:
  explicit TPgTransaction(TPgConnection& c) : c_(c) { c_.Exec("BEGIN"); }
  ~TPgTransaction();
  TPgTransaction(const TPgTransaction&) = delete;
  TPgTransaction& operator=(const TPgTransaction&) = delete;
  void Commit() {
    c_.Exec("COMMIT");
    done_ = true;
  }

 private:
  TPgConnection& c_;
  bool done_ = false;
};
