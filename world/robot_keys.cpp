/*
 * Holds the robot's keys in one table in button order, finds a key by the name a key event gives,
 * and carries a key out on the robot or the room without redrawing. The table's Moves flag tells
 * callers whether the position display must follow.
 */
#include "world/robot_keys.h"

#include <array>

#include "world/engine.h"

namespace {

constexpr std::array<TRobotKeyRow, 9> kKeys{{
    {TRobotKey::Left, "ArrowLeft", true},
    {TRobotKey::Step, "ArrowUp", true},
    {TRobotKey::Right, "ArrowRight", true},
    {TRobotKey::Back, "ArrowDown", true},
    {TRobotKey::Put, "P", false},
    {TRobotKey::Take, "Z", false},
    {TRobotKey::Mark, "O", false},
    {TRobotKey::Unmark, "D", false},
    {TRobotKey::Clear, "C", false},
}};

}  // namespace

std::span<const TRobotKeyRow> ZubalRobotKeys() {
  return kKeys;
}

// Clearing bit 0x20 turns an ASCII lowercase letter into its capital, so "p" (0x70) matches the
// table's "P" (0x50).
std::optional<TRobotKey> ZubalRobotKeyNamed(std::string_view name) {
  for (const TRobotKeyRow& row : kKeys) {
    if (name == row.Name) return row.Key;
    // Letters in either case.
    if (row.Name.size() == 1 && name.size() == 1 && (name[0] & ~0x20) == row.Name[0])
      return row.Key;
  }
  return std::nullopt;
}

void ZubalDoRobotKey(TMiestnost& room, TRobotKey key) {
  TZubal& robot = *room.Vozad;
  switch (key) {
    case TRobotKey::Left:
      robot.Vlavo();
      break;
    case TRobotKey::Step:
      robot.Krok(1);
      break;
    case TRobotKey::Right:
      robot.Vpravo();
      break;
    // Two left turns face backwards, one step moves, and two more restore the facing: a robot
    // facing north ends one square south, still facing north.
    case TRobotKey::Back:
      robot.Vlavo();
      robot.Vlavo();
      robot.Krok(1);
      robot.Vlavo();
      robot.Vlavo();
      break;
    case TRobotKey::Put:
      robot.Poloz();
      break;
    case TRobotKey::Take:
      robot.Zober();
      break;
    case TRobotKey::Mark:
      robot.Oznac();
      break;
    case TRobotKey::Unmark:
      robot.Odznac();
      break;
    case TRobotKey::Clear:
      room.ClearRoom();
      break;
  }
}
