#pragma once

// Which commands can act in which run state (and class state): the one place that decides
// what is grey.

#include "language/parser.h"
#include "workbench/command_id.h"

// What the window's run, and the pupil's class, look like to its commands.
struct TRunState {
  // The run's mode; while a command is starting a run, the mode it is about to start.
  TZubal_RunMode Mode = TZubal_RunMode::Idle;
  // Stopped, but the run has not returned yet: nothing can start or change.
  bool Stopping = false;
  // The run waits before a statement with one before it to go back to.
  bool CanStepBack = false;
  // The pupil is joined to a class, and a class task is the task open.
  bool InClass = false;
  bool ClassTaskOpen = false;
  bool operator==(const TRunState&) const = default;
};

// Whether command `id` does something in `state`; where it would do nothing it is grey.
bool CommandEnabled(const TRunState& state, TCommandId id);
