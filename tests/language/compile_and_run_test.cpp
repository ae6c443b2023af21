// CompileAndRun: its order, the runtime seam, and cleaning up however the run ends.
#include <gtest/gtest.h>

#include <stdexcept>

#include "language/parser.h"
#include "language/parser_error.h"
#include "tests/language/fake_runtime.h"
#include "tests/language/language_test_util.h"

using zubal_test::FakeRuntime;
using zubal_test::Lines;

namespace {

// Records sink calls and runtime calls in one sequence.
struct Fixture : ::testing::Test {
  FakeRuntime runtime;
  std::vector<std::string> sinkCalls;
  // The sink both records "code@line" and appends OnError(code) to the runtime's call list, so the
  // two interleave in one order; the clear signal -1@-1 shows as "OnError(-1)" before BeginRun.
  TZubal_Parser parser{nullptr, nullptr, [this](int code, int line, const std::string&) {
                         sinkCalls.push_back(std::to_string(code) + "@" + std::to_string(line));
                         runtime.calls.push_back("OnError(" + std::to_string(code) + ")");
                       }};
  // The constructor leaves Runtime null (see the ParserObject test), so the fake is attached
  // afterwards.
  Fixture() { parser.Runtime = &runtime; }
};

using CompileAndRun = Fixture;

TEST_F(CompileAndRun, RunsACorrectProgramInOrder) {
  // Stale state from an earlier run that CompileAndRun must clear.
  parser.Stopped = true;
  parser.LastMessage = "stara";
  parser.CompileAndRun(Lines({"KROK", "VLAVO"}), "/tmp/program.zpp", TZubal_RunMode::Fast);
  // The sink's clear signal comes first, then BeginRun, Execute and EndRun, each once.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");
  EXPECT_EQ(runtime.tree, "KROK(1)@1; VLAVO(1)@2");
  EXPECT_EQ(runtime.runModeSeen, TZubal_RunMode::Fast);
  EXPECT_TRUE(runtime.activeSeen);
  EXPECT_FALSE(runtime.rootSeenAtEnd);  // the tree is freed before EndRun
  EXPECT_EQ(parser.Root, nullptr);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
  EXPECT_FALSE(parser.Stopped);
  // Stopped and LastMessage are reset at the start, whatever the previous run left.
  EXPECT_TRUE(parser.LastMessage.empty());
  EXPECT_EQ(parser.ProgramFileName, "/tmp/program.zpp");
  EXPECT_EQ(sinkCalls, std::vector<std::string>{"-1@-1"});
}

TEST_F(CompileAndRun, CompileErrorRunsNothing) {
  parser.CompileAndRun(Lines({"KROK(X)"}), "", TZubal_RunMode::Running);
  // A compile message (13) comes between BeginRun and EndRun, and Execute is skipped.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun OnError(13) EndRun");
  EXPECT_EQ(parser.Root, nullptr);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_EQ(parser.LastMessage, ZubalMessageText(13));
}

// A program text beyond the bound is refused whole, before anything is normalised; one at
// the bound compiles. The browser's compile refuses it too.
TEST_F(CompileAndRun, ProgramTextBeyondTheBoundIsNotCompiled) {
  std::string text;
  while (text.size() + 7 <= kZubalMaxProgramText) text += "VLAVO\r\n";
  text.append(kZubalMaxProgramText - text.size(), ' ');
  parser.CompileAndRun(text, "", TZubal_RunMode::Fast);
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");
  // One byte over the bound.
  text += ' ';
  runtime.calls.clear();
  parser.CompileAndRun(text, "", TZubal_RunMode::Fast);
  // Message 18 takes Execute's place; BeginRun and EndRun still frame it.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun OnError(18) EndRun");
  EXPECT_EQ(sinkCalls.back(), "18@0");
  // The browser's compile yields a root with no body for the same text.
  EXPECT_EQ(parser.CompileForBrowser(text)->Body, nullptr);
  EXPECT_EQ(parser.LastMessage, ZubalMessageText(kZubalMsgProgramTooLarge));
}

TEST_F(CompileAndRun, StepModeIsHandedToTheRun) {
  // The step mode reaches the runtime, and the parser returns to Idle after the run.
  parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Paused);
  EXPECT_EQ(runtime.runModeSeen, TZubal_RunMode::Paused);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
}

TEST_F(CompileAndRun, EmptyProgramStillRuns) {
  parser.CompileAndRun("", "", TZubal_RunMode::Running);
  // An empty text still goes through BeginRun, Execute and EndRun, with an empty tree.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");
  EXPECT_EQ(runtime.tree, "");
}

TEST_F(CompileAndRun, ExceptionInExecuteGoesOnAfterCleanUp) {
  runtime.throwInExecute = true;
  // The exception from Execute propagates, but only after EndRun and the clean-up have run.
  EXPECT_THROW(parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running),
               std::runtime_error);
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");
  EXPECT_FALSE(runtime.rootSeenAtEnd);
  EXPECT_EQ(parser.Root, nullptr);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
  // The pupil can run again.
  runtime.throwInExecute = false;
  runtime.calls.clear();
  parser.CompileAndRun(Lines({"VLAVO"}), "", TZubal_RunMode::Running);
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");
  EXPECT_EQ(runtime.tree, "VLAVO(1)@1");
}

TEST_F(CompileAndRun, ExceptionInExecuteWinsOverOneInEndRun) {
  runtime.throwInExecute = true;
  runtime.throwInEndRun = true;
  try {
    parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // Both Execute and EndRun throw; the exception from Execute is the one the caller sees.
    EXPECT_STREQ(e.what(), "execute");
  }
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
}

TEST_F(CompileAndRun, ExceptionInEndRunGoesOn) {
  runtime.throwInEndRun = true;
  EXPECT_THROW(parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running),
               std::runtime_error);
  // EndRun throwing is not followed by a second EndRun from the clean-up.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");  // EndRun once only
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
}

TEST_F(CompileAndRun, ExceptionInBeginRunSkipsEndRun) {
  runtime.throwInBeginRun = true;
  EXPECT_THROW(parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running),
               std::runtime_error);
  // BeginRun failed, so there is no run to end: no Execute, no EndRun.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun");
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
}

TEST_F(CompileAndRun, ExceptionInSinkLeavesParserIdle) {
  // A parser of its own with a sink that throws on the first report, the clear signal sent before
  // BeginRun.
  TZubal_Parser throwing(nullptr, nullptr,
                         [](int, int, const std::string&) { throw std::runtime_error("sink"); });
  throwing.Runtime = &runtime;
  EXPECT_THROW(throwing.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running),
               std::runtime_error);
  EXPECT_EQ(throwing.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(throwing.RunActive);
  // The runtime sees nothing: the throw comes before BeginRun, and this sink records no OnError.
  EXPECT_EQ(runtime.Calls(), "");
}

TEST_F(CompileAndRun, SecondRunInsideFirstIsIgnored) {
  // A nested CompileAndRun from inside Execute.
  runtime.duringExecute = [](TZubal_Parser& p) {
    const TZubal_Program_Top* before = p.Root.get();
    // With RunMode back to Idle, only RunActive can tell the nested call that a run is under way.
    p.RunMode = TZubal_RunMode::Idle;  // as Stop would
    p.CompileAndRun(Lines({"VPRAVO"}), "", TZubal_RunMode::Running);
    // The nested call neither compiled nor replaced the running tree.
    EXPECT_EQ(p.Root.get(), before);
    EXPECT_TRUE(p.RunActive);
  };
  parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running);
  // Only the outer run reached the runtime.
  EXPECT_EQ(runtime.Calls(), "OnError(-1) BeginRun Execute EndRun");
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
}

TEST_F(CompileAndRun, RunRequestsDuringRunAreKeptAsFields) {
  runtime.duringExecute = [](TZubal_Parser& p) {
    // Requests made while the run is under way.
    p.RunMode = TZubal_RunMode::Paused;
    p.RequestStep();
    p.Stopped = true;
  };
  parser.SetDelay(250);
  parser.CompileAndRun(Lines({"KROK"}), "", TZubal_RunMode::Running);
  // Delay, StepRequested and Stopped keep what the run left, although RunMode returns to Idle.
  EXPECT_EQ(parser.Delay, 250);
  EXPECT_TRUE(parser.StepRequested);
  EXPECT_TRUE(parser.Stopped);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
}

TEST(CompileAndRunWithoutRuntime, CompilesOnly) {
  zubal_test::Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  // Without a runtime nothing runs, but messages are still reported: "AK STENA TAK" reports 2
  // twice, as in the compiler table.
  parser.CompileAndRun(Lines({"KROK", "AK STENA TAK"}), "", TZubal_RunMode::Running);
  EXPECT_EQ(recorder.Codes(), "-1@-1 2@2 2@2");
  EXPECT_EQ(parser.Root, nullptr);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
}

TEST(ParserObject, CreateSetsRoomCallbacksAndDefaults) {
  int positions = 0;
  auto* room = reinterpret_cast<TMiestnost*>(0x1000);  // only held, never used
  TZubal_Parser parser(
      room, [&](int, int) { ++positions; }, nullptr);
  EXPECT_EQ(parser.Room, room);
  ASSERT_TRUE(parser.OnPosition);
  parser.OnPosition(1, 2);
  EXPECT_EQ(positions, 1);
  EXPECT_FALSE(parser.OnError);
  EXPECT_TRUE(parser.LastMessage.empty());
  EXPECT_TRUE(parser.Source.empty());
  EXPECT_TRUE(parser.CurrentLine.empty());
  EXPECT_TRUE(parser.ProgramFileName.empty());
  EXPECT_EQ(parser.Root, nullptr);
  EXPECT_FALSE(parser.Stopped);
  EXPECT_FALSE(parser.StepRequested);
  EXPECT_EQ(parser.Delay, 0);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_EQ(parser.Runtime, nullptr);
  EXPECT_FALSE(parser.RunActive);
}

}  // namespace
