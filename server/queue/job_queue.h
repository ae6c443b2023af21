// Check jobs. They live in the database (a submission and its job are committed
// together); the queue hands them to workers, each under a lease: a worker that dies loses
// its job to the next taker once the lease ends.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "server/storage/storage.h"

class TJobQueue {
 public:
  virtual ~TJobQueue() = default;
  // A job was added (wakes a waiting worker at once instead of at its next look).
  virtual void Added() = 0;
  // The next job, waiting up to `wait` for one; nullopt when none came or after Stop.
  virtual std::optional<TJob> Take(const std::string& worker, std::chrono::milliseconds wait) = 0;
  // Stores the verdict if the lease is still the worker's; false when it is not.
  virtual bool Finish(const TJob& job, const TVerdict& verdict) = 0;
  // Ends every Take in progress and refuses new ones.
  virtual void Stop() = 0;
};
