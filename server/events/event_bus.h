// Live events for the teacher's pages: a new submission, a verdict. Publishers do not know
// who listens; a listener follows one class. In-process for the embedded database; with
// several instances on one database the bus carries them through the database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/storage/storage.h"

struct TEvent {
  TId ClassId = 0;
  std::string Kind;  // "submission" or "verdict"
  TId PupilId = 0;
  TId TaskId = 0;
  TId SubmissionId = 0;
  std::string Status;  // the verdict's status ("" for a submission)
  TTimeMs Time = 0;
};

class TEventBus {
 public:
  using TListener = std::function<void(const TEvent&)>;
  using TToken = std::uint64_t;

  virtual ~TEventBus() = default;
  // Called on the publisher's thread; a listener must only queue the event and return.
  virtual void Publish(const TEvent& event) = 0;
  virtual TToken Subscribe(TId classId, TListener listener) = 0;
  // After it returns, the listener is never called again.
  virtual void Unsubscribe(TToken token) = 0;
};
