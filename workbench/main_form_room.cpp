// The room: its creation and replacement, the view inside ImgPanel with its scroll
// bars, the room files, and the robot driven by keys and buttons.

#include <Qsci/qsciprinter.h>

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <exception>
#include <functional>
#include <string_view>

#include "execution/interpreter.h"
#include "language/parser.h"
#include "tasks/room_snapshot.h"
#include "view/room_renderer.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/image_view.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/qt_run_host.h"
#include "workbench/room_print.h"
#include "workbench/room_tools.h"
#include "world/engine.h"
#include "world/file_error.h"
#include "world/robot_keys.h"

namespace {

// How long a message stays in the status line.
constexpr int kStatusMessageMs = 8000;

// The robot's keys come from one table for both editions (world/robot_keys.h); here only
// how Qt names them.
int QtKeyOf(std::string_view name) {
  if (name == "ArrowLeft") return Qt::Key_Left;
  if (name == "ArrowUp") return Qt::Key_Up;
  if (name == "ArrowRight") return Qt::Key_Right;
  if (name == "ArrowDown") return Qt::Key_Down;
  return name.size() == 1 ? Qt::Key_A + (name[0] - 'A') : 0;
}

std::function<void(TZubal&)> KeyAction(TMiestnost& room, TRobotKey key) {
  return [&room, key](TZubal&) { ZubalDoRobotKey(room, key); };
}

bool Moves(TRobotKey key) {
  for (const TRobotKeyRow& row : ZubalRobotKeys()) {
    if (row.Key == key) return row.Moves;
  }
  return false;
}

std::filesystem::path FilePath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

}  // namespace

// --- Creating and replacing the room -----------------------------------------------

void TForm1::MakeRoom(int width, int length, int height) {
  // A new room keeps the zoom the view has.
  auto renderer =
      std::make_unique<TRoomRenderer>(AppDir.toStdString(), RoomTools ? RoomTools->Zoom() : 1.0);
  TRoomRenderer* view = renderer.get();
  // Each composed rectangle goes to the screen at once: a run inside a command handler
  // would otherwise show nothing until it next lets the window paint.
  view->OnImageChanged = [this, view](const QRect& rect) {
    Renderer = view;
    ShowRoomImage(rect);
  };
  try {
    Room = std::make_unique<TMiestnost>(width, length, height, std::move(renderer));
    Renderer = view;
  } catch (const std::exception& e) {
    // Pictures that cannot be read: the room still works, unseen.
    Renderer = nullptr;
    Dialogs().Error(this, QString::fromStdString(e.what()));
    Room = std::make_unique<TMiestnost>(width, length, height);
    Zubal3d->SetImage(QImage());
  }
}

void TForm1::MakeRunParser() {
  RunParser = std::make_unique<TZubal_Parser>(
      Room.get(), [this](int x, int y) { OnVozadStep(x, y); }, ErrorList->Handler());
  Interpreter = std::make_unique<TZubal_Interpreter>(*RunParser, *RunHost);
  RunParser->SetDelay(Delay);
}

void TForm1::ReplaceRoom(int width, int length, int height) {
  // Only ever called with no run active: the interpreter, the parser and the room go
  // together, the parser first since it points at the room.
  Interpreter.reset();
  RunParser.reset();
  Renderer = nullptr;
  Room.reset();
  MakeRoom(width, length, height);
  MakeRunParser();
  RoomTools->RoomReplaced();
  Room->Redraw();
  SetupScrollBars();
  LayoutBottomPanel();
  ShowPosition(Room->Vozad->X, Room->Vozad->Y);
}

void TForm1::ShowRoomImage(const QRect& rect) {
  if (!Renderer) return;
  const QImage& image = Renderer->Image();
  if (Zubal3d->Canvas().size() != image.size() || Zubal3d->Canvas().format() != image.format()) {
    // A new layout: the whole picture, and the widget takes its size.
    Zubal3d->SetImage(image.copy());
    return;
  }
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty()) return;
  {
    QPainter painter(&Zubal3d->Canvas());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(r.topLeft(), image, r);
  }
  // On screen at once, so every step of a run shows; during a fast run the host's
  // event processing (every few milliseconds) paints instead: a repaint per statement
  // would cost a real display most of the run's speed.
  if (Interpreter && Interpreter->IsFast())
    Zubal3d->update(r);
  else
    Zubal3d->RefreshRect(r);
}

// --- View position and scroll bars -------------------------------------------------

void TForm1::ApplyScroll() {
  const auto apply = [](QScrollBar* bar, const TScrollBarState& state) {
    const QSignalBlocker block(bar);
    bar->setRange(state.Min, state.Max);
    bar->setValue(state.Position);
    bar->setPageStep(state.LargeChange);
    bar->setVisible(state.Visible);
  };
  apply(HScrollB, Scroll.HScrollB);
  apply(VScrollB, Scroll.VScrollB);
  Zubal3d->move(Scroll.ImageLeft, Scroll.ImageTop);
}

// The arithmetic is the view layer's; these put its result on the widgets.
void TForm1::SetupScrollBars() {
  ::SetupScrollBars(Scroll, ImgPanel->size(), Zubal3d->size());
  ApplyScroll();
}

void TForm1::SetScrollRanges() {
  ::SetScrollRanges(Scroll, ImgPanel->size(), Zubal3d->size());
  ApplyScroll();
}

void TForm1::CenterImage() {
  ::CenterImage(Scroll, ImgPanel->size(), Zubal3d->size());
  Zubal3d->move(Scroll.ImageLeft, Scroll.ImageTop);
}

void TForm1::FollowVozad() {
  TSceneItem item;
  if (!Renderer || !Room || !Renderer->Scene.VozadItem(*Room, item)) return;
  const TPictureSize size = Renderer->Scene.Pictures[static_cast<int>(item.Picture)];
  if (::ScrollToShow(Scroll, ImgPanel->size(), Zubal3d->size(),
                     QRect(item.X, item.Y, size.Width, size.Height)))
    ApplyScroll();
}

void TForm1::VScrollbChange(int value) {
  Scroll.VScrollB.Position = value;
  ::VScrollbChange(Scroll);
  Zubal3d->move(Scroll.ImageLeft, Scroll.ImageTop);
}

void TForm1::HScrollbScroll(int value) {
  if (!::HScrollbScroll(Scroll, value)) {
    Dialogs().Error(this, ScrollRangeMessage);
    return;
  }
  Zubal3d->move(Scroll.ImageLeft, Scroll.ImageTop);
}

void TForm1::ImgPanelResize() {
  // Also reached while the window is being built, before the room exists.
  if (!Room) return;
  SetupScrollBars();
  CenterImage();
}

// --- Room commands -----------------------------------------------------------------
// The menu items do what their buttons do.

void TForm1::SpeedButton17Click() {
  // Replacing the room under a running program would free what it runs on; the pupil
  // is told why nothing happens.
  if (ProgramRunning()) {
    statusBar()->showMessage(NewRoomRefusedText(), kStatusMessageMs);
    return;
  }
  if (!AskToSaveRoom(NewRoomSaveQuestion())) return;
  int width = Room->SizeX, length = Room->SizeY, height = Room->SizeZ;
  if (NewRoomDlg->Execute(width, length, height) && !ProgramRunning())
    ReplaceRoom(width, length, height);
  CenterImage();
}
void TForm1::Novmiestnos1Click() {
  SpeedButton17Click();
}

bool TForm1::LoadRoom(const QString& path) {
  try {
    Room->LoadFromFile(FilePath(path));
    EndRunHistory();
    RoomTools->RoomReplaced();
    return true;
  } catch (const std::exception& e) {
    // The room stays as it was.
    Dialogs().Error(this, QString::fromStdString(e.what()));
    return false;
  }
}

void TForm1::SpeedButton9Click() {
  if (!AskToSaveRoom(OpenRoomSaveQuestion())) return;
  const QString name = Dialogs().OpenFileName(this, OpenDialog2);
  if (!name.isEmpty() && QFileInfo(name).isFile()) LoadRoom(name);
  SetupScrollBars();
  CenterImage();
  ShowPosition(Room->Vozad->X, Room->Vozad->Y);
}
void TForm1::Otvormiestnos1Click() {
  SpeedButton9Click();
}

bool TForm1::SaveRoom() {
  if (RoomFileName.isEmpty()) return SaveRoomAs();
  try {
    Room->SaveToFile(FilePath(RoomFileName));
    RoomTools->SetRoomModified(false);
    return true;
  } catch (const std::exception& e) {
    Dialogs().Error(this, QString::fromStdString(e.what()));
    return false;
  }
}

bool TForm1::SaveRoomAs() {
  QString name = Dialogs().SaveFileName(this, SaveDialog2);
  if (name.isEmpty()) return false;
  if (!HasFileExt(name)) name += ".zmm";
  if (QFileInfo::exists(name) &&
      Dialogs().Confirm(this, "Miestnosť s týmto názvom už existuje, chcete ju prepísať?") !=
          TAnswer::Yes)
    return false;
  try {
    Room->SaveToFile(FilePath(name));
  } catch (const std::exception& e) {
    // RoomFileName never names a file that does not hold the room.
    Dialogs().Error(this, QString::fromStdString(e.what()));
    return false;
  }
  RoomFileName = name;
  RoomTools->SetRoomModified(false);
  return true;
}

bool TForm1::AskToSaveRoom(const QString& question) {
  if (!RoomTools->RoomModified()) return true;
  return AskToSave(question, [this] { return SaveRoom(); });
}

void TForm1::SpeedButton10Click() {
  SaveRoom();
}
void TForm1::Ulomiestnos1Click() {
  SpeedButton10Click();
}

void TForm1::SpeedButton7Click() {
  SaveRoomAs();
}
void TForm1::Ulomiestnosako1Click() {
  SpeedButton7Click();
}

void TForm1::SpeedButton12Click() {
  // The room as it is now, drawn anew at the printed size; the page set-up's printer and
  // choices apply.
  if (!Renderer) return;
  const std::string appDir = AppDir.toStdString();
  const TRoomSnapshot room = TRoomSnapshot::Of(*Room);
  const TRoomPictureAt picture = [appDir, room](double zoom) {
    const std::unique_ptr<TMiestnost> copy = room.MakeRoom();
    try {
      return RenderRoomImage(*copy, appDir, zoom);
    } catch (const std::exception&) {
      return QImage();  // too large to draw at that zoom
    }
  };
  PrintRoom(Dialogs(), SynEditPrint1.Printer(), picture, ProgramFileName, this);
}
void TForm1::Tlai2Click() {
  SpeedButton12Click();
}

void TForm1::LoadRoomOfProgram(const QString& roomPath) {
  // RoomFileName stays as it is. A room under a running program is replaced in place
  // (the room object stays), as Open room does.
  LoadRoom(roomPath);
  SetupScrollBars();
  CenterImage();
}

// --- The robot by hand -------------------------------------------------------------

void TForm1::RobotAction(const std::function<void(TZubal&)>& action, bool showPosition) {
  TZubal& robot = *Room->Vozad;
  RoomTools->ByHand([&] {
    action(robot);
    Room->Redraw();
  });
  if (showPosition) {
    ShowPosition(robot.X, robot.Y);
    FollowVozad();
  }
}

void TForm1::SpeedButton13Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Left), Moves(TRobotKey::Left));
}
void TForm1::SpeedButton14Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Step), Moves(TRobotKey::Step));
}
void TForm1::SpeedButton25Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Right), Moves(TRobotKey::Right));
}
void TForm1::SpeedButton27Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Put), Moves(TRobotKey::Put));
}
void TForm1::SpeedButton26Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Take), Moves(TRobotKey::Take));
}
void TForm1::SpeedButton15Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Mark), Moves(TRobotKey::Mark));
}
void TForm1::SpeedButton19Click() {
  RobotAction(KeyAction(*Room, TRobotKey::Unmark), Moves(TRobotKey::Unmark));
}
void TForm1::SpeedButton18Click() {
  RoomTools->ByHand([this] { Room->ClearRoom(); });  // redraws itself
}
void TForm1::istimiestnos1Click() {
  SpeedButton18Click();
}

void TForm1::DummyEditKeyDown(int key) {
  for (const TRobotKeyRow& row : ZubalRobotKeys()) {
    if (QtKeyOf(row.Name) == key) {
      RobotAction(KeyAction(*Room, row.Key), row.Moves);
      return;
    }
  }
}
