/*
 * Default line mark and position report, passed on only when a plug-in or callback is bound, plus
 * the headless host's steady-clock NowMs and sleeping Wait.
 */
#include "execution/run_host.h"

#include <chrono>
#include <thread>

#include "execution/debugger_plugin.h"
#include "language/parser.h"

void TZubal_Run_Host::MarkLine(std::int32_t line) {
  if (DebugPlugin != nullptr) DebugPlugin->SetExecutionLine(line);
}

void TZubal_Run_Host::ShowPosition(TZubal_Parser& parser, std::int32_t x, std::int32_t y) {
  if (parser.OnPosition) parser.OnPosition(x, y);
}

std::uint64_t TZubal_Headless_Host::NowMs() {
  // Steady, so NowMs never goes back.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TZubal_Headless_Host::Wait(std::uint64_t deadline) {
  const std::uint64_t now = NowMs();
  // Nothing can wake a headless wait, so one without a deadline would never end.
  if (deadline <= now || deadline == kNoDeadline) return;
  // The test above keeps deadline - now positive: deadline 1500 at now 1200 sleeps 300 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(deadline - now));
}
