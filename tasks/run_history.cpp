/*
 * Holds the program text, file name and checkpoints taken from a snapshot of the start room;
 * Paused raises the furthest pause reached, and GoTo replays from the nearest checkpoint, hands
 * the replay to the live run, then tells the checkpoints about its new tree.
 */
#include "tasks/run_history.h"

#include <algorithm>
#include <utility>

#include "execution/interpreter.h"

TRunHistory::TRunHistory(std::string text, std::string fileName, const TMiestnost& room,
                         TRunCheckpoints::Limits limits)
    : text_(std::move(text)),
      fileName_(std::move(fileName)),
      checkpoints_(TRoomSnapshot::Of(room), limits) {}

void TRunHistory::Paused(const TZubal_Interpreter& live) {
  reached_ = std::max(reached_, live.Statements());
}

bool TRunHistory::CanGo(const TZubal_Interpreter& live) const {
  return valid_ && live.HeldInPause();
}

TReplayPoint TRunHistory::Replay(std::uint64_t pause) const {
  return TReplayedRun(text_, fileName_, checkpoints_, pause).Point();
}

std::optional<TReplayPoint> TRunHistory::GoTo(TZubal_Interpreter& live, std::uint64_t statement) {
  if (!CanGo(live)) return std::nullopt;
  const std::uint64_t current = live.Statements();
  // Counts the current pause even if Paused was not called for it.
  reached_ = std::max(reached_, current);
  if (statement < 1 || statement > reached_ || statement == current) return std::nullopt;
  TReplayedRun replay(text_, fileName_, checkpoints_, statement);
  if (!replay.HandTo(live)) return std::nullopt;
  // Only after a successful hand-over, so the message count matches the adopted tree.
  checkpoints_.Adopted(replay.Point().Messages.size());
  // Point's size is read above, before ReleasePoint empties it.
  return replay.ReleasePoint();
}
