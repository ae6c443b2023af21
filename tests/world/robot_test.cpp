/*
 * Tests the robot's steps, turns, bricks, marks and sensors in small rooms. Each check looks at
 * the robot's square and direction, at the squares' stacks and marks, and at which levels an
 * action flags as changed. Each RobotTest gets a fresh 3 x 3 room of height 4 with its flags
 * cleared. Place sets the robot's square and direction directly, without flagging anything. Cell
 * indexes the grid by x, then y, and ChangedLevels lists flagged levels as (x, y, level), so tests
 * clear the flags before the action they check.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tests/world/world_test_util.h"
#include "world/engine.h"

namespace {

// A 3 x 3 room, height 4, flags cleared, so that each test sees only its own changes.
class RobotTest : public ::testing::Test {
 protected:
  RobotTest() : room(3, 3, 4), robot(*room.Vozad) { ClearChanged(room); }

  void Place(int32_t x, int32_t y, int8_t direction) {
    robot.X = x;
    robot.Y = y;
    robot.Direction = direction;
  }
  TCell& Cell(int32_t x, int32_t y) { return room.Grid[x][y]; }

  TMiestnost room;
  TZubal& robot;
};

struct StepCase {
  int32_t x, y;
  int8_t direction;
  int32_t endX, endY;  // after one step; the start square when the step hits the wall
};

TEST_F(RobotTest, StepFollowsDirectionAndStopsAtTheWall) {
  const StepCase cases[] = {
      {1, 1, DirJuh, 1, 2}, {1, 1, DirZapad, 0, 1}, {1, 1, DirSever, 1, 0}, {1, 1, DirVychod, 2, 1},
      {1, 2, DirJuh, 1, 2}, {0, 1, DirZapad, 0, 1}, {1, 0, DirSever, 1, 0}, {2, 1, DirVychod, 2, 1},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.x << "," << c.y << " dir " << +c.direction);
    Place(c.x, c.y, c.direction);
    // A case whose end equals its start is a wall case: from (1, 2) facing DirJuh in a room 3
    // long, JeStena must hold and Krok(1) must leave the robot there.
    const bool wall = c.endX == c.x && c.endY == c.y;
    EXPECT_EQ(robot.JeStena(), wall);
    EXPECT_EQ(robot.JeVolno(), !wall);
    robot.Krok(1);
    EXPECT_EQ(robot.X, c.endX);
    EXPECT_EQ(robot.Y, c.endY);
    EXPECT_EQ(robot.Direction, c.direction);
  }
}

TEST_F(RobotTest, StepFlagsTheLevelLeftAndTheLevelReachedWhateverTheHeights) {
  SetStack(Cell(0, 1), "TTT");  // three bricks: the robot climbs onto level 3
  Place(0, 0, DirJuh);
  robot.Krok(1);
  EXPECT_EQ(robot.Y, 1);
  // Both levels are flagged: the one left, (0, 0) at level 0, and the one reached, (0, 1) at level
  // 3 on top of the three bricks.
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{0, 0, 0}, {0, 1, 3}}));

  ClearChanged(room);
  robot.Krok(1);  // and down again in one step
  EXPECT_EQ(robot.Y, 2);
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{0, 1, 3}, {0, 2, 0}}));
}

TEST_F(RobotTest, CountedStepStopsAtTheWallAndCountBelowOneDoesNothing) {
  Place(0, 1, DirJuh);
  // From y 1 in a room 3 long only one of the three steps fits, so the robot stops at y 2.
  robot.Krok(3);
  EXPECT_EQ(robot.Y, 2);
  robot.Krok(INT_MAX);  // against the wall: must not take noticeable time
  EXPECT_EQ(robot.Y, 2);

  ClearChanged(room);
  Place(0, 0, DirJuh);
  // Counts of zero or below move nothing and flag nothing.
  robot.Krok(0);
  robot.Krok(-5);
  EXPECT_EQ(robot.Y, 0);
  EXPECT_TRUE(ChangedLevels(room).empty());
}

TEST_F(RobotTest, TurnsWrapAroundAndFlagTheRobotsLevel) {
  SetStack(Cell(1, 1), "TT");
  Place(1, 1, DirJuh);
  robot.Vlavo();
  EXPECT_TRUE(robot.JeVychod());  // left from south is east
  // Only the robot's own level is flagged: level 2, on the two bricks at (1, 1).
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{1, 1, 2}}));
  // Three more left turns make four, a full turn back to south.
  for (int i = 0; i < 3; ++i) robot.Vlavo();
  EXPECT_TRUE(robot.JeJuh());
  // Right from south is west, then north; two more rights return to south.
  robot.Vpravo();
  EXPECT_TRUE(robot.JeZapad());
  robot.Vpravo();
  EXPECT_TRUE(robot.JeSever());
  EXPECT_FALSE(robot.JeJuh() || robot.JeVychod() || robot.JeZapad());
  for (int i = 0; i < 2; ++i) robot.Vpravo();
  EXPECT_TRUE(robot.JeJuh());
}

TEST_F(RobotTest, PlacingStopsAtTheRoomHeightAndFlagsEachNewLevel) {
  TMiestnost low(2, 2, 2);
  ClearChanged(low);
  // The robot starts on (0, 0) facing south, so all three bricks go to (0, 1). The room is only 2
  // high, so the third brick adds nothing and flags nothing.
  for (int i = 0; i < 3; ++i) low.Vozad->Poloz();
  const TCell& front = low.Grid[0][1];
  EXPECT_EQ(front.StackHeight, 2);
  EXPECT_EQ(front.Layer[0], LayerTehla);
  EXPECT_EQ(front.Layer[1], LayerTehla);
  EXPECT_EQ(front.Layer[2], LayerNic);
  EXPECT_EQ(ChangedLevels(low), (std::vector<Level>{{0, 1, 0}, {0, 1, 1}}));

  // On a solid block and outside the room.
  SetStack(Cell(1, 2), "K");
  Place(1, 1, DirJuh);
  // The brick goes on top of the solid block, raising the stack from 1 to 2.
  robot.Poloz();
  EXPECT_EQ(Cell(1, 2).StackHeight, 2);
  EXPECT_EQ(Cell(1, 2).Layer[1], LayerTehla);
  const std::vector<TCell> before = room.Grid.Cells();
  Place(0, 0, DirSever);
  // Facing north from (0, 0), the square in front is outside the room, so the grid must stay as it
  // was.
  robot.Poloz();
  EXPECT_EQ(room.Grid.Cells(), before);
}

struct TakeCase {
  const char* stack;
  const char* after;  // the stack after Zober
  int32_t height;     // StackHeight after
};

TEST_F(RobotTest, TakingRemovesOnlyATopBrick) {
  const TakeCase cases[] = {
      {"TT", "T", 1},   // top brick
      {"TK", "TK", 2},  // a block on top is never taken, bricks below or not
      {"", "", 0},      // nothing there
      {"..T", "", 2},   // floating brick: exactly one level less, onto an empty level
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.stack);
    SetStack(Cell(1, 2), c.stack);
    // A default cell given the expected stack, so that its layers can be compared.
    TCell expected;
    SetStack(expected, c.after);
    Place(1, 1, DirJuh);
    robot.Zober();
    EXPECT_EQ(Cell(1, 2).Layer, expected.Layer);
    EXPECT_EQ(Cell(1, 2).StackHeight, c.height);
  }
  ClearChanged(room);
  SetStack(Cell(1, 2), "TTT");
  // Only the level the top brick occupied is flagged: level 2 of the stack of 3.
  robot.Zober();
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{1, 2, 2}}));
}

struct BrickCase {
  const char* stack;
  int32_t count;
  bool expected;
};

TEST_F(RobotTest, BrickSensorLooksAtTopOrCountsBricksOnly) {
  // Count 0 asks whether the top is a brick. A positive count asks whether the stack holds exactly
  // that many bricks, blocks not counted, so TKT matches 2 but neither 1 nor 3. A negative count
  // never matches.
  const BrickCase cases[] = {
      {"TKT", 0, true},  {"TKT", 2, true}, {"TKT", 3, false}, {"TKT", 1, false}, {"TKT", -1, false},
      {"TTK", 0, false}, {"TTK", 2, true}, {".T", 1, true},   {"", 0, false},    {"", 1, false},
  };
  Place(1, 1, DirVychod);
  for (const BrickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stack << " count " << c.count);
    SetStack(Cell(2, 1), c.stack);
    EXPECT_EQ(robot.JeTehla(c.count), c.expected);
  }
  SetStack(Cell(2, 1), "T");
  Place(2, 1, DirVychod);  // outside the room
  EXPECT_FALSE(robot.JeTehla(0));
  EXPECT_FALSE(robot.JeTehla(1));
  EXPECT_TRUE(ChangedLevels(room).empty());  // sensors change nothing
}

TEST_F(RobotTest, MarkingUsesTheRobotsOwnSquareAndAlwaysFlags) {
  SetStack(Cell(1, 1), "T");
  Place(1, 1, DirJuh);
  // Oznac marks the square under the robot, not the one in front that Poloz uses.
  robot.Oznac();
  EXPECT_TRUE(Cell(1, 1).Marked);
  EXPECT_FALSE(Cell(1, 2).Marked);
  EXPECT_TRUE(robot.JeZnacka());
  ClearChanged(room);
  robot.Oznac();  // already marked: still flagged
  // Level 1 is the robot's level, on the one brick at (1, 1).
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{1, 1, 1}}));
  robot.Odznac();
  EXPECT_FALSE(robot.JeZnacka());
  ClearChanged(room);
  robot.Odznac();
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{1, 1, 1}}));
}

TEST(RobotInNarrowRoom, OneSquareWideRoomHasWallsWestAndEast) {
  TMiestnost room(1, 3, 2);
  TZubal& robot = *room.Vozad;
  // With a width of 1, both west and east lead out of the room, so JeStena holds and a step leaves
  // X at 0.
  for (int8_t d : {DirZapad, DirVychod}) {
    robot.Direction = d;
    EXPECT_TRUE(robot.JeStena());
    EXPECT_FALSE(robot.JeVolno());
    robot.Krok(1);
    EXPECT_EQ(robot.X, 0);
  }
}

// A room without squares: every action must leave everything alone (and, under the
// sanitizers, touch no memory), sensors see walls.
TEST(RobotInEmptyRoom, ActionsDoNothingAndSensorsSeeWalls) {
  // A width or length of zero gives a grid with no cells.
  for (auto [width, length] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << width << " x " << length);
    TMiestnost room(width, length, 3);
    TZubal& robot = *room.Vozad;
    // In each of the four directions, a left turn then a right turn would restore it, so the
    // direction must come back unchanged.
    for (int8_t d = 0; d < 4; ++d) {
      robot.Direction = d;
      robot.Krok(2);
      robot.Poloz();
      robot.Zober();
      robot.Oznac();
      robot.Odznac();
      robot.Vlavo();
      robot.Vpravo();
      EXPECT_EQ(robot.X, 0);
      EXPECT_EQ(robot.Y, 0);
      EXPECT_EQ(robot.Direction, d);
      EXPECT_TRUE(robot.JeStena());
      EXPECT_FALSE(robot.JeVolno());
      EXPECT_FALSE(robot.JeTehla(0));
      EXPECT_FALSE(robot.JeZnacka());
      EXPECT_EQ(robot.JeJuh(), d == DirJuh);
    }
    EXPECT_TRUE(room.Grid.Cells().empty());
  }
}

}  // namespace
