#include "server/events/postgres_event_bus.h"

#include <poll.h>

#include <chrono>
#include <iostream>
#include <sstream>

#include "server/storage/pg_db.h"

namespace {

constexpr const char* kChannel = "zubal_events";

std::unique_ptr<TPgConnection> Listening(const std::string& conninfo) {
  auto c = std::make_unique<TPgConnection>(conninfo);
  c->Exec("LISTEN zubal_events");
  return c;
}

}  // namespace

std::string ZubalEventPayload(const TEvent& e) {
  // Kind and status are single words; every other field is a number.
  std::ostringstream out;
  out << e.ClassId << ' ' << e.Kind << ' ' << e.PupilId << ' ' << e.TaskId << ' ' << e.SubmissionId
      << ' ' << e.Time << ' ' << (e.Status.empty() ? "-" : e.Status);
  return out.str();
}

std::optional<TEvent> ZubalParseEventPayload(const std::string& payload) {
  std::istringstream in(payload);
  TEvent e;
  std::string status;
  if (!(in >> e.ClassId >> e.Kind >> e.PupilId >> e.TaskId >> e.SubmissionId >> e.Time >> status))
    return std::nullopt;
  e.Status = status == "-" ? "" : status;
  return e;
}

TPostgresEventBus::TPostgresEventBus(const std::string& conninfo)
    : conninfo_(conninfo), listener_(Listening(conninfo)) {
  thread_ = std::thread([this] { Listen(); });
}

TPostgresEventBus::~TPostgresEventBus() {
  stop_ = true;
  thread_.join();
}

void TPostgresEventBus::Publish(const TEvent& event) {
  const std::string payload = ZubalEventPayload(event);
  std::lock_guard lock(publishMutex_);
  // One retry on a fresh connection: the database may have restarted since the last event.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (!publisher_ || !publisher_->Ok()) {
        publisher_ = std::make_unique<TPgConnection>(conninfo_);
        // A notification is for the live view only: its commit need not wait for the disk
        // (every publish waited a flush in turn, and the answers to submissions with them).
        publisher_->Exec("SET synchronous_commit = off");
      }
      publisher_->Exec("SELECT pg_notify($1, $2)", TPgParams().Add(kChannel).Add(payload));
      return;
    } catch (const TStorageError& e) {
      publisher_.reset();
      if (attempt == 1) {
        // The work is stored already; only the live view misses it. This instance's
        // pages still get it, and every page reloads the grid when it reconnects.
        std::cerr << "{\"level\":\"warning\",\"event\":\"notify_failed\"}" << std::endl;
        local_.Publish(event);
      }
    }
  }
}

TEventBus::TToken TPostgresEventBus::Subscribe(TId classId, TListener listener) {
  return local_.Subscribe(classId, std::move(listener));
}

void TPostgresEventBus::Unsubscribe(TToken token) {
  local_.Unsubscribe(token);
}

void TPostgresEventBus::Listen() {
  while (!stop_) {
    if (!listener_) {
      try {
        listener_ = Listening(conninfo_);
      } catch (const TStorageError&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        continue;
      }
    }
    PGconn* conn = listener_->Raw();
    // A short wait, so that the destructor's stop is seen soon.
    pollfd p{PQsocket(conn), POLLIN, 0};
    if (poll(&p, 1, 200) < 0) continue;
    if (PQconsumeInput(conn) == 0) {
      listener_.reset();  // the connection broke: LISTEN again on a new one
      continue;
    }
    while (PGnotify* n = PQnotifies(conn)) {
      const std::optional<TEvent> event = ZubalParseEventPayload(n->extra);
      PQfreemem(n);
      if (event) local_.Publish(*event);
    }
  }
}
