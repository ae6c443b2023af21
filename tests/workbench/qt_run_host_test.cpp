// The Qt host of the interpreter: window messages reach a running program, a paused run
// blocks without using the processor, and run commands wake it at once.
#include "workbench/qt_run_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <ctime>

#include "execution/interpreter.h"
#include "language/parser.h"
#include "world/engine.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct QtMachine {
  TMiestnost room{5, 10, 6};
  TQtRunHost host{QCoreApplication::applicationDirPath() + "/"};
  TZubal_Parser parser{&room, nullptr, nullptr};
  TZubal_Interpreter interp{parser, host};
};

TEST(QtRunHost, StopReachesAnEmptyEndlessLoop) {
  QtMachine m;
  QTimer::singleShot(20, [&] { m.interp.Stop(); });
  m.parser.CompileAndRun("KYM JE VOLNO ROB *\r\nKROK\r\n", "", TZubal_RunMode::Running);
  EXPECT_TRUE(m.parser.Stopped);
  EXPECT_EQ(m.room.Vozad->Y, 0);
}

TEST(QtRunHost, PausedRunUsesNoProcessorAndStepWakesIt) {
  QtMachine m;
  int yWhilePaused = -1;
  QTimer::singleShot(2000, [&] {
    yWhilePaused = m.room.Vozad->Y;
    m.interp.Step();  // one statement
    QTimer::singleShot(0, [&] { m.interp.Run(); });
  });
  const double cpu0 = ProcessCpuSeconds();
  m.parser.CompileAndRun("KROK\r\nKROK\r\n", "", TZubal_RunMode::Paused);  // starts paused
  const double cpu = ProcessCpuSeconds() - cpu0;
  EXPECT_EQ(yWhilePaused, 0);
  EXPECT_EQ(m.room.Vozad->Y, 2);
  // Two seconds paused; a spinning wait would use all of them.
  EXPECT_LT(cpu, 0.2);
}

TEST(QtRunHost, WaitsLastUntilTheirDeadline) {
  QtMachine m;
  m.parser.SetDelay(30);
  const std::uint64_t t0 = m.host.NowMs();
  m.parser.CompileAndRun("KROK CAKAJ(50) PIP\r\n", "", TZubal_RunMode::Running);
  // KROK one delay, CAKAJ 50 ms (longer than its delay), PIP one delay.
  EXPECT_GE(m.host.NowMs() - t0, 110u);
  EXPECT_EQ(m.room.Vozad->Y, 1);
}

}  // namespace
