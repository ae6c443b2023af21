/*
 * Implements the interpreter's host on Qt. ProcessMessages throttles event processing by a call
 * counter and an elapsed timer. Wait runs a nested event loop that a timer or Wake ends, and
 * PlaySound loads pip.wav on first use. Both ProcessMessages and Wait reset lastProcessed_, so
 * events just handled by a wait are not processed again at once.
 */
#include "workbench/qt_run_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <algorithm>

TQtRunHost::TQtRunHost(QString appDir, int processIntervalMs)
    : appDir_(std::move(appDir)), intervalMs_(std::max(processIntervalMs, 0)) {
  clock_.start();
}

TQtRunHost::~TQtRunHost() = default;

void TQtRunHost::ProcessMessages() {
  // Even the clock costs more than a fast statement, so it is read only every few calls.
  if (++calls_ < kClockStride) return;
  calls_ = 0;
  const qint64 now = clock_.elapsed();
  // With the defaults, every sixteenth call reads the clock and processes events if 5 ms have
  // passed. The initial lastProcessed_ lies far back, so the first check passes.
  if (now - lastProcessed_ < intervalMs_) return;
  QCoreApplication::processEvents();
  // Read again rather than reusing now, so time spent in the handlers counts toward the interval.
  lastProcessed_ = clock_.elapsed();
}

void TQtRunHost::Wait(std::uint64_t deadline) {
  qint64 timeout = kPollMs;
  if (deadline != kNoDeadline) {
    const std::uint64_t now = NowMs();
    if (now >= deadline) return;
    ++TimedWaits;
    // Capped at one day (86,400,000 ms), so the int passed to timer.start cannot overflow.
    timeout = static_cast<qint64>(std::min<std::uint64_t>(deadline - now, 24ull * 3600 * 1000));
  }
  QEventLoop loop;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(timeout));
  // Nested waits each restore the outer loop, and Wake quits only the innermost.
  QEventLoop* const outer = loop_;
  loop_ = &loop;
  loop.exec();
  loop_ = outer;
  lastProcessed_ = clock_.elapsed();
}

void TQtRunHost::Wake() {
  if (loop_ != nullptr) loop_->quit();
}

std::uint64_t TQtRunHost::NowMs() {
  return static_cast<std::uint64_t>(clock_.elapsed());
}

void TQtRunHost::PlaySound() {
  ++SoundsPlayed;
  if (!pip_) {
    pip_ = std::make_unique<QSoundEffect>();
    pip_->setSource(QUrl::fromLocalFile(appDir_ + QStringLiteral("pip.wav")));
  }
  pip_->play();  // asynchronous; without a sound device it does nothing
}
