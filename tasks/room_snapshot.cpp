/*
 * Moves a room's sizes, squares and robot pose into a snapshot and back. Of and Load build
 * snapshots. MakeRoom builds a new room from one, and ApplyTo overwrites a room and redraws all of
 * it. ApplyChangesTo copies only the squares that differ, using ZubalSameSquare, and flags those
 * and the robot's squares for redrawing.
 */
#include "tasks/room_snapshot.h"

#include <cstddef>
#include <cstring>

#include "world/engine.h"

// The height, the mark and the levels lie together at the start of a square; what is yet to
// be drawn follows them.
static_assert(offsetof(TCell, Marked) == offsetof(TCell, StackHeight) + 1 &&
              offsetof(TCell, Layer) == offsetof(TCell, Marked) + 1 &&
              offsetof(TCell, Changed) == offsetof(TCell, Layer) + LevelCount);

bool ZubalSameSquare(const TCell& a, const TCell& b) {
  // Compares every byte before Changed, which the static_assert keeps as height, mark and levels
  // with no gap. Pending draw flags therefore never make squares differ.
  return std::memcmp(&a, &b, offsetof(TCell, Changed)) == 0;
}

TRoomSnapshot TRoomSnapshot::Of(const TMiestnost& room) {
  TRoomSnapshot s;
  s.SizeX = room.SizeX;
  s.SizeY = room.SizeY;
  s.SizeZ = room.SizeZ;
  s.Grid = room.Grid;
  s.X = room.Vozad->X;
  s.Y = room.Vozad->Y;
  s.Direction = room.Vozad->Direction;
  return s;
}

TRoomSnapshot TRoomSnapshot::Load(const std::filesystem::path& fileName) {
  // A minimal room that LoadFromFile fills. Its exceptions pass to the caller.
  TMiestnost room(1, 1, 1);
  room.LoadFromFile(fileName);
  return Of(room);
}

std::unique_ptr<TMiestnost> TRoomSnapshot::MakeRoom() const {
  auto room = std::make_unique<TMiestnost>(SizeX, SizeY, SizeZ);
  room->SizeZ = SizeZ;  // as a room file may state it
  // The robot's own copy of the room size is set along with the room's.
  room->Vozad->SetRoomSize(SizeX, SizeY, SizeZ);
  room->Grid = Grid;
  room->Vozad->X = X;
  room->Vozad->Y = Y;
  room->Vozad->Direction = Direction;
  return room;
}

void TRoomSnapshot::ApplyTo(TMiestnost& room) const {
  room.SizeX = SizeX;
  room.SizeY = SizeY;
  room.SizeZ = SizeZ;
  room.Grid = Grid;
  // Every level of every square is flagged, so a view redraws all of them.
  for (TCell& cell : room.Grid.Cells()) cell.Changed.fill(true);
  room.Vozad->SetRoomSize(SizeX, SizeY, SizeZ);
  room.Vozad->X = X;
  room.Vozad->Y = Y;
  room.Vozad->Direction = Direction;
  room.Fast = false;
  // A headless room has nothing to reload or redraw.
  if (room.View() != nullptr) {
    room.View()->Reload(room);
    room.Redraw();
  }
}

void TRoomSnapshot::ApplyChangesTo(TMiestnost& room) const {
  std::vector<TCell>& cells = room.Grid.Cells();
  const std::vector<TCell>& wanted = Grid.Cells();
  // Any difference in sizes or cell count means indices would not pair cells, so the whole
  // snapshot is applied instead.
  if (room.SizeX != SizeX || room.SizeY != SizeY || room.SizeZ != SizeZ ||
      room.Grid.Width() != Grid.Width() || room.Grid.Length() != Grid.Length() ||
      cells.size() != wanted.size()) {
    ApplyTo(room);
    return;
  }
  const auto flagRobotSquare = [&room] {
    if (room.Grid.Contains(room.Vozad->X, room.Vozad->Y))
      room.Grid[room.Vozad->X][room.Vozad->Y].Changed.fill(true);
  };
  // Flagged before the move, this marks the robot's old square. The call after the move marks its
  // new square. Both get redrawn even when their contents are equal. Contains skips a pose outside
  // the grid.
  flagRobotSquare();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Equal squares keep their flags untouched. The flags of differing squares are all set after
    // copying.
    if (ZubalSameSquare(cells[i], wanted[i])) continue;
    cells[i].StackHeight = wanted[i].StackHeight;
    cells[i].Marked = wanted[i].Marked;
    cells[i].Layer = wanted[i].Layer;
    cells[i].Changed.fill(true);
  }
  room.Vozad->X = X;
  room.Vozad->Y = Y;
  room.Vozad->Direction = Direction;
  flagRobotSquare();
  room.Fast = false;
  room.Redraw();
}
