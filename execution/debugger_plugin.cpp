/*
 * Keeps the marked line, and calls OnChange with the old and new line only when it changes.
 */
#include "execution/debugger_plugin.h"

TDebugSupportPlugin* DebugPlugin = nullptr;

void TDebugSupportPlugin::SetExecutionLine(std::int32_t line) {
  if (line == executionLine_) return;
  const std::int32_t old = executionLine_;
  executionLine_ = line;
  if (OnChange) OnChange(old, line);
}
