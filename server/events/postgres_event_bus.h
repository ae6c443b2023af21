// The event bus of instances that share one PostgreSQL database: Publish sends the event
// with NOTIFY, and a thread of this bus LISTENs on a connection of its own and hands what
// arrives (from this instance or any other) to this instance's listeners.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/events/in_process_event_bus.h"

class TPgConnection;

class TPostgresEventBus : public TEventBus {
 public:
  // Connects and LISTENs before it returns, so no event published afterwards is missed.
  // Throws TStorageError when the database cannot be reached.
  explicit TPostgresEventBus(const std::string& conninfo);
  ~TPostgresEventBus() override;

  void Publish(const TEvent& event) override;
  TToken Subscribe(TId classId, TListener listener) override;
  void Unsubscribe(TToken token) override;

 private:
  void Listen();

  std::string conninfo_;
  TInProcessEventBus local_;
  std::mutex publishMutex_;
  std::unique_ptr<TPgConnection> publisher_;
  std::unique_ptr<TPgConnection> listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The event as a NOTIFY payload and back (nullopt: not an event of this server).
std::string ZubalEventPayload(const TEvent& event);
std::optional<TEvent> ZubalParseEventPayload(const std::string& payload);
