#include "workbench/room_tools.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <functional>

#include "language/parser.h"
#include "tests/workbench/form_fixture.h"
#include "view/room_renderer.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/image_view.h"
#include "workbench/settings_file.h"
#include "world/engine.h"

namespace {

class RoomToolsTest : public FormTest {
 protected:
  TRoomTools& Tools() { return *Form->RoomPane()->Tools(); }
  TMiestnost& Room() { return *Form->RoomPane()->Room(); }
  // The pixel of the middle of square (x, y)'s top.
  QPoint Top(int x, int y) {
    const TScreenPoint p =
        Form->RoomPane()->Renderer()->ToScreen(x + 0.5, y + 0.5, Room().Grid[x][y].StackHeight);
    return {p.X, p.Y};
  }
  QPoint OnRobot() {
    const TZubal& robot = *Room().Vozad;
    const TScreenPoint corner = Form->RoomPane()->Renderer()->ToScreen(
        robot.X + 1, robot.Y + 1, Room().Grid[robot.X][robot.Y].StackHeight);
    for (int dy = 1; dy < 80; ++dy) {
      for (int dx = -40; dx < 25; ++dx) {
        if (Form->RoomPane()->Renderer()->VozadAt(corner.X + dx, corner.Y - dy))
          return {corner.X + dx, corner.Y - dy};
      }
    }
    ADD_FAILURE() << "no robot pixel";
    return {};
  }
  // The window on the screen with the room holding the keyboard, as after a first click.
  void RoomHasTheKeys() {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->RoomPane()->DummyEdit()->setFocus();
    ASSERT_TRUE(Tools().RoomHasFocus());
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
  EXPECT_EQ(Tools().Undo()->count(), int(states.size()) - 1);  // no step for what changed nothing
  const auto same = [](const TCell& a, const TCell& b) {
    return a.StackHeight == b.StackHeight && a.Marked == b.Marked && a.Layer == b.Layer;
  };
  for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
    Tools().Undo()->undo();
    EXPECT_TRUE(same(Room().Grid[2][3], *it));
  }
  for (auto it = states.begin() + 1; it != states.end(); ++it) {
    Tools().Undo()->redo();
    EXPECT_TRUE(same(Room().Grid[2][3], *it));
  }
  // The picture follows: the square shows a brick again after the redo.
  EXPECT_NE(Form->RoomPane()->Renderer()->Image().pixel(Top(2, 3) + QPoint(0, 5)), 0xFFFFFFFFu);
}

TEST_F(RoomToolsTest, BricksStopAtTheRoomsHeightAndNothingChangesDuringARun) {
  for (int i = 0; i < 10; ++i) Click(Top(1, 1));
  EXPECT_EQ(Room().Grid[1][1].StackHeight, Room().SizeZ);
  Form->Running = true;
  Click(Top(3, 3));
  EXPECT_EQ(Room().Grid[3][3].StackHeight, 0);
  Form->Running = false;
}

// Two quick clicks are two bricks: the second press comes as a double click.
TEST_F(RoomToolsTest, QuickClicksOnTheImageEachPutABrick) {
  RoomHasTheKeys();
  const QPointF at(Top(2, 6));
  const auto send = [&](QEvent::Type type) {
    QMouseEvent event(type, at, Form->Zubal3d()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Form->Zubal3d(), &event);
  };
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
    send(type);
  EXPECT_EQ(Room().Grid[2][6].StackHeight, 2);
  Tools().SetRoomModified(false);
}

TEST_F(RoomToolsTest, DragMovesTheRobotAndAClickTurnsIt) {
  Room().Grid[3][4].StackHeight = 0;
  const QPoint target = Top(3, 4);
  Tools().Press(OnRobot(), Qt::LeftButton, Qt::NoModifier);
  Tools().Move(Top(1, 2));
  Tools().Release(target);
  EXPECT_EQ(Room().Vozad->X, 3);
  EXPECT_EQ(Room().Vozad->Y, 4);
  EXPECT_EQ(Form->StaticTextXPos()->text(), "4");
  Tools().Undo()->undo();
  EXPECT_EQ(Room().Vozad->X, 0);
  EXPECT_EQ(Room().Vozad->Y, 0);
  Tools().Undo()->redo();
  EXPECT_EQ(Room().Vozad->X, 3);

  Click(OnRobot());
  EXPECT_EQ(Room().Vozad->Direction, DirVychod);  // JUH turned left
  Click(OnRobot(), Qt::LeftButton, Qt::ShiftModifier);
  Click(OnRobot(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Room().Vozad->Direction, DirZapad);
  Tools().Undo()->undo();
  EXPECT_EQ(Room().Vozad->Direction, DirJuh);
  Tools().Undo()->redo();
  EXPECT_EQ(Room().Vozad->Direction, DirZapad);
}

// The robot's head and body hide squares behind it; a click there is on the robot all the
// same: it turns and stays, and no other button reaches the square behind.
TEST_F(RoomToolsTest, AClickAnywhereOnTheRobotTurnsIt) {
  TZubal& robot = *Room().Vozad;
  robot.X = 2;
  robot.Y = 5;
  TCell& behind = Room().Grid[2][4];
  behind.Layer[0] = LayerTehla;
  behind.StackHeight = 1;
  Room().Redraw();
  TSceneItem item;
  ASSERT_TRUE(Form->RoomPane()->Renderer()->Scene.VozadItem(Room(), item));
  const TPictureSize size =
      Form->RoomPane()->Renderer()->Scene.Pictures[static_cast<int>(item.Picture)];
  // The first opaque pixel of each row of the robot's picture: head, body and feet.
  std::vector<QPoint> rows;
  for (int y = 0; y < size.Height; ++y)
    for (int x = 0; x < size.Width; ++x)
      if (Form->RoomPane()->Renderer()->VozadAt(item.X + x, item.Y + y)) {
        rows.push_back({item.X + x, item.Y + y});
        break;
      }
  ASSERT_GT(rows.size(), 10u);
  const struct {
    const char* Part;
    QPoint At;
  } parts[] = {{"head", rows.front()}, {"body", rows[rows.size() / 2]}, {"feet", rows.back()}};
  const int direction = robot.Direction;
  for (const auto& part : parts) {
    SCOPED_TRACE(part.Part);
    EXPECT_EQ(Form->RoomPane()->Renderer()->HitAt(part.At.x(), part.At.y()),
              (TSceneHit{TSceneHitKind::Vozad, {2, 5}}));
    EXPECT_TRUE(Tools().HoverText(part.At).contains("Zubal"));
    Click(part.At, Qt::RightButton);
    EXPECT_EQ(behind.StackHeight, 1);
    Click(part.At);
    EXPECT_EQ(robot.X, 2);
    EXPECT_EQ(robot.Y, 5);
    EXPECT_EQ(robot.Direction, (direction + 3) % 4);
    Tools().Undo()->undo();  // facing as before, so the next part is where it was
  }
  // Held by the head and dragged a square to the right, the robot goes one square right.
  behind = TCell();
  const QPoint head = rows.front();
  const TScreenPoint a = Form->RoomPane()->Renderer()->ToScreen(2.5, 4.5, 0);
  const TScreenPoint b = Form->RoomPane()->Renderer()->ToScreen(3.5, 4.5, 0);
  Tools().Press(head, Qt::LeftButton, Qt::NoModifier);
  Tools().Release(head + QPoint(b.X - a.X, b.Y - a.Y));
  EXPECT_EQ(robot.X, 3);
  EXPECT_EQ(robot.Y, 5);
  Tools().SetRoomModified(false);
}

// A click that gives the room the keyboard (from the editor, or into an inactive window)
// does nothing else; then clicks build.
TEST_F(RoomToolsTest, TheFirstClickIntoTheRoomOnlyGivesItTheKeys) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->Editor()->setFocus();
  QTest::mouseClick(Form->Zubal3d(), Qt::LeftButton, Qt::NoModifier, Top(2, 6));
  EXPECT_EQ(Room().Grid[2][6].StackHeight, 0);
  EXPECT_TRUE(Tools().RoomHasFocus());
  EXPECT_FALSE(Tools().RoomModified());
  QTest::mouseClick(Form->Zubal3d(), Qt::LeftButton, Qt::NoModifier, Top(2, 6));
  EXPECT_EQ(Room().Grid[2][6].StackHeight, 1);
  // The robot is not turned by the click that only focuses.
  Form->Editor()->setFocus();
  QTest::mouseClick(Form->Zubal3d(), Qt::LeftButton, Qt::NoModifier, OnRobot());
  EXPECT_EQ(Room().Vozad->Direction, DirJuh);
  Tools().SetRoomModified(false);
}

TEST_F(RoomToolsTest, CtrlZAndCtrlYInTheRoomUndoTheRoomNotTheEditor) {
  Form->Editor()->setText("KROK");
  Click(Top(2, 2));
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Room().Grid[2][2].StackHeight, 0);
  EXPECT_EQ(Form->Editor()->text(), "KROK");
  EXPECT_EQ(Room().Grid[0][0].StackHeight, 0);  // not Z's "take a brick"
  QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_Y, Qt::ControlModifier);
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
  QCoreApplication::sendEvent(Form->Zubal3d(), &move);
  EXPECT_EQ(Form->statusBar()->currentMessage(), "X=3 Y=5: 2 tehly, značka");
}

TEST_F(RoomToolsTest, ZoomStepsFitsAndIsKeptInTheSettings) {
  Form->resize(1000, 700);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  const QSize natural = Form->Zubal3d()->size();
  Tools().ZoomInAction()->trigger();
  EXPECT_EQ(Tools().Zoom(), 1.5);
  Tools().ZoomInAction()->trigger();
  EXPECT_EQ(Tools().Zoom(), 2);
  EXPECT_NEAR(Form->Zubal3d()->width(), 2 * natural.width(), 2);
  Tools().ZoomOutAction()->trigger();
  EXPECT_EQ(Tools().Zoom(), 1.5);
  Tools().ZoomResetAction()->trigger();
  EXPECT_EQ(Tools().Zoom(), 1);
  EXPECT_EQ(Form->Zubal3d()->size(), natural);
  Tools().ZoomFitAction()->trigger();
  const QSize panel = Form->RoomPane()->ImgPanel()->size();
  EXPECT_LE(Form->Zubal3d()->width(), panel.width());
  EXPECT_LE(Form->Zubal3d()->height(), panel.height());
  EXPECT_TRUE(Form->Zubal3d()->width() > panel.width() * 0.9 ||
              Form->Zubal3d()->height() > panel.height() * 0.9);

  // Ctrl + wheel over the room.
  Tools().SetZoom(1);
  const QPointF at(Top(2, 5));
  QWheelEvent wheel(at, Form->Zubal3d()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Form->Zubal3d(), &wheel);
  EXPECT_EQ(Tools().Zoom(), 1.5);
}

// Celá miestnosť fits the largest room the dialog makes into the window's view at its
// first size; at the pictures' own size the view then follows Zubal steered by keys and in
// a run, scrolling only once he has left the visible part.
TEST_F(RoomToolsTest, TheWholeLargestRoomFitsAndTheViewFollowsZubal) {
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Dialogs->Answer = [](QDialog& dialog) {
    auto& newRoom = static_cast<TNewRoomDlg&>(dialog);
    newRoom.SpinEdit2->setValue(100);
    newRoom.SpinEdit3->setValue(100);
    newRoom.SpinEdit1->setValue(25);
    newRoom.OKBtn->click();
    return newRoom.result();
  };
  Form->SpeedButton17Click();
  ASSERT_EQ(Room().SizeX, 100);
  Tools().ZoomFitAction()->trigger();
  const QSize panel = Form->RoomPane()->ImgPanel()->size();
  EXPECT_LE(Form->Zubal3d()->width(), panel.width());
  EXPECT_LE(Form->Zubal3d()->height(), panel.height());
  EXPECT_TRUE(Form->Zubal3d()->width() > panel.width() * 0.9 ||
              Form->Zubal3d()->height() > panel.height() * 0.9);

  Tools().SetZoom(1);
  const auto robotRect = [&] {
    TSceneItem item;
    EXPECT_TRUE(Form->RoomPane()->Renderer()->Scene.VozadItem(Room(), item));
    const TPictureSize size =
        Form->RoomPane()->Renderer()->Scene.Pictures[static_cast<int>(item.Picture)];
    return QRect(item.X, item.Y, size.Width, size.Height);
  };
  const auto visible = [&] {
    return QRect(-Form->Zubal3d()->pos(), Form->RoomPane()->ImgPanel()->size());
  };
  RoomHasTheKeys();
  int scrolls = 0;
  for (int step = 0; step < 30; ++step) {
    const QPoint before = Form->Zubal3d()->pos();
    const bool inViewBefore = visible().contains(robotRect());
    QTest::keyClick(Form->RoomPane()->DummyEdit(), Qt::Key_Up);  // a step towards the viewer
    EXPECT_TRUE(visible().contains(robotRect())) << "step " << step;
    if (Form->Zubal3d()->pos() != before) ++scrolls;
    // In sight after the step and before it: the view stays.
    if (inViewBefore &&
        QRect(-before, Form->RoomPane()->ImgPanel()->size()).contains(robotRect())) {
      EXPECT_EQ(Form->Zubal3d()->pos(), before) << "step " << step;
    }
  }
  ASSERT_EQ(Room().Vozad->Y, 30);
  EXPECT_GT(scrolls, 1);
  EXPECT_LT(scrolls, 15);

  Form->Editor()->setText("OPAKUJ 60 KRAT KROK *\nVLAVO\nOPAKUJ 60 KRAT KROK *\n");
  Form->RunParser()->SetDelay(0);
  Form->SpeedButton4Click();  // returns when the run has ended
  ASSERT_EQ(Room().Vozad->X, 60);
  EXPECT_TRUE(visible().contains(robotRect()));
  Tools().SetRoomModified(false);
}

// In the window: Ctrl + wheel keeps the square under the mouse under it, in a room
// larger than the panel (a room that fits is centred instead).
TEST_F(RoomToolsTest, CtrlWheelKeepsTheSquareUnderTheMouse) {
  QTemporaryDir dir;
  QFile file(dir.filePath("velka.zmm"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("24 24 3 0 0 ");
  for (int i = 0; i < 24 * 24; ++i)
    file.write(i == 5 * 24 + 7 ? "tehla tehla nic false " : "nic nic nic false ");
  file.close();
  Form->resize(900, 650);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  ASSERT_TRUE(Form->LoadRoom(file.fileName()));
  Form->SetupScrollBars();
  Form->CenterImage();
  // Panel points over three squares, the middle one on a stack of two.
  std::vector<QPoint> spots;
  for (const QPoint square : {QPoint(12, 12), QPoint(7, 5), QPoint(14, 16)})
    spots.push_back(Top(square.x(), square.y()) + Form->Zubal3d()->pos());
  for (const QPoint spot : spots)
    ASSERT_TRUE(QRect(QPoint(), Form->RoomPane()->ImgPanel()->size()).contains(spot));
  for (const QPoint spot : spots) {
    Tools().SetZoom(1);
    for (const int notch : {120, 120, -120, 120}) {
      SCOPED_TRACE(testing::Message() << "panel point " << spot.x() << ", " << spot.y()
                                      << " from zoom " << Tools().Zoom());
      const QPoint before = spot - Form->Zubal3d()->pos();
      TSquare wanted, found;
      ASSERT_TRUE(
          Form->RoomPane()->Renderer()->Scene.SquareAt(Room(), before.x(), before.y(), wanted));
      QWheelEvent wheel(QPointF(before), Form->Zubal3d()->mapToGlobal(QPointF(before)), QPoint(),
                        QPoint(0, notch), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                        false);
      QCoreApplication::sendEvent(Form->Zubal3d(), &wheel);
      const QPoint after = spot - Form->Zubal3d()->pos();
      ASSERT_TRUE(
          Form->RoomPane()->Renderer()->Scene.SquareAt(Room(), after.x(), after.y(), found));
      EXPECT_EQ(found, wanted);
    }
  }
}

TEST(RoomZoomSettingTest, TheZoomIsKeptInZubalIni) {
  TTestAppDir dir;
  {
    TTestForm form(new TScriptedDialogs, dir.Path());
    form.RoomPane()->Tools()->SetZoom(2.5);
  }
  EXPECT_EQ(ReadSettings(dir.File(SettingsFileName)).RoomZoom, 2.5);
  TTestForm again(new TScriptedDialogs, dir.Path());
  EXPECT_EQ(again.RoomPane()->Renderer()->Zoom(), 2.5);
}

TEST_F(RoomToolsTest, TheEditorZoomsWithCtrlAndTheWheel) {
  const long before = Form->Editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM);
  QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Form->Editor()->viewport(), &wheel);
  EXPECT_GT(Form->Editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), before);
}

// --- The room changed by hand, and the question before it is lost ----------------------

// Every way the room can be lost asks first when it was changed by hand. Cancel, or Yes
// with the save dialog cancelled, stops the command; No lets it go on.
TEST_F(RoomToolsTest, ARoomChangedByHandIsOfferedForSavingBeforeItIsLost) {
  struct TCommand {
    const char* what;
    QString question;
    std::function<void(TTestForm&)> run;
    QString nextKind;  // the dialog the command shows after the question when it goes on
  };
  bool closing = false;
  const TCommand commands[] = {
      {"closing the window", CloseRoomSaveQuestion(),
       [&](TTestForm& form) { closing = form.CloseQuery(); }, ""},
      {"New room", NewRoomSaveQuestion(), [](TTestForm& form) { form.SpeedButton17Click(); },
       "Dialog"},
      {"Open room", OpenRoomSaveQuestion(), [](TTestForm& form) { form.SpeedButton9Click(); },
       "Open"},
  };
  Dialogs->Answer = [](QDialog&) { return QDialog::Rejected; };
  for (const TCommand& command : commands) {
    SCOPED_TRACE(command.what);
    // Unchanged: nothing is asked.
    Tools().SetRoomModified(false);
    Dialogs->Calls.clear();
    Dialogs->Shown.clear();
    Dialogs->FileNames = {""};  // file dialogs are cancelled
    command.run(*Form);
    EXPECT_TRUE(Dialogs->Kinds().indexOf("Confirm") < 0);

    Click(Top(4, 4));
    const auto ask = [&](std::initializer_list<TAnswer> answers) {
      Dialogs->Calls.clear();
      Dialogs->Shown.clear();
      closing = false;
      Dialogs->FileNames = {""};
      for (const TAnswer answer : answers) Dialogs->Answers.push_back(answer);
      command.run(*Form);
      ASSERT_FALSE(Dialogs->Calls.empty());
      EXPECT_EQ(Dialogs->Calls.front(), (TDialogCall{"Confirm", command.question, {}}));
    };
    const auto wentOn = [&] {
      if (command.nextKind.isEmpty()) return closing;
      if (command.nextKind == "Dialog") return !Dialogs->Shown.isEmpty();
      return Dialogs->Kinds().contains(command.nextKind);
    };
    ask({TAnswer::Cancel});
    EXPECT_FALSE(wentOn());
    ask({TAnswer::Yes});  // the save dialog is cancelled: nothing written
    EXPECT_EQ(Dialogs->Kinds(), (QStringList{"Confirm", "Save"}));
    EXPECT_FALSE(wentOn());
    EXPECT_TRUE(Tools().RoomModified());
    ask({TAnswer::No});
    EXPECT_TRUE(wentOn());
  }
  Dialogs->FileNames.clear();
  Tools().SetRoomModified(false);
}

TEST_F(RoomToolsTest, YesSavesTheRoomAndTheCommandGoesOn) {
  QTemporaryDir dir;
  Click(Top(1, 2));
  Dialogs->Answers.push_back(TAnswer::Yes);
  Dialogs->FileNames.push_back(dir.filePath("stavba"));
  int shown = 0;
  Dialogs->Answer = [&](QDialog&) {
    ++shown;
    return QDialog::Rejected;
  };
  Form->SpeedButton17Click();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(QFileInfo(dir.filePath("stavba.zmm")).isFile());
  EXPECT_FALSE(Tools().RoomModified());
  EXPECT_TRUE(Form->CloseQuery());  // saved: nothing more to ask
}

// The robot keys and buttons change the room by hand too: each is one undo step among
// the mouse's, so undoing never puts back a square the keys changed since. Steering the
// robot does not count as building the room (nothing asks to save it).
TEST_F(RoomToolsTest, RobotKeysAreUndoStepsAmongTheMouseEdits) {
  Form->DummyEditKeyDown(Qt::Key_P);  // facing south from (0, 0): a brick on (0, 1)
  EXPECT_EQ(Room().Grid[0][1].StackHeight, 1);
  Form->DummyEditKeyDown(Qt::Key_Up);
  Form->DummyEditKeyDown(Qt::Key_O);
  EXPECT_EQ(Room().Vozad->Y, 1);
  EXPECT_TRUE(Room().Grid[0][1].Marked);
  EXPECT_FALSE(Tools().RoomModified());
  Click(Top(3, 3));
  Form->DummyEditKeyDown(Qt::Key_C);
  EXPECT_EQ(Room().Grid[3][3].StackHeight, 0);
  EXPECT_TRUE(Tools().RoomModified());
  EXPECT_EQ(Tools().Undo()->count(), 5);
  Tools().Undo()->undo();  // the clearing
  EXPECT_EQ(Room().Grid[3][3].StackHeight, 1);
  EXPECT_TRUE(Room().Grid[0][1].Marked);
  Tools().Undo()->undo();  // the mouse's brick
  Tools().Undo()->undo();  // the mark
  Tools().Undo()->undo();  // the step
  EXPECT_FALSE(Room().Grid[0][1].Marked);
  EXPECT_EQ(Room().Vozad->Y, 0);
  EXPECT_EQ(Form->StaticTextYPos()->text(), "1");
  Tools().Undo()->undo();  // the brick put by the robot
  EXPECT_EQ(Room().Grid[0][1].StackHeight, 0);
  Tools().Undo()->redo();
  EXPECT_EQ(Room().Grid[0][1].StackHeight, 1);
  // A key that changes nothing (no mark to take away) is no step.
  Form->DummyEditKeyDown(Qt::Key_D);
  EXPECT_EQ(Tools().Undo()->index(), 1);
  EXPECT_EQ(Tools().Undo()->count(), 5);  // a step pushed would have dropped the redo steps
  Tools().SetRoomModified(false);
}

// A run changes the room outside the undo steps: they are forgotten when it starts,
// so an undo can never put back a room that no longer matches. The room still counts
// as changed by hand.
TEST_F(RoomToolsTest, ARunForgetsTheUndoStepsButNotTheChange) {
  Click(Top(2, 5));
  Click(Top(2, 5));
  ASSERT_EQ(Tools().Undo()->count(), 2);
  Form->RunParser()->SetDelay(0);
  Form->Editor()->setText("KROK\nPOLOZ\n");
  Form->SpeedButton4Click();
  EXPECT_EQ(Room().Vozad->Y, 1);
  EXPECT_EQ(Room().Grid[0][2].StackHeight, 1);
  EXPECT_EQ(Tools().Undo()->count(), 0);
  EXPECT_FALSE(Tools().Undo()->canUndo());
  QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  Tools().KeyPress(&undo);
  EXPECT_EQ(Room().Grid[2][5].StackHeight, 2);
  EXPECT_EQ(Room().Grid[0][2].StackHeight, 1);
  EXPECT_TRUE(Tools().RoomModified());
  Tools().SetRoomModified(false);
  Form->Editor()->setModified(false);
}

// Opening another room or making a new one starts a fresh history.
TEST_F(RoomToolsTest, ANewRoomStartsWithNothingToUndo) {
  Click(Top(2, 2));
  Dialogs->Answers.push_back(TAnswer::No);
  Dialogs->Answer = [](QDialog&) { return QDialog::Accepted; };
  Form->SpeedButton17Click();
  EXPECT_EQ(Tools().Undo()->count(), 0);
  EXPECT_FALSE(Tools().RoomModified());
}

}  // namespace
