// The run commands in every run state.
#include <gtest/gtest.h>

#include "execution/debugger_plugin.h"
#include "tests/execution/fake_host.h"
#include "tests/test_names.h"

namespace {

// The five commands the table sends; rows name them through kCommands, which is indexed by this
// order.
enum Command { kRun, kFast, kStep, kPause, kStop };
using enum TZubal_RunMode;

// One row: the run state set up beforehand (RunActive and RunMode), the command, and what follows
// from it: whether the caller should start a run, the mode afterwards, Stopped, and the host's
// log.
struct ControlCase {
  bool active;
  TZubal_RunMode mode;
  Command command;
  bool starts;  // the caller is to start a run
  TZubal_RunMode modeAfter;
  bool stopped;
  std::vector<std::string> log;  // line marks written
};

class RunControlTest : public ::testing::TestWithParam<ControlCase> {};

// No program runs here; the state is set by hand, so only the command's own effect is checked.
// Pause and Stop return nothing, so starts stays false for them.
TEST_P(RunControlTest, ChangesOnlyTheRunState) {
  const ControlCase& c = GetParam();
  Machine m;
  m.parser.RunActive = c.active;
  m.parser.RunMode = c.mode;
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
  // A step is only requested when an active run is paused; in the other states Step leaves
  // StepRequested false.
  EXPECT_EQ(m.parser.StepRequested,
            c.command == kStep && c.active && c.mode == TZubal_RunMode::Paused);
  // With nothing running, the log can hold only line marks: "L0@0" where FastRun hides the mark
  // (unless the run is already fast), "L-1@0" where Stop ends an active run.
  EXPECT_EQ(m.host.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunControlTest,
    ::testing::Values(ControlCase{false, Idle, kRun, true, Idle, false, {}},
                      ControlCase{true, Running, kRun, false, Running, false, {}},
                      ControlCase{true, Fast, kRun, false, Running, false, {}},
                      ControlCase{true, Paused, kRun, false, Running, false, {}},
                      ControlCase{false, Idle, kFast, true, Idle, false, {"L0@0"}},
                      ControlCase{true, Running, kFast, false, Fast, false, {"L0@0"}},
                      ControlCase{true, Fast, kFast, false, Fast, false, {}},
                      ControlCase{true, Paused, kFast, false, Fast, false, {"L0@0"}},
                      ControlCase{false, Idle, kStep, true, Idle, false, {}},
                      ControlCase{true, Running, kStep, false, Running, false, {}},
                      ControlCase{true, Fast, kStep, false, Fast, false, {}},
                      ControlCase{true, Paused, kStep, false, Paused, false, {}},
                      ControlCase{false, Idle, kPause, false, Idle, false, {}},
                      ControlCase{true, Running, kPause, false, Paused, false, {}},
                      ControlCase{true, Fast, kPause, false, Paused, false, {}},
                      ControlCase{true, Paused, kPause, false, Paused, false, {}},
                      ControlCase{false, Idle, kStop, false, Idle, false, {}},
                      ControlCase{true, Running, kStop, false, Idle, true, {"L-1@0"}},
                      ControlCase{true, Fast, kStop, false, Idle, true, {"L-1@0"}},
                      ControlCase{true, Paused, kStop, false, Idle, true, {"L-1@0"}},
                      // Stopped, but CompileAndRun has not returned yet: still no new run.
                      ControlCase{true, Idle, kRun, false, Idle, false, {}},
                      ControlCase{true, Idle, kStep, false, Idle, false, {}}),
    zubal_test::RowNames([](const ControlCase& c) {
      // Indexed by Command, so this array must keep the enum's order.
      static const char* const kCommands[] = {"Run", "FastRun", "Step", "Pause", "Stop"};
      return std::string(c.active ? "Active" : "Idle") + "_Mode" +
             std::to_string(static_cast<int>(c.mode)) + "_" + kCommands[c.command];
    }));

// Stop turns off the room's fast drawing and calls the host's Wake exactly once.
TEST(RunControl, StopClearsFastDrawingAndWakesTheHost) {
  Machine m;
  m.parser.RunActive = true;
  m.parser.RunMode = TZubal_RunMode::Paused;
  m.room.Fast = true;
  m.interp.Stop();
  EXPECT_FALSE(m.room.Fast);
  EXPECT_EQ(m.host.wakes, 1);
}

TEST(RunControl, DebugPluginReportsChanges) {
  TDebugSupportPlugin plugin;
  std::vector<std::pair<int, int>> changes;
  plugin.OnChange = [&](int from, int to) { changes.emplace_back(from, to); };
  // DebugPlugin is global; the run's objects live in the inner scope and are gone before it is
  // reset to nullptr, so nothing keeps the address of the local plugin.
  DebugPlugin = &plugin;
  {
    TMiestnost room(5, 10, 6);
    TZubal_Headless_Host host;
    TZubal_Parser parser(&room, nullptr, nullptr);
    TZubal_Interpreter interp(parser, host);
    parser.CompileAndRun("KROK\r\nKROK KROK\r\n", "", TZubal_RunMode::Running);
  }
  DebugPlugin = nullptr;
  const std::vector<std::pair<int, int>> expected = {{-1, 1}, {1, 2}, {2, -1}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(plugin.ExecutionLine(), -1);
}

}  // namespace
