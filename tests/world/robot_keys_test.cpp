// The robot's keys both editions share: every name finds its key (letters in either case),
// other names none, and each key does what the room's buttons do.
#include "world/robot_keys.h"

#include <gtest/gtest.h>

#include "world/engine.h"

TEST(RobotKeys, NamesFindTheirKeysAndNothingElse) {
  for (const TRobotKeyRow& row : ZubalRobotKeys()) {
    EXPECT_EQ(ZubalRobotKeyNamed(row.Name), row.Key) << row.Name;
    if (row.Name.size() == 1) {
      const std::string lower(1, static_cast<char>(row.Name[0] | 0x20));
      EXPECT_EQ(ZubalRobotKeyNamed(lower), row.Key) << lower;
    }
  }
  for (const char* other : {"", "Q", "Arrowleft", "ArrowDownX", "PP", "Enter", "0"}) {
    EXPECT_FALSE(ZubalRobotKeyNamed(other).has_value()) << other;
  }
}

TEST(RobotKeys, EachKeyDoesItsAction) {
  TMiestnost room(3, 4, 5);
  TZubal& robot = *room.Vozad;  // on (0, 0) facing JUH
  ZubalDoRobotKey(room, TRobotKey::Step);
  ZubalDoRobotKey(room, TRobotKey::Step);
  EXPECT_EQ(robot.Y, 2);
  ZubalDoRobotKey(room, TRobotKey::Back);  // backwards, still facing JUH
  EXPECT_EQ(robot.Y, 1);
  EXPECT_EQ(robot.Direction, DirJuh);
  ZubalDoRobotKey(room, TRobotKey::Left);
  EXPECT_EQ(robot.Direction, DirVychod);
  ZubalDoRobotKey(room, TRobotKey::Right);
  EXPECT_EQ(robot.Direction, DirJuh);
  ZubalDoRobotKey(room, TRobotKey::Put);  // on the square in front
  ZubalDoRobotKey(room, TRobotKey::Put);
  ZubalDoRobotKey(room, TRobotKey::Take);
  EXPECT_EQ(room.Grid[0][2].StackHeight, 1);
  ZubalDoRobotKey(room, TRobotKey::Mark);
  EXPECT_TRUE(room.Grid[0][1].Marked);
  ZubalDoRobotKey(room, TRobotKey::Unmark);
  EXPECT_FALSE(room.Grid[0][1].Marked);
  ZubalDoRobotKey(room, TRobotKey::Mark);
  ZubalDoRobotKey(room, TRobotKey::Clear);
  EXPECT_EQ(room.Grid[0][2].StackHeight, 0);
  EXPECT_FALSE(room.Grid[0][1].Marked);
  EXPECT_EQ(robot.Y, 1);  // the robot stays
}
