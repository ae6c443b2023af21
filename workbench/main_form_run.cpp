// The run commands, the settings dialog and the browser button.
//
// A run lasts as long as the handler that started it: CompileAndRun returns when the
// program has ended, and meanwhile the interpreter lets the window process its events,
// so these handlers also run nested inside a run. Then they only change the run state
// through the interpreter, which ignores start commands until CompileAndRun returns.

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QToolButton>
#include <exception>

#include "execution/interpreter.h"
#include "language/parser.h"
#include "workbench/dlgSettings.h"
#include "workbench/main_form.h"
#include "workbench/program_text.h"
#include "workbench/task_controller.h"
#include "world/engine.h"

bool TForm1::ProgramRunning() const {
  // RunActive also covers the time between Stop and the end of CompileAndRun; a task check
  // runs the same way, nested event processing included.
  return (RunParser && (RunParser->RunActive || RunParser->RunMode != 0)) ||
         (TaskController && TaskController->Checking());
}

void TForm1::StartRun(int mode) {
  if (TaskController && TaskController->Checking()) return;  // one thing at a time
  StartingRunMode = mode;
  ShowRunState();
  HoldEditor(true);
  ClearMessages();
  const std::string text = TextForCompiler(Editor->text());
  const std::string fileName = QFile::encodeName(ProgramFileName).toStdString();
  // The parser and the room cannot be replaced while the run is active, so these
  // pointers stay valid across the call.
  TZubal_Parser& parser = *RunParser;
  try {
    parser.CompileAndRun(text, fileName, static_cast<std::uint8_t>(mode));
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; the parser has already cleaned up.
    Dialogs().Error(this, QString::fromLocal8Bit(e.what()));
  }
  Room->Fast = false;
  HoldEditor(false);
  StartingRunMode = 0;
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

void TForm1::ShowRunState() {
  // -1: stopped, but CompileAndRun has not returned yet; nothing can start or change.
  const bool active = RunParser && (RunParser->RunActive || RunParser->RunMode != 0);
  const int state = !active ? StartingRunMode : RunParser->RunMode == 0 ? -1 : RunParser->RunMode;
  if (state == ShownRunState) return;
  ShownRunState = state;
  const bool idle = state == 0;
  // What each run command does in each state; where it would do nothing it is grey.
  const struct {
    const char* Item;
    const char* Button;
    bool Enabled;
  } commands[] = {
      {"Spusti1", "SpeedButton4", idle || state == 2 || state == 3},
      {"Spustirchlo1", "SpeedButton20", idle || state == 1 || state == 3},
      {"Krokova1", "SpeedButton6", idle || state == 3},
      {"Pauza1", "SpeedButton5", state == 1 || state == 2},
      {"Zastavi1", "SpeedButton11", state >= 1},
      // The room cannot be replaced under a running program.
      {"Novmiestnos1", "SpeedButton17", idle},
      // The browser does not refresh during a run.
      {nullptr, "SpeedButton8", idle},
  };
  for (const auto& command : commands) {
    if (command.Item)
      if (auto* action = findChild<QAction*>(command.Item)) action->setEnabled(command.Enabled);
    if (auto* button = findChild<QToolButton*>(command.Button)) button->setEnabled(command.Enabled);
  }
}

void TForm1::SpeedButton4Click() {
  if (Interpreter->Run()) StartRun(1);
  ShowRunState();
}

void TForm1::SpeedButton20Click() {
  if (Interpreter->FastRun()) StartRun(2);
  ShowRunState();
}

void TForm1::SpeedButton6Click() {
  if (Interpreter->Step()) StartRun(3);
  ShowRunState();
}
void TForm1::Krokova1Click() {
  SpeedButton6Click();
}

void TForm1::SpeedButton5Click() {
  Interpreter->Pause();
  ShowRunState();
}

void TForm1::SpeedButton11Click() {
  if (TaskController) TaskController->Stop();
  if (!ProgramRunning() || RunParser->RunMode == 0) return;
  Interpreter->Stop();  // Stopped, the mark removed, RunMode 0, the room's Fast cleared
  Room->Fast = false;
  HoldEditor(false);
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
