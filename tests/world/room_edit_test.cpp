/*
 * Checks the editor's two layers: ZubalPressAction turns the held buttons and keys into an action,
 * and ZubalEditedCell applies that action to a copy of one square, judged against the room's
 * height. ZubalApplyEdit writes a TRoomEdit's square changes and robot pose into the room.
 * TRoomEditHistory records applied edits with Done, so Undo and Redo can step back and forth
 * through them.
 */
#include "world/room_edit.h"

#include <gtest/gtest.h>

#include "world/engine.h"

namespace {

// Before and After list a stack from the floor up, one layer value per level, so each list's
// length is the stack height.
struct TPressCase {
  const char* Name;
  bool Left, Right, Shift, Control;
  std::vector<uint8_t> Before;
  bool MarkedBefore;
  std::vector<uint8_t> After;
  bool MarkedAfter;
};

TEST(RoomEditTest, WhatAPressDoesToASquare) {
  const std::vector<TPressCase> cases{
      {"left lays a brick", true, false, false, false, {}, false, {1}, false},
      {"left lays it on top", true, false, false, false, {1, 2}, false, {1, 2, 1}, false},
      {"left on a full stack does nothing",
       true,
       false,
       false,
       false,
       {1, 1, 1},
       false,
       {1, 1, 1},
       false},
      {"right takes the top brick", false, true, false, false, {2, 1}, false, {2}, false},
      {"right leaves a block", false, true, false, false, {1, 2}, false, {1, 2}, false},
      {"Ctrl lays a block", true, false, false, true, {1}, false, {1, 2}, false},
      {"Ctrl takes a block away", false, true, false, true, {1, 2}, false, {1}, false},
      {"Shift marks", true, false, true, false, {1}, false, {1}, true},
      {"Shift with the right button unmarks", false, true, true, false, {}, true, {}, false},
      {"Shift wins over Ctrl", true, false, true, true, {}, false, {}, true},
      {"no button does nothing", false, false, false, false, {1}, false, {1}, false},
  };
  // The room is 3 levels high, so a Before of three values is a full stack that a left press
  // cannot add to.
  TMiestnost room(4, 4, 3);
  for (const TPressCase& c : cases) {
    TCell before;
    for (std::size_t z = 0; z < c.Before.size(); ++z) before.Layer[z] = c.Before[z];
    before.StackHeight = static_cast<uint8_t>(c.Before.size());
    before.Marked = c.MarkedBefore;
    const TCell after =
        ZubalEditedCell(room, before, ZubalPressAction(c.Left, c.Right, c.Shift, c.Control));
    // Only levels below the new StackHeight are compared, so values left above the top do not
    // count.
    std::vector<uint8_t> levels(after.Layer.begin(), after.Layer.begin() + after.StackHeight);
    EXPECT_EQ(levels, c.After) << c.Name;
    EXPECT_EQ(after.Marked, c.MarkedAfter) << c.Name;
  }
}

TEST(RoomEditTest, UndoAndRedoPutSquaresAndTheRobotBack) {
  TMiestnost room(4, 5, 3);
  TRoomEditHistory history;
  const TRobotPose start = ZubalPoseOf(room);
  TCell brick = room.Grid[2][3];
  brick.Layer[0] = LayerTehla;
  brick.StackHeight = 1;
  TRoomEdit build{{{2, 3, room.Grid[2][3], brick}}, start, start, true};
  ZubalApplyEdit(room, build, true);
  history.Done(build);
  const std::vector<TCell> built = room.Grid.Cells();
  // The robot dragged to (1, 4) and turned.
  TRoomEdit move{{}, start, {1, 4, 3}, true};
  ZubalApplyEdit(room, move, true);
  history.Done(move);

  // The text numbers squares from 1, so grid square (2, 3) reads X=3 Y=4.
  EXPECT_EQ(ZubalSquareText(room, 2, 3), "X=3 Y=4: 1 tehla");
  EXPECT_EQ(ZubalSquareText(room, 1, 4), "X=2 Y=5: Zubal");
  EXPECT_EQ(ZubalSquareText(room, 0, 0), "X=1 Y=1: prázdne");

  ASSERT_TRUE(history.Undo(room));
  EXPECT_EQ(ZubalPoseOf(room), start);
  ASSERT_TRUE(history.Undo(room));
  EXPECT_EQ(room.Grid[2][3].StackHeight, 0);
  // Only two edits were recorded, so a third Undo finds nothing and returns false.
  EXPECT_FALSE(history.Undo(room));
  ASSERT_TRUE(history.Redo(room));
  EXPECT_EQ(room.Grid[2][3].StackHeight, 1);
  EXPECT_TRUE(room.Grid[2][3].Changed[0]) << "flagged for redrawing";
  // A new edit drops what was undone.
  ASSERT_TRUE(history.Undo(room));
  // Done only records the edit; the room keeps the state the last Undo left it in, without the
  // brick.
  history.Done(build);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(ZubalSquareChanges(built, room.Grid.Cells(), 5).size(), 1u)
      << "undone, the brick differs from the room it was built in";
}

}  // namespace
