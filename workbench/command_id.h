#pragma once

// The window's commands by name: one id per row of the command table, so code that greys
// or finds a command names it and a misspelling does not compile.

#include <cstddef>

enum class TCommandId {
  // Program files and printing.
  NewProgram,
  OpenProgram,
  SaveProgram,
  SaveProgramAs,
  PrintProgram,
  PrintPreview,
  PageSetup,
  Quit,
  // The editor.
  Undo,
  Redo,
  Copy,
  Cut,
  Paste,
  SelectAll,
  Find,
  Replace,
  FindNext,
  GoToLine,
  // The room.
  NewRoom,
  OpenRoom,
  SaveRoom,
  SaveRoomAs,
  PrintRoom,
  // The robot by hand.
  TurnLeft,
  StepForward,
  TurnRight,
  PutBrick,
  TakeBrick,
  Mark,
  Unmark,
  ClearRoom,
  // Runs.
  Run,
  FastRun,
  Step,
  StepBack,
  Pause,
  Stop,
  // The class on a class server.
  JoinClass,
  ClassTasks,
  HandIn,
  LeaveClass,
  // Settings and help.
  EditorSettings,
  Settings,
  Help,
  Tips,
  About,
  // The program browser.
  RefreshBrowser,
};

// One more than the last id: the size of an array indexed by id.
inline constexpr std::size_t kCommandCount =
    static_cast<std::size_t>(TCommandId::RefreshBrowser) + 1;
