// Going back by replay: the state a replay stops at must be the state the one continuous
// stepped run showed at that statement, for every statement of a table of programs.
#include "tasks/run_replay.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "tasks/run_checkpoints.h"
#include "tasks/run_history.h"
#include "tasks_test_util.h"
#include "tests/test_names.h"
#include "world/engine.h"

using namespace tasks_test;

namespace {

// One continuous stepped run, as the window makes it: a picture at every pause, a fake
// clock that jumps to every deadline, beeps counted.
class SteppingHost : public TZubal_Run_Host {
 public:
  explicit SteppingHost(TZubal_Parser& parser) : parser_(parser) {}

  std::vector<TReplayPoint> Pauses;
  std::vector<int> BeepsAtPause;  // beeps before each pause
  const std::vector<std::string>* Messages = nullptr;
  int Beeps = 0;
  std::uint64_t Waited = 0;
  TZubal_Interpreter* Interpreter = nullptr;
  std::size_t StopAt = 0;  // the pause at which the run is stopped; 0: none

  void ProcessMessages() override {}
  std::uint64_t NowMs() override { return now_; }
  void PlaySound() override { ++Beeps; }
  void MarkLine(std::int32_t line) override { mark_ = line; }
  void Wait(std::uint64_t deadline) override {
    if (deadline != kNoDeadline) {
      Waited += deadline - now_;
      now_ = deadline;
      return;
    }
    TReplayPoint p;
    p.Reached = true;
    p.Pause = Pauses.size() + 1;
    p.Statements = Interpreter->StatementsBegun;
    p.Line = mark_;
    p.Room = TRoomSnapshot::Of(*parser_.Room);
    p.Fast = parser_.Room->Fast;
    p.Messages = *Messages;
    Pauses.push_back(std::move(p));
    BeepsAtPause.push_back(Beeps);
    if (Pauses.size() == StopAt) {
      Interpreter->Stop();
    } else {
      parser_.RequestStep();
    }
  }

 private:
  TZubal_Parser& parser_;
  std::uint64_t now_ = 1000;
  std::int32_t mark_ = -1;
};

class ListSink : public TZubal_Message_Sink {
 public:
  explicit ListSink(std::vector<std::string>& lines) : lines_(lines) {}
  void ClearMessages() override { lines_.clear(); }
  void AddMessage(const std::string& line) override { lines_.push_back(line); }

 private:
  std::vector<std::string>& lines_;
};

// A 4 x 6 room with a wall of bricks along x = 2 broken at y = 3, the robot on (0, 0).
TRoomSnapshot StartRoom() {
  TMiestnost room(4, 6, 4);
  for (int y = 0; y < 6; ++y) {
    if (y != 3) room.Grid[2][y].Layer[0] = LayerTehla, room.Grid[2][y].StackHeight = 1;
  }
  return TRoomSnapshot::Of(room);
}

struct SteppedResult {
  std::vector<TReplayPoint> pauses;
  std::vector<int> beepsAtPause;
  TRoomSnapshot end;
  std::vector<std::string> messages;
  int beeps = 0;
  std::uint64_t waited = 0;
};

// `checkpoints`: taken of this run as it goes.
SteppedResult SteppedRun(const std::string& text, const TRoomSnapshot& start,
                         TRunCheckpoints* checkpoints = nullptr, std::size_t stopAt = 0) {
  SteppedResult r;
  std::unique_ptr<TMiestnost> room = start.MakeRoom();
  std::vector<std::string> messages;
  ListSink sink(messages);
  TZubal_Parser_Error collector(&sink);
  TZubal_Parser parser(room.get(), nullptr, collector.Handler());
  SteppingHost host(parser);
  TZubal_Interpreter interpreter(parser, host);
  host.Interpreter = &interpreter;
  host.Messages = &messages;
  host.StopAt = stopAt;
  if (checkpoints) checkpoints->Follow(interpreter);
  parser.CompileAndRun(text, "program.zpp", TZubal_RunMode::Paused);
  if (checkpoints) checkpoints->Unfollow();
  r.pauses = std::move(host.Pauses);
  r.beepsAtPause = std::move(host.BeepsAtPause);
  r.end = TRoomSnapshot::Of(*room);
  r.messages = messages;
  r.beeps = host.Beeps;
  r.waited = host.Waited;
  return r;
}

void ExpectSameRoom(const TRoomSnapshot& a, const TRoomSnapshot& b) {
  EXPECT_EQ(a.Grid.Cells(), b.Grid.Cells());
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(a.Direction, b.Direction);
}

struct ReplayCase {
  const char* name;
  const char* program;  // UTF-8, lines by '\n'
};

class ReplayTable : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayTable, EveryPauseComesBackAsItWas) {
  const std::string text = Program(GetParam().program);
  const TRoomSnapshot start = StartRoom();
  const SteppedResult run = SteppedRun(text, start);
  ASSERT_GE(run.pauses.size(), 3u);
  for (const TReplayPoint& want : run.pauses) {
    SCOPED_TRACE("pause " + std::to_string(want.Pause));
    const TReplayPoint got = ZubalReplayTo(text, "program.zpp", start, want.Pause);
    EXPECT_TRUE(got.Reached);
    EXPECT_EQ(got.Pause, want.Pause);
    EXPECT_EQ(got.Statements, want.Statements);
    EXPECT_EQ(got.Line, want.Line);
    EXPECT_EQ(got.Fast, want.Fast);
    EXPECT_EQ(got.Messages, want.Messages);
    ExpectSameRoom(got.Room, want.Room);
  }
  // Back from the last pause by one and forward again by one, then past the end.
  const std::uint64_t last = run.pauses.size();
  const TReplayPoint back = ZubalReplayTo(text, "program.zpp", start, ZubalStepBackTarget(last));
  EXPECT_EQ(back.Pause, last - 1);
  const TReplayPoint again = ZubalReplayTo(text, "program.zpp", start, back.Pause + 1);
  ExpectSameRoom(again.Room, run.pauses.back().Room);
  EXPECT_EQ(again.Line, run.pauses.back().Line);
  const TReplayPoint end = ZubalReplayTo(text, "program.zpp", start, last + 1);
  EXPECT_FALSE(end.Reached);
  EXPECT_EQ(end.Pause, last);
  EXPECT_EQ(end.Messages, run.messages);
  ExpectSameRoom(end.Room, run.end);
}

// The same from checkpoints. Dense ones (at every statement with a line) taken by a run
// stopped at each pause in turn: a replay from the last of them must go on to every later
// pause and to the end as the run did, so every frame of the table's programs is copied and
// put back somewhere and then run on. And a few, thinned out to every other one.
void ExpectSamePoint(const TReplayedRun& replay, const TReplayPoint& want) {
  const TReplayPoint& got = replay.Point();
  EXPECT_LE(replay.From(), want.Pause);
  EXPECT_TRUE(got.Reached);
  EXPECT_EQ(got.Statements, want.Statements);
  EXPECT_EQ(got.Line, want.Line);
  EXPECT_EQ(got.Fast, want.Fast);
  EXPECT_EQ(got.Messages, want.Messages);
  ExpectSameRoom(got.Room, want.Room);
}

TEST_P(ReplayTable, EveryPauseComesBackAsItWasFromCheckpoints) {
  const std::string text = Program(GetParam().program);
  const TRoomSnapshot start = StartRoom();
  const SteppedResult run = SteppedRun(text, start);
  const std::size_t last = run.pauses.size();
  bool restored = false;
  for (std::size_t stop = 1; stop <= last; ++stop) {
    TRunCheckpoints checkpoints(start, {.FirstSpacing = 1});
    SteppedRun(text, start, &checkpoints, stop);
    for (std::size_t to = stop; to <= last; ++to) {
      SCOPED_TRACE("taken until pause " + std::to_string(stop) + ", to pause " +
                   std::to_string(to));
      const TReplayedRun replay(text, "program.zpp", checkpoints, to);
      restored = restored || replay.From() > 0;
      ExpectSamePoint(replay, run.pauses[to - 1]);
    }
    const TReplayPoint end = TReplayedRun(text, "program.zpp", checkpoints, last + 1).Point();
    EXPECT_FALSE(end.Reached);
    EXPECT_EQ(end.Messages, run.messages);
    ExpectSameRoom(end.Room, run.end);
  }
  EXPECT_TRUE(restored);
  TRunCheckpoints thinned(start, {.FirstSpacing = 1, .MaxCount = 3});
  SteppedRun(text, start, &thinned);
  EXPECT_LE(thinned.Count(), 3u);
  for (const TReplayPoint& want : run.pauses) {
    SCOPED_TRACE("thinned, pause " + std::to_string(want.Pause));
    ExpectSamePoint(TReplayedRun(text, "program.zpp", thinned, want.Pause), want);
  }
}

// The pupil's run, stepped, goes back `back` statements at pause `at` (a replay handed to
// it) and on again: every pause from there on, and the end, must be as in the run that
// never went back, beeps and waits included.
class GoingBackHost : public SteppingHost {
 public:
  GoingBackHost(TZubal_Parser& parser, const std::string& text, const TRoomSnapshot& start,
                std::uint64_t at, std::uint64_t back)
      : SteppingHost(parser), parser_(parser), text_(text), start_(start), at_(at), back_(back) {}
  std::vector<std::string>* LiveMessages = nullptr;
  bool WentBack = false;

  void Wait(std::uint64_t deadline) override {
    if (deadline == kNoDeadline && !WentBack && Interpreter->Statements() == at_) {
      WentBack = true;
      TReplayedRun replay(text_, "program.zpp", start_, at_ - back_);
      ASSERT_TRUE(replay.HandTo(*Interpreter));
      const TReplayPoint& p = replay.Point();
      p.Room.ApplyTo(*parser_.Room);
      parser_.Room->Fast = p.Fast;
      *LiveMessages = p.Messages;
      MarkLine(p.Line);
      // The pictures from here on are those of the run again, from the pause gone back to.
      Pauses.resize(at_ - back_ - 1);
      BeepsAtPause.resize(at_ - back_ - 1);
    }
    SteppingHost::Wait(deadline);
  }

 private:
  TZubal_Parser& parser_;
  const std::string& text_;
  const TRoomSnapshot& start_;
  std::uint64_t at_, back_;
};

TEST_P(ReplayTable, BackAndOnAgainIsTheSameRun) {
  const std::string text = Program(GetParam().program);
  const TRoomSnapshot start = StartRoom();
  const SteppedResult once = SteppedRun(text, start);
  const std::uint64_t last = once.pauses.size();
  for (const auto& [at, back] : {std::pair<std::uint64_t, std::uint64_t>{last, last - 1},
                                 {last, 1},
                                 {(last + 1) / 2, (last - 1) / 2},
                                 {2, 1}}) {
    SCOPED_TRACE("back " + std::to_string(back) + " at " + std::to_string(at));
    std::unique_ptr<TMiestnost> room = start.MakeRoom();
    std::vector<std::string> messages;
    ListSink sink(messages);
    TZubal_Parser_Error collector(&sink);
    TZubal_Parser parser(room.get(), nullptr, collector.Handler());
    GoingBackHost host(parser, text, start, at, back);
    TZubal_Interpreter interpreter(parser, host);
    host.Interpreter = &interpreter;
    host.Messages = &messages;
    host.LiveMessages = &messages;
    parser.CompileAndRun(text, "program.zpp", TZubal_RunMode::Paused);
    EXPECT_TRUE(host.WentBack);
    ASSERT_EQ(host.Pauses.size(), once.pauses.size());
    for (std::size_t i = at - back - 1; i < once.pauses.size(); ++i) {
      SCOPED_TRACE("pause " + std::to_string(i + 1));
      const TReplayPoint& got = host.Pauses[i];
      const TReplayPoint& want = once.pauses[i];
      EXPECT_EQ(got.Statements, want.Statements);
      EXPECT_EQ(got.Line, want.Line);
      EXPECT_EQ(got.Fast, want.Fast);
      EXPECT_EQ(got.Messages, want.Messages);
      ExpectSameRoom(got.Room, want.Room);
    }
    EXPECT_EQ(messages, once.messages);
    ExpectSameRoom(TRoomSnapshot::Of(*room), once.end);
    // The statements after the pause gone back to beep again; the replay did not.
    EXPECT_EQ(host.Beeps,
              once.beepsAtPause[at - 1] + once.beeps - once.beepsAtPause[at - back - 1]);
  }
}

// As the window goes back: the history follows the live run with checkpoints (thinned to a
// few), and at pause `at` the pupil steps back five times one statement at a time, then on.
class HistoryHost : public SteppingHost {
 public:
  HistoryHost(TZubal_Parser& parser, TRunHistory& history, std::uint64_t at)
      : SteppingHost(parser), parser_(parser), history_(history), at_(at) {}
  std::vector<std::string>* LiveMessages = nullptr;
  int WentBack = 0;

  void Wait(std::uint64_t deadline) override {
    if (deadline == kNoDeadline) history_.Paused(*Interpreter);
    while (deadline == kNoDeadline && WentBack < 5 && Interpreter->Statements() == at_ - WentBack) {
      const std::optional<TReplayPoint> p =
          history_.GoTo(*Interpreter, ZubalStepBackTarget(Interpreter->Statements()));
      ++WentBack;
      if (!p) {
        ADD_FAILURE() << "could not go back";
        break;
      }
      p->Room.ApplyTo(*parser_.Room);
      parser_.Room->Fast = p->Fast;
      *LiveMessages = p->Messages;
      MarkLine(p->Line);
      Pauses.resize(at_ - WentBack - 1);
      BeepsAtPause.resize(at_ - WentBack - 1);
    }
    SteppingHost::Wait(deadline);
  }

 private:
  TZubal_Parser& parser_;
  TRunHistory& history_;
  std::uint64_t at_;
};

TEST_P(ReplayTable, BackFiveTimesThenOnIsTheSameRunWithCheckpoints) {
  const std::string text = Program(GetParam().program);
  const TRoomSnapshot start = StartRoom();
  const SteppedResult once = SteppedRun(text, start);
  const std::uint64_t last = once.pauses.size();
  if (last < 7) GTEST_SKIP() << "too short to go back five times";
  for (const std::uint64_t at : {last, last / 2 + 4}) {
    SCOPED_TRACE("at " + std::to_string(at));
    std::unique_ptr<TMiestnost> room = start.MakeRoom();
    std::vector<std::string> messages;
    ListSink sink(messages);
    TZubal_Parser_Error collector(&sink);
    TZubal_Parser parser(room.get(), nullptr, collector.Handler());
    TRunHistory history(text, "program.zpp", *room, {.FirstSpacing = 2, .MaxCount = 4});
    HistoryHost host(parser, history, at);
    TZubal_Interpreter interpreter(parser, host);
    host.Interpreter = &interpreter;
    host.Messages = &messages;
    host.LiveMessages = &messages;
    history.Follow(interpreter);
    parser.CompileAndRun(text, "program.zpp", TZubal_RunMode::Paused);
    history.Unfollow();
    EXPECT_EQ(host.WentBack, 5);
    ASSERT_EQ(host.Pauses.size(), once.pauses.size());
    for (std::size_t i = 0; i < once.pauses.size(); ++i) {
      SCOPED_TRACE("pause " + std::to_string(i + 1));
      EXPECT_EQ(host.Pauses[i].Statements, once.pauses[i].Statements);
      EXPECT_EQ(host.Pauses[i].Line, once.pauses[i].Line);
      EXPECT_EQ(host.Pauses[i].Messages, once.pauses[i].Messages);
      ExpectSameRoom(host.Pauses[i].Room, once.pauses[i].Room);
    }
    EXPECT_EQ(messages, once.messages);
    ExpectSameRoom(TRoomSnapshot::Of(*room), once.end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ReplayTable,
    ::testing::Values(
        ReplayCase{"loops", "OPAKUJ 3 KRAT\n  KROK\n  POLOZ\n*\nVLAVO\nKYM JE VOLNO ROB KROK *"},
        ReplayCase{"empty_loop_body", "KROK\nOPAKUJ 50 KRAT *\nKROK\nOPAKUJ 2 KRAT * KROK"},
        ReplayCase{"user_condition_and_command",
                   "PODMIENKA TEHLA_VLAVO\n  VLAVO\n  AK JE TEHLA TAK PRAVDA INAK NEPRAVDA *\n"
                   "  VPRAVO\n*\nPRIKAZ ZNACKA\n  OZNAC\n  KROK\n*\n"
                   "OPAKUJ 5 KRAT AK JE TEHLA_VLAVO TAK ZNACKA INAK KROK * *"},
        ReplayCase{"recursion",
                   "PRIKAZ TAM_A_SPAT\n  AK NIE JE STENA TAK\n    KROK\n    TAM_A_SPAT\n"
                   "    KROK\n  INAK\n    VLAVO\n    VLAVO\n  *\n*\nTAM_A_SPAT\nOZNAC"},
        ReplayCase{"skonci_deep",
                   "PRIKAZ A\n  KROK\n  B\n  KROK\n*\nPRIKAZ B\n  POLOZ\n  SKONCI\n*\n"
                   "A\nA\nKROK"},
        ReplayCase{"messages_10_11_12",
                   "KROK\nPRAVDA\nNIKTO\nAK JE NIECO TAK KROK *\nKROK\nNEPRAVDA"},
        ReplayCase{"pip_cakaj_rychlo", "PIP\nCAKAJ(600000)\nKROK\nRYCHLO\nKROK\nPOMALY\nKROK"}),
    zubal_test::RowNames([](const ReplayCase& c) { return std::string(c.name); }));

TEST(RunReplay, NoStepBackFromTheFirstStatement) {
  EXPECT_EQ(ZubalStepBackTarget(0), 0u);
  EXPECT_EQ(ZubalStepBackTarget(1), 0u);
  EXPECT_EQ(ZubalStepBackTarget(2), 1u);
}

TEST(RunReplay, BeepsAndWaitsOnlyInTheRealRun) {
  // A replay past CAKAJ(600000) returns at once (the test would time out otherwise); the
  // continuous run waited and beeped.
  const std::string text = Program("PIP\nCAKAJ(600000)\nKROK\nKROK");
  const SteppedResult run = SteppedRun(text, StartRoom());
  EXPECT_EQ(run.beeps, 1);
  EXPECT_EQ(run.waited, 600000u);
  const TReplayPoint p = ZubalReplayTo(text, "program.zpp", StartRoom(), 4);
  EXPECT_TRUE(p.Reached);
  EXPECT_EQ(p.Room.Y, 1);
}

TEST(RunReplay, AReplayIsSilentAndTakesNoTime) {
  const TReplayedRun replay(Program("PIP\nCAKAJ(600000)\nPIP\nKROK\nKROK"), "program.zpp",
                            StartRoom(), 5);
  EXPECT_TRUE(replay.Point().Reached);
  EXPECT_EQ(replay.SilencedBeeps(), 2);
  EXPECT_EQ(replay.SkippedWaitMs(), 0u);
}

TEST(RunReplay, AProgramThatDoesNotCompileReachesNothing) {
  const TReplayPoint p =
      ZubalReplayTo(Program("OPAKUJ X KRAT KROK *\nKROK("), "program.zpp", StartRoom(), 2);
  EXPECT_FALSE(p.Reached);
  EXPECT_EQ(p.Pause, 0u);
  EXPECT_FALSE(p.Messages.empty());
}

}  // namespace

namespace {

// A long fast run under tight limits: the checkpoints stay within them however long the run
// goes, a replay from them covers at most the spacing (or the gap their cost asks for), and
// it arrives where a replay from the start arrives.
TEST(RunCheckpoints, StayWithinTheirLimitsAndReplayOnlyTheStretchAfterThem) {
  const std::string text = Program(
      "PRIKAZ RIADOK KYM NIE JE STENA ROB POLOZ OZNAC KROK * *\n"
      "OPAKUJ 2147483647 KRAT RIADOK VLAVO KROK VLAVO RIADOK VPRAVO KROK VPRAVO ODZNAC *");
  TMiestnost room(20, 20, 6);
  const TRoomSnapshot start = TRoomSnapshot::Of(room);
  const TRunCheckpoints::Limits limits{.FirstSpacing = 500, .MaxCount = 16, .MaxBytes = 40000};
  TRunCheckpoints checkpoints(start, limits);
  TZubal_Headless_Host host;
  TZubal_Parser parser(&room, nullptr, nullptr);
  TZubal_Interpreter interpreter(parser, host);
  checkpoints.Follow(interpreter);
  ASSERT_TRUE(interpreter.StartSliced(text, "program.zpp", TZubal_RunMode::Fast));
  for (int slice = 0; slice < 40; ++slice) {
    interpreter.RunSlice(25000);
    EXPECT_LE(checkpoints.Count(), limits.MaxCount);
    EXPECT_LE(checkpoints.Bytes(), limits.MaxBytes);
  }
  const std::uint64_t reached = interpreter.Statements();
  interpreter.Stop();
  interpreter.RunSlice(1);
  checkpoints.Unfollow();
  EXPECT_GE(checkpoints.Count(), 2u);
  EXPECT_GT(checkpoints.Spacing(), limits.FirstSpacing);
  const std::uint64_t cells = 20 * 20;
  const std::uint64_t gap =
      std::max(checkpoints.Spacing(), TRunCheckpoints::kCostFactor * (cells / 8 + cells));
  for (const std::uint64_t pause : {reached / 3, reached / 2, reached - 1, reached}) {
    SCOPED_TRACE("pause " + std::to_string(pause));
    const TReplayedRun replay(text, "program.zpp", checkpoints, pause);
    EXPECT_GT(replay.From(), 0u);
    EXPECT_LE(pause - replay.From(), gap);
    const TReplayPoint whole = ZubalReplayTo(text, "program.zpp", start, pause);
    ASSERT_TRUE(replay.Point().Reached);
    EXPECT_EQ(replay.Point().Statements, whole.Statements);
    EXPECT_EQ(replay.Point().Line, whole.Line);
    ExpectSameRoom(replay.Point().Room, whole.Room);
  }
}

}  // namespace
