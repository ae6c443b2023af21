// The goal comparison: each kind of difference, where it is, and what the pupil reads.
#include "tasks/goal_compare.h"

#include <gtest/gtest.h>

#include <functional>

#include "tasks/room_snapshot.h"
#include "tasks_test_util.h"

using namespace tasks_test;

namespace {

// Builds a snapshot with no bricks or marks, whose grid is indexed Grid[x][y] with x below w and y
// below l. The defaults 3 x 4 x 3 are the goal's sizes in the Sizes case, so a room made with 4,
// 4, 3 produces the text "4 x 4 x 3, cieľ 3 x 4 x 3".
TRoomSnapshot EmptyRoom(int w = 3, int l = 4, int h = 3) {
  TRoomSnapshot s;
  s.SizeX = w;
  s.SizeY = l;
  s.SizeZ = h;
  s.Grid = TIzba(w, l);
  return s;
}

// Fills layers from the bottom up and sets StackHeight to their count. For example, {2, 1} puts 2
// in layer 0 and 1 in layer 1, giving height 2. Layers above the list keep whatever they held.
void Bricks(TRoomSnapshot& s, int x, int y, std::initializer_list<std::uint8_t> layers) {
  TCell& c = s.Grid[x][y];
  int z = 0;
  for (auto layer : layers) c.Layer[z++] = layer;
  c.StackHeight = static_cast<std::uint8_t>(z);
}

// The change lambda edits the room and the goal before they are compared. Here x and y are
// zero-based grid indices, while the expected text shows them one-based, so (1, 2) reads "(2, 3)".
// A size difference has no square and expects -1, -1.
struct DiffCase {
  const char* name;
  std::function<void(TRoomSnapshot& room, TRoomSnapshot& goal)> change;
  bool checkDirection;
  TGoalDiffKind kind;
  int x, y;
  const char* text;  // UTF-8
};

class GoalDifference : public ::testing::TestWithParam<DiffCase> {};

// Every case must yield exactly one difference. Its Text comes back in CP1250 and is converted
// before it is compared with the UTF-8 literal.
TEST_P(GoalDifference, OneDifferenceOfItsKind) {
  TRoomSnapshot room = EmptyRoom(), goal = EmptyRoom();
  GetParam().change(room, goal);
  const auto diffs = ZubalCompareGoal(room, goal, GetParam().checkDirection);
  ASSERT_EQ(diffs.size(), 1u);
  EXPECT_EQ(diffs[0].Kind, GetParam().kind);
  EXPECT_EQ(diffs[0].X, GetParam().x);
  EXPECT_EQ(diffs[0].Y, GetParam().y);
  EXPECT_EQ(Cp1250ToUtf8(diffs[0].Text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GoalDifference,
    ::testing::Values(
        DiffCase{"Sizes", [](auto& r, auto&) { r = EmptyRoom(4, 4, 3); }, false,
                 TGoalDiffKind::Size, -1, -1, "Miestnosť má rozmery 4 x 4 x 3, cieľ 3 x 4 x 3."},
        DiffCase{"MissingBrick",
                 [](auto&, auto& g) {
                   Bricks(g, 1, 2, {1, 1});
                 },
                 false, TGoalDiffKind::Stack, 1, 2, "Štvorec (2, 3): počet tehál 0, v cieli 2."},
        DiffCase{"ExtraBrick", [](auto& r, auto&) { Bricks(r, 0, 0, {1}); }, false,
                 TGoalDiffKind::Stack, 0, 0, "Štvorec (1, 1): počet tehál 1, v cieli 0."},
        DiffCase{"BlockInsteadOfBrick",
                 [](auto& r, auto& g) {
                   // The counts in the text, 1 against 0, show that only a layer holding 1 is
                   // counted as a brick. The 2 at the bottom of both stacks is not counted.
                   Bricks(r, 2, 3, {2, 1});
                   Bricks(g, 2, 3, {2});
                 },
                 false, TGoalDiffKind::Stack, 2, 3, "Štvorec (3, 4): počet tehál 1, v cieli 0."},
        DiffCase{"SameCountsOtherOrder",
                 [](auto& r, auto& g) {
                   // Both stacks hold one 1 and one 2 in a different order. Equal counts are
                   // reported with the "uložené inak" text rather than a count mismatch.
                   Bricks(r, 1, 1, {2, 1});
                   Bricks(g, 1, 1, {1, 2});
                 },
                 false, TGoalDiffKind::Stack, 1, 1,
                 "Štvorec (2, 2): tehly a kvádre sú uložené inak ako v cieli."},
        DiffCase{"MissingMark", [](auto&, auto& g) { g.Grid[2][0].Marked = true; }, false,
                 TGoalDiffKind::Mark, 2, 0, "Štvorec (3, 1): chýba značka."},
        DiffCase{"ExtraMark", [](auto& r, auto&) { r.Grid[0][3].Marked = true; }, false,
                 TGoalDiffKind::Mark, 0, 3, "Štvorec (1, 4): značka navyše."},
        DiffCase{"RobotSquare",
                 [](auto& r, auto& g) {
                   // Only the room's X and the goal's Y change, so the robot stands on (1, 0) and
                   // the goal on (0, 3), shown as (2, 1) and (1, 4). The difference's square is
                   // the room robot's.
                   r.X = 1;
                   g.Y = 3;
                 },
                 false, TGoalDiffKind::Robot, 1, 0, "Zubal stojí na (2, 1), v cieli na (1, 4)."},
        DiffCase{"Direction", [](auto& r, auto&) { r.Direction = 2; }, true,
                 TGoalDiffKind::Direction, 0, 0, "Zubal sa pozerá na SEVER, v cieli na JUH."}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// With identical stacks on both sides, a direction of 3 against the default counts as a difference
// only when the third argument is true.
TEST(GoalCompare, DirectionOnlyWhenAskedAndEqualRoomsAgree) {
  TRoomSnapshot room = EmptyRoom(), goal = EmptyRoom();
  Bricks(room, 1, 1, {1, 1});
  Bricks(goal, 1, 1, {1, 1});
  room.Direction = 3;
  EXPECT_TRUE(ZubalCompareGoal(room, goal, false).empty());
  EXPECT_EQ(ZubalCompareGoal(room, goal, true).size(), 1u);
}

// The assertions fix this order: square (0, 1)'s stack difference, then its mark, then (2, 0)'s
// stack with X 2, then the robot. So squares go by x before y, a stack comes before a mark on the
// same square, and the robot comes last.
TEST(GoalCompare, EveryDifferenceListedInFileOrder) {
  TRoomSnapshot room = EmptyRoom(), goal = EmptyRoom();
  Bricks(goal, 2, 0, {1});
  room.Grid[0][1].Marked = true;
  Bricks(room, 0, 1, {1});
  room.X = 2;
  const auto diffs = ZubalCompareGoal(room, goal, false);
  ASSERT_EQ(diffs.size(), 4u);
  EXPECT_EQ(diffs[0].Kind, TGoalDiffKind::Stack);
  EXPECT_EQ(diffs[1].Kind, TGoalDiffKind::Mark);
  EXPECT_EQ(diffs[2].X, 2);
  EXPECT_EQ(diffs[3].Kind, TGoalDiffKind::Robot);
}

}  // namespace
