#pragma once

// The window's runs: the run parser bound to the room, the interpreter and its host, going
// back in a run (its history), and the run state the commands are greyed by.
//
// A run lasts as long as the call that started it: Start returns when the program has
// ended, and meanwhile the interpreter lets the window process its events, so the other
// commands also arrive nested inside Start. They only change the run state through the
// interpreter, which ignores start commands until Start returns.
//
// What the window does around a run it learns from the signals; the controller knows no
// widget, so a test can drive it with a room and a message sink alone.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "language/parser.h"
#include "workbench/command_state.h"

class TMiestnost;
class TQtRunHost;
class TRunHistory;
class TZubal_Interpreter;
class TZubal_Message_Sink;
class TZubal_Parser_Error;

class TRunController : public QObject {
  Q_OBJECT

 public:
  // appDir holds the beep; errors collects the compiler's and the run's messages, which
  // going back puts into messages again.
  TRunController(const QString& appDir, TZubal_Parser_Error& errors, TZubal_Message_Sink& messages,
                 QObject* parent = nullptr);
  ~TRunController() override;

  // Binds a run parser and an interpreter to the room runs go on. Released before the room
  // is replaced, which happens only with no run active.
  void BindRoom(TMiestnost& room);
  void ReleaseRoom();

  TZubal_Parser* RunParser() const { return Parser.get(); }
  TZubal_Interpreter* Interpreter() const { return InterpreterImpl.get(); }
  TQtRunHost* RunHost() const { return Host.get(); }

  // Milliseconds between program steps; during a run it applies from the next statement.
  int Delay() const { return DelayMs; }
  void SetDelay(int ms);

  // A run is active: from Start until it returns, Stop's wait for the statement included.
  bool Active() const;
  // Whether the active run draws fast (the picture then reaches the screen in batches).
  bool Fast() const;
  TRunState State() const;

  // --- The run commands ----------------------------------------------------------------
  // Run, fast run or step (mode Running, Fast or Paused) through the interpreter; true when
  // no run is active and one is to be started with Start.
  bool Request(TZubal_RunMode mode);
  // Runs text (code page 1250, CR LF) in mode and returns when the run has ended.
  void Start(TZubal_RunMode mode, const std::string& text, const std::string& fileName);
  void Pause();
  // Stops the run; false when there was none to stop.
  bool Stop();
  // Back to the statement before the one the run waits at, when it may go there.
  void StepBack();

  // --- Going back in a run -------------------------------------------------------------
  // Whether the run waits before a statement with one before it to go back to.
  bool CanStepBack() const;
  // Shows the run paused before statement `statement` (from 1, at most the furthest one
  // reached), replayed from the run's start; F7, F9 and Shift+F9 go on from there. False
  // (nothing changed) when the run is not held in its pause or the statement is out of reach.
  bool GoToStatement(std::uint64_t statement);
  // The room was changed by hand during the run: going back is no longer offered.
  void EndHistory();

  // Tells StateChanged when the state differs from the one last told, and the timeline
  // always; called wherever the state may have changed.
  void ShowState();

 signals:
  // A run is about to be compiled: the window holds its editor, clears the messages and
  // gets the room ready (the run changes it outside the undo steps).
  void RunStarting();
  // Start is about to return: the editor is free again.
  void RunFinished();
  // A run could not go on (only exhaustion of the machine).
  void RunFailed(const QString& text);
  void StateChanged(const TRunState& state);
  // The timeline: whether a run is active, whether it is held in its pause (the pupil may
  // choose), the statement it waits at and the furthest one reached.
  void TimelineChanged(bool active, bool held, quint64 statement, quint64 reached);
  // The run's position report after a statement (zero-based column and row).
  void PositionReported(int x, int y);

 private:
  void Paused();

  TZubal_Parser_Error& Errors;
  TZubal_Message_Sink& Messages;
  std::unique_ptr<TQtRunHost> Host;
  TMiestnost* Room = nullptr;  // not owned; the room the parser is bound to
  std::unique_ptr<TZubal_Parser> Parser;
  std::unique_ptr<TZubal_Interpreter> InterpreterImpl;  // serves Parser
  // The active run's start, for going back in it; null when no run is active.
  std::unique_ptr<TRunHistory> History;
  int DelayMs = 0;
  // While Start has not yet reached CompileAndRun, the mode it is about to start.
  TZubal_RunMode StartingMode = TZubal_RunMode::Idle;
  // The state StateChanged told last.
  std::optional<TRunState> Shown;
};
