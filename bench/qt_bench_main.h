// The main of the benchmarks that open the main window.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

// The window needs one QApplication for the whole program.
inline int ZubalQtBenchmarkMain(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
