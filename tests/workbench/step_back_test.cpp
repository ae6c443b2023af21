// Going back in a stepped run (Shift+F7 and the timeline under the room): what the pupil
// sees after going back must be what was shown when that statement was next, and Step
// must then go on exactly as the first time.

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "execution/interpreter.h"
#include "language/cp1250.h"
#include "tasks/room_snapshot.h"
#include "tests/test_names.h"
#include "tests/workbench/form_fixture.h"
#include "workbench/image_view.h"
#include "workbench/qt_run_host.h"
#include "workbench/run_timeline.h"
#include "world/engine.h"

namespace {

// Everything the pupil sees of a paused run.
struct TSeen {
  QImage Picture;  // the room's picture on the screen
  std::vector<TCell> Cells;
  int X = 0, Y = 0, Direction = 0;
  int Line = 0;
  QString Position;
  QStringList Messages;
  bool operator==(const TSeen&) const = default;
};

void PrintTo(const TSeen& s, std::ostream* out) {
  *out << "robot (" << s.X << "," << s.Y << ") facing " << s.Direction << ", line " << s.Line
       << ", position " << s.Position.toStdString() << ", " << s.Messages.size() << " messages"
       << (s.Picture.isNull() ? ", no picture" : "");
}

class StepBackTest : public ::testing::Test {
 protected:
  StepBackTest() : Form(std::make_unique<TTestForm>(new TScriptedDialogs, App.Path())) {}
  ~StepBackTest() override { Form->Editor()->setModified(false); }

  TSeen Seen() const {
    TSeen s;
    // Under RYCHLO the picture lags behind the room; going back draws the room as it is.
    if (!Form->RoomPane()->Room()->Fast) s.Picture = Form->Zubal3d()->Image();
    s.Cells = Form->RoomPane()->Room()->Grid.Cells();
    for (TCell& cell : s.Cells) cell.Changed = {};  // what is yet to be drawn is not seen
    s.X = Form->RoomPane()->Room()->Vozad->X;
    s.Y = Form->RoomPane()->Room()->Vozad->Y;
    s.Direction = Form->RoomPane()->Room()->Vozad->Direction;
    s.Line = Form->ExecutionLine();
    s.Position = Form->StaticTextXPos()->text() + "," + Form->StaticTextYPos()->text();
    for (int i = 0; i < Form->ListBox1()->count(); ++i)
      s.Messages << Form->ListBox1()->item(i)->text();
    return s;
  }

  // Starts a stepped run and gives `atPause` the run each time it waits before a statement,
  // until it returns false (the run is then stopped) or the run ends.
  void Stepping(const std::function<bool()>& atPause) {
    bool done = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done || !Form->RunController()->Interpreter()->HeldInPause()) return;
      if (!atPause()) {
        done = true;
        Form->SpeedButton11Click();
      }
    });
    poll.start();
    // The run happens inside this handler, the test's steps inside the run.
    bool ended = false;
    QTimer::singleShot(0, [&] {
      Form->SpeedButton6Click();
      ended = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
  }

  // Every pause of one stepped run to its end, and the end.
  std::vector<TSeen> SteppedOnce(TSeen& end) {
    std::vector<TSeen> pauses;
    Stepping([&] {
      EXPECT_EQ(Form->RunController()->Interpreter()->Statements(), pauses.size() + 1);
      pauses.push_back(Seen());
      Form->SpeedButton6Click();
      return true;
    });
    end = Seen();
    return pauses;
  }

  TTestAppDir App;
  std::unique_ptr<TTestForm> Form;
};

struct TProgramCase {
  const char* Name;
  const char* Program;  // UTF-8
};

class StepBackTable : public StepBackTest, public ::testing::WithParamInterface<TProgramCase> {};

// From the last pause back to the first, one Shift+F7 at a time, then F7 to the end.
TEST_P(StepBackTable, BackAndForwardAgainShowTheRunAsItWas) {
  // A library beside the program, for the case that uses one.
  QFile library(App.File("STAVBA.ZPP"));
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.write(
      "PRIKAZ VEZA\r\n  POLOZ\r\n  POLOZ\r\n*\r\nPRIKAZ POSUN\r\n  VLAVO\r\n  KROK\r\n"
      "  VPRAVO\r\n*\r\n");
  library.close();
  Form->SetProgramFileName(App.File("program.zpp"));
  Form->Editor()->setText(QString::fromUtf8(GetParam().Program));
  Form->RoomPane()->Room()->Grid[2][1].Layer[0] = LayerTehla;
  Form->RoomPane()->Room()->Grid[2][1].StackHeight = 1;
  Form->RoomPane()->Room()->Vozad->X = 1;
  Form->ShowPosition(1, 0);

  const TRoomSnapshot start = TRoomSnapshot::Of(*Form->RoomPane()->Room());
  // The brick put in above drawn too, as after the ApplyTo before the second run.
  start.ApplyTo(*Form->RoomPane()->Room());

  TSeen endOnce;
  const std::vector<TSeen> once = SteppedOnce(endOnce);
  ASSERT_GE(once.size(), 3u);
  start.ApplyTo(*Form->RoomPane()->Room());
  Form->ShowPosition(start.X, start.Y);

  enum { Forward, Back, ForwardAgain } phase = Forward;
  std::size_t backs = 0;
  Stepping([&] {
    const std::uint64_t statement = Form->RunController()->Interpreter()->Statements();
    EXPECT_EQ(Seen(), once[statement - 1]) << "statement " << statement;
    if (phase == Forward && statement == once.size()) phase = Back;
    if (phase == Back && statement == 1) phase = ForwardAgain;
    if (phase == Back) {
      Form->SpeedButton28Click();
      ++backs;
      EXPECT_EQ(Form->RunController()->Interpreter()->Statements(), statement - 1);
    } else {
      Form->SpeedButton6Click();
    }
    return true;
  });
  EXPECT_EQ(phase, ForwardAgain);
  EXPECT_EQ(backs, once.size() - 1);
  EXPECT_EQ(Seen(), endOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StepBackTable,
    ::testing::Values(
        TProgramCase{"loops",
                     "OPAKUJ 3 KRAT\n  KROK\n  POLOZ\n*\nVLAVO\nKYM JE VOLNO ROB KROK *\n"},
        TProgramCase{"command_and_condition",
                     "PODMIENKA TEHLA_VLAVO\n  VLAVO\n  AK JE TEHLA TAK PRAVDA INAK NEPRAVDA *\n"
                     "  VPRAVO\n*\nPRIKAZ ZNACKA\n  OZNAC\n  KROK\n*\n"
                     "OPAKUJ 4 KRAT AK JE TEHLA_VLAVO TAK ZNACKA INAK KROK * *\n"},
        TProgramCase{"recursion",
                     "PRIKAZ TAM\n  AK NIE JE STENA TAK\n    KROK\n    TAM\n"
                     "    KROK\n  INAK\n    VLAVO\n    VLAVO\n  *\n*\nTAM\nOZNAC\n"},
        TProgramCase{"skonci", "PRIKAZ A\n  KROK\n  POLOZ\n  SKONCI\n*\nKROK\nA\nKROK\n"},
        TProgramCase{"run_time_messages", "KROK\nPRAVDA\nNIKTO\nAK JE NIECO TAK KROK *\nKROK\n"},
        TProgramCase{"library", "POUZI STAVBA *\nVEZA\nPOSUN\nVEZA\n"},
        TProgramCase{"pip_and_rychlo", "PIP\nKROK\nRYCHLO\nKROK\nPOLOZ\nPOMALY\nKROK\nPIP\n"}),
    zubal_test::RowNames([](const TProgramCase& c) { return std::string(c.Name); }));

TEST_F(StepBackTest, NothingBeforeTheFirstStatementAndGreyWhereItCannotAct) {
  Form->Editor()->setText("KROK\nKROK\nKROK\n");
  auto* button = Form->findChild<QToolButton*>("SpeedButton28");
  auto* item = Form->findChild<QAction*>("Kroksp2");
  ASSERT_TRUE(button && item);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F7));
  EXPECT_FALSE(button->isEnabled());  // idle
  int pause = 0;
  Stepping([&] {
    ++pause;
    if (pause == 1) {
      EXPECT_FALSE(button->isEnabled());
      EXPECT_FALSE(item->isEnabled());
      const TSeen before = Seen();
      Form->SpeedButton28Click();
      EXPECT_EQ(Form->RunController()->Interpreter()->Statements(), 1u);
      EXPECT_EQ(Seen(), before);
      Form->SpeedButton6Click();
      // On its way to the next statement: nothing to go back from.
      EXPECT_FALSE(button->isEnabled());
      return true;
    }
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(item->isEnabled());
    // Running: grey again.
    Form->SpeedButton4Click();
    EXPECT_FALSE(button->isEnabled());
    return false;
  });
  EXPECT_FALSE(button->isEnabled());
}

TEST_F(StepBackTest, GoingBackPastPipAndCakajNeitherBeepsNorWaits) {
  Form->Editor()->setText("PIP\nCAKAJ(30)\nKROK\nPIP\nKROK\n");
  int round = 0;
  std::uint64_t beeps = 0, waits = 0;
  Stepping([&] {
    const std::uint64_t statement = Form->RunController()->Interpreter()->Statements();
    if (round == 0 && statement == 5) {
      beeps = Form->RunController()->RunHost()->SoundsPlayed;
      waits = Form->RunController()->RunHost()->TimedWaits;
      EXPECT_EQ(beeps, 2u);
      EXPECT_GE(waits, 1u);
      for (int i = 0; i < 4; ++i) Form->SpeedButton28Click();
      EXPECT_EQ(Form->RunController()->Interpreter()->Statements(), 1u);
      EXPECT_EQ(Form->RunController()->RunHost()->SoundsPlayed, beeps);
      EXPECT_EQ(Form->RunController()->RunHost()->TimedWaits, waits);
      ++round;
      return true;
    }
    if (round == 1 && statement == 5) {
      // Forward again, as the first time.
      EXPECT_EQ(Form->RunController()->RunHost()->SoundsPlayed, 2 * beeps);
      EXPECT_GT(Form->RunController()->RunHost()->TimedWaits, waits);
      return false;
    }
    Form->SpeedButton6Click();
    return true;
  });
  EXPECT_EQ(round, 1);
}

TEST_F(StepBackTest, TheTimelineShowsTheChosenStatementAndTheRunGoesOnFromThere) {
  Form->Editor()->setText("OPAKUJ 6 KRAT\n  KROK\n*\nVLAVO\n");
  auto* slider = Form->RoomPane()->Timeline()->Slider;
  EXPECT_TRUE(Form->RoomPane()->Timeline()->isHidden());
  bool dragged = false;
  Stepping([&] {
    const std::uint64_t statement = Form->RunController()->Interpreter()->Statements();
    EXPECT_FALSE(Form->RoomPane()->Timeline()->isHidden());
    if (!dragged && statement < 8) {
      Form->SpeedButton6Click();
      return true;
    }
    if (!dragged) {
      // Statement 8 of 8: OPAKUJ, six KROKs, VLAVO.
      EXPECT_EQ(Form->RoomPane()->Timeline()->Label->text(), "Krok 8 z 8");
      EXPECT_EQ(slider->maximum(), 8);
      // Dragged to 4 (the pupil lets go there).
      slider->setSliderDown(true);
      slider->setSliderPosition(6);
      slider->setSliderPosition(4);
      slider->setSliderDown(false);
      dragged = true;
      EXPECT_EQ(Form->RunController()->Interpreter()->Statements(), 4u);
      EXPECT_EQ(Form->RoomPane()->Timeline()->Label->text(), "Krok 4 z 8");
      EXPECT_EQ(slider->value(), 4);
      EXPECT_EQ(Form->RoomPane()->Room()->Vozad->Y, 2);
      EXPECT_EQ(Form->ExecutionLine(), 2);
      EXPECT_EQ(Form->RunParser()->RunMode, TZubal_RunMode::Paused);
      // Run goes on from there to the end.
      Form->SpeedButton4Click();
      return true;
    }
    ADD_FAILURE() << "paused again at " << statement;
    return false;
  });
  EXPECT_TRUE(dragged);
  EXPECT_EQ(Form->RoomPane()->Room()->Vozad->Y, 6);
  EXPECT_EQ(Form->RoomPane()->Room()->Vozad->Direction, 3);
  EXPECT_TRUE(Form->RoomPane()->Timeline()->isHidden());
}

// A run paused at "Krok 6 z 6" and stopped leaves nothing on the timeline of the next run.
TEST_F(StepBackTest, TheTimelineBelongsToItsRunOnly) {
  Form->Editor()->setText("KROK\nKROK\nKROK\nKROK\nKROK\nVLAVO\n");
  Stepping([&] {
    if (Form->RunController()->Interpreter()->Statements() < 6) {
      Form->SpeedButton6Click();
      return true;
    }
    EXPECT_EQ(Form->RoomPane()->Timeline()->Label->text(), "Krok 6 z 6");
    return false;
  });
  EXPECT_TRUE(Form->RoomPane()->Timeline()->isHidden());
  // Another program, run (not stepped), seen while it runs.
  Form->Editor()->setText("VLAVO\nVLAVO\nVLAVO\nVLAVO\n");
  Form->RunParser()->SetDelay(20);
  QStringList seen;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Form->RunController()->Interpreter()->IsActive() &&
        !Form->RoomPane()->Timeline()->isHidden())
      seen << Form->RoomPane()->Timeline()->Label->text();
  });
  poll.start();
  Form->SpeedButton4Click();  // returns when the run has ended
  ASSERT_FALSE(seen.isEmpty());
  for (const QString& text : seen) EXPECT_FALSE(text.contains("6")) << text.toStdString();
}

TEST_F(StepBackTest, TurningTheRobotByHandEndsGoingBack) {
  Form->Editor()->setText("KROK\nKROK\nKROK\n");
  Stepping([&] {
    if (Form->RunController()->Interpreter()->Statements() < 3) {
      Form->SpeedButton6Click();
      return true;
    }
    EXPECT_TRUE(Form->CanStepBack());
    Form->SpeedButton13Click();  // the pupil turns Zubal by hand
    EXPECT_FALSE(Form->CanStepBack());
    EXPECT_FALSE(Form->RoomPane()->Timeline()->Slider->isEnabled());
    const int direction = Form->RoomPane()->Room()->Vozad->Direction;
    Form->SpeedButton28Click();
    EXPECT_EQ(Form->RunController()->Interpreter()->Statements(), 3u);
    EXPECT_EQ(Form->RoomPane()->Room()->Vozad->Direction, direction);
    return false;
  });
}

TEST(RunTimelinePositions, ALongRunIsSpreadOverTheSlider) {
  const std::uint64_t reached = 10'000'000;
  EXPECT_EQ(TRunTimeline::StatementAt(1, reached), 1u);
  EXPECT_EQ(TRunTimeline::StatementAt(TRunTimeline::kMaxPositions, reached), reached);
  EXPECT_EQ(TRunTimeline::PositionOf(1, reached), 1);
  EXPECT_EQ(TRunTimeline::PositionOf(reached, reached), TRunTimeline::kMaxPositions);
  for (const std::uint64_t s :
       {std::uint64_t{2}, std::uint64_t{12345}, std::uint64_t{5'000'000}, reached - 1}) {
    const std::uint64_t back =
        TRunTimeline::StatementAt(TRunTimeline::PositionOf(s, reached), reached);
    EXPECT_LE(back > s ? back - s : s - back, reached / TRunTimeline::kMaxPositions) << s;
  }
  EXPECT_EQ(TRunTimeline::StatementAt(37, 112), 37u);
  EXPECT_EQ(TRunTimeline::PositionOf(37, 112), 37);
}

}  // namespace
