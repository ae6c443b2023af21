// The robot's keys in the room view, one table for both editions: the page names keys as
// its key events do ("ArrowLeft", a letter), the workbench maps its own key codes onto the
// same rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class TMiestnost;

enum class TRobotKey : std::uint8_t { Left, Step, Right, Back, Put, Take, Mark, Unmark, Clear };

struct TRobotKeyRow {
  TRobotKey Key;
  std::string_view Name;  // as the page's key events name it: "ArrowLeft", ..., "P"
  bool Moves;             // turns or moves the robot: the position display follows
};

// Every key, in the order of the room's buttons.
std::span<const TRobotKeyRow> ZubalRobotKeys();

// The key of a name (letters in either case); none for any other name.
std::optional<TRobotKey> ZubalRobotKeyNamed(std::string_view name);

// What the key does, without redrawing: Back steps backwards keeping the facing, Clear
// empties the room (the robot stays).
void ZubalDoRobotKey(TMiestnost& room, TRobotKey key);
