// A throw-away PostgreSQL 15 for the server's tests: started on first use in a temporary
// folder (its own Unix socket there, no network port), one database per server data
// folder, stopped and removed when the test process ends. The server's tests run once on
// SQLite and once more on it (ZUBAL_TEST_STORAGE=postgresql, set by ctest).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "server/storage/storage.h"

// Whether this run of the tests is the PostgreSQL one.
bool ZubalTestOnPostgres();

class TTempPostgres {
 public:
  static TTempPostgres& Get();
  ~TTempPostgres();

  // The libpq conninfo of a database kept for `data` (made on first request).
  std::string DatabaseFor(const std::filesystem::path& data);
  // A new empty database.
  std::string NewDatabase();

 private:
  TTempPostgres();
  void Run(const std::string& command) const;
  std::string Conninfo(const std::string& database) const;

  std::filesystem::path dir_;
  std::string asUser_;  // "runuser -u postgres -- " when the tests run as root
  std::map<std::filesystem::path, std::string> databases_;
  int next_ = 1;
};

// A storage for a test: SQLite in `folder`, or a new PostgreSQL database on the
// PostgreSQL run.
std::unique_ptr<TStorage> ZubalTestStorage(const std::filesystem::path& folder);
