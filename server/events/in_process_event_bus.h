// The event bus of one process: listeners are called on the publisher's thread.
#pragma once

#include <map>
#include <mutex>

#include "server/events/event_bus.h"

class TInProcessEventBus : public TEventBus {
 public:
  void Publish(const TEvent& event) override;
  TToken Subscribe(TId classId, TListener listener) override;
  void Unsubscribe(TToken token) override;

 private:
  struct TEntry {
    TId ClassId;
    TListener Listener;
  };
  std::mutex mutex_;
  std::map<TToken, TEntry> listeners_;
  TToken next_ = 1;
};
