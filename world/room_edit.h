#pragma once

// Building a room by hand, the same in every edition: what a press of the mouse (or a tap)
// does to a square, the text naming a square, and undo steps of such edits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/cell.h"

class TMiestnost;

// What a press on a square does: the left button lays a brick, the right one takes the top
// brick away, Ctrl with either button lays or takes away a solid block, Shift with either
// puts or takes away a mark.
enum class TRoomEditAction : uint8_t { None, Brick, RemoveBrick, Block, Mark };
TRoomEditAction ZubalPressAction(bool left, bool right, bool shift, bool control);

// The square after the action (its StackHeight counted again); the same square when the
// action cannot be done there (a full stack, no brick on top).
TCell ZubalEditedCell(const TMiestnost& room, const TCell& before, TRoomEditAction action);

// "X=2 Y=3: 2 tehly, značka, Zubal", "X=1 Y=1: prázdne" (UTF-8); counted from 1.
std::string ZubalSquareText(const TMiestnost& room, int32_t x, int32_t y);

struct TRobotPose {
  int32_t X = 0;
  int32_t Y = 0;
  int8_t Direction = 0;
  bool operator==(const TRobotPose&) const = default;
};
TRobotPose ZubalPoseOf(const TMiestnost& room);

struct TSquareChange {
  int32_t X = 0;
  int32_t Y = 0;
  TCell Before, After;
};

// One edit by hand: the squares it changed and the robot's pose, before and after.
struct TRoomEdit {
  std::vector<TSquareChange> Changes;
  TRobotPose PoseBefore, PoseAfter;
  bool Building = true;  // the mouse built (the room counts as changed); not the robot keys
};

// Puts the squares and the robot as before (after = false) or after the edit and flags
// what it touches for redrawing (Redraw is the caller's).
void ZubalApplyEdit(TMiestnost& room, const TRoomEdit& edit, bool after);

// The edits made by hand, to undo and redo them.
class TRoomEditHistory {
 public:
  // An edit already carried out; drops what was undone.
  void Done(TRoomEdit edit);
  bool CanUndo() const noexcept { return next_ > 0; }
  bool CanRedo() const noexcept { return next_ < edits_.size(); }
  // Undoes or redoes one edit in the room; false when there is none.
  bool Undo(TMiestnost& room);
  bool Redo(TMiestnost& room);
  void Clear();

 private:
  std::vector<TRoomEdit> edits_;
  std::size_t next_ = 0;  // edits_[0, next_) are done
};

// The changes between two copies of a room's squares (column after column, `length` a
// column).
std::vector<TSquareChange> ZubalSquareChanges(const std::vector<TCell>& before,
                                              const std::vector<TCell>& after, int32_t length);
