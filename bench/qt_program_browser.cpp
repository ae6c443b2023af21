// How long the browser's refresh takes on a large program: compile, build every item and
// destroy the compiled tree.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "language/parser.h"
#include "workbench/program_browser.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_qt_program_browser";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// `blocks` copies of a command with a loop and a branch, and its call: 12 lines each.
std::string Program(int blocks) {
  std::string text;
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    text += "PRIKAZ KRUH" + n + "\r\n  OPAKUJ 4 KRAT\r\n    AK JE STENA TAK\r\n      VLAVO\r\n";
    text += "    INAK\r\n      KROK\r\n      POLOZ\r\n    *AK\r\n  *OPAKUJ\r\n*PRIKAZ\r\n";
    text += "KRUH" + n + "\r\nOZNAC\r\n";
  }
  return text;
}

void BM_RefreshBrowser(benchmark::State& state) {
  App();
  const std::string text = Program(static_cast<int>(state.range(0)));
  QTreeWidget tree;
  TProgramBrowser browser(tree);
  TZubal_Parser parser(nullptr, nullptr, [](int, int, const std::string&) {});
  for (auto _ : state) {
    browser.Refresh(parser, text, false);
  }
  state.counters["lines"] = static_cast<double>(state.range(0) * 12);
}
BENCHMARK(BM_RefreshBrowser)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
