// The window's step back (Shift+F7) after a fast run of 10^6, 10^7 and 10^8 statements in a
// room of 100 x 100 x 25: the replay from the nearest checkpoint and bringing the room, its
// picture on the screen and the messages to the statement before. The program builds rows
// of bricks and marks all over the room (every square changes), under RYCHLO so that the
// run reaches its pause in seconds; one statement back differs in a few squares.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/qt_app_dir.h"
#include "bench/qt_bench_main.h"
#include "execution/interpreter.h"
#include "workbench/main_form.h"
#include "workbench/run_controller.h"
#include "world/engine.h"

namespace {

const char* const kProgram =
    "RYCHLO\n"
    "PRIKAZ RIADOK KYM NIE JE STENA ROB POLOZ OZNAC KROK * POLOZ OZNAC *\n"
    "OPAKUJ 2147483647 KRAT\n  RIADOK VLAVO KROK VLAVO RIADOK VPRAVO KROK VPRAVO\n*\n";

void BM_StepBackLargeRoom(benchmark::State& state) {
  QTemporaryDir dir;
  const QString appDir = MakeAppDir(dir);
  const QString roomFile = dir.filePath("large.zmm");
  TMiestnost(100, 100, 25).SaveToFile(roomFile.toStdString());
  TForm1 form(nullptr, appDir);
  form.show();
  if (!form.LoadRoom(roomFile)) {
    state.SkipWithError("the room could not be loaded");
    return;
  }
  form.Editor()->setText(kProgram);
  const auto wanted = static_cast<std::uint64_t>(state.range(0));
  TRunController& run = *form.RunController();
  bool pauseAsked = false, measured = false, ended = false;
  std::uint64_t pausedAt = 0;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const TZubal_Interpreter& interpreter = *run.Interpreter();
    if (!pauseAsked && interpreter.Statements() >= wanted) {
      pauseAsked = true;
      form.SpeedButton5Click();
    } else if (pauseAsked && !measured && interpreter.HeldInPause()) {
      measured = true;
      pausedAt = interpreter.Statements();
      for (auto _ : state) form.SpeedButton28Click();
      if (interpreter.Statements() + state.iterations() != pausedAt)
        state.SkipWithError("a step back did not go back one statement");
      form.SpeedButton11Click();
    }
  });
  poll.start();
  QTimer::singleShot(0, &form, [&] {
    form.SpeedButton20Click();  // returns when the run has ended
    ended = true;
  });
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (!measured) state.SkipWithError("the run ended before its pause");
  state.counters["statements"] = static_cast<double>(pausedAt);
  form.Editor()->setModified(false);
}
BENCHMARK(BM_StepBackLargeRoom)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ZubalQtBenchmarkMain(argc, argv);
}
