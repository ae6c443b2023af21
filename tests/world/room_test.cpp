/*
 * Tests TMiestnost on its own: what a new room holds, how the robot follows a reallocated grid,
 * and what ClearRoom and AllocateGrid reset. It also covers how Redraw, BeginFast and EndFast
 * decide when the view draws the levels flagged in Changed. TFakeView records each call it gets in
 * a TViewLog, and the tests compare those calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/world/fake_view.h"
#include "tests/world/world_test_util.h"
#include "world/engine.h"

namespace {

using Calls = std::vector<std::string>;

TEST(RoomCreate, SizesGridAndRobot) {
  TMiestnost room(4, 3, 40);
  EXPECT_EQ(room.SizeX, 4);
  EXPECT_EQ(room.SizeY, 3);
  EXPECT_EQ(room.SizeZ, 31);  // lowered
  EXPECT_FALSE(room.Fast);
  EXPECT_FALSE(room.ForceRedraw);
  EXPECT_EQ(room.View(), nullptr);
  ASSERT_EQ(room.Grid.Width(), 4);
  ASSERT_EQ(room.Grid.Length(), 3);
  for (const TCell& cell : room.Grid.Cells()) {
    EXPECT_EQ(cell.StackHeight, 0);
    EXPECT_FALSE(cell.Marked);
    EXPECT_EQ(cell.Layer, (std::array<uint8_t, LevelCount>{}));
    // A new square has every level flagged for drawing.
    EXPECT_EQ(std::count(cell.Changed.begin(), cell.Changed.end(), true), LevelCount);
  }
  const TZubal& robot = *room.Vozad;
  EXPECT_EQ(robot.X, 0);
  EXPECT_EQ(robot.Y, 0);
  EXPECT_EQ(robot.Direction, DirJuh);
  EXPECT_EQ(robot.SizeX, 4);
  EXPECT_EQ(robot.SizeY, 3);
  EXPECT_EQ(robot.SizeZ, 31);
  // The robot holds the room's own grid, not a copy of it.
  EXPECT_EQ(&robot.Grid, &room.Grid);
}

TEST(RoomCreate, ViewIsMadeLastAndItsFailureMakesNoRoom) {
  TViewLog log;
  {
    TMiestnost room(5, 10, 6, std::make_unique<TFakeView>(log));
    EXPECT_NE(room.View(), nullptr);
    EXPECT_EQ(log.Calls, (Calls{"Create 5x10x6 robot"}));  // and not drawn
  }
  // A view whose creation fails makes the constructor throw, so no room is made.
  EXPECT_THROW(TMiestnost(5, 10, 6, std::make_unique<TFakeView>(log, true)), TFileError);

  // Attaching a failing view to an existing room keeps the room's old view.
  TMiestnost room(2, 2, 2, std::make_unique<TFakeView>(log));
  TRoomView* old = room.View();
  EXPECT_THROW(room.AttachView(std::make_unique<TFakeView>(log, true)), TFileError);
  EXPECT_EQ(room.View(), old);
}

TEST(RoomGrid, RobotSeesTheGridAfterItIsReallocated) {
  TMiestnost room(1, 1, 3);
  room.Grid[0][0].Marked = true;
  // AllocateGrid changes only the grid; the caller sets the sizes of room and robot.
  room.AllocateGrid(2, 3);
  room.SizeX = 2;
  room.SizeY = 3;
  room.Vozad->SetRoomSize(2, 3, 3);
  EXPECT_TRUE(room.Grid[0][0].Marked);  // overlap keeps its mark
  EXPECT_FALSE(room.Grid[1][2].Marked);
  room.Vozad->Poloz();  // onto (0, 1), which exists only in the new grid
  EXPECT_EQ(room.Grid[0][1].StackHeight, 1);
  // Five steps from y = 0 stop at y = 2, the last row of a grid of length 3.
  room.Vozad->Krok(5);
  EXPECT_EQ(room.Vozad->Y, 2);
}

TEST(RoomGrid, AllocateAndClearEmptyEveryLevelIncludingTheLast) {
  TMiestnost room(2, 2, 31);
  for (TCell& cell : room.Grid.Cells()) {
    cell.Layer.fill(LayerTehla);
    cell.StackHeight = 31;
    cell.Marked = true;
  }
  room.Vozad->X = 1;
  room.Vozad->Direction = DirSever;
  room.ClearRoom();
  for (const TCell& cell : room.Grid.Cells()) {
    EXPECT_EQ(cell.Layer, (std::array<uint8_t, LevelCount>{}));
    EXPECT_EQ(cell.StackHeight, 0);
    EXPECT_FALSE(cell.Marked);
  }
  EXPECT_EQ(room.Vozad->X, 1);  // same square and direction, now on the floor
  EXPECT_EQ(room.Vozad->Direction, DirSever);
  EXPECT_TRUE(ChangedLevels(room).empty());  // ClearRoom redraws: headless, that clears

  // Index 31 is above the highest level a room may have, and AllocateGrid empties that level too.
  room.Grid[0][0].Layer[31] = LayerTehla;
  room.Grid[0][0].Marked = true;
  room.AllocateGrid(2, 2);
  EXPECT_EQ(room.Grid[0][0].Layer[31], LayerNic);
  EXPECT_TRUE(room.Grid[0][0].Marked);  // AllocateGrid leaves marks to the file reader
  EXPECT_EQ(ChangedLevels(room).size(), 4u * LevelCount);
}

TEST(RoomRedraw, ClearsOnlyLevelsUpToTheRoomHeight) {
  TMiestnost room(2, 1, 3);
  room.Redraw();
  // Levels 0 to 3 (a robot or mark on a full stack stands at level SizeZ) are consumed.
  for (const auto& [x, y, z] : ChangedLevels(room)) EXPECT_GT(z, 3);
  // Each square keeps flags only on levels 4 and up, so the count is 2 squares times (LevelCount -
  // 4).
  EXPECT_EQ(ChangedLevels(room).size(), 2u * (LevelCount - 4));
}

TEST(RoomRedraw, FastModeHoldsFlagsBackUntilSecondBeginFastOrEndFast) {
  TViewLog log;
  TMiestnost room(3, 3, 2, std::make_unique<TFakeView>(log));
  room.Redraw();
  EXPECT_EQ(log.Calls.back(), "Draw 27");  // 9 squares, levels 0 to 2
  ClearChanged(room);

  room.BeginFast();
  EXPECT_TRUE(room.Fast);
  room.Vozad->Krok(1);
  room.Redraw();
  room.Vozad->Krok(1);
  room.Redraw();
  EXPECT_EQ(log.Calls.back(), "Draw 27");  // nothing drawn while fast
  // Two steps from (0, 0) flag level 0 of the three squares they touched.
  EXPECT_EQ(ChangedLevels(room), (std::vector<Level>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}));

  room.BeginFast();  // already fast: one redraw of everything so far, still fast
  // The second BeginFast draws the 3 held levels at once.
  EXPECT_EQ(log.Calls.back(), "Draw 3");
  EXPECT_EQ(log.Reported.size(), 0u);
  EXPECT_TRUE(room.Fast);
  EXPECT_FALSE(room.ForceRedraw);
  EXPECT_TRUE(ChangedLevels(room).empty());

  room.Vozad->Vlavo();
  const std::size_t calls = log.Calls.size();
  room.EndFast();  // draws nothing itself
  EXPECT_FALSE(room.Fast);
  EXPECT_EQ(log.Calls.size(), calls);
  room.Redraw();
  // Turning flagged one level, which the first Redraw after fast mode ends draws.
  EXPECT_EQ(log.Calls.back(), "Draw 1");
}

TEST(RoomRedraw, ClearRoomDrawsThroughRedrawAndRespectsFastMode) {
  TViewLog log;
  TMiestnost room(2, 2, 1, std::make_unique<TFakeView>(log));
  room.ClearRoom();
  // 2 x 2 squares with levels 0 and 1 make Draw 8.
  EXPECT_EQ(log.Calls, (Calls{"Create 2x2x1 robot", "Draw 8"}));
  room.BeginFast();
  room.ClearRoom();
  EXPECT_EQ(log.Calls.size(), 2u);
  // In fast mode ClearRoom draws nothing, and every level stays flagged.
  EXPECT_EQ(ChangedLevels(room).size(), 4u * LevelCount);
}

}  // namespace
