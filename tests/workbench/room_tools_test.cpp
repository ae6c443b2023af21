#include "workbench/room_tools.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include "tests/workbench/form_fixture.h"
#include "view/room_renderer.h"
#include "workbench/image_view.h"
#include "workbench/settings_file.h"
#include "world/engine.h"

namespace {

class RoomToolsTest : public FormTest {
 protected:
  TRoomTools& Tools() { return *Form->RoomTools; }
  TMiestnost& Room() { return *Form->Room; }
  // The pixel of the middle of square (x, y)'s top.
  QPoint Top(int x, int y) {
    const TScreenPoint p =
        Form->Renderer->ToScreen(x + 0.5, y + 0.5, Room().Grid[x][y].StackHeight);
    return {p.X, p.Y};
  }
  QPoint OnRobot() {
    const TZubal& robot = *Room().Vozad;
    const TScreenPoint corner = Form->Renderer->ToScreen(robot.X + 1, robot.Y + 1,
                                                         Room().Grid[robot.X][robot.Y].StackHeight);
    for (int dy = 1; dy < 80; ++dy) {
      for (int dx = -40; dx < 25; ++dx) {
        if (Form->Renderer->VozadAt(corner.X + dx, corner.Y - dy))
          return {corner.X + dx, corner.Y - dy};
      }
    }
    ADD_FAILURE() << "no robot pixel";
    return {};
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Tools().Press(at, button, modifiers);
    Tools().Release(at);
  }
};

TEST_F(RoomToolsTest, EveryMouseEditUndoesAndRedoes) {
  const TCell empty = Room().Grid[2][3];
  struct {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    uint8_t height;
    bool marked;
    uint8_t topLayer;
  } const steps[] = {
      {"a brick", Qt::LeftButton, Qt::NoModifier, 1, false, LayerTehla},
      {"a second brick", Qt::LeftButton, Qt::NoModifier, 2, false, LayerTehla},
      {"one taken off", Qt::RightButton, Qt::NoModifier, 1, false, LayerTehla},
      {"a mark", Qt::LeftButton, Qt::ShiftModifier, 1, true, LayerTehla},
      {"a block on top", Qt::LeftButton, Qt::ControlModifier, 2, true, LayerKvader},
      {"a right click leaves the block", Qt::RightButton, Qt::NoModifier, 2, true, LayerKvader},
      {"the block taken away", Qt::LeftButton, Qt::ControlModifier, 1, true, LayerTehla},
      {"the mark taken away", Qt::RightButton, Qt::ShiftModifier, 1, false, LayerTehla},
  };
  std::vector<TCell> states{empty};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Click(Top(2, 3), step.button, step.modifiers);
    const TCell& cell = Room().Grid[2][3];
    EXPECT_EQ(cell.StackHeight, step.height);
    EXPECT_EQ(cell.Marked, step.marked);
    EXPECT_EQ(cell.Layer[cell.StackHeight - 1], step.topLayer);
    if (!(cell == states.back())) states.push_back(cell);
  }
  EXPECT_TRUE(Tools().RoomModified());
  EXPECT_EQ(Tools().Undo->count(), int(states.size()) - 1);  // no step for what changed nothing
  const auto same = [](const TCell& a, const TCell& b) {
    return a.StackHeight == b.StackHeight && a.Marked == b.Marked && a.Layer == b.Layer;
  };
  for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
    Tools().Undo->undo();
    EXPECT_TRUE(same(Room().Grid[2][3], *it));
  }
  for (auto it = states.begin() + 1; it != states.end(); ++it) {
    Tools().Undo->redo();
    EXPECT_TRUE(same(Room().Grid[2][3], *it));
  }
  // The picture follows: the square shows a brick again after the redo.
  EXPECT_NE(Form->Renderer->Image().pixel(Top(2, 3) + QPoint(0, 5)), 0xFFFFFFFFu);
}

TEST_F(RoomToolsTest, BricksStopAtTheRoomsHeightAndNothingChangesDuringARun) {
  for (int i = 0; i < 10; ++i) Click(Top(1, 1));
  EXPECT_EQ(Room().Grid[1][1].StackHeight, Room().SizeZ);
  Form->Running = true;
  Click(Top(3, 3));
  EXPECT_EQ(Room().Grid[3][3].StackHeight, 0);
  Form->Running = false;
}

TEST_F(RoomToolsTest, DragMovesTheRobotAndAClickTurnsIt) {
  Room().Grid[3][4].StackHeight = 0;
  const QPoint target = Top(3, 4);
  Tools().Press(OnRobot(), Qt::LeftButton, Qt::NoModifier);
  Tools().Move(Top(1, 2));
  Tools().Release(target);
  EXPECT_EQ(Room().Vozad->X, 3);
  EXPECT_EQ(Room().Vozad->Y, 4);
  EXPECT_EQ(Form->StaticTextXPos->text(), "4");
  Tools().Undo->undo();
  EXPECT_EQ(Room().Vozad->X, 0);
  EXPECT_EQ(Room().Vozad->Y, 0);
  Tools().Undo->redo();
  EXPECT_EQ(Room().Vozad->X, 3);

  Click(OnRobot());
  EXPECT_EQ(Room().Vozad->Direction, DirVychod);  // JUH turned left
  Click(OnRobot(), Qt::LeftButton, Qt::ShiftModifier);
  Click(OnRobot(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Room().Vozad->Direction, DirZapad);
  Tools().Undo->undo();
  EXPECT_EQ(Room().Vozad->Direction, DirJuh);
}

TEST_F(RoomToolsTest, CtrlZAndCtrlYInTheRoomUndoTheRoomNotTheEditor) {
  Form->Editor->setText("KROK");
  Click(Top(2, 2));
  QTest::keyClick(Form->DummyEdit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Room().Grid[2][2].StackHeight, 0);
  EXPECT_EQ(Form->Editor->text(), "KROK");
  EXPECT_EQ(Room().Grid[0][0].StackHeight, 0);  // not Z's "take a brick"
  QTest::keyClick(Form->DummyEdit, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Room().Grid[2][2].StackHeight, 1);
}

TEST_F(RoomToolsTest, HoverShowsTheSquareAndItsStackInTheStatusLine) {
  TCell& cell = Room().Grid[2][4];
  cell.Layer[0] = cell.Layer[1] = LayerTehla;
  cell.StackHeight = 2;
  cell.Marked = true;
  EXPECT_EQ(Tools().HoverText(Top(2, 4)), "X=3 Y=5: 2 tehly, značka");
  EXPECT_EQ(Tools().HoverText(Top(4, 9)), "X=5 Y=10: prázdne");
  EXPECT_EQ(Tools().HoverText(Top(0, 0)), "X=1 Y=1: Zubal");
  EXPECT_EQ(Tools().HoverText({1, 1}), "");
  QMouseEvent move(QEvent::MouseMove, QPointF(Top(2, 4)), QPointF(Top(2, 4)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form->Zubal3d, &move);
  EXPECT_EQ(Form->statusBar()->currentMessage(), "X=3 Y=5: 2 tehly, značka");
}

TEST_F(RoomToolsTest, ZoomStepsFitsAndIsKeptInTheSettings) {
  Form->resize(1000, 700);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  const QSize natural = Form->Zubal3d->size();
  Tools().ZoomInAction->trigger();
  EXPECT_EQ(Tools().Zoom(), 1.5);
  Tools().ZoomInAction->trigger();
  EXPECT_EQ(Tools().Zoom(), 2);
  EXPECT_NEAR(Form->Zubal3d->width(), 2 * natural.width(), 2);
  Tools().ZoomOutAction->trigger();
  EXPECT_EQ(Tools().Zoom(), 1.5);
  Tools().ZoomResetAction->trigger();
  EXPECT_EQ(Tools().Zoom(), 1);
  EXPECT_EQ(Form->Zubal3d->size(), natural);
  Tools().ZoomFitAction->trigger();
  const QSize panel = Form->ImgPanel->size();
  EXPECT_LE(Form->Zubal3d->width(), panel.width());
  EXPECT_LE(Form->Zubal3d->height(), panel.height());
  EXPECT_TRUE(Form->Zubal3d->width() > panel.width() * 0.9 ||
              Form->Zubal3d->height() > panel.height() * 0.9);

  // Ctrl + wheel over the room.
  Tools().SetZoom(1);
  const QPointF at(Top(2, 5));
  QWheelEvent wheel(at, Form->Zubal3d->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Form->Zubal3d, &wheel);
  EXPECT_EQ(Tools().Zoom(), 1.5);
}

TEST(RoomZoomSettingTest, TheZoomIsKeptInZubalIni) {
  TTestAppDir dir;
  {
    TTestForm form(new TScriptedDialogs, dir.Path());
    form.RoomTools->SetZoom(2.5);
  }
  EXPECT_EQ(ReadSettings(dir.File(SettingsFileName)).RoomZoom, 2.5);
  TTestForm again(new TScriptedDialogs, dir.Path());
  EXPECT_EQ(again.Renderer->Zoom(), 2.5);
}

TEST_F(RoomToolsTest, TheEditorZoomsWithCtrlAndTheWheel) {
  const long before = Form->Editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM);
  QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Form->Editor->viewport(), &wheel);
  EXPECT_GT(Form->Editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM), before);
}

}  // namespace
