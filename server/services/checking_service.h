// Checks submissions: worker threads take jobs from the queue and run each program with the
// same checker as `zubal-run --task`, under the task's step limit and a wall-clock limit.
// A job that was taken three times without an answer (its checks crashed or hung the
// worker) gets the verdict "kontrola zlyhala" without a fourth run, so it never blocks the
// queue.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/storage.h"

class TEventBus;
class TJobQueue;
struct TUloha;

struct TCheckOptions {
  unsigned Workers = 2;
  TTimeMs WallMs = 10000;
  std::filesystem::path CacheDir;  // where the tasks' files are unpacked for the checker
  std::string WorkerName = "worker";
};

class TCheckingService {
 public:
  static constexpr std::int64_t kMaxAttempts = 3;

  TCheckingService(TStorage& storage, TJobQueue& queue, TEventBus& events, TCheckOptions options);
  ~TCheckingService();

  void Start();
  // Ends the workers after their current check (a check in progress runs to its end or to
  // its wall-clock limit).
  void Stop();

  // Checks one job and stores its verdict (exposed for the workers and for tests). Returns
  // false when the job's lease was lost meanwhile.
  bool Run(const TJob& job);

 private:
  struct TLoadedTask;
  std::shared_ptr<const TLoadedTask> Load(TId task, std::int64_t version);
  TVerdict Check(const TJob& job, const TSubmission& submission);
  void Work(unsigned index);

  TStorage& storage_;
  TJobQueue& queue_;
  TEventBus& events_;
  TCheckOptions options_;
  std::mutex cacheMutex_;
  std::map<std::pair<TId, std::int64_t>, std::shared_ptr<const TLoadedTask>> cache_;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

// "kontrola zlyhala": the verdict's first message when a check cannot be done.
inline constexpr const char* kCheckFailedText = "kontrola zlyhala";
