// The interpreter's host inside the workbench: the window's messages through Qt's event
// loop, waits that block in a nested event loop, the monotonic clock, and the PIP beep.
//
// Wiring (main window): make one host for the window's lifetime and one TZubal_Interpreter
// per RunParser, `TZubal_Interpreter(*RunParser, host)`; route the five run commands through
// the interpreter's Run/FastRun/Step/Pause/Stop (they call Wake, which ends a pause at once)
// and start CompileAndRun when they return true.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "execution/run_host.h"

class QEventLoop;
class QSoundEffect;

class TQtRunHost : public TZubal_Run_Host {
 public:
  // `appDir` ends in a separator; the beep is appDir + "pip.wav". `processIntervalMs`: the
  // least wall time between two real ProcessMessages (0: every call).
  explicit TQtRunHost(QString appDir, int processIntervalMs = 5);
  ~TQtRunHost() override;
  TQtRunHost(const TQtRunHost&) = delete;
  TQtRunHost& operator=(const TQtRunHost&) = delete;

  // QCoreApplication::processEvents, at most once per processIntervalMs of wall time (and
  // at most every kClockStride calls): a call costs about a microsecond even with nothing
  // pending, which would bound a fast run.
  void ProcessMessages() override;
  // A nested QEventLoop until the deadline (a precise single-shot timer) or Wake. Without a
  // deadline it also returns every kPollMs, so a run state changed without Wake is still
  // seen; that costs a few wake-ups a second while paused.
  void Wait(std::uint64_t deadline) override;
  void Wake() override;
  std::uint64_t NowMs() override;
  void PlaySound() override;
  void EnterPause() override {
    if (OnPause) OnPause();
  }

  // Called when the run comes to the pause before a statement.
  std::function<void()> OnPause;
  // PIPs played and waits with a deadline (the step delay, CAKAJ) so far.
  std::uint64_t SoundsPlayed = 0;
  std::uint64_t TimedWaits = 0;

  static constexpr int kPollMs = 250;
  // ProcessMessages reads the clock once per this many calls.
  static constexpr int kClockStride = 16;

 private:
  QString appDir_;
  qint64 intervalMs_;
  QElapsedTimer clock_;
  qint64 lastProcessed_ = -1000000;
  int calls_ = 0;
  QEventLoop* loop_ = nullptr;  // the wait in progress, if any
  std::unique_ptr<QSoundEffect> pip_;
};
