/*
 * Hand building of a room: a press of the mouse becomes an action, the action gives the square's
 * new contents, and the changed squares with the robot's pose before and after form an edit.
 * TRoomEditHistory keeps these edits and replays them through ZubalApplyEdit, which writes squares
 * and pose back and flags them for the caller's Redraw. ZubalSquareChanges builds an edit's square
 * list by comparing two copies of the grid.
 */
#include "world/room_edit.h"

#include <utility>

#include "world/engine.h"

namespace {

// The height is one past the highest non-empty level, so gaps count: levels tehla, nic, kvader
// with the rest empty give 3.
uint8_t TopOf(const TCell& cell) {
  int height = LevelCount;
  while (height > 0 && cell.Layer[height - 1] == LayerNic) --height;
  return static_cast<uint8_t>(height);
}

bool SameContents(const TCell& a, const TCell& b) {
  return a.StackHeight == b.StackHeight && a.Marked == b.Marked && a.Layer == b.Layer;
}

void FlagSquare(TMiestnost& room, int32_t x, int32_t y) {
  if (room.Grid.Contains(x, y)) room.Grid[x][y].Changed.fill(true);
}

// "1 tehla", "3 tehly", "5 tehál".
std::string Count(int n, const char* one, const char* few, const char* many) {
  // Slovak plural forms: 1 takes the first, 2 to 4 the second, every other count (0, 5, 11) the
  // third.
  return std::to_string(n) + " " + (n == 1 ? one : (n >= 2 && n <= 4) ? few : many);
}

}  // namespace

// No button means no action; Shift wins over Ctrl, and only then does the button choose a brick or
// its removal.
TRoomEditAction ZubalPressAction(bool left, bool right, bool shift, bool control) {
  if (!left && !right) return TRoomEditAction::None;
  if (shift) return TRoomEditAction::Mark;
  if (control) return TRoomEditAction::Block;
  return left ? TRoomEditAction::Brick : TRoomEditAction::RemoveBrick;
}

TCell ZubalEditedCell(const TMiestnost& room, const TCell& before, TRoomEditAction action) {
  TCell after = before;
  const int height = before.StackHeight;
  // A new layer goes at index height, so it must stay under the room's height and leave the last
  // level free.
  const bool room_above = height < room.SizeZ && height < LevelCount - 1;
  switch (action) {
    case TRoomEditAction::Mark:
      after.Marked = !after.Marked;
      break;
    case TRoomEditAction::Block:
      // Ctrl toggles: a block on top is taken away, otherwise a block is laid when there is room.
      if (height > 0 && after.Layer[height - 1] == LayerKvader)
        after.Layer[height - 1] = LayerNic;
      else if (room_above)
        after.Layer[height] = LayerKvader;
      break;
    case TRoomEditAction::Brick:
      if (room_above) after.Layer[height] = LayerTehla;
      break;
    case TRoomEditAction::RemoveBrick:
      if (height > 0 && after.Layer[height - 1] == LayerTehla) after.Layer[height - 1] = LayerNic;
      break;
    case TRoomEditAction::None:
      break;
  }
  // Counted again from the layers, so StackHeight always follows the edit.
  after.StackHeight = TopOf(after);
  return after;
}

std::string ZubalSquareText(const TMiestnost& room, int32_t x, int32_t y) {
  if (!room.Grid.Contains(x, y)) return {};
  const TCell& cell = room.Grid[x][y];
  int bricks = 0, blocks = 0;
  for (const uint8_t layer : cell.Layer) {
    bricks += layer == LayerTehla;
    blocks += layer == LayerKvader;
  }
  std::vector<std::string> parts;
  if (bricks) parts.push_back(Count(bricks, "tehla", "tehly", "tehál"));
  if (blocks) parts.push_back(Count(blocks, "kváder", "kvádre", "kvádrov"));
  if (cell.Marked) parts.push_back("značka");
  if (room.Vozad->X == x && room.Vozad->Y == y) parts.push_back("Zubal");
  if (parts.empty()) parts.push_back("prázdne");
  std::string text = "X=" + std::to_string(x + 1) + " Y=" + std::to_string(y + 1) + ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

TRobotPose ZubalPoseOf(const TMiestnost& room) {
  return {room.Vozad->X, room.Vozad->Y, room.Vozad->Direction};
}

void ZubalApplyEdit(TMiestnost& room, const TRoomEdit& edit, bool after) {
  TZubal& robot = *room.Vozad;
  // The robot's old square is flagged first, so it is redrawn when the robot leaves it.
  FlagSquare(room, robot.X, robot.Y);
  for (const TSquareChange& change : edit.Changes) {
    if (!room.Grid.Contains(change.X, change.Y)) continue;
    room.Grid[change.X][change.Y] = after ? change.After : change.Before;
    FlagSquare(room, change.X, change.Y);
  }
  const TRobotPose pose = after ? edit.PoseAfter : edit.PoseBefore;
  // A pose outside the grid keeps the robot's square but still takes the direction.
  if (room.Grid.Contains(pose.X, pose.Y)) {
    robot.X = pose.X;
    robot.Y = pose.Y;
  }
  robot.Direction = pose.Direction;
  FlagSquare(room, robot.X, robot.Y);
}

void TRoomEditHistory::Done(TRoomEdit edit) {
  // Cutting at next_ drops the undone edits, so a new edit after an undo ends redo.
  edits_.resize(next_);
  edits_.push_back(std::move(edit));
  next_ = edits_.size();
}

bool TRoomEditHistory::Undo(TMiestnost& room) {
  if (!CanUndo()) return false;
  // Decrementing before and incrementing after keeps edits_[0, next_) the done ones.
  ZubalApplyEdit(room, edits_[--next_], false);
  return true;
}

bool TRoomEditHistory::Redo(TMiestnost& room) {
  if (!CanRedo()) return false;
  ZubalApplyEdit(room, edits_[next_++], true);
  return true;
}

void TRoomEditHistory::Clear() {
  edits_.clear();
  next_ = 0;
}

std::vector<TSquareChange> ZubalSquareChanges(const std::vector<TCell>& before,
                                              const std::vector<TCell>& after, int32_t length) {
  std::vector<TSquareChange> changes;
  // A length of 0 or less returns nothing and so never divides by zero.
  if (length <= 0) return changes;
  // Only the indices both copies have are compared.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (SameContents(before[i], after[i])) continue;
    // Index i lies in column i / length, row i % length: with length 5, i = 12 gives square (2,
    // 2).
    changes.push_back({static_cast<int32_t>(i / static_cast<std::size_t>(length)),
                       static_cast<int32_t>(i % static_cast<std::size_t>(length)), before[i],
                       after[i]});
  }
  return changes;
}
