/*
 * Checks a batch of program files against one task, each file read, size-checked, decoded and run
 * through a TTaskChecker, and turns a failing file into a FileError instead of stopping the batch.
 * ZubalCheckPrograms hands out file indices from one atomic counter to worker threads, or runs the
 * work itself when one thread is enough. Each worker writes only into the checks slots it was
 * given.
 */
#include "tasks/class_check.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "language/parser.h"
#include "language/program_file_text.h"
#include "tasks/task_file.h"

namespace {

bool ReadFile(const std::string& name, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void CheckOne(const TUloha& task, TTaskChecker& checker, TProgramCheck& check) {
  std::string bytes;
  // Sized before the early returns, so a result has one room entry per task room even when the
  // file is never checked.
  check.Result.Rooms.resize(task.Rooms.size());
  std::error_code sizeError;
  if (const auto size = std::filesystem::file_size(check.FileName, sizeError);
      !sizeError && size > kZubalMaxProgramText) {
    // The shift by 20 divides by 1048576, so the limit is shown in whole megabytes, rounded down.
    check.FileError =
        "súbor je príliš veľký (najviac " + std::to_string(kZubalMaxProgramText >> 20) + " MB)";
    return;
  }
  // When file_size failed, the size check above is skipped and this read decides.
  if (!ReadFile(check.FileName, bytes)) {
    check.FileError = "súbor sa nedá čítať";
    return;
  }
  try {
    check.Text = ZubalProgramFileText(bytes);
    check.Result = checker.Check(check.Text, check.FileName);
  } catch (const std::exception& e) {
    // Only exhaustion of the machine gets here; the other programs go on.
    check.FileError = std::string("kontrola zlyhala: ") + e.what();
    // The half-filled result is reset, then given its room entries again, as for an unread file.
    check.Result = TCheckResult{};
    check.Result.Rooms.resize(task.Rooms.size());
  }
}

}  // namespace

std::vector<TProgramCheck> ZubalCheckPrograms(const TUloha& task,
                                              const std::vector<std::string>& programFiles,
                                              unsigned threads, std::uint64_t timeLimitMs) {
  std::vector<TProgramCheck> checks(programFiles.size());
  for (std::size_t i = 0; i < checks.size(); ++i) checks[i].FileName = programFiles[i];
  // hardware_concurrency may report 0, hence the floor of one.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than files: 3 files with 8 threads asked run on 3. With no files this gives
  // 0, and the single-thread path runs.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, checks.size()));

  std::atomic<std::size_t> next{0};
  auto work = [&] {
    TCheckHost host;
    TTaskChecker checker(task, host);
    checker.TimeLimitMs = timeLimitMs;
    // Each fetch_add yields an index no other thread gets, and results land at that index, so the
    // order follows programFiles.
    for (std::size_t i; (i = next.fetch_add(1)) < checks.size();)
      CheckOne(task, checker, checks[i]);
  };
  if (threads <= 1) {
    work();
    return checks;
  }
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  // Destroying the jthreads joins them, so every check is done before checks is returned.
  pool.clear();  // joins
  return checks;
}
