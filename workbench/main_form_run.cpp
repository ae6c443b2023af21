// The run commands, the settings dialog and the browser button.
//
// A run lasts as long as the handler that started it: CompileAndRun returns when the
// program has ended, and meanwhile the interpreter lets the window process its events,
// so these handlers also run nested inside a run. Then they only change the run state
// through the interpreter, which ignores start commands until CompileAndRun returns.

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <optional>

#include "execution/interpreter.h"
#include "language/parser.h"
#include "tasks/run_history.h"
#include "workbench/command_table.h"
#include "workbench/dlgSettings.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/qt_run_host.h"
#include "workbench/room_tools.h"
#include "workbench/run_timeline.h"
#include "workbench/task_controller.h"
#include "world/engine.h"

bool TForm1::ProgramRunning() const {
  // Also the time between Stop and the end of CompileAndRun; a task check runs the same
  // way, nested event processing included.
  return (Interpreter && Interpreter->IsActive()) || (TaskController && TaskController->Checking());
}

void TForm1::StartRun(TZubal_RunMode mode) {
  if (TaskController && TaskController->Checking()) return;  // one thing at a time
  StartingRunMode = mode;
  ShowRunState();
  HoldEditor(true);
  ClearMessages();
  // A run after a failed check starts where the check started, not where it failed.
  if (TaskController) TaskController->BeforeRun();
  // The run changes the room outside the mouse's undo steps.
  RoomTools->ChangedElsewhere();
  const std::string text = TextForCompiler(Editor->text());
  const std::string fileName = QFile::encodeName(ProgramFileName).toStdString();
  // The parser and the room cannot be replaced while the run is active, so these
  // pointers stay valid across the call.
  TZubal_Parser& parser = *RunParser;
  // Going back replays the run from here, or from a checkpoint taken on the way.
  History = std::make_unique<TRunHistory>(text, fileName, *Room);
  History->Follow(*Interpreter);
  try {
    parser.CompileAndRun(text, fileName, mode);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; the parser has already cleaned up.
    Dialogs().Error(this, QString::fromLocal8Bit(e.what()));
  }
  History->Unfollow();
  History.reset();
  HoldEditor(false);
  StartingRunMode = TZubal_RunMode::Idle;
  ShowRunState();
  RunAfterRun();
}

void TForm1::WhenRunEnded(std::function<void()> action) {
  if (!ProgramRunning()) {
    action();
    return;
  }
  // Stopped as Stop stops it; the action waits for the statement in progress, so the
  // old program never runs on under the new text or in a new room.
  SpeedButton11Click();
  AfterRun = std::move(action);
}

void TForm1::RunAfterRun() {
  if (!AfterRun) return;
  const std::function<void()> action = std::move(AfterRun);
  AfterRun = nullptr;
  action();
}

TRunState TForm1::RunState() const {
  const bool active = Interpreter && Interpreter->IsActive();
  const TZubal_RunMode mode = active ? Interpreter->Mode() : StartingRunMode;
  return {mode, active && mode == TZubal_RunMode::Idle, CanStepBack()};
}

void TForm1::ShowRunState() {
  const TRunState state = RunState();
  ShowTimeline();
  if (state == ShownRunState) return;
  ShownRunState = state;
  for (const TCommandRow& row : CommandTable()) {
    const bool enabled = CommandEnabled(state, row.Id);
    if (QAction* action = CommandAction(row.Id)) action->setEnabled(enabled);
    if (QToolButton* button = CommandButton(row.Id)) button->setEnabled(enabled);
  }
}

void TForm1::SpeedButton4Click() {
  if (Interpreter->Run()) StartRun(TZubal_RunMode::Running);
  ShowRunState();
}

void TForm1::SpeedButton20Click() {
  if (Interpreter->FastRun()) StartRun(TZubal_RunMode::Fast);
  ShowRunState();
}

void TForm1::SpeedButton6Click() {
  if (Interpreter->Step()) StartRun(TZubal_RunMode::Paused);
  ShowRunState();
}
void TForm1::Krokova1Click() {
  SpeedButton6Click();
}

void TForm1::SpeedButton28Click() {
  if (CanStepBack()) GoToStatement(Interpreter->Statements() - 1);
}
void TForm1::Kroksp2Click() {
  SpeedButton28Click();
}

void TForm1::SpeedButton5Click() {
  Interpreter->Pause();
  ShowRunState();
}

void TForm1::SpeedButton11Click() {
  if (TaskController) TaskController->Stop();
  // Stopped, the mark removed, the run state idle, the room's fast drawing ended.
  if (!Interpreter->Stop()) return;
  HoldEditor(false);
  ShowRunState();
}

// --- Going back in a run ---------------------------------------------------------------
// The run is replayed headless from its start to the wanted pause on a room of its own;
// the window's interpreter then takes over the replay's frames and tree, and only the
// final state reaches the room's view, the mark, the position and the messages.

bool TForm1::CanStepBack() const {
  return History && Interpreter && History->CanGo(*Interpreter) && Interpreter->Statements() > 1;
}

void TForm1::RunPaused() {
  if (History) History->Paused(*Interpreter);
  ShowRunState();
}

void TForm1::ShowTimeline() {
  if (!Timeline) return;
  const bool active = History && Interpreter && Interpreter->IsActive() &&
                      Interpreter->Mode() != TZubal_RunMode::Idle;
  if (!active) {
    // Forgotten with its run: the next run's timeline starts empty.
    if (!Timeline->isHidden()) {
      Timeline->hide();
      Timeline->Show(0, 0, false);
    }
    return;
  }
  if (Timeline->isHidden()) Timeline->show();
  const bool held = History->CanGo(*Interpreter);
  // While the program runs the slider only waits; its numbers follow at the next pause.
  if (held) {
    Timeline->Show(Interpreter->Statements(), History->Reached(), true);
  } else {
    Timeline->Show(Timeline->Current(), Timeline->Reached(), false);
  }
}

bool TForm1::GoToStatement(std::uint64_t statement) {
  if (!History) return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<TReplayPoint> went = History->GoTo(*Interpreter, statement);
  QGuiApplication::restoreOverrideCursor();
  if (!went) return false;
  const TReplayPoint& point = *went;
  point.Room.ApplyTo(*Room);
  Room->Fast = point.Fast;
  ClearMessages();
  for (const std::string& line : point.Messages) MessageSink->AddMessage(line);
  // What the interpreter last reported before a statement (a library's statements report
  // nothing); before any report, what the window showed when the run began.
  RunHost->MarkLine(point.Line);
  if (point.ShownX >= 0) {
    RunHost->ShowPosition(*RunParser, point.ShownX, point.ShownY);
  } else {
    RunHost->ShowPosition(*RunParser, History->Start().X, History->Start().Y);
  }
  ShowRunState();
  return true;
}

void TForm1::EndRunHistory() {
  if (!History || !History->Valid()) return;
  History->Invalidate();
  ShowRunState();
}

void TForm1::HoldEditor(bool held) {
  // Read-only rather than disabled: a disabled editor hands the keyboard focus elsewhere
  // and never gets it back, and it loses its colours.
  Editor->setReadOnly(held);
}

// --- Settings and browser ------------------------------------------------------------

void TForm1::Prostredie1Click() {
  // During a run the new delay applies from the next statement.
  if (SettingsDlg->Execute(Delay)) RunParser->SetDelay(Delay);
}

void TForm1::SpeedButton8Click() {
  RefreshBrowser();
}
