#pragma once

// Which commands can act in which run state: the one place that decides what is grey.

#include "language/parser.h"
#include "workbench/command_id.h"

// What the window's run looks like to its commands.
struct TRunState {
  // The run's mode; while a command is starting a run, the mode it is about to start.
  TZubal_RunMode Mode = TZubal_RunMode::Idle;
  // Stopped, but the run has not returned yet: nothing can start or change.
  bool Stopping = false;
  // The run waits before a statement with one before it to go back to.
  bool CanStepBack = false;
  bool operator==(const TRunState&) const = default;
};

// Whether command `id` does something in `state`; where it would do nothing it is grey.
bool CommandEnabled(const TRunState& state, TCommandId id);
