/*
 * Starts one PostgreSQL cluster per test process, on the first call to Get, in a temporary folder
 * and reachable only through a Unix socket there. The cluster is stopped and deleted when the
 * static instance is destroyed at exit. Databases are made with createdb and handed out as libpq
 * conninfo strings; DatabaseFor remembers one per data folder, so processes given the same folder
 * reach the same data. ZubalTestStorage picks between this and a SQLite file by
 * ZUBAL_TEST_STORAGE.
 */
#include "tests/server/temp_postgres.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "server/storage/postgres_storage.h"
#include "server/storage/sqlite_storage.h"

namespace {

const char* const kBin = "/usr/lib/postgresql/15/bin/";

}  // namespace

// Only the exact value "postgresql" selects the PostgreSQL run; an unset variable or any other
// value means SQLite.
bool ZubalTestOnPostgres() {
  const char* kind = std::getenv("ZUBAL_TEST_STORAGE");
  return kind != nullptr && std::string(kind) == "postgresql";
}

TTempPostgres& TTempPostgres::Get() {
  static TTempPostgres instance;
  return instance;
}

TTempPostgres::TTempPostgres() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zubal-pg-XXXXXX").string();
  // mkdtemp creates the folder and writes the chosen name over the XXXXXX in `pattern`, so the
  // name is read back from that string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // PostgreSQL refuses to run as root: as root the cluster belongs to `postgres`.
  if (geteuid() == 0) {
    asUser_ = "runuser -u postgres -- ";
    Run("chown postgres " + dir_.string());
  }
  const std::string d = dir_.string();
  // ctest makes one cluster per run (the fixture of tests/CMakeLists.txt): a copy of its
  // folder starts in a fraction of initdb's time. A test run alone makes its own.
#ifdef ZUBAL_TEST_PG_TEMPLATE
  const std::string made = ZUBAL_TEST_PG_TEMPLATE;
#else
  const std::string made;
#endif
  // The template is copied only if its data folder holds PG_VERSION, that is, a finished cluster.
  // Otherwise initdb makes a new one with trust authentication and zubal as the superuser.
  if (!made.empty() &&
      std::filesystem::exists(std::filesystem::path(made) / "data" / "PG_VERSION")) {
    Run(asUser_ + "cp -a " + made + "/data " + d + "/data");
  } else {
    Run(asUser_ + kBin + "initdb -D " + d + "/data -A trust -U zubal --no-sync -E UTF8 " +
        "--locale=C >" + d + "/initdb.log 2>&1");
  }
  // -k puts the socket in the temp folder, and an empty listen_addresses opens no TCP port. -w
  // makes pg_ctl return only once the server accepts connections, so createdb can follow at once.
  Run(asUser_ + kBin + "pg_ctl -D " + d + "/data -o \"-k " + d +
      " -c listen_addresses='' -c fsync=off -c max_connections=200\" -l " + d +
      "/log -w start >/dev/null");
}

TTempPostgres::~TTempPostgres() {
  const std::string d = dir_.string();
  std::system((asUser_ + kBin + "pg_ctl -D " + d + "/data -m fast -w stop >/dev/null").c_str());
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// On a nonzero shell status it throws, naming the command and the folder that holds initdb.log and
// log.
void TTempPostgres::Run(const std::string& command) const {
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("the test PostgreSQL failed: " + command + " (see " + dir_.string() +
                             ")");
  }
}

std::string TTempPostgres::Conninfo(const std::string& database) const {
  return "host=" + dir_.string() + " user=zubal dbname=" + database;
}

std::string TTempPostgres::NewDatabase() {
  const std::string name = "test" + std::to_string(next_++);
  // createdb runs without asUser_: it connects as zubal over the socket, where trust
  // authentication needs no password.
  Run(std::string(kBin) + "createdb -h " + dir_.string() + " -U zubal " + name);
  return Conninfo(name);
}

std::string TTempPostgres::DatabaseFor(const std::filesystem::path& data) {
  auto at = databases_.find(data);
  if (at == databases_.end()) at = databases_.emplace(data, NewDatabase()).first;
  return at->second;
}

std::unique_ptr<TStorage> ZubalTestStorage(const std::filesystem::path& folder) {
  if (ZubalTestOnPostgres())
    return std::make_unique<TPostgresStorage>(TTempPostgres::Get().NewDatabase());
  return std::make_unique<TSqliteStorage>((folder / "db.sqlite").string());
}
