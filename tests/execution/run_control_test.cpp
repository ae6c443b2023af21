// The run commands in every run state.
#include <gtest/gtest.h>

#include "execution/debugger_plugin.h"
#include "tests/execution/fake_host.h"
#include "tests/test_names.h"

namespace {

enum Command { kRun, kFast, kStep, kPause, kStop };

struct ControlCase {
  bool active;
  int mode;
  Command command;
  bool starts;  // the caller is to start a run
  int modeAfter;
  bool stopped;
  std::vector<std::string> log;  // line marks written
};

class RunControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(RunControlTest, ChangesOnlyTheRunState) {
  const ControlCase& c = GetParam();
  Machine m;
  m.parser.RunActive = c.active;
  m.parser.RunMode = static_cast<std::uint8_t>(c.mode);
  bool starts = false;
  switch (c.command) {
    case kRun:
      starts = m.interp.Run();
      break;
    case kFast:
      starts = m.interp.FastRun();
      break;
    case kStep:
      starts = m.interp.Step();
      break;
    case kPause:
      m.interp.Pause();
      break;
    case kStop:
      m.interp.Stop();
      break;
  }
  EXPECT_EQ(starts, c.starts);
  EXPECT_EQ(m.parser.RunMode, c.modeAfter);
  EXPECT_EQ(m.parser.Stopped, c.stopped);
  EXPECT_EQ(m.parser.StepRequested, c.command == kStep && c.active && c.mode == 3);
  EXPECT_EQ(m.host.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunControlTest,
    ::testing::Values(ControlCase{false, 0, kRun, true, 0, false, {}},
                      ControlCase{true, 1, kRun, false, 1, false, {}},
                      ControlCase{true, 2, kRun, false, 1, false, {}},
                      ControlCase{true, 3, kRun, false, 1, false, {}},
                      ControlCase{false, 0, kFast, true, 0, false, {"L0@0"}},
                      ControlCase{true, 1, kFast, false, 2, false, {"L0@0"}},
                      ControlCase{true, 2, kFast, false, 2, false, {}},
                      ControlCase{true, 3, kFast, false, 2, false, {"L0@0"}},
                      ControlCase{false, 0, kStep, true, 0, false, {}},
                      ControlCase{true, 1, kStep, false, 1, false, {}},
                      ControlCase{true, 2, kStep, false, 2, false, {}},
                      ControlCase{true, 3, kStep, false, 3, false, {}},
                      ControlCase{false, 0, kPause, false, 0, false, {}},
                      ControlCase{true, 1, kPause, false, 3, false, {}},
                      ControlCase{true, 2, kPause, false, 3, false, {}},
                      ControlCase{true, 3, kPause, false, 3, false, {}},
                      ControlCase{false, 0, kStop, false, 0, false, {}},
                      ControlCase{true, 1, kStop, false, 0, true, {"L-1@0"}},
                      ControlCase{true, 2, kStop, false, 0, true, {"L-1@0"}},
                      ControlCase{true, 3, kStop, false, 0, true, {"L-1@0"}},
                      // Stopped, but CompileAndRun has not returned yet: still no new run.
                      ControlCase{true, 0, kRun, false, 0, false, {}},
                      ControlCase{true, 0, kStep, false, 0, false, {}}),
    zubal_test::RowNames([](const ControlCase& c) {
      static const char* const kCommands[] = {"Run", "FastRun", "Step", "Pause", "Stop"};
      return std::string(c.active ? "Active" : "Idle") + "_Mode" + std::to_string(c.mode) + "_" +
             kCommands[c.command];
    }));

TEST(RunControl, StopClearsFastDrawingAndWakesTheHost) {
  Machine m;
  m.parser.RunActive = true;
  m.parser.RunMode = 3;
  m.room.Fast = true;
  m.interp.Stop();
  EXPECT_FALSE(m.room.Fast);
  EXPECT_EQ(m.host.wakes, 1);
}

TEST(RunControl, DebugPluginReportsChanges) {
  TDebugSupportPlugin plugin;
  std::vector<std::pair<int, int>> changes;
  plugin.OnChange = [&](int from, int to) { changes.emplace_back(from, to); };
  DebugPlugin = &plugin;
  {
    TMiestnost room(5, 10, 6);
    TZubal_Headless_Host host;
    TZubal_Parser parser(&room, nullptr, nullptr);
    TZubal_Interpreter interp(parser, host);
    parser.CompileAndRun("KROK\r\nKROK KROK\r\n", "", 1);
  }
  DebugPlugin = nullptr;
  const std::vector<std::pair<int, int>> expected = {{-1, 1}, {1, 2}, {2, -1}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(plugin.ExecutionLine(), -1);
}

}  // namespace
