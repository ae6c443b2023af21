#include "workbench/run_controller.h"

#include <QCursor>
#include <QGuiApplication>
#include <exception>

#include "execution/interpreter.h"
#include "language/parser_error.h"
#include "tasks/run_history.h"
#include "workbench/qt_run_host.h"
#include "world/engine.h"

TRunController::TRunController(const QString& appDir, TZubal_Parser_Error& errors,
                               TZubal_Message_Sink& messages, QObject* parent)
    : QObject(parent),
      Errors(errors),
      Messages(messages),
      Host(std::make_unique<TQtRunHost>(appDir)) {
  Host->OnPause = [this] { Paused(); };
}

TRunController::~TRunController() {
  ReleaseRoom();
}

void TRunController::BindRoom(TMiestnost& room) {
  Room = &room;
  Parser = std::make_unique<TZubal_Parser>(
      Room, [this](int x, int y) { emit PositionReported(x, y); }, Errors.Handler());
  InterpreterImpl = std::make_unique<TZubal_Interpreter>(*Parser, *Host);
  Parser->SetDelay(DelayMs);
}

void TRunController::ReleaseRoom() {
  // The interpreter serves the parser, which points at the room.
  InterpreterImpl.reset();
  Parser.reset();
  Room = nullptr;
}

void TRunController::SetDelay(int ms) {
  DelayMs = ms;
  if (Parser) Parser->SetDelay(ms);
}

bool TRunController::Active() const {
  return InterpreterImpl && InterpreterImpl->IsActive();
}

bool TRunController::Fast() const {
  return InterpreterImpl && InterpreterImpl->IsFast();
}

TRunState TRunController::State() const {
  const bool active = Active();
  const TZubal_RunMode mode = active ? InterpreterImpl->Mode() : StartingMode;
  return {mode, active && mode == TZubal_RunMode::Idle, CanStepBack()};
}

void TRunController::ShowState() {
  const TRunState state = State();
  const bool active = History && Active() && InterpreterImpl->Mode() != TZubal_RunMode::Idle;
  const bool held = active && History->CanGo(*InterpreterImpl);
  emit TimelineChanged(active, held, held ? InterpreterImpl->Statements() : 0,
                       held ? History->Reached() : 0);
  if (state == Shown) return;
  Shown = state;
  emit StateChanged(state);
}

// --- The run commands ------------------------------------------------------------------

bool TRunController::Request(TZubal_RunMode mode) {
  switch (mode) {
    case TZubal_RunMode::Running:
      return InterpreterImpl->Run();
    case TZubal_RunMode::Fast:
      return InterpreterImpl->FastRun();
    case TZubal_RunMode::Paused:
      return InterpreterImpl->Step();
    case TZubal_RunMode::Idle:
      break;
  }
  return false;
}

void TRunController::Start(TZubal_RunMode mode, const std::string& text,
                           const std::string& fileName) {
  StartingMode = mode;
  ShowState();
  emit RunStarting();
  // The parser and the room cannot be replaced while the run is active, so these stay
  // valid across the call.
  TZubal_Parser& parser = *Parser;
  // Going back replays the run from here, or from a checkpoint taken on the way.
  History = std::make_unique<TRunHistory>(text, fileName, *Room);
  History->Follow(*InterpreterImpl);
  try {
    parser.CompileAndRun(text, fileName, mode);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; the parser has already cleaned up.
    emit RunFailed(QString::fromLocal8Bit(e.what()));
  }
  History->Unfollow();
  History.reset();
  StartingMode = TZubal_RunMode::Idle;
  ShowState();
  emit RunFinished();
}

void TRunController::Pause() {
  InterpreterImpl->Pause();
  ShowState();
}

bool TRunController::Stop() {
  // Stopped, the mark removed, the run state idle, the room's fast drawing ended.
  if (!InterpreterImpl->Stop()) return false;
  ShowState();
  return true;
}

void TRunController::StepBack() {
  if (CanStepBack()) GoToStatement(InterpreterImpl->Statements() - 1);
}

// --- Going back in a run ---------------------------------------------------------------
// The run is replayed headless from its start to the wanted pause on a room of its own;
// the interpreter then takes over the replay's frames and tree, and only the final state
// reaches the room's view, the mark, the position and the messages.

bool TRunController::CanStepBack() const {
  return History && InterpreterImpl && History->CanGo(*InterpreterImpl) &&
         InterpreterImpl->Statements() > 1;
}

void TRunController::Paused() {
  if (History) History->Paused(*InterpreterImpl);
  ShowState();
}

bool TRunController::GoToStatement(std::uint64_t statement) {
  if (!History) return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<TReplayPoint> went = History->GoTo(*InterpreterImpl, statement);
  QGuiApplication::restoreOverrideCursor();
  if (!went) return false;
  const TReplayPoint& point = *went;
  // Only the squares that differ are drawn again: in a large room a full redraw would cost
  // more than the replay.
  point.Room.ApplyChangesTo(*Room);
  Room->Fast = point.Fast;
  Messages.ClearMessages();
  for (const std::string& line : point.Messages) Messages.AddMessage(line);
  // What the interpreter last reported before a statement (a library's statements report
  // nothing); before any report, what the window showed when the run began.
  Host->MarkLine(point.Line);
  if (point.ShownX >= 0) {
    Host->ShowPosition(*Parser, point.ShownX, point.ShownY);
  } else {
    Host->ShowPosition(*Parser, History->Start().X, History->Start().Y);
  }
  ShowState();
  return true;
}

void TRunController::EndHistory() {
  if (!History || !History->Valid()) return;
  History->Invalidate();
  ShowState();
}
