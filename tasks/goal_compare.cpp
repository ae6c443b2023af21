/*
 * Lists how a final room differs from its goal, as texts for the pupil. A size mismatch gives one
 * Size entry and nothing else. Otherwise it walks the squares of both grids, adding a Stack entry
 * and a Mark entry for each square that needs them. It then adds a Robot entry and, when asked, a
 * Direction entry. Each text is built in UTF-8 and converted to code page 1250 by Difference.
 */
#include "tasks/goal_compare.h"

#include <algorithm>

#include "language/cp1250.h"
#include "tasks/room_snapshot.h"
#include "world/direction_names.h"
#include "world/room_compare.h"

namespace {

// How many levels of the square's stack hold `layer`.
int Count(const TCell& cell, std::uint8_t layer) {
  return static_cast<int>(std::count(cell.Layer.begin(), cell.Layer.end(), layer));
}

// The texts are written here in UTF-8 and handed out in code page 1250, as the language's.
TGoalDifference Difference(TGoalDiffKind kind, std::int32_t x, std::int32_t y,
                           const std::string& utf8) {
  return TGoalDifference{kind, x, y, Utf8ToCp1250(utf8)};
}

// Gives the first reason found. A brick count differs first: 2 bricks against 3 gives "počet tehál
// 2, v cieli 3". Block counts come next. With equal counts the order of the levels must differ,
// since the caller found the Layer arrays unequal.
std::string StackText(const TCell& a, const TCell& b) {
  const int bricks = Count(a, LayerTehla), goalBricks = Count(b, LayerTehla);
  if (bricks != goalBricks) {
    return "počet tehál " + std::to_string(bricks) + ", v cieli " + std::to_string(goalBricks);
  }
  const int blocks = Count(a, LayerKvader), goalBlocks = Count(b, LayerKvader);
  if (blocks != goalBlocks) {
    return "počet kvádrov " + std::to_string(blocks) + ", v cieli " + std::to_string(goalBlocks);
  }
  return "tehly a kvádre sú uložené inak ako v cieli";
}

}  // namespace

std::vector<TGoalDifference> ZubalCompareGoal(const TRoomSnapshot& room, const TRoomSnapshot& goal,
                                              bool checkDirection) {
  std::vector<TGoalDifference> diffs;
  // With different sizes the squares cannot be paired, so the coordinates are -1 and comparing
  // ends here.
  if (room.SizeX != goal.SizeX || room.SizeY != goal.SizeY || room.SizeZ != goal.SizeZ) {
    auto sizes = [](const TRoomSnapshot& r) {
      return std::to_string(r.SizeX) + " x " + std::to_string(r.SizeY) + " x " +
             std::to_string(r.SizeZ);
    };
    diffs.push_back(
        Difference(TGoalDiffKind::Size, -1, -1,
                   "Miestnosť má rozmery " + sizes(room) + ", cieľ " + sizes(goal) + "."));
    return diffs;
  }
  // The loops cover only squares present in both grids.
  const std::int32_t width = std::min(room.Grid.Width(), goal.Grid.Width());
  const std::int32_t length = std::min(room.Grid.Length(), goal.Grid.Length());
  for (std::int32_t x = 0; x < width; ++x) {
    for (std::int32_t y = 0; y < length; ++y) {
      const TCell& a = room.Grid[x][y];
      const TCell& b = goal.Grid[x][y];
      // Whole level arrays are compared, so equal counts stacked in another order are still
      // reported. One square can give both a Stack and a Mark entry.
      if (a.Layer != b.Layer) {
        diffs.push_back(
            Difference(TGoalDiffKind::Stack, x, y,
                       "Štvorec " + ZubalSquareText(x, y) + ": " + StackText(a, b) + "."));
      }
      if (a.Marked != b.Marked) {
        // A mark in the room but not in the goal is reported as extra. The reverse is reported as
        // missing.
        diffs.push_back(Difference(TGoalDiffKind::Mark, x, y,
                                   "Štvorec " + ZubalSquareText(x, y) +
                                       (a.Marked ? ": značka navyše." : ": chýba značka.")));
      }
    }
  }
  if (room.X != goal.X || room.Y != goal.Y) {
    // The entry is placed at the room's robot square, not at the goal's square.
    diffs.push_back(Difference(TGoalDiffKind::Robot, room.X, room.Y,
                               "Zubal stojí na " + ZubalSquareText(room.X, room.Y) +
                                   ", v cieli na " + ZubalSquareText(goal.X, goal.Y) + "."));
  }
  // Only the low two bits are compared, so values 1 and 5 count as the same direction.
  if (checkDirection && (room.Direction & 3) != (goal.Direction & 3)) {
    diffs.push_back(Difference(TGoalDiffKind::Direction, room.X, room.Y,
                               std::string("Zubal sa pozerá na ") +
                                   ZubalDirectionName(room.Direction) + ", v cieli na " +
                                   ZubalDirectionName(goal.Direction) + "."));
  }
  return diffs;
}
