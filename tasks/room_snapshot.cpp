#include "tasks/room_snapshot.h"

#include "world/engine.h"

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
  TMiestnost room(1, 1, 1);
  room.LoadFromFile(fileName);
  return Of(room);
}

std::unique_ptr<TMiestnost> TRoomSnapshot::MakeRoom() const {
  auto room = std::make_unique<TMiestnost>(SizeX, SizeY, SizeZ);
  room->SizeZ = SizeZ;  // as a room file may state it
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
  for (TCell& cell : room.Grid.Cells()) cell.Changed.fill(true);
  room.Vozad->SetRoomSize(SizeX, SizeY, SizeZ);
  room.Vozad->X = X;
  room.Vozad->Y = Y;
  room.Vozad->Direction = Direction;
  room.Fast = false;
  if (room.View() != nullptr) {
    room.View()->Reload(room);
    room.Redraw();
  }
}
