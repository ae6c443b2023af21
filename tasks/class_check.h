// Checks many programs against one task at once: a pool of worker threads, each with its
// own host and checker (so its own parser, interpreter and rooms); the task is shared and
// only read. A program that loops or recurses without end is cut by the task's step limit,
// the time limit or the interpreter's nesting bound and never holds up the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tasks/task_checker.h"

struct TUloha;

struct TProgramCheck {
  std::string FileName;  // as given
  std::string Text;      // the program as checked: code page 1250, CR LF; empty when unread
  // Empty when the program was checked; else why not (UTF-8): the file cannot be read.
  std::string FileError;
  TCheckResult Result;

  bool Solved() const { return FileError.empty() && Result.Status == TCheckStatus::Solved; }
};

// Results in the order of `programFiles`, the same whatever `threads` is (0: one per
// processor core). `timeLimitMs` is each room's wall time (TTaskChecker::TimeLimitMs).
std::vector<TProgramCheck> ZubalCheckPrograms(const TUloha& task,
                                              const std::vector<std::string>& programFiles,
                                              unsigned threads = 0, std::uint64_t timeLimitMs = 0);
