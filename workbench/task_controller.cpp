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

QString FromCp1250(const std::string& text) {
  QStringDecoder decode("windows-1250");
  return decode(QByteArray::fromStdString(text));
}

// The window's host without the run's traces: no line mark, no position display, no beep.
class TCheckRunHost : public TQtRunHost {
 public:
  using TQtRunHost::TQtRunHost;
  void MarkLine(std::int32_t) override {}
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}
  void PlaySound() override {}
};

constexpr std::size_t kShownDifferences = 12;

// The room holds what the snapshot holds (what is yet to be drawn does not count).
bool Holds(const TMiestnost& room, const TRoomSnapshot& snapshot) {
  if (room.SizeX != snapshot.SizeX || room.SizeY != snapshot.SizeY ||
      room.SizeZ != snapshot.SizeZ || room.Vozad->X != snapshot.X || room.Vozad->Y != snapshot.Y ||
      room.Vozad->Direction != snapshot.Direction)
    return false;
  const std::vector<TCell>& a = room.Grid.Cells();
  const std::vector<TCell>& b = snapshot.Grid.Cells();
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TCell& x, const TCell& y) {
    return x.StackHeight == y.StackHeight && x.Marked == y.Marked && x.Layer == y.Layer;
  });
}

}  // namespace

TTaskController::TTaskController(TForm1& form) : QObject(&form), form_(form) {
  Menu = new QMenu(QStringLiteral("Úloha"), form.MainMenu1());
  Menu->setObjectName("MenuUloha");
  OpenAction = Menu->addAction(QStringLiteral("Otvoriť úlohu…"));
  OpenAction->setObjectName("OtvoritUlohu1");
  CheckAction = Menu->addAction(QStringLiteral("Skontrolovať"));
  CheckAction->setObjectName("Skontrolovat1");
  CheckAction->setShortcut(QKeySequence(Qt::Key_F10));
  CloseAction = Menu->addAction(QStringLiteral("Zavrieť úlohu"));
  CloseAction->setObjectName("ZavrietUlohu1");
  connect(OpenAction, &QAction::triggered, this, &TTaskController::OpenTaskClick);
  connect(CheckAction, &QAction::triggered, this, &TTaskController::CheckClick);
  connect(CloseAction, &QAction::triggered, this, &TTaskController::CloseTaskClick);

  // Before "Nastavenia", so the run menu and the task menu stand side by side.
  QAction* before = nullptr;
  for (QAction* action : form.MainMenu1()->actions()) {
    if (action->menu() && action->menu()->title() == QStringLiteral("Nastavenia")) before = action;
  }
  form.MainMenu1()->insertMenu(before, Menu);

  Header = new QLabel(form.RoomPane());
  Header->setObjectName("TaskHeader");
  Header->setWordWrap(true);
  Header->setTextFormat(Qt::RichText);
  Header->setMargin(4);
  Header->setStyleSheet("QLabel { background: #fffbe6; border: 1px solid #d8c890; }");
  Header->hide();
  if (auto* layout = qobject_cast<QVBoxLayout*>(form.RoomPane()->layout())) {
    layout->insertWidget(0, Header);
  }
  UpdateActions();
}

TTaskController::~TTaskController() = default;

bool TTaskController::Checking() const {
  return checker_ != nullptr;
}

void TTaskController::UpdateActions() {
  CheckAction->setEnabled(task_ != nullptr);
  CloseAction->setEnabled(task_ != nullptr);
}

bool TTaskController::OpenTask(const QString& path) {
  if (Checking() || (form_.RunParser() && form_.RunParser()->RunActive)) return false;
  std::unique_ptr<TUloha> task;
  try {
    task = std::make_unique<TUloha>(ZubalLoadTask(QFile::encodeName(path).toStdString()));
  } catch (const std::exception& e) {
    form_.Dialogs().Error(&form_, QString::fromUtf8(e.what()));
    return false;
  }
  if (!form_.AskToSaveRoom(TaskRoomSaveQuestion())) return false;
  task_ = std::move(task);
  outcome_.reset();
  Header->setText("<b>" + FromCp1250(task_->Name).toHtmlEscaped() + "</b><br>" +
                  FromCp1250(task_->Description).toHtmlEscaped());
  Header->show();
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
      &form_, TFileDialogSetup{QStringLiteral("Otvoriť úlohu"),
                               QStringLiteral("Úlohy (*.zul)|*.zul|Všetky súbory (*.*)|*.*")});
  if (!path.isEmpty()) OpenTask(path);
}

void TTaskController::CloseTaskClick() {
  if (Checking()) return;
  task_.reset();
  outcome_.reset();
  Header->hide();
  Header->clear();
  UpdateActions();
}

void TTaskController::Stop() {
  if (checker_ != nullptr) checker_->Stop();
}

bool TTaskController::OutcomeShown() const {
  return task_ && outcome_ && outcomeRoom_ < task_->Rooms.size() && form_.RoomPane()->Room() &&
         Holds(*form_.RoomPane()->Room(), *outcome_);
}

void TTaskController::ShowStartRoom(std::size_t index) {
  outcome_.reset();
  // Redrawn whole, which also wipes the outlines of a failed room.
  task_->Rooms[index].Start.ApplyTo(*form_.RoomPane()->Room());
  form_.RoomPane()->Tools()->ChangedElsewhere();
  form_.SetupScrollBars();
  form_.CenterImage();
  form_.ShowPosition(form_.RoomPane()->Room()->Vozad->X, form_.RoomPane()->Room()->Vozad->Y);
}

void TTaskController::BeforeRun() {
  if (OutcomeShown()) ShowStartRoom(outcomeRoom_);
  outcome_.reset();
}

void TTaskController::CheckClick() {
  if (!task_ || Checking() || (form_.RunParser() && form_.RunParser()->RunActive)) return;
  form_.ClearMessages();
  form_.HoldEditor(true);  // as a run does: no input, the focus kept
  TCheckRunHost host(form_.AppDir());
  TTaskChecker checker(*task_, host);
  checker.StopAtFirstFailure = true;
  checker_ = &checker;
  try {
    const TCheckResult result =
        checker.Check(TextForCompiler(form_.Editor()->text()),
                      QFile::encodeName(form_.ProgramFileName()).toStdString());
    checker_ = nullptr;
    ShowResult(result);
  } catch (const std::exception& e) {
    // Only exhaustion of the machine gets here.
    checker_ = nullptr;
    form_.Dialogs().Error(&form_, QString::fromLocal8Bit(e.what()));
  }
  form_.HoldEditor(false);
}

void TTaskController::ShowResult(const TCheckResult& result) {
  auto add = [this](const std::string& cp1250) { form_.AddMessage(FromCp1250(cp1250)); };
  for (const std::string& m : result.CompileMessages) add(m);
  if (result.CompileMessagesCut > 0) add(ZubalMoreMessagesText(result.CompileMessagesCut));
  // The room never keeps the outcome of an earlier check beside the messages of this one:
  // a pass shows the task's first room as it starts; a check that ran nothing, the start of
  // the room that was shown failed.
  switch (result.Status) {
    case TCheckStatus::CompileErrors:
    case TCheckStatus::NoLibrary:
      BeforeRun();
      return;
    case TCheckStatus::Stopped:
      BeforeRun();
      add(ZubalCheckStoppedText());
      return;
    case TCheckStatus::Solved:
      ShowStartRoom(0);
      add(ZubalSolvedText());
      add(ZubalRoomsSolvedText(result.RoomsSolved, result.Rooms.size()));
      add(ZubalStepsText(result.Steps));
      return;
    case TCheckStatus::NotSolved:
      break;
  }
  const std::size_t failed = result.FirstFailed();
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
  if (form_.RoomPane()->Renderer() != nullptr) {
    std::vector<TOutlinedSquare> squares;
    for (const TGoalDifference& d : room.Differences) {
      if (d.X >= 0) squares.push_back({d.X, d.Y});
    }
    DrawSquareOutlines(form_.Zubal3d()->Canvas(), *form_.RoomPane()->Renderer(),
                       *form_.RoomPane()->Room(), squares);
    form_.Zubal3d()->update();
  }

  add(ZubalRoomFailedText(failed));
  for (std::size_t i = 0; i < room.Differences.size() && i < kShownDifferences; ++i) {
    add(room.Differences[i].Text);
  }
  if (room.Differences.size() > kShownDifferences) {
    form_.AddMessage(
        QStringLiteral("… a ďalšie rozdiely: %1").arg(room.Differences.size() - kShownDifferences));
  }
  for (const std::string& m : room.Messages) add(m);
  if (room.MessagesCut > 0) add(ZubalMoreMessagesText(room.MessagesCut));
  const std::string limit = ZubalRoomLimitText(room, result, *task_);
  add(limit.empty() ? ZubalStepsText(room.Steps) : limit);
}
