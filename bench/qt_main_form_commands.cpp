// How quickly the main window's Pause and Stop reach a program running fast in an
// endless loop, and how much processor time a paused program uses. The real window
// (offscreen unless a platform is chosen) runs the program inside its command handler;
// another thread posts the commands as input events would arrive, and the latency is
// the time from posting to the command taking effect.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/qt_app_dir.h"
#include "bench/qt_bench_main.h"
#include "execution/interpreter.h"
#include "language/parser.h"
#include "workbench/main_form.h"
#include "workbench/room_pane.h"
#include "workbench/run_controller.h"
#include "world/engine.h"

namespace {

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// Posts fn to the window's thread after `after`, as an input event would arrive.
void PostLater(TForm1& form, std::chrono::milliseconds after, QElapsedTimer& clock,
               std::atomic<qint64>& postedAt, std::function<void()> fn) {
  std::thread([&form, after, &clock, &postedAt, fn = std::move(fn)] {
    std::this_thread::sleep_for(after);
    postedAt = clock.nsecsElapsed();
    QMetaObject::invokeMethod(&form, fn, Qt::QueuedConnection);
  }).detach();
}

void BM_PauseAndStopDuringFastEndlessRun(benchmark::State& state) {
  QTemporaryDir dir;
  TForm1 form(nullptr, MakeAppDir(dir));
  form.show();
  // Endless whatever the robot faces: a Stop lets the statement in the pause run once.
  form.Editor()->setText("KYM NIE JE ZNACKA ROB\n  VLAVO VPRAVO\n*\n");
  std::vector<double> pauseMs, stopMs;
  std::uint64_t statements = 0;
  double runSeconds = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> pausePosted{0}, stopPosted{0};
    qint64 paused = 0, ended = 0;
    bool done = false;
    PostLater(form, std::chrono::milliseconds(40), clock, pausePosted, [&] {
      form.SpeedButton5Click();
      paused = clock.nsecsElapsed();
      PostLater(form, std::chrono::milliseconds(20), clock, stopPosted,
                [&] { form.SpeedButton11Click(); });
    });
    QTimer::singleShot(0, &form, [&] {
      form.SpeedButton20Click();  // returns when the run has ended
      ended = clock.nsecsElapsed();
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    statements += form.RunController()->Interpreter()->StatementsBegun;
    runSeconds += pausePosted / 1e9;  // the run went on fast until the pause was posted
    pauseMs.push_back((paused - pausePosted) / 1e6);
    stopMs.push_back((ended - stopPosted) / 1e6);
  }
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / v.size();
  };
  state.counters["pause_ms_mean"] = mean(pauseMs);
  state.counters["pause_ms_max"] = *std::max_element(pauseMs.begin(), pauseMs.end());
  state.counters["stop_ms_mean"] = mean(stopMs);
  state.counters["stop_ms_max"] = *std::max_element(stopMs.begin(), stopMs.end());
  // Statements of the endless loop (two turns a repetition, each redrawn) per second.
  state.counters["statements_per_s"] = statements / runSeconds;
  form.Editor()->setModified(false);
}
BENCHMARK(BM_PauseAndStopDuringFastEndlessRun)->Iterations(20)->Unit(benchmark::kMillisecond);

// Processor time of a program paused for one second (the interpreter waits in the event
// loop), per second.
void BM_PausedProgramCpu(benchmark::State& state) {
  QTemporaryDir dir;
  TForm1 form(nullptr, MakeAppDir(dir));
  form.show();
  form.Editor()->setText("KROK\nKROK\n");
  double cpu = 0;
  for (auto _ : state) {
    bool done = false;
    double start = 0;
    QTimer::singleShot(0, &form, [&] {
      QTimer::singleShot(100, &form, [&] {
        start = CpuMs();
        QTimer::singleShot(1000, &form, [&] {
          cpu += CpuMs() - start;
          form.SpeedButton11Click();
        });
      });
      form.SpeedButton6Click();  // starts paused on the first statement
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  state.counters["cpu_ms_per_s_paused"] = cpu / state.iterations();
  form.Editor()->setModified(false);
}
BENCHMARK(BM_PausedProgramCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ZubalQtBenchmarkMain(argc, argv);
}
