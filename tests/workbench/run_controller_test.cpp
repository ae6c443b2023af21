// The run controller on its own: a room, a message sink and the signals, no window.
#include "workbench/run_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "execution/interpreter.h"
#include "language/parser_error.h"
#include "world/engine.h"

namespace {

class TLines : public TZubal_Message_Sink {
 public:
  void ClearMessages() override { Lines.clear(); }
  void AddMessage(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

class RunControllerTest : public ::testing::Test {
 protected:
  RunControllerTest()
      : Errors(&Messages),
        Room(5, 10, 6),
        Run(QCoreApplication::applicationDirPath() + "/", Errors, Messages) {
    Run.BindRoom(Room);
    QObject::connect(&Run, &TRunController::StateChanged,
                     [this](const TRunState& state) { States.push_back(state); });
    QObject::connect(&Run, &TRunController::RunStarting, [this] { Events.push_back("starting"); });
    QObject::connect(&Run, &TRunController::RunFinished, [this] { Events.push_back("finished"); });
    QObject::connect(&Run, &TRunController::PositionReported, [this](int x, int y) {
      Positions.push_back({x, y});
    });
  }

  TLines Messages;
  TZubal_Parser_Error Errors;
  TMiestnost Room;
  TRunController Run;
  std::vector<TRunState> States;
  std::vector<std::string> Events;
  std::vector<std::pair<int, int>> Positions;
};

using enum TZubal_RunMode;

TEST_F(RunControllerTest, ARunTellsItsStatesAndPositionsAndEndsIdle) {
  ASSERT_TRUE(Run.Request(Running));
  Run.Start(Running, "KROK\r\nKROK\r\n", "");
  EXPECT_EQ(Events, (std::vector<std::string>{"starting", "finished"}));
  ASSERT_GE(States.size(), 2u);
  EXPECT_EQ(States.front().Mode, Running);
  EXPECT_EQ(States.back(), (TRunState{Idle, false, false}));
  ASSERT_FALSE(Positions.empty());
  EXPECT_EQ(Positions.back(), std::make_pair(Room.Vozad->X, Room.Vozad->Y));
  EXPECT_FALSE(Run.Active());
  EXPECT_TRUE(Messages.Lines.empty());
  // A start command while nothing runs asks for a run again.
  EXPECT_TRUE(Run.Request(Fast));
}

// Stepping: paused before each statement; going back replays to the statement before;
// Stop ends the run (the statement waiting in the pause is carried out once) and the state
// told last is idle.
TEST_F(RunControllerTest, StepsGoesBackAndStops) {
  const int startDirection = Room.Vozad->Direction;
  std::vector<std::uint64_t> heldAt;
  bool wentBack = false, stopped = false;
  QObject::connect(&Run, &TRunController::TimelineChanged,
                   [&](bool active, bool held, quint64 statement, quint64) {
                     // Each new pause once; the state is also told again without a change.
                     if (!active || !held || (!heldAt.empty() && heldAt.back() == statement))
                       return;
                     heldAt.push_back(statement);
                     // Posted, so each command comes from the event loop as a key would.
                     QTimer::singleShot(0, &Run, [&, statement] {
                       if (!wentBack && statement < 3) {
                         Run.Request(Paused);  // one step on
                       } else if (!wentBack) {
                         wentBack = true;
                         EXPECT_TRUE(Run.CanStepBack());
                         Run.StepBack();
                       } else if (!stopped) {
                         stopped = true;
                         EXPECT_TRUE(Run.Stop());
                       }
                     });
                   });
  ASSERT_TRUE(Run.Request(Paused));
  Run.Start(Paused, "VLAVO\r\nVLAVO\r\nVLAVO\r\n", "");
  EXPECT_EQ(heldAt, (std::vector<std::uint64_t>{1, 2, 3, 2}));
  EXPECT_TRUE(stopped);
  // Back before the second turn, which Stop carried out: two turns, never the third.
  EXPECT_EQ(Room.Vozad->Direction, (startDirection + 2) % 4);
  EXPECT_EQ(States.back(), (TRunState{Idle, false, false}));
  EXPECT_FALSE(Run.Active());
}

}  // namespace
