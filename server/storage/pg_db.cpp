/*
 * Wraps libpq. TPgParams collects the parameters as text or binary values, each statement's result
 * is checked and owned by a TPgResult, and a transaction sends BEGIN and, unless committed,
 * ROLLBACK on the same connection.
 */
#include "server/storage/pg_db.h"

#include <cstring>

TPgParams& TPgParams::Add(std::int64_t value) {
  values_.emplace_back(std::to_string(value));
  // Format 0 sends the number as decimal text, and the SQL casts it with ::bigint.
  formats_.push_back(0);
  return *this;
}

TPgParams& TPgParams::Add(const std::string& text) {
  values_.emplace_back(text);
  formats_.push_back(0);
  return *this;
}

TPgParams& TPgParams::Add(const std::optional<std::int64_t>& value) {
  // An empty optional becomes a null pointer in Values, which libpq sends as SQL NULL.
  values_.push_back(value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt);
  formats_.push_back(0);
  return *this;
}

TPgParams& TPgParams::AddBytes(const std::string& bytes) {
  values_.emplace_back(bytes);
  // Format 1 sends the bytes unescaped, so a program with any byte values reaches a bytea column
  // as it is.
  formats_.push_back(1);
  return *this;
}

std::vector<const char*> TPgParams::Values() const {
  std::vector<const char*> out;
  // The pointers point into values_, so they are usable only while this TPgParams lives unchanged;
  // Exec uses them within that time.
  for (const auto& v : values_) out.push_back(v ? v->data() : nullptr);
  return out;
}

std::vector<int> TPgParams::Lengths() const {
  std::vector<int> out;
  for (const auto& v : values_) out.push_back(v ? static_cast<int>(v->size()) : 0);
  return out;
}

std::int64_t TPgResult::Int(int row, int column) const {
  // Results come back as text, so the number is parsed. A NULL reads as an empty string, on which
  // std::stoll throws, so callers test IsNull first.
  return std::stoll(PQgetvalue(result_, row, column));
}

std::string TPgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column),
                     static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::string TPgResult::Bytes(int row, int column) const {
  std::size_t length = 0;
  // With text results a bytea arrives escaped and is decoded here; the decoded buffer belongs to
  // libpq and is freed with PQfreemem.
  unsigned char* raw = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
  if (raw == nullptr) throw TStorageError("PostgreSQL: bytea cannot be decoded");
  std::string out(reinterpret_cast<const char*>(raw), length);
  PQfreemem(raw);
  return out;
}

std::int64_t TPgResult::Affected() const {
  const char* n = PQcmdTuples(result_);
  // PQcmdTuples returns an empty string for commands that report no row count; that case reads as
  // 0.
  return *n ? std::stoll(n) : 0;
}

TPgConnection::TPgConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    throw TStorageError("PostgreSQL: " + message);
  }
  // Notices (e.g. "relation already exists, skipping") are not the log's business.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

TPgConnection::~TPgConnection() {
  PQfinish(conn_);
}

bool TPgConnection::Ok() const {
  // A connection still inside a transaction counts as unusable, so the pool does not reuse a
  // connection that is in the middle of a transaction.
  return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

namespace {

TPgResult Checked(PGconn* conn, PGresult* raw) {
  TPgResult result(raw);
  const ExecStatusType status = PQresultStatus(raw);
  // The result is wrapped before any throw, so it is cleared either way. SQLSTATE 23505 becomes
  // TStorageTaken, which lets callers report a taken name or code; any other failure becomes
  // TStorageError.
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  const std::string message = std::string("PostgreSQL: ") + PQerrorMessage(conn);
  // 23505: unique_violation.
  if (state != nullptr && std::strcmp(state, "23505") == 0) throw TStorageTaken(message);
  throw TStorageError(message);
}

}  // namespace

TPgResult TPgConnection::Exec(const char* sql, const TPgParams& params) {
  const std::vector<const char*> values = params.Values();
  const std::vector<int> lengths = params.Lengths();
  return Checked(conn_, PQexecParams(conn_, sql, params.Count(), nullptr, values.data(),
                                     lengths.data(), params.Formats().data(), 0));
}

void TPgConnection::ExecScript(const char* sql) {
  Checked(conn_, PQexec(conn_, sql));
}

TPgTransaction::~TPgTransaction() {
  // Commit sets done_ only after COMMIT succeeds, so if COMMIT threw, a ROLLBACK is still tried
  // here.
  if (done_) return;
  try {
    c_.Exec("ROLLBACK");
  } catch (const TStorageError&) {
    // A broken connection: the pool drops it, and the server ends the transaction.
  }
}
