// A room's contents without the room: sizes, squares and the robot's pose. Task files load
// each start and goal room once into a snapshot; every check then runs on a fresh room made
// from it, so no run can change what the next one starts from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "world/cell.h"

class TMiestnost;

struct TRoomSnapshot {
  std::int32_t SizeX = 0;
  std::int32_t SizeY = 0;
  std::int32_t SizeZ = 0;
  TIzba Grid;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int8_t Direction = 0;

  static TRoomSnapshot Of(const TMiestnost& room);
  // Reads a room file; throws TFileError as TMiestnost::LoadFromFile does. The robot faces
  // south (room files do not store the direction).
  static TRoomSnapshot Load(const std::filesystem::path& fileName);

  // A headless room (no view) holding this snapshot; every level flagged changed.
  std::unique_ptr<TMiestnost> MakeRoom() const;
  // Puts this snapshot into an existing room (and its view, if any) and redraws it all.
  void ApplyTo(TMiestnost& room) const;
  // The same, but a room of these sizes keeps its view's layout and redraws only the squares
  // whose contents differ and the robot's old and new squares: going back in a large room
  // changes a few squares, and redrawing all of them would cost more than the going back.
  void ApplyChangesTo(TMiestnost& room) const;
};

// The same bricks, blocks, height and mark (what is yet to be drawn aside).
bool ZubalSameSquare(const TCell& a, const TCell& b);
