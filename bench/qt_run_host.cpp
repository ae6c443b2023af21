// Statements per second of a fast run through the workbench's Qt host, with a window open
// (offscreen unless a platform is chosen), the room drawn by the real renderer.
#include "workbench/qt_run_host.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <memory>
#include <string>

#include "bench/qt_bench_main.h"
#include "execution/interpreter.h"
#include "language/parser.h"
#include "view/room_renderer.h"
#include "world/engine.h"

namespace {

std::string AppDir() {
  return QCoreApplication::applicationDirPath().toStdString() + "/";
}

void BM_QtFastRun(benchmark::State& state) {
  TMiestnost room(5, 10, 6);
  auto renderer = std::make_unique<TRoomRenderer>(AppDir());
  TRoomRenderer* view = renderer.get();
  room.AttachView(std::move(renderer));
  room.Redraw();
  QLabel window;
  window.setPixmap(QPixmap::fromImage(view->Image()));
  window.show();
  QApplication::processEvents();

  TQtRunHost host(QString::fromStdString(AppDir()));
  TZubal_Parser parser(
      &room, [&](int, int) { window.update(); }, nullptr);
  TZubal_Interpreter interp(parser, host);
  const std::string program =
      "RYCHLO\r\nOPAKUJ " + std::to_string(state.range(0)) + " KRAT KROK VLAVO *\r\n";
  std::uint64_t statements = 0;
  for (auto _ : state) {
    parser.CompileAndRun(program, "", TZubal_RunMode::Fast);
    statements += interp.StatementsBegun;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(statements));
}
BENCHMARK(BM_QtFastRun)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The cost of one real processEvents with the window open, which the host rate-limits.
void BM_QtProcessEvents(benchmark::State& state) {
  QLabel window("Zubal");
  window.show();
  for (auto _ : state) QCoreApplication::processEvents();
}
BENCHMARK(BM_QtProcessEvents);

}  // namespace

int main(int argc, char** argv) {
  return ZubalQtBenchmarkMain(argc, argv);
}
