// Unit `debugger_plugin`: the current-line mark of a running program.
//
// The editor's plug-in proper (the arrow drawn in the gutter) belongs to the window; this is
// the state it draws from, kept headless so the interpreter can write it. The window makes
// one plug-in at start-up, points DebugPlugin at it, and repaints through OnChange.
#pragma once

#include <cstdint>
#include <functional>

class TDebugSupportPlugin {
 public:
  // The line (from 1) of the statement about to run; -1 or 0 marks nothing.
  std::int32_t ExecutionLine() const { return executionLine_; }

  // Sets the line; OnChange(old line, new line) is called only when it changes, so a window
  // can repaint just the two lines concerned.
  void SetExecutionLine(std::int32_t line);

  std::function<void(std::int32_t oldLine, std::int32_t newLine)> OnChange;

 private:
  std::int32_t executionLine_ = -1;
};

// The process-wide plug-in; nil while there is no window (tests, the runner). Not owned.
extern TDebugSupportPlugin* DebugPlugin;
