#include "world/zubal_3d.h"

#include <algorithm>

TZubal::TZubal(int32_t x, int32_t y, int8_t direction, int32_t width, int32_t length,
               int32_t height, TIzba& grid)
    : SizeX(width), SizeY(length), SizeZ(height), Grid(grid), X(x), Y(y), Direction(direction) {}

void TZubal::SetRoomSize(int32_t width, int32_t length, int32_t height) {
  SizeX = width;
  SizeY = length;
  SizeZ = height;
}

bool TZubal::InRoom(int32_t x, int32_t y) const {
  return x >= 0 && x < SizeX && y >= 0 && y < SizeY;
}

// A square exists only if it is inside the room the robot knows and inside the grid
// it is given; checking both keeps a stale size from reaching outside the grid.
TCell* TZubal::CellAt(int32_t x, int32_t y) {
  return InRoom(x, y) && Grid.Contains(x, y) ? &Grid[x][y] : nullptr;
}

const TCell* TZubal::CellAt(int32_t x, int32_t y) const {
  return InRoom(x, y) && Grid.Contains(x, y) ? &Grid[x][y] : nullptr;
}

void TZubal::FrontOf(int32_t& x, int32_t& y) const {
  x = X;
  y = Y;
  switch (Direction) {
    case DirJuh:
      ++y;
      break;
    case DirZapad:
      --x;
      break;
    case DirSever:
      --y;
      break;
    case DirVychod:
      ++x;
      break;
  }
}

void TZubal::FlagOwnLevel() {
  if (TCell* cell = CellAt(X, Y)) cell->Changed[std::min<int32_t>(cell->StackHeight, 31)] = true;
}

void TZubal::Krok(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    FlagOwnLevel();
    int32_t fx, fy;
    FrontOf(fx, fy);
    const bool moves = CellAt(fx, fy) != nullptr;
    if (moves) {
      X = fx;
      Y = fy;
    }
    FlagOwnLevel();
    // Once against the wall every further step flags the same level again and
    // changes nothing, so a huge count need not be counted out.
    if (!moves) break;
  }
}

// Without a square to stand on the robot does nothing at all, turning included.
void TZubal::Vlavo() {
  if (!CellAt(X, Y)) return;
  Direction = static_cast<int8_t>((Direction + 3) % 4);
  FlagOwnLevel();
}

void TZubal::Vpravo() {
  if (!CellAt(X, Y)) return;
  Direction = static_cast<int8_t>((Direction + 1) % 4);
  FlagOwnLevel();
}

void TZubal::Poloz() {
  int32_t fx, fy;
  FrontOf(fx, fy);
  TCell* cell = CellAt(fx, fy);
  if (!cell) return;
  // Never past the last slot, whatever height the room claims.
  const int32_t h = cell->StackHeight;
  if (h >= SizeZ || h >= MaxRoomHeight) return;
  cell->Layer[h] = LayerTehla;
  cell->Changed[h] = true;
  cell->StackHeight = static_cast<uint8_t>(h + 1);
}

void TZubal::Zober() {
  int32_t fx, fy;
  FrontOf(fx, fy);
  TCell* cell = CellAt(fx, fy);
  if (!cell || cell->StackHeight == 0) return;
  if (cell->Layer[cell->StackHeight - 1] != LayerTehla) return;
  // Exactly one less, even onto an empty level below (a floating brick from a file).
  const int32_t h = cell->StackHeight - 1;
  cell->StackHeight = static_cast<uint8_t>(h);
  cell->Layer[h] = LayerNic;
  cell->Changed[h] = true;
}

void TZubal::Oznac() {
  if (TCell* cell = CellAt(X, Y)) cell->Marked = true;
  FlagOwnLevel();
}

void TZubal::Odznac() {
  if (TCell* cell = CellAt(X, Y)) cell->Marked = false;
  FlagOwnLevel();
}

bool TZubal::JeStena() const {
  int32_t fx, fy;
  FrontOf(fx, fy);
  return CellAt(fx, fy) == nullptr;
}

bool TZubal::JeVolno() const {
  return !JeStena();
}

bool TZubal::JeTehla(int32_t count) const {
  int32_t fx, fy;
  FrontOf(fx, fy);
  const TCell* cell = CellAt(fx, fy);
  if (!cell || cell->StackHeight == 0) return false;
  if (count == 0) return cell->Layer[cell->StackHeight - 1] == LayerTehla;
  if (count < 0) return false;
  const auto top = cell->Layer.begin() + std::min<int32_t>(cell->StackHeight, LevelCount);
  return std::count(cell->Layer.begin(), top, LayerTehla) == count;
}

bool TZubal::JeZnacka() const {
  const TCell* cell = CellAt(X, Y);
  return cell != nullptr && cell->Marked;
}
