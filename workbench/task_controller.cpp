/*
 * Adds the task menu and a header over the room, opens tasks into the room, checks the editor's
 * program against the task's rooms and shows the result. A check runs through TTaskChecker with a
 * host that marks no line, shows no position and plays no sound. After a failed check the room
 * shows the failing room as the program left it, with differing squares outlined. outcome_ and
 * outcomeRoom_ remember that picture, so BeforeRun can put that room's start back before the next
 * run, but only while the room still holds the outcome. checker_ points at a checker that lives on
 * CheckClick's stack; it is set only during the check, which is what Checking reports and Stop
 * relies on.
 */
#include "workbench/task_controller.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <vector>

#include "execution/interpreter.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "tasks/task_checker.h"
#include "tasks/task_file.h"
#include "tasks/task_package.h"
#include "tasks/task_texts.h"
#include "view/room_renderer.h"
#include "view/square_outlines.h"
#include "workbench/image_view.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/qt_run_host.h"
#include "workbench/room_pane.h"
#include "workbench/room_tools.h"
#include "world/engine.h"

namespace {

// Unlike the settings file's decoder, this one has no fallback when windows-1250 is not available.
QString FromCp1250(const std::string& text) {
  QStringDecoder decode("windows-1250");
  return decode(QByteArray::fromStdString(text));
}

// The window's host without the run's traces: no line mark, no position display, no beep.
class TCheckRunHost : public TQtRunHost {
 public:
  using TQtRunHost::TQtRunHost;
  // Each trace is overridden with an empty body, so a check's runs leave the window's mark,
  // position and sound alone.
  void MarkLine(std::int32_t) override {}
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}
  void PlaySound() override {}
};

// Passed to ZubalCheckMessages as the number of differences it lists.
constexpr std::size_t kShownDifferences = 12;

// The room holds what the snapshot holds (what is yet to be drawn does not count).
bool Holds(const TMiestnost& room, const TRoomSnapshot& snapshot) {
  // Sizes, the robot's position and its direction are compared first, since any of them differing
  // settles the answer without the cells.
  if (room.SizeX != snapshot.SizeX || room.SizeY != snapshot.SizeY ||
      room.SizeZ != snapshot.SizeZ || room.Vozad->X != snapshot.X || room.Vozad->Y != snapshot.Y ||
      room.Vozad->Direction != snapshot.Direction)
    return false;
  const std::vector<TCell>& a = room.Grid.Cells();
  const std::vector<TCell>& b = snapshot.Grid.Cells();
  // Cells match on stack height, mark and layer only; the four-iterator std::equal also fails when
  // the grids differ in length.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TCell& x, const TCell& y) {
    return x.StackHeight == y.StackHeight && x.Marked == y.Marked && x.Layer == y.Layer;
  });
}

}  // namespace

TTaskController::TTaskController(TForm1& form) : QObject(&form), form_(form) {
  // The menu is owned by the menu bar.
  menu_ = new QMenu(QStringLiteral("Úloha"), form.MainMenu1());
  menu_->setObjectName("MenuUloha");
  openAction_ = menu_->addAction(QStringLiteral("Otvoriť úlohu…"));
  openAction_->setObjectName("OtvoritUlohu1");
  checkAction_ = menu_->addAction(QStringLiteral("Skontrolovať"));
  checkAction_->setObjectName("Skontrolovat1");
  checkAction_->setShortcut(QKeySequence(Qt::Key_F10));
  closeAction_ = menu_->addAction(QStringLiteral("Zavrieť úlohu"));
  closeAction_->setObjectName("ZavrietUlohu1");
  menu_->addSeparator();
  packAction_ = menu_->addAction(QStringLiteral("Vytvoriť balík úlohy…"));
  packAction_->setObjectName("BalikUlohy1");
  connect(packAction_, &QAction::triggered, this, &TTaskController::PackClick);
  connect(openAction_, &QAction::triggered, this, &TTaskController::OpenTaskClick);
  connect(checkAction_, &QAction::triggered, this, &TTaskController::CheckClick);
  connect(closeAction_, &QAction::triggered, this, &TTaskController::CloseTaskClick);

  // Before "Nastavenia", so the run menu and the task menu stand side by side.
  QAction* before = nullptr;
  // The last menu titled "Nastavenia" wins; with none, before stays null and the task menu goes at
  // the end of the bar.
  for (QAction* action : form.MainMenu1()->actions()) {
    if (action->menu() && action->menu()->title() == QStringLiteral("Nastavenia")) before = action;
  }
  form.MainMenu1()->insertMenu(before, menu_);

  header_ = new QLabel(form.RoomPane());
  header_->setObjectName("TaskHeader");
  header_->setWordWrap(true);
  header_->setTextFormat(Qt::RichText);
  header_->setMargin(4);
  header_->setStyleSheet("QLabel { background: #fffbe6; border: 1px solid #d8c890; }");
  header_->hide();
  // The header is placed at the top only when the pane's layout is a QVBoxLayout; otherwise it
  // stays a hidden child of the pane.
  if (auto* layout = qobject_cast<QVBoxLayout*>(form.RoomPane()->layout())) {
    layout->insertWidget(0, header_);
  }
  // With no task yet, checking and closing start greyed.
  UpdateActions();
}

TTaskController::~TTaskController() = default;

bool TTaskController::Checking() const {
  return checker_ != nullptr;
}

void TTaskController::UpdateActions() {
  checkAction_->setEnabled(task_ != nullptr);
  closeAction_->setEnabled(task_ != nullptr);
  emit TaskChanged();
}

bool TTaskController::OpenTask(const QString& path) {
  // Refused silently during a check or a run, since either is using the room.
  if (Checking() || (form_.RunParser() && form_.RunParser()->RunActive)) return false;
  std::unique_ptr<TUloha> task;
  try {
    // The task is loaded before the save question, so a file that fails to open leaves the room
    // and its changes untouched; the error text is taken as UTF-8.
    task = std::make_unique<TUloha>(ZubalOpenTask(QFile::encodeName(path).toStdString()));
  } catch (const std::exception& e) {
    form_.Dialogs().Error(&form_, QString::fromUtf8(e.what()));
    return false;
  }
  // The pupil can still cancel here, and the previous task stays.
  if (!form_.AskToSaveRoom(TaskRoomSaveQuestion())) return false;
  task_ = std::move(task);
  outcome_.reset();
  // The task's name and description are code page 1250 and are escaped, since the header shows
  // rich text.
  header_->setText("<b>" + FromCp1250(task_->Name).toHtmlEscaped() + "</b><br>" +
                   FromCp1250(task_->Description).toHtmlEscaped());
  header_->show();
  // The first room's start replaces the room; RoomReplaced then clears the undo steps and the
  // changed mark.
  task_->Rooms.front().Start.ApplyTo(*form_.RoomPane()->Room());
  form_.RoomPane()->Tools()->RoomReplaced();
  form_.SetupScrollBars();
  form_.CenterImage();
  form_.ShowPosition(form_.RoomPane()->Room()->Vozad->X, form_.RoomPane()->Room()->Vozad->Y);
  UpdateActions();
  return true;
}

void TTaskController::OpenTaskClick() {
  const QString path = form_.Dialogs().OpenFileName(
      &form_, TFileDialogSetup{
                  QStringLiteral("Otvoriť úlohu"),
                  QStringLiteral("Úlohy (*.zul *.zulp)|*.zul;*.zulp|Všetky súbory (*.*)|*.*")});
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) OpenTask(path);
}

void TTaskController::PackClick() {
  // The open task when it is a task file; otherwise the teacher picks one.
  QString task;
  // An open package cannot be packed again, so the teacher picks a task file instead.
  if (task_ && !ZubalIsTaskPackage(task_->FileName)) {
    task = QFile::decodeName(task_->FileName.string().c_str());
  } else {
    task = form_.Dialogs().OpenFileName(
        &form_, TFileDialogSetup{QStringLiteral("Úloha pre balík"),
                                 QStringLiteral("Úlohy (*.zul)|*.zul|Všetky súbory (*.*)|*.*")});
  }
  if (task.isEmpty()) return;
  QString package = form_.Dialogs().SaveFileName(
      &form_, TFileDialogSetup{QStringLiteral("Uložiť balík úlohy"),
                               QStringLiteral("Balíky úloh (*.zulp)|*.zulp")});
  if (package.isEmpty()) return;
  // For example, "balik" becomes "balik.zulp", while "x.ZULP" is kept as it is.
  if (!package.endsWith(".zulp", Qt::CaseInsensitive)) package += ".zulp";
  try {
    ZubalPackTask(QFile::encodeName(task).toStdString(), QFile::encodeName(package).toStdString());
    form_.AddMessage(QStringLiteral("Balík úlohy je uložený: %1").arg(package));
  } catch (const std::exception& e) {
    form_.Dialogs().Error(&form_, QString::fromUtf8(e.what()));
  }
}

void TTaskController::CloseTaskClick() {
  // Closing is refused during a check and leaves the room as it is.
  if (Checking()) return;
  task_.reset();
  outcome_.reset();
  header_->hide();
  header_->clear();
  UpdateActions();
}

void TTaskController::Stop() {
  // Does nothing when no check is running.
  if (checker_ != nullptr) checker_->Stop();
}

bool TTaskController::OutcomeShown() const {
  // Once the room no longer equals the remembered outcome (edited by hand or changed by a run),
  // this is false and the outcome is left alone.
  return task_ && outcome_ && outcomeRoom_ < task_->Rooms.size() && form_.RoomPane()->Room() &&
         Holds(*form_.RoomPane()->Room(), *outcome_);
}

void TTaskController::ShowStartRoom(std::size_t index) {
  outcome_.reset();
  // Redrawn whole, which also wipes the outlines of a failed room.
  task_->Rooms[index].Start.ApplyTo(*form_.RoomPane()->Room());
  // ChangedElsewhere drops the undo steps but keeps whether the room counts as changed.
  form_.RoomPane()->Tools()->ChangedElsewhere();
  form_.SetupScrollBars();
  form_.CenterImage();
  form_.ShowPosition(form_.RoomPane()->Room()->Vozad->X, form_.RoomPane()->Room()->Vozad->Y);
}

void TTaskController::BeforeRun() {
  // The outcome is forgotten even when the room no longer shows it, so a later run never brings
  // back that room's start.
  if (OutcomeShown()) ShowStartRoom(outcomeRoom_);
  outcome_.reset();
}

void TTaskController::CheckClick() {
  // Refused silently without a task, during a check or during a run.
  if (!task_ || Checking() || (form_.RunParser() && form_.RunParser()->RunActive)) return;
  form_.ClearMessages();
  form_.HoldEditor(true);  // as a run does: no input, the focus kept
  // The host and the checker live only for this call, so checker_ is cleared on every path before
  // they go away; a Stop arriving during Check reaches the checker through checker_.
  TCheckRunHost host(form_.AppDir());
  TTaskChecker checker(*task_, host);
  // The check ends at the first room that fails.
  checker.StopAtFirstFailure = true;
  checker_ = &checker;
  bool checked = false;
  try {
    // The editor's text is converted for the compiler, and the program's file name goes along for
    // its libraries.
    const TCheckResult result =
        checker.Check(TextForCompiler(form_.Editor()->text()),
                      QFile::encodeName(form_.ProgramFileName()).toStdString());
    checker_ = nullptr;
    ShowResult(result);
    checked = true;
  } catch (const std::exception& e) {
    // Only exhaustion of the machine gets here.
    checker_ = nullptr;
    form_.Dialogs().Error(&form_, QString::fromLocal8Bit(e.what()));
  }
  // The editor is released on both paths, but Checked is emitted only after a result was shown.
  form_.HoldEditor(false);
  if (checked) emit Checked();
}

void TTaskController::ShowResult(const TCheckResult& result) {
  // The messages come first; the room is set up after them.
  for (const std::string& line : ZubalCheckMessages(result, *task_, kShownDifferences)) {
    form_.AddMessage(FromCp1250(line));
  }
  // The room never keeps the outcome of an earlier check beside the messages of this one:
  // a pass shows the task's first room as it starts; a check that ran nothing, the start of
  // the room that was shown failed.
  switch (result.Status) {
    // Nothing ran to the end, so the room is treated as before a run: a shown outcome gives way to
    // its room's start.
    case TCheckStatus::CompileErrors:
    case TCheckStatus::NoLibrary:
    case TCheckStatus::Stopped:
      BeforeRun();
      return;
    case TCheckStatus::Solved:
      // A pass shows the start of the task's first room, whichever room was shown before.
      ShowStartRoom(0);
      return;
    case TCheckStatus::NotSolved:
      break;
  }
  const std::size_t failed = result.FirstFailed();
  // An index past the rooms means no room failed, and the room is left as it is.
  if (failed >= result.Rooms.size()) return;
  const TRoomOutcome& room = result.Rooms[failed];

  // The room as the program left it, every differing square outlined in the shown picture
  // (the renderer's own image stays clean, so later drawing simply paints over them).
  room.Final.ApplyTo(*form_.RoomPane()->Room());
  form_.RoomPane()->Tools()->ChangedElsewhere();
  form_.SetupScrollBars();
  form_.CenterImage();
  form_.ShowPosition(room.Final.X, room.Final.Y);
  outcome_ = room.Final;
  outcomeRoom_ = failed;
  // Outlines are drawn only when there is a renderer; a difference with a negative X names no
  // square and gets no outline.
  if (form_.RoomPane()->Renderer() != nullptr) {
    std::vector<TOutlinedSquare> squares;
    for (const TGoalDifference& d : room.Differences) {
      if (d.X >= 0) squares.push_back({d.X, d.Y});
    }
    // The outlines go onto the widget's canvas, and update makes them reach the screen.
    DrawSquareOutlines(form_.Zubal3d()->Canvas(), *form_.RoomPane()->Renderer(),
                       *form_.RoomPane()->Room(), squares);
    form_.Zubal3d()->update();
  }
}
