#include "server/services/checking_service.h"

#include <fstream>

#include "language/cp1250.h"
#include "language/program_file_text.h"
#include "server/events/event_bus.h"
#include "server/queue/job_queue.h"
#include "server/services/clock.h"
#include "tasks/task_checker.h"
#include "tasks/task_file.h"
#include "tasks/task_package.h"
#include "tasks/task_texts.h"

struct TCheckingService::TLoadedTask {
  std::filesystem::path Folder;
  TUloha Task;
};

namespace {

// The checker's host with a wall-clock limit: it stops the check from inside the run, the
// way Stop reaches a check nested in the window's message loop.
class TDeadlineHost : public TCheckHost {
 public:
  TTaskChecker* Checker = nullptr;
  std::uint64_t Deadline = 0;
  bool TimedOut = false;

  void ProcessMessages() override {
    // Called after every statement; the clock is read every 1024th time.
    if ((++calls_ & 1023) != 0 || TimedOut) return;
    if (NowMs() >= Deadline) {
      TimedOut = true;
      Checker->Stop();
    }
  }

 private:
  std::uint64_t calls_ = 0;
};

std::string StatusText(TCheckStatus status) {
  switch (status) {
    case TCheckStatus::Solved:
      return "solved";
    case TCheckStatus::NotSolved:
      return "not_solved";
    case TCheckStatus::CompileErrors:
      return "compile_errors";
    case TCheckStatus::NoLibrary:
      return "no_library";
    case TCheckStatus::Stopped:
      return "time_limit";
  }
  return "check_failed";
}

TVerdict FailedVerdict(const TJob& job) {
  TVerdict v;
  v.SubmissionId = job.SubmissionId;
  v.Status = "check_failed";
  v.FirstMessage = kCheckFailedText;
  v.TaskVersion = job.TaskVersion;
  v.Checked = ZubalNowMs();
  return v;
}

}  // namespace

TCheckingService::TCheckingService(TStorage& storage, TJobQueue& queue, TEventBus& events,
                                   TCheckOptions options)
    : storage_(storage), queue_(queue), events_(events), options_(std::move(options)) {}

TCheckingService::~TCheckingService() {
  Stop();
}

void TCheckingService::Start() {
  stopping_ = false;
  for (unsigned i = 0; i < options_.Workers; ++i) workers_.emplace_back([this, i] { Work(i); });
}

void TCheckingService::Stop() {
  stopping_ = true;
  queue_.Stop();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

void TCheckingService::Work(unsigned index) {
  const std::string name = options_.WorkerName + "-" + std::to_string(index);
  while (!stopping_) {
    const std::optional<TJob> job = queue_.Take(name, std::chrono::milliseconds(1000));
    if (!job) continue;
    try {
      Run(*job);
    } catch (const std::exception&) {
      // The storage failed (a full disk): the job keeps its lease and is taken again when it
      // ends; its attempts count towards "kontrola zlyhala".
    }
  }
}

std::shared_ptr<const TCheckingService::TLoadedTask> TCheckingService::Load(TId task,
                                                                            std::int64_t version) {
  std::lock_guard lock(cacheMutex_);
  const auto key = std::make_pair(task, version);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::optional<TTask> stored = storage_.GetTask(task);
  // A job of an older version lost its row when the files changed; nothing to check.
  if (!stored || stored->Version != version) return nullptr;
  auto loaded = std::make_shared<TLoadedTask>();
  loaded->Folder = options_.CacheDir / (std::to_string(task) + "-v" + std::to_string(version));
  std::filesystem::remove_all(loaded->Folder);
  std::filesystem::create_directories(loaded->Folder);
  for (const TTaskFile& f : storage_.TaskFiles(task)) {
    std::ofstream out(loaded->Folder / f.Name, std::ios::binary);
    out.write(f.Bytes.data(), static_cast<std::streamsize>(f.Bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (loaded->Folder / f.Name).string());
  }
  loaded->Task = ZubalOpenTask(loaded->Folder / stored->MainFile);  // a .zul or a package
  // Older versions of the task are no longer checked.
  for (auto it = cache_.begin(); it != cache_.end();) {
    it = it->first.first == task ? cache_.erase(it) : std::next(it);
  }
  cache_.emplace(key, loaded);
  return loaded;
}

TVerdict TCheckingService::Check(const TJob& job, const TSubmission& submission) {
  std::shared_ptr<const TLoadedTask> loaded;
  try {
    loaded = Load(job.TaskId, job.TaskVersion);
  } catch (const std::exception&) {
    return FailedVerdict(job);
  }
  if (!loaded) return {};
  const TUloha& task = loaded->Task;
  TDeadlineHost host;
  TTaskChecker checker(task, host);
  host.Checker = &checker;
  host.Deadline = host.NowMs() + static_cast<std::uint64_t>(options_.WallMs);
  // The program sits in the task's folder, where its libraries are.
  const TCheckResult result = checker.Check(ZubalProgramFileText(submission.Program),
                                            (loaded->Folder / "program.zpp").string());
  TVerdict v;
  v.SubmissionId = job.SubmissionId;
  v.Status = StatusText(result.Status);
  v.RoomsSolved = static_cast<std::int64_t>(result.RoomsSolved);
  v.RoomsTotal = static_cast<std::int64_t>(result.Rooms.size());
  v.Steps = static_cast<std::int64_t>(result.Steps);
  v.FirstMessage = Cp1250ToUtf8(result.FirstMessage());
  if (result.Status == TCheckStatus::Stopped) {
    // Seconds as a Slovak writes them: "10 s", "0,3 s".
    const TTimeMs ms = options_.WallMs;
    const std::string seconds =
        std::to_string(ms / 1000) + (ms % 1000 ? "," + std::to_string(ms % 1000 / 100) : "");
    v.FirstMessage = "Kontrola trvala dlhšie ako " + seconds + " s a bola zastavená.";
  }
  const std::size_t failed = result.FirstFailed();
  if (result.Status == TCheckStatus::NotSolved && failed < result.Rooms.size()) {
    const TRoomOutcome& room = result.Rooms[failed];
    const std::string where = "Miestnosť " + std::to_string(failed + 1) + ": ";
    if (room.End == TRoomEnd::StepLimit) {
      v.FirstDifference = where + Cp1250ToUtf8(ZubalStepLimitText(task.MaxSteps));
    } else if (!room.Differences.empty()) {
      v.FirstDifference = where + Cp1250ToUtf8(room.Differences.front().Text);
    }
  }
  v.TaskVersion = job.TaskVersion;
  v.Checked = ZubalNowMs();
  return v;
}

bool TCheckingService::Run(const TJob& job) {
  const std::optional<TSubmissionWithVerdict> found = storage_.GetSubmission(job.SubmissionId);
  if (!found) return false;
  TVerdict verdict;
  if (job.Attempts > kMaxAttempts) {
    verdict = FailedVerdict(job);
  } else {
    try {
      verdict = Check(job, found->Submission);
    } catch (const std::exception&) {
      // Out of memory in the checker: this attempt counts; after the last one the job ends.
      if (job.Attempts < kMaxAttempts) return false;
      verdict = FailedVerdict(job);
    }
    if (verdict.Status.empty()) return false;  // a job of a replaced version
  }
  if (!queue_.Finish(job, verdict)) return false;
  events_.Publish(TEvent{found->Submission.ClassId, "verdict", found->Submission.PupilId,
                         found->Submission.TaskId, job.SubmissionId, verdict.Status,
                         verdict.Checked});
  return true;
}
