// The room commands: new room, the room files, printing the room, and the robot buttons,
// which the room pane carries out.

#include <Qsci/qsciprinter.h>

#include <QFileInfo>
#include <QStatusBar>
#include <exception>

#include "tasks/room_snapshot.h"
#include "view/room_renderer.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/room_pane.h"
#include "workbench/room_print.h"
#include "workbench/room_tools.h"
#include "workbench/run_controller.h"
#include "world/engine.h"
#include "world/file_error.h"

namespace {

// How long a message stays in the status line.
constexpr int kStatusMessageMs = 8000;

std::filesystem::path FilePath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

}  // namespace

// --- Replacing the room ------------------------------------------------------------

void TForm1::ReplaceRoom(int width, int length, int height) {
  // Only ever called with no run active: the run lets go of the room before it goes.
  Run->ReleaseRoom();
  Pane->ReplaceRoom(width, length, height);
  TMiestnost& room = *Pane->Room();
  Run->BindRoom(room);
  room.Redraw();
  Pane->SetupScrollBars();
  LayoutBottomPanel();
  ShowPosition(room.Vozad->X, room.Vozad->Y);
}

void TForm1::SetupScrollBars() {
  Pane->SetupScrollBars();
}

void TForm1::CenterImage() {
  Pane->CenterImage();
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
  const TMiestnost& room = *Pane->Room();
  int width = room.SizeX, length = room.SizeY, height = room.SizeZ;
  if (NewRoomDlgImpl->Execute(width, length, height) && !ProgramRunning())
    ReplaceRoom(width, length, height);
  Pane->CenterImage();
}
void TForm1::Novmiestnos1Click() {
  SpeedButton17Click();
}

bool TForm1::LoadRoom(const QString& path) {
  try {
    Pane->Room()->LoadFromFile(FilePath(path));
    EndRunHistory();
    Pane->Tools()->RoomReplaced();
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
  Pane->SetupScrollBars();
  Pane->CenterImage();
  ShowPosition(Pane->Room()->Vozad->X, Pane->Room()->Vozad->Y);
}
void TForm1::Otvormiestnos1Click() {
  SpeedButton9Click();
}

bool TForm1::SaveRoom() {
  if (RoomFileNameValue.isEmpty()) return SaveRoomAs();
  try {
    Pane->Room()->SaveToFile(FilePath(RoomFileNameValue));
    Pane->Tools()->SetRoomModified(false);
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
    Pane->Room()->SaveToFile(FilePath(name));
  } catch (const std::exception& e) {
    // RoomFileName never names a file that does not hold the room.
    Dialogs().Error(this, QString::fromStdString(e.what()));
    return false;
  }
  RoomFileNameValue = name;
  Pane->Tools()->SetRoomModified(false);
  return true;
}

bool TForm1::AskToSaveRoom(const QString& question) {
  if (!Pane->Tools()->RoomModified()) return true;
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
  if (!Pane->Renderer()) return;
  const std::string appDir = AppDirValue.toStdString();
  const TRoomSnapshot room = TRoomSnapshot::Of(*Pane->Room());
  const TRoomPictureAt picture = [appDir, room](double zoom) {
    const std::unique_ptr<TMiestnost> copy = room.MakeRoom();
    try {
      return RenderRoomImage(*copy, appDir, zoom);
    } catch (const std::exception&) {
      return QImage();  // too large to draw at that zoom
    }
  };
  PrintRoom(Dialogs(), SynEditPrint1Impl.Printer(), picture, ProgramFileNameValue, this);
}
void TForm1::Tlai2Click() {
  SpeedButton12Click();
}

void TForm1::LoadRoomOfProgram(const QString& roomPath) {
  // RoomFileName stays as it is. A room under a running program is replaced in place
  // (the room object stays), as Open room does.
  LoadRoom(roomPath);
  Pane->SetupScrollBars();
  Pane->CenterImage();
}

// --- The robot by hand (the room pane's) -------------------------------------------

void TForm1::SpeedButton13Click() {
  Pane->TurnLeft();
}
void TForm1::SpeedButton14Click() {
  Pane->StepForward();
}
void TForm1::SpeedButton25Click() {
  Pane->TurnRight();
}
void TForm1::SpeedButton27Click() {
  Pane->PutBrick();
}
void TForm1::SpeedButton26Click() {
  Pane->TakeBrick();
}
void TForm1::SpeedButton15Click() {
  Pane->Mark();
}
void TForm1::SpeedButton19Click() {
  Pane->Unmark();
}
void TForm1::SpeedButton18Click() {
  Pane->ClearRoom();
}
void TForm1::istimiestnos1Click() {
  SpeedButton18Click();
}
