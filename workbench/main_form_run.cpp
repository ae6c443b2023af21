// The run commands, the settings dialog and the browser button.
//
// A run lasts as long as the handler that started it: CompileAndRun returns when the
// program has ended, and meanwhile the interpreter lets the window process its events,
// so these handlers also run nested inside a run. Then they only change the run state
// through the interpreter, which ignores start commands until CompileAndRun returns.

#include <Qsci/qsciscintilla.h>

#include <QFile>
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
  // The editor takes no input during the run, yet it keeps the keyboard focus and its
  // colours: a disabled editor would hand the focus elsewhere and never get it back, so
  // keys typed after the run, and F7 while stepping, would go astray.
  Editor->setReadOnly(true);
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
  Editor->setReadOnly(false);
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

void TForm1::SpeedButton4Click() {
  if (Interpreter->Run()) StartRun(1);
}

void TForm1::SpeedButton20Click() {
  if (Interpreter->FastRun()) StartRun(2);
}

void TForm1::SpeedButton6Click() {
  if (Interpreter->Step()) StartRun(3);
}
void TForm1::Krokova1Click() {
  SpeedButton6Click();
}

void TForm1::SpeedButton5Click() {
  Interpreter->Pause();
}

void TForm1::SpeedButton11Click() {
  if (TaskController) TaskController->Stop();
  if (!ProgramRunning() || RunParser->RunMode == 0) return;
  Interpreter->Stop();  // Stopped, the mark removed, RunMode 0, the room's Fast cleared
  Room->Fast = false;
  Editor->setReadOnly(false);
}

// --- Settings and browser ------------------------------------------------------------

void TForm1::Prostredie1Click() {
  // During a run the new delay applies from the next statement.
  if (SettingsDlg->Execute(Delay)) RunParser->SetDelay(Delay);
}

void TForm1::SpeedButton8Click() {
  RefreshBrowser();
}
