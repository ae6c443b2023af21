// Statements, calls, the per-statement cycle and its timing, through the fake host.
#include <gtest/gtest.h>
#include <pthread.h>

#include <set>
#include <tuple>

#include "tests/execution/fake_host.h"
#include "tests/test_names.h"

namespace {

using Lines = std::vector<std::string>;

struct PoseCase {
  Lines program;
  int x, y, direction;
  std::vector<std::string> messages;
};

class StatementTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(StatementTest, EndsInPose) {
  const PoseCase& c = GetParam();
  Machine m;
  m.Run(c.program);
  EXPECT_EQ(m.robot().X, c.x);
  EXPECT_EQ(m.robot().Y, c.y);
  EXPECT_EQ(m.robot().Direction, c.direction);
  EXPECT_EQ(m.messages, c.messages);
  EXPECT_EQ(m.parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_EQ(m.parser.Root, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StatementTest,
    ::testing::Values(
        PoseCase{{"KROK(3) VLAVO KROK"}, 1, 3, 3, {}},
        PoseCase{{"VPRAVO VPRAVO VPRAVO VPRAVO KROK(X2)"}, 0, 2, 0, {}},
        // A huge count ends at the wall at once.
        PoseCase{{"KROK(X7FFFFFFF) VLAVO KROK(2147483647)"}, 4, 9, 3, {}},
        PoseCase{{"OPAKUJ 0 KRAT KROK *"}, 0, 0, 0, {}},
        PoseCase{{"OPAKUJ 3 KRAT KROK OPAKUJ 4 KRAT VLAVO * *"}, 0, 3, 0, {}},
        PoseCase{{"KYM JE VOLNO ROB KROK *"}, 0, 9, 0, {}},
        PoseCase{{"KYM NIE JE STENA ROB KROK *"}, 0, 9, 0, {}},
        // A user condition under KYM, plain and negated: the body runs while the answer
        // (turned by NIE) is true, and the condition is asked again before each repetition.
        PoseCase{{"PODMIENKA P AK JE VOLNO TAK PRAVDA INAK NEPRAVDA * *", "KYM JE P ROB KROK *"},
                 0,
                 9,
                 0,
                 {}},
        PoseCase{
            {"PODMIENKA P AK JE STENA TAK PRAVDA INAK NEPRAVDA * *", "KYM NIE JE P ROB KROK *"},
            0,
            9,
            0,
            {}},
        PoseCase{{"AK JE STENA TAK VLAVO INAK KROK *"}, 0, 1, 0, {}},
        PoseCase{{"AK NIE JE VOLNO TAK VLAVO INAK KROK *"}, 0, 1, 0, {}},
        // A keyword always wins over a user command of the same name.
        PoseCase{{"PRIKAZ KROK VLAVO *", "KROK"}, 0, 1, 0, {}},
        // Names are found along the scope chain; a name defined only inside a command's
        // body is unknown in the main program (message 10, the run goes on).
        PoseCase{{"PRIKAZ A", "  PRIKAZ B KROK *", "  B", "*", "A", "B", "VLAVO"},
                 0,
                 1,
                 3,
                 {Msg(10, 6)}},
        // From inside a command defined inside that body it is visible too.
        PoseCase{{"PRIKAZ A PRIKAZ B KROK * PRIKAZ C B * C *", "A"}, 0, 1, 0, {}},
        // SKONCI three calls deep ends the whole run.
        PoseCase{{"PRIKAZ A B KROK *", "PRIKAZ B C KROK *", "PRIKAZ C SKONCI KROK *", "A", "KROK"},
                 0,
                 0,
                 0,
                 {}},
        // A call resolves to the first definition of the innermost scope that has one.
        PoseCase{{"PRIKAZ X KROK *", "PRIKAZ X VLAVO *", "X"}, 0, 1, 0, {}},
        PoseCase{{"PRAVDA", "NEPRAVDA"}, 0, 0, 0, {Msg(12, 1), Msg(12, 2)}},
        // A negative wait waits nothing and the run goes on.
        PoseCase{{"CAKAJ(XFFFFFFFF) KROK"}, 0, 1, 0, {}}),
    zubal_test::RowNames([](const PoseCase& c) {
      std::string text;
      for (const auto& line : c.program) text += line + ' ';
      return text;
    }));

TEST(Interpreter, RoomActionsChangeTheGrid) {
  Machine m;
  m.Run("POLOZ POLOZ ZOBER POLOZ OZNAC KROK OZNAC ODZNAC");
  EXPECT_EQ(m.room.Grid[0][1].StackHeight, 2);
  EXPECT_TRUE(m.room.Grid[0][0].Marked);
  EXPECT_FALSE(m.room.Grid[0][1].Marked);
  EXPECT_EQ(m.robot().Y, 1);
}

TEST(Interpreter, PipPlaysAndGoesOn) {
  Machine m;
  m.Run("PIP KROK");
  EXPECT_EQ(std::count(m.host.log.begin(), m.host.log.end(), "pip"), 1);
  EXPECT_EQ(m.robot().Y, 1);
}

// Line report, pause, the statement, redraw, messages; then the next line report (here the
// end of the run) and only then the delay, so the mark never lags behind the picture.
TEST(Interpreter, CycleOrder) {
  Machine m;
  m.AttachLogView();
  m.host.logMessages = true;
  m.parser.SetDelay(10);
  m.Run("KROK");
  const std::vector<std::string> expected = {"L1@0", "P0,0", "draw", "msgs", "L-1@0", "P0,1"};
  EXPECT_EQ(m.host.log, expected);
  EXPECT_EQ(m.host.now, 10u);
}

TEST(Interpreter, FastModeHoldsDrawingBackUntilPomaly) {
  Machine m;
  m.AttachLogView();
  m.Run("RYCHLO KROK KROK POMALY KROK");
  // POMALY draws what accumulated, KROK its own change; nothing while fast.
  std::vector<std::string> draws;
  for (const auto& e : m.host.log)
    if (e == "draw") draws.push_back(e);
  EXPECT_EQ(draws.size(), 2u);
  EXPECT_FALSE(m.room.Fast);
}

// A line is marked as soon as the statement before it is done; that statement's delay is
// then waited out with the next one marked. (Lines here: when each mark appears.)
TEST(Interpreter, EveryStatementTakesOneDelayAndMarksItsLine) {
  // A loop of no repetitions, a definition passed over, and compound statements whose
  // own delay comes after their nested run.
  Machine m;
  m.parser.SetDelay(100);
  m.Run(Lines{"OPAKUJ 0 KRAT KROK *", "PRIKAZ P KROK *", "OPAKUJ 2 KRAT", "VLAVO", "*"});
  const std::vector<std::string> expected = {"L1@0",   "L2@0",   "L3@100",
                                             "L4@200", "L4@200", "L-1@300"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.now, 400u);  // five statements of 100 ms, the loop's inside its body
  EXPECT_EQ(m.robot().Y, 0);
}

TEST(Interpreter, CakajCountsTowardsTheDelay) {
  Machine m;
  m.parser.SetDelay(1000);
  m.Run(Lines{"CAKAJ(3000)", "KROK", "CAKAJ(10)"});
  const std::vector<std::string> expected = {"L1@0", "L2@3000", "L3@3000", "L-1@4010"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.now, 5000u);
}

TEST(Interpreter, CakajWithoutNumberWaitsOneSecond) {
  Machine m;
  m.Run("CAKAJ");
  EXPECT_EQ(m.host.now, 1000u);
}

TEST(Interpreter, NewDelayAppliesFromTheNextStatement) {
  Machine m;
  m.parser.SetDelay(100);
  m.host.At(50, [&] { m.interp.SetDelay(500); });
  m.Run(Lines{"KROK", "KROK", "KROK"});
  const std::vector<std::string> expected = {"L1@0", "L2@0", "L3@100", "L-1@600"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.now, 1100u);
}

TEST(Interpreter, StopDuringCakajLetsTheWaitEndThenNoStatementBegins) {
  Machine m;
  m.host.At(1000, [&] { m.interp.Stop(); });
  m.Run(Lines{"CAKAJ(5000)", "KROK"});
  EXPECT_EQ(m.host.now, 5000u);
  EXPECT_EQ(m.robot().Y, 0);
  EXPECT_TRUE(m.parser.Stopped);
  EXPECT_EQ(m.parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(m.parser.RunActive);
  // Stop removes the mark at once; the end of the run shows the final position.
  EXPECT_EQ(m.host.log.back(), "P0,0");
}

TEST(Interpreter, StartCommandsAreIgnoredUntilAStoppedRunHasEnded) {
  Machine m;
  bool started = true;
  m.host.At(1000, [&] {
    m.interp.Stop();
    started = m.interp.Run() || m.interp.FastRun() || m.interp.Step();
  });
  m.Run(Lines{"CAKAJ(5000)", "KROK"});
  EXPECT_FALSE(started);
  EXPECT_TRUE(m.interp.Run());  // idle again
}

TEST(Interpreter, PauseHoldsBeforeTheNextStatementInsideALoop) {
  Machine m;
  int bodyReports = 0;
  int yAtPause = -1;
  m.host.onLine = [&](int line) {
    if (line == 2 && ++bodyReports == 2) m.interp.Pause();
  };
  m.host.At(500, [&] { yAtPause = m.robot().Y; });
  m.host.At(600, [&] { m.interp.Run(); });
  m.Run(Lines{"OPAKUJ 5 KRAT", "KROK", "*"});
  EXPECT_EQ(yAtPause, 1);  // halted inside the loop, before its second step
  EXPECT_EQ(m.robot().Y, 5);
  EXPECT_EQ(m.host.Lines()[2], "L2@0");
  EXPECT_EQ(m.host.Lines()[3], "L2@600");
}

TEST(Interpreter, StepModeRunsOneStatementPerStepAndDiscardsStepsMidStatement) {
  Machine m;
  m.parser.SetDelay(1000);
  int yAt2000 = -1;
  m.host.At(10, [&] { m.interp.Step(); });   // releases line 1
  m.host.At(500, [&] { m.interp.Step(); });  // during line 1's delay: discarded
  m.host.At(2000, [&] { yAt2000 = m.robot().Y; });
  m.host.At(3000, [&] { m.interp.Stop(); });  // while paused on line 2: it still runs once
  m.Run(Lines{"KROK", "KROK", "KROK"}, TZubal_RunMode::Paused);
  EXPECT_EQ(yAt2000, 1);
  EXPECT_EQ(m.robot().Y, 2);
  // Line 2 is marked as soon as line 1 has run, though it waits out line 1's delay.
  const std::vector<std::string> expected = {"L1@0", "L2@10", "L-1@3000", "L-1@3000"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.log[1], "P0,0");  // the position before the marked statement
}

TEST(Interpreter, StepDuringCakajIsDiscarded) {
  Machine m;
  int yAt2000 = -1;
  m.host.At(10, [&] { m.interp.Step(); });
  m.host.At(500, [&] { m.interp.Step(); });
  m.host.At(2000, [&] { yAt2000 = m.robot().Y; });
  m.host.At(3000, [&] { m.interp.Run(); });
  m.Run(Lines{"CAKAJ(1000)", "KROK"}, TZubal_RunMode::Paused);
  EXPECT_EQ(yAt2000, 0);
  EXPECT_EQ(m.robot().Y, 1);
}

TEST(Interpreter, FastRunHidesTheMarkAndRunBringsItBack) {
  Machine m;
  m.parser.SetDelay(100);
  m.host.At(150, [&] { m.interp.Run(); });
  m.Run(Lines{"KROK", "KROK", "KROK", "KROK"}, TZubal_RunMode::Fast);
  // Line 3 began its wait unmarked, fast; it is marked before it runs.
  const std::vector<std::string> expected = {"L3@200", "L4@200", "L-1@300"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.now, 400u);
}

TEST(Interpreter, PauseThenFastRunClearsTheMarkAtOnce) {
  Machine m;
  m.parser.SetDelay(100);
  m.host.At(150, [&] { m.interp.Pause(); });
  m.host.At(1000, [&] { m.interp.FastRun(); });
  m.Run(Lines{"KROK", "KROK", "KROK", "KROK"});
  const std::vector<std::string> expected = {"L1@0", "L2@0", "L3@100", "L0@1000", "L-1@1000"};
  EXPECT_EQ(m.host.Lines(), expected);
  EXPECT_EQ(m.host.now, 1100u);
  EXPECT_EQ(m.robot().Y, 4);
}

// Loops whose repetitions carry out no statement still let the window in, so Stop ends them.
TEST(Interpreter, StopEndsLoopsWithEmptyBodies) {
  for (const char* program :
       {"KYM JE VOLNO ROB *", "OPAKUJ 2000000000 KRAT *", "PODMIENKA P PRAVDA * KYM JE P ROB *",
        "PODMIENKA P * KYM NIE JE P ROB *"}) {
    Machine m;
    m.host.onProcess = [&](std::uint64_t n) {
      if (n == 1000) m.interp.Stop();
    };
    m.Run(Lines{program, "KROK"});
    EXPECT_LT(m.host.processed, 1100u) << program;
    EXPECT_EQ(m.robot().Y, 0) << program;
    EXPECT_EQ(m.parser.RunMode, TZubal_RunMode::Idle) << program;
  }
}

TEST(Interpreter, DeepRecursionRuns) {
  Machine m(1, 10001, 2);
  m.Run("PRIKAZ R AK JE VOLNO TAK KROK R *AK *PRIKAZ R");
  EXPECT_EQ(m.robot().Y, 10000);
  EXPECT_TRUE(m.messages.empty());
}

TEST(Interpreter, EndlessRecursionEndsTheRunWithAMessage) {
  for (const Lines& program :
       {Lines{"PRIKAZ R", "R", "*", "R", "KROK"},
        Lines{"PODMIENKA P", "AK JE P TAK * PRAVDA", "*", "AK JE P TAK *", "KROK"}}) {
    Machine m;
    m.Run(program);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0], Msg(kZubalMsgRunTooDeep, 2));
    EXPECT_TRUE(m.interp.NestingLimitReached);
    EXPECT_EQ(m.robot().Y, 0);
    EXPECT_EQ(m.parser.RunMode, TZubal_RunMode::Idle);
    EXPECT_EQ(m.host.Lines().back(), "L-1@0");
  }
}

TEST(Interpreter, NestingBoundIsAdjustable) {
  Machine m;
  m.interp.MaxNesting = 3;  // the main program, the loop body and one call
  m.Run(Lines{"PRIKAZ A KROK *", "OPAKUJ 2 KRAT A *", "OPAKUJ 1 KRAT OPAKUJ 1 KRAT A * *"});
  EXPECT_EQ(m.robot().Y, 2);
  EXPECT_EQ(m.messages, std::vector<std::string>{Msg(kZubalMsgRunTooDeep, 3)});
}

TEST(Interpreter, StatementLimitStopsBeforeTheNextStatement) {
  Machine m;
  m.interp.StatementLimit = 4;
  m.Run("OPAKUJ 10 KRAT KROK *");
  EXPECT_TRUE(m.interp.LimitReached);
  EXPECT_EQ(m.robot().Y, 3);
  Machine exact;
  exact.interp.StatementLimit = 4;
  exact.Run("OPAKUJ 3 KRAT KROK *");
  EXPECT_FALSE(exact.interp.LimitReached);
  EXPECT_EQ(exact.interp.StatementsBegun, 4u);
}

TEST(Interpreter, StatementLimitEndsLoopsWithEmptyBodies) {
  for (const char* program : {"KYM JE VOLNO ROB *", "OPAKUJ 2000000000 KRAT *",
                              "PODMIENKA P *PODMIENKA KYM NIE JE P ROB *"}) {
    Machine m;
    m.interp.StatementLimit = 1000;
    m.Run(program);
    EXPECT_TRUE(m.interp.LimitReached) << program;
    EXPECT_EQ(m.interp.StatementsBegun, 1000u) << program;
  }
}

// A wall-clock limit ends even what counts no statements: one long CAKAJ, a step delay, an
// empty endless loop (whose every repetition lets the clock move here; the clock is read
// once per kClockEvery repetitions).
TEST(Interpreter, DeadlineEndsWaitsAndEndlessLoopsAsTheStepLimitDoes) {
  struct Case {
    const char* program;
    std::int32_t delay;
    bool tick;  // each ProcessMessages moves the clock by 1 ms
    std::uint64_t endsAt;
    std::int32_t y;
  };
  for (const Case& c :
       {Case{"KROK CAKAJ(X7FFFFFFF) KROK", 0, false, 5000, 1},
        Case{"OPAKUJ 10 KRAT KROK *", 2000, false, 5000, 3},
        // The loop statement itself still ends with a ProcessMessages.
        // The first clock read at or after 5000 ms.
        Case{"KYM JE VOLNO ROB *", 0, true, 5 * TZubal_Interpreter::kClockEvery + 1, 0}}) {
    Machine m;
    if (c.tick) m.host.onProcess = [&m](std::uint64_t) { ++m.host.now; };
    m.parser.SetDelay(c.delay);
    m.interp.Deadline = 5000;
    m.Run(c.program);
    EXPECT_TRUE(m.interp.TimeLimitReached) << c.program;
    EXPECT_FALSE(m.interp.LimitReached) << c.program;
    EXPECT_EQ(m.host.now, c.endsAt) << c.program;
    EXPECT_EQ(m.robot().Y, c.y) << c.program;
    EXPECT_TRUE(m.messages.empty()) << c.program;
  }
  Machine inTime;
  inTime.interp.Deadline = 5000;
  inTime.Run("CAKAJ(4999) KROK");
  EXPECT_FALSE(inTime.interp.TimeLimitReached);
  EXPECT_EQ(inTime.robot().Y, 1);
}

// Where a limit stopped the run, for a report that marks the line: the statement or the
// loop it stopped before.
TEST(Interpreter, LimitLineIsWhereTheLimitStopped) {
  struct Case {
    Lines program;
    std::uint64_t steps, deadline;
    std::int32_t line;
  };
  for (const Case& c : {Case{{"KROK", "KYM JE VOLNO ROB *"}, 1000, 0, 2},
                        // OPAKUJ, KROK, KROK: stopped before the third KROK.
                        Case{{"OPAKUJ 5 KRAT", "KROK", "*"}, 3, 0, 2},
                        // The definition counts too, then A, VLAVO, A, VLAVO, ...: the
                        // eleventh statement is a VLAVO, the twelfth an A.
                        Case{{"PRIKAZ A", "VLAVO", "A", "*", "A"}, 10, 0, 2},
                        Case{{"PRIKAZ A", "VLAVO", "A", "*", "A"}, 11, 0, 3},
                        Case{{"KROK", "CAKAJ(X7FFFFFFF)", "KROK"}, 1000, 5000, 2},
                        Case{{"KROK", "KROK"}, 1000, 0, 0}}) {
    SCOPED_TRACE(c.program.back());
    Machine m;
    m.interp.StatementLimit = c.steps;
    if (c.deadline > 0) m.interp.Deadline = c.deadline;
    m.Run(c.program);
    EXPECT_EQ(m.interp.LimitLine, c.line);
  }
}

TEST(Interpreter, CompileErrorsRunNothing) {
  Machine m;
  m.Run(Lines{"KROK", "KROK(X)"});
  EXPECT_FALSE(m.interp.Executed);
  EXPECT_EQ(m.robot().Y, 0);
  EXPECT_EQ(m.messages, std::vector<std::string>{Msg(13, 2)});
  EXPECT_TRUE(m.host.log.empty());
}

class ThrowingHost : public FakeHost {
 public:
  void PlaySound() override { throw std::runtime_error("no sound"); }
};

TEST(Interpreter, AnExceptionStillEndsTheRun) {
  TMiestnost room(5, 10, 6);
  ThrowingHost host;
  TZubal_Parser parser(&room, nullptr, nullptr);
  TZubal_Interpreter interp(parser, host);
  EXPECT_THROW(DriveRun(parser, interp, host, "RYCHLO KROK PIP KROK\r\n", TZubal_RunMode::Running),
               std::runtime_error);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Idle);
  EXPECT_FALSE(parser.RunActive);
  EXPECT_EQ(parser.Root, nullptr);
  EXPECT_FALSE(room.Fast);
  EXPECT_EQ(host.log.back(), "L-1@0");
  EXPECT_EQ(room.Vozad->Y, 1);
  DriveRun(parser, interp, host, "KROK\r\n", TZubal_RunMode::Running);  // runs again
  EXPECT_EQ(room.Vozad->Y, 2);
}

}  // namespace

namespace {

// The interpreter does not recurse natively: the deepest nesting it allows runs on a thread
// whose whole stack is 256 KB.
TEST(Interpreter, NestingDoesNotUseTheNativeStack) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the WebAssembly build has no threads to give a small stack";
#else
  struct Outcome {
    int y = -1;
    std::vector<std::string> messages;
  } outcome;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    auto* o = static_cast<Outcome*>(arg);
    Machine m;
    m.host.log.reserve(300000);
    m.Run("PRIKAZ R AK JE JUH TAK R * * R KROK");
    o->y = m.robot().Y;
    o->messages = m.messages;
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &outcome), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(outcome.y, 0);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{Msg(kZubalMsgRunTooDeep, 1)});
#endif
}

// The squares a view is told of, slice by slice: with one redraw per slice the same as with
// a redraw after every statement, including a fast stretch and its end.
TEST(Interpreter, OneRedrawPerSliceTellsTheViewTheSameSquares) {
  class SquareView : public TRoomView {
   public:
    explicit SquareView(std::vector<std::set<std::tuple<int, int, int>>>& slices)
        : slices_(slices) {}
    void Create(TMiestnost&) override {}
    void Reload(TMiestnost&) override {}
    void AddChanged(std::int32_t x, std::int32_t y, std::int32_t z) override {
      slices_.back().insert({x, y, z});
    }
    void DrawChanged(TMiestnost&) override {}

   private:
    std::vector<std::set<std::tuple<int, int, int>>>& slices_;
  };
  const std::string program =
      "KROK\r\nVLAVO\r\nPOLOZ\r\nKROK\r\nRYCHLO\r\nOPAKUJ 3 KRAT KROK; POLOZ *\r\n"
      "POMALY\r\nZOBER\r\nOZNAC\r\nVPRAVO\r\nKROK\r\n";
  auto run = [&](bool oncePerSlice) {
    std::vector<std::set<std::tuple<int, int, int>>> slices(1);
    Machine m;
    m.room.AttachView(std::make_unique<SquareView>(slices));
    m.interp.RedrawOncePerSlice = oncePerSlice;
    slices.assign(1, {});
    EXPECT_TRUE(m.interp.StartSliced(program, "", TZubal_RunMode::Running));
    while (m.interp.RunSlice(2).End != TZubal_Slice_End::Ended) slices.emplace_back();
    return slices;
  };
  const auto each = run(false);
  EXPECT_GT(each.size(), 5u);
  EXPECT_EQ(run(true), each);
}

}  // namespace
