// The run commands, the settings dialog and the browser button. The runs themselves are
// the run controller's; the window starts them with the program in its editor and greys
// the commands by the state the controller reports.

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QToolButton>

#include "execution/interpreter.h"
#include "workbench/class_controller.h"
#include "workbench/command_table.h"
#include "workbench/dlgSettings.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/run_controller.h"
#include "workbench/task_controller.h"

bool TForm1::ProgramRunning() const {
  // Also the time between Stop and the end of CompileAndRun; a task check runs the same
  // way, nested event processing included.
  return (Run && Run->Active()) || (Tasks && Tasks->Checking());
}

void TForm1::RunCommand(TZubal_RunMode mode) {
  if (Run->Request(mode)) StartRun(mode);
  ShowRunState();
}

void TForm1::StartRun(TZubal_RunMode mode) {
  if (Tasks && Tasks->Checking()) return;  // one thing at a time
  const std::string text = TextForCompiler(EditorImpl->text());
  const std::string fileName = QFile::encodeName(ProgramFileNameValue).toStdString();
  Run->Start(mode, text, fileName);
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
  return WithClassState(Run->State());
}

TRunState TForm1::WithClassState(TRunState state) const {
  state.InClass = Class && Class->Joined();
  state.ClassTaskOpen = Class && Class->TaskActive();
  return state;
}

void TForm1::ShowRunState() {
  Run->ShowState();
}

void TForm1::EnableCommands(const TRunState& runState) {
  const TRunState state = WithClassState(runState);
  for (const TCommandRow& row : CommandTable()) {
    const bool enabled = CommandEnabled(state, row.Id);
    if (QAction* action = CommandAction(row.Id)) action->setEnabled(enabled);
    if (QToolButton* button = CommandButton(row.Id)) button->setEnabled(enabled);
  }
}

void TForm1::SpeedButton4Click() {
  RunCommand(TZubal_RunMode::Running);
}

void TForm1::SpeedButton20Click() {
  RunCommand(TZubal_RunMode::Fast);
}

void TForm1::SpeedButton6Click() {
  RunCommand(TZubal_RunMode::Paused);
}
void TForm1::Krokova1Click() {
  SpeedButton6Click();
}

void TForm1::SpeedButton28Click() {
  Run->StepBack();
}
void TForm1::Kroksp2Click() {
  SpeedButton28Click();
}

void TForm1::SpeedButton5Click() {
  Run->Pause();
}

void TForm1::SpeedButton11Click() {
  if (Tasks) Tasks->Stop();
  if (Run->Stop()) HoldEditor(false);
}

bool TForm1::CanStepBack() const {
  return Run->CanStepBack();
}

bool TForm1::GoToStatement(std::uint64_t statement) {
  return Run->GoToStatement(statement);
}

void TForm1::EndRunHistory() {
  Run->EndHistory();
}

void TForm1::HoldEditor(bool held) {
  // Read-only rather than disabled: a disabled editor hands the keyboard focus elsewhere
  // and never gets it back, and it loses its colours.
  EditorImpl->setReadOnly(held);
}

// --- Settings and browser ------------------------------------------------------------

void TForm1::Prostredie1Click() {
  // During a run the new delay applies from the next statement.
  int delay = Run->Delay();
  if (SettingsDlgImpl->Execute(delay)) Run->SetDelay(delay);
}

void TForm1::SpeedButton8Click() {
  RefreshBrowser();
}

void TForm1::Prihlasitsadotriedy1Click() {
  Class->JoinClick();
}
void TForm1::Ulohytriedy1Click() {
  Class->TasksClick();
}
void TForm1::Odovzdat1Click() {
  // The check hands the program in when it ends (the class controller follows it).
  Tasks->CheckClick();
}
void TForm1::Odhlasitsaztriedy1Click() {
  Class->LeaveClick();
}
