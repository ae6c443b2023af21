// What the interpreter needs from the place a program runs in: the window (the workbench's
// Qt host), a terminal (the runner) or a test (a fake clock).
//
// One thread: every call comes from the interpreter, which runs inside the command handler
// that started the run. The window's commands run nested inside ProcessMessages and Wait, so
// they may change the run state that the interpreter reads after those calls return.
#pragma once

#include <cstdint>
#include <limits>

class TZubal_Parser;

class TZubal_Run_Host {
 public:
  // A deadline that never comes: Wait then returns only when woken (or when the host has
  // nothing else to do, see Wait).
  static constexpr std::uint64_t kNoDeadline = std::numeric_limits<std::uint64_t>::max();

  virtual ~TZubal_Run_Host() = default;

  // Lets the window process its pending messages and returns. Called after every statement
  // and every repetition of a loop, so it must be cheap when nothing is pending (a host may
  // skip the real work when it did it only a few milliseconds ago).
  virtual void ProcessMessages() = 0;

  // Processes messages while blocked until NowMs() reaches `deadline` or Wake is called,
  // whichever is first, without spinning. May return early; callers test their own
  // condition again and call once more.
  virtual void Wait(std::uint64_t deadline) = 0;

  // Ends a Wait in progress (the run commands call it after changing the run state).
  virtual void Wake() {}

  // Monotonic milliseconds; 64 bits, so it never wraps.
  virtual std::uint64_t NowMs() = 0;

  // PIP: starts the beep and returns at once; failures are ignored.
  virtual void PlaySound() {}

  // The run has come to the pause before a statement and is about to wait there until Step,
  // Run, Fast run or Stop: once per statement, before its first Wait.
  virtual void EnterPause() {}

  // The current-line mark: the line (from 1) of the statement about to run; -1 or 0 marks
  // nothing. The default writes DebugPlugin's ExecutionLine when there is a plug-in.
  virtual void MarkLine(std::int32_t line);

  // The robot's zero-based position before a statement and after the run. The default calls
  // the parser's OnPosition when it is bound.
  virtual void ShowPosition(TZubal_Parser& parser, std::int32_t x, std::int32_t y);

 protected:
  TZubal_Run_Host() = default;
  TZubal_Run_Host(const TZubal_Run_Host&) = default;
  TZubal_Run_Host& operator=(const TZubal_Run_Host&) = default;
};

// A host without a window, for the runner and for programs run in benchmarks: there are no
// messages, waits sleep on the steady clock, and PIP is silent. Nothing can wake it, so a
// wait without a deadline returns at once.
class TZubal_Headless_Host : public TZubal_Run_Host {
 public:
  void ProcessMessages() override {}
  void Wait(std::uint64_t deadline) override;
  std::uint64_t NowMs() override;
};
