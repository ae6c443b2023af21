/*
 * Workers take jobs from the storage and sleep on a condition variable between looks. Take reads
 * the generation counter, asks the storage for a job, then waits until Added bumps the counter,
 * Stop is called, or the wait runs out. Stop wakes every sleeper.
 */
#include "server/queue/storage_job_queue.h"

#include "server/services/clock.h"

void TStorageJobQueue::Added() {
  {
    std::lock_guard lock(mutex_);
    // The count changes under the mutex, so a Take that has read the old value cannot miss it.
    ++generation_;
  }
  // The lock is already released, and one sleeping worker is enough for one new job.
  added_.notify_one();
}

std::optional<TJob> TStorageJobQueue::Take(const std::string& worker,
                                           std::chrono::milliseconds wait) {
  // The deadline is fixed once, so looks repeated after wakeups never stretch the total wait.
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::uint64_t seen = 0;
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return std::nullopt;
      // The value read before asking the storage is what lets the wait detect an Added that came
      // during TakeJob.
      seen = generation_;
    }
    if (auto job = storage_.TakeJob(worker, ZubalNowMs(), leaseMs_)) return job;
    std::unique_lock lock(mutex_);
    // Added after our look: look again at once; else sleep until Added or the end.
    if (!added_.wait_until(lock, until, [&] { return stopped_ || generation_ != seen; })) {
      // The deadline has passed and neither Added nor Stop came.
      return std::nullopt;
    }
  }
}

bool TStorageJobQueue::Finish(const TJob& job, const TVerdict& verdict) {
  return storage_.FinishJob(job, verdict);
}

void TStorageJobQueue::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  // All waiters wake, see stopped_ at the top of their loop and return nullopt.
  added_.notify_all();
}
