/*
 * Builds and owns the server's parts from its options. When a database connection string is given,
 * the storage and event bus use it; otherwise they are a database file under the data directory
 * and an in-process bus. The job queue, services, router and checking workers are built on top of
 * these. TParts holds them in dependency order, so each is constructed after what it references
 * and destroyed before it. The constructor initialises secrets first and then repairs the database
 * state, and the destructor stops the workers.
 */
#include "server/app/server_app.h"

#include <iostream>
#include <thread>

#include "server/events/in_process_event_bus.h"
#include "server/events/postgres_event_bus.h"
#include "server/queue/storage_job_queue.h"
#include "server/routes/api_routes.h"
#include "server/routes/router.h"
#include "server/services/auth_service.h"
#include "server/services/checking_service.h"
#include "server/services/class_service.h"
#include "server/services/draft_service.h"
#include "server/services/progress_service.h"
#include "server/services/secrets.h"
#include "server/services/submission_service.h"
#include "server/services/task_service.h"
#include "server/storage/postgres_storage.h"
#include "server/storage/sqlite_storage.h"

// The database file used when no connection string is configured.
std::filesystem::path ZubalDatabaseFile(const std::filesystem::path& data) {
  return data / "zubal.sqlite";
}

namespace {

unsigned WorkerThreads(const TServerOptions& o) {
  // An explicit worker count wins. hardware_concurrency may report 0, so at least one thread is
  // used.
  return o.Workers ? *o.Workers : std::max(1u, std::thread::hardware_concurrency());
}

TCheckOptions CheckOptions(const TServerOptions& o) {
  TCheckOptions c;
  c.Workers = WorkerThreads(o);
  c.WallMs = o.CheckWallMs;
  c.CacheDir = o.Data / "tasks";
  c.WorkerName = "w" + ZubalRandomToken().substr(0, 8);
  return c;
}

const TServerOptions& Prepared(const TServerOptions& o) {
  // This runs inside OpenStorage(Prepared(o)), so the data directory exists before the storage
  // opens its file; create_directories also creates Data itself.
  std::filesystem::create_directories(o.Data / "tasks");
  std::filesystem::create_directories(o.Data / "scratch");
  return o;
}

std::unique_ptr<TStorage> OpenStorage(const TServerOptions& o) {
  // A non-empty Database selects the connection-string storage here and the matching event bus in
  // OpenEvents; the two tests must agree.
  if (!o.Database.empty()) return std::make_unique<TPostgresStorage>(o.Database);
  return std::make_unique<TSqliteStorage>(ZubalDatabaseFile(o.Data).string());
}

std::unique_ptr<TEventBus> OpenEvents(const TServerOptions& o) {
  if (!o.Database.empty()) return std::make_unique<TPostgresEventBus>(o.Database);
  return std::make_unique<TInProcessEventBus>();
}

}  // namespace

struct TServerApp::TParts {
  // Members are initialised in declaration order, which this list follows. Storage and Events bind
  // to owners declared just before them, and each service receives objects that are already built.
  explicit TParts(const TServerOptions& o)
      : StorageOwner(OpenStorage(Prepared(o))),
        Storage(*StorageOwner),
        EventsOwner(OpenEvents(o)),
        Events(*EventsOwner),
        Queue(Storage, o.CheckWallMs + 30000),
        Auth(Storage),
        Classes(Storage),
        Tasks(Storage, Classes, o.Data / "scratch"),
        Submissions(Storage, Classes, Queue, Events),
        Drafts(Storage, Classes),
        Progress(Storage, Classes, Tasks),
        Services{Storage, Auth,     Classes, Tasks,          Submissions,
                 Drafts,  Progress, o.Web,   o.SecureCookies},
        Router(Auth),
        Checking(Storage, Queue, Events, CheckOptions(o)),
        WorkerCount(WorkerThreads(o)) {
    // Routes are registered only after every service in Services exists.
    ZubalAddAllRoutes(Router, Services);
  }

  std::unique_ptr<TStorage> StorageOwner;
  TStorage& Storage;
  std::unique_ptr<TEventBus> EventsOwner;
  TEventBus& Events;
  // Built with the check wall time plus 30000, so its figure exceeds any single check's wall
  // limit.
  TStorageJobQueue Queue;
  TAuthService Auth;
  TClassService Classes;
  TTaskService Tasks;
  TSubmissionService Submissions;
  TDraftService Drafts;
  TProgressService Progress;
  TServices Services;
  TRouter Router;
  // Checking is the last part destroyed before WorkerCount, so it goes ahead of the queue, events
  // and storage it was given.
  TCheckingService Checking;
  unsigned WorkerCount;
};

TServerApp::TServerApp(const TServerOptions& options) {
  // Secrets are initialised before any part is built; if that fails, the constructor throws and no
  // part exists.
  if (!ZubalInitSecrets()) throw std::runtime_error("libsodium cannot be initialised");
  parts_ = std::make_unique<TParts>(options);
  // One instance per database file: whatever a worker held when the last one ended is
  // nobody's now. On PostgreSQL other instances' workers may hold leases: they run out.
  if (options.Database.empty()) parts_->Storage.ReleaseAllJobs();
  // A database from before the words were hashed keeps them as typed: hash them now, so
  // the pupils' cards still work and no word stays readable.
  if (const std::size_t hashed = parts_->Classes.HashClearWords()) {
    // Logged as one JSON line on stderr, and only when some words were hashed.
    std::cerr << "{\"level\":\"info\",\"event\":\"words_hashed\",\"pupils\":" << hashed << "}"
              << std::endl;
  }
}

TServerApp::~TServerApp() {
  // Workers are stopped before parts_ and its storage are destroyed.
  StopWorkers();
}

TStorage& TServerApp::Storage() {
  return parts_->Storage;
}
TRouter& TServerApp::Router() {
  return parts_->Router;
}
TEventBus& TServerApp::Events() {
  return parts_->Events;
}
TAuthService& TServerApp::Auth() {
  return parts_->Auth;
}
TClassService& TServerApp::Classes() {
  return parts_->Classes;
}

unsigned TServerApp::WorkerCount() const {
  return parts_->WorkerCount;
}

void TServerApp::StartWorkers() {
  parts_->Checking.Start();
}

void TServerApp::StopWorkers() {
  parts_->Checking.Stop();
}
