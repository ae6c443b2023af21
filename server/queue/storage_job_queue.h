// The job queue over the storage: takes are transactions of the storage (the single writer
// of SQLite makes them exclusive). Waiting workers sleep on a condition variable, woken by
// Added, and look again now and then for jobs whose lease ran out.
#pragma once

#include <condition_variable>
#include <mutex>

#include "server/queue/job_queue.h"

class TStorageJobQueue : public TJobQueue {
 public:
  TStorageJobQueue(TStorage& storage, TTimeMs leaseMs) : storage_(storage), leaseMs_(leaseMs) {}

  void Added() override;
  std::optional<TJob> Take(const std::string& worker, std::chrono::milliseconds wait) override;
  bool Finish(const TJob& job, const TVerdict& verdict) override;
  void Stop() override;

 private:
  TStorage& storage_;
  TTimeMs leaseMs_;
  std::mutex mutex_;
  std::condition_variable added_;
  std::uint64_t generation_ = 0;
  bool stopped_ = false;
};
