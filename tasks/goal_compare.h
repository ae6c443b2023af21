// The goal of a task room: what the room must look like when the program ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRoomSnapshot;

enum class TGoalDiffKind : std::uint8_t {
  Size,       // the rooms have different sizes (nothing else is compared)
  Stack,      // bricks or blocks of a square
  Mark,       // a missing or an extra mark
  Robot,      // the robot's square
  Direction,  // the robot's direction (only when asked for)
};

struct TGoalDifference {
  TGoalDiffKind Kind = TGoalDiffKind::Size;
  // The square concerned, 0-based (for Robot and Direction: where the robot stands);
  // -1 for Size.
  std::int32_t X = -1;
  std::int32_t Y = -1;
  // For the pupil, code page 1250, squares counted from 1 as the position display does:
  // "Štvorec (2, 3): chýba značka."
  std::string Text;
};

// Every difference between the final room and the goal, squares in file order (x outer,
// y inner), then the robot's square, then (with checkDirection) its direction. Empty when
// the room reaches the goal.
std::vector<TGoalDifference> ZubalCompareGoal(const TRoomSnapshot& room, const TRoomSnapshot& goal,
                                              bool checkDirection);
