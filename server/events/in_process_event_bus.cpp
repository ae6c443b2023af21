#include "server/events/in_process_event_bus.h"

void TInProcessEventBus::Publish(const TEvent& event) {
  // Held while calling: Unsubscribe then waits for a call in progress, so a listener is
  // never called after it returns. Listeners only queue, so this stays short.
  std::lock_guard lock(mutex_);
  for (const auto& [token, entry] : listeners_) {
    if (entry.ClassId == event.ClassId) entry.Listener(event);
  }
}

TEventBus::TToken TInProcessEventBus::Subscribe(TId classId, TListener listener) {
  std::lock_guard lock(mutex_);
  const TToken token = next_++;
  listeners_.emplace(token, TEntry{classId, std::move(listener)});
  return token;
}

void TInProcessEventBus::Unsubscribe(TToken token) {
  std::lock_guard lock(mutex_);
  listeners_.erase(token);
}
