#include "workbench/command_state.h"

bool CommandEnabled(const TRunState& state, TCommandId id) {
  using enum TZubal_RunMode;
  const TZubal_RunMode mode = state.Stopping ? Idle : state.Mode;
  const bool idle = !state.Stopping && mode == Idle;
  switch (id) {
    case TCommandId::Run:
      return idle || mode == Fast || mode == Paused;
    case TCommandId::FastRun:
      return idle || mode == Running || mode == Paused;
    case TCommandId::Step:
      return idle || mode == Paused;
    case TCommandId::StepBack:
      // Only where the run waits before a statement that has one before it.
      return state.CanStepBack;
    case TCommandId::Pause:
      return mode == Running || mode == Fast;
    case TCommandId::Stop:
      return mode != Idle;
    case TCommandId::NewRoom:
      // The room cannot be replaced under a running program.
      return idle;
    case TCommandId::ClassTasks:
      // Opening a task replaces the room: not under a running program.
      return state.InClass && idle;
    case TCommandId::HandIn:
      return state.InClass && state.ClassTaskOpen && idle;
    case TCommandId::LeaveClass:
      return state.InClass;
    case TCommandId::RefreshBrowser:
      // The browser does not refresh during a run.
      return idle;
    default:
      // Every other command works in every state (or refuses with a word of its own).
      return true;
  }
}
