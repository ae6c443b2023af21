// Everything one server instance is made of, built in dependency order: the storage, the
// event bus and job queue, the services, the router with every route, and the workers.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/storage/storage.h"

class TRouter;
class TEventBus;
class TAuthService;
class TClassService;

struct TServerOptions {
  std::filesystem::path Data = "zubal-data";  // the database and the unpacked tasks
  std::filesystem::path Web;                  // the web edition's files; empty: none
  // Check threads: one per core when not given; 0 on PostgreSQL leaves the checking to
  // other instances or to worker-only processes.
  std::optional<unsigned> Workers;
  TTimeMs CheckWallMs = 10000;  // each check's wall-clock limit
  bool SecureCookies = false;
  // A PostgreSQL database (postgresql://… or a libpq key=value string) shared by the
  // instances of a region; empty: the embedded SQLite file in the data folder.
  std::string Database;
};

class TServerApp {
 public:
  // Opens (or creates) the data folder and its database. Throws TStorageError.
  explicit TServerApp(const TServerOptions& options);
  ~TServerApp();

  TStorage& Storage();
  TRouter& Router();
  TEventBus& Events();
  TAuthService& Auth();
  TClassService& Classes();

  // How many check threads StartWorkers starts.
  unsigned WorkerCount() const;
  void StartWorkers();
  void StopWorkers();

 private:
  struct TParts;
  std::unique_ptr<TParts> parts_;
};

// The database file in a data folder.
std::filesystem::path ZubalDatabaseFile(const std::filesystem::path& data);
