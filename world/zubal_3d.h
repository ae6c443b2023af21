#pragma once

#include <cstdint>

#include "world/cell.h"

// Directions, with the square in front: south (x, y + 1), west (x - 1, y),
// north (x, y - 1), east (x + 1, y). Left turn subtracts one, right turn adds one.
inline constexpr int8_t DirJuh = 0;
inline constexpr int8_t DirZapad = 1;
inline constexpr int8_t DirSever = 2;
inline constexpr int8_t DirVychod = 3;

// The robot. It works directly on its room's grid through a reference to the room's
// Grid field (so it sees the grid after the room re-allocates it) and flags every
// level it alters, leaves or enters in Changed; it never draws. Actions that cannot
// be carried out do nothing. No operation touches a square that does not exist: in a
// room without squares every action, turns included, does nothing and the sensors
// see walls. Its pictures belong to the room view.
class TZubal {
 public:
  TZubal(int32_t x, int32_t y, int8_t direction, int32_t width, int32_t length, int32_t height,
         TIzba& grid);
  TZubal(const TZubal&) = delete;
  TZubal& operator=(const TZubal&) = delete;

  // Replaces the sizes; does not move the robot.
  void SetRoomSize(int32_t width, int32_t length, int32_t height);

  void Krok(int32_t count);  // count single steps; below 1 does nothing
  void Vlavo();
  void Vpravo();
  void Poloz();  // brick on top of the square in front
  void Zober();  // top brick of the square in front
  void Oznac();  // mark the robot's own square
  void Odznac();

  bool JeStena() const;  // the square in front lies outside the room
  bool JeVolno() const;
  bool JeTehla(int32_t count) const;  // 0: top of the square in front is a brick; else brick count
  bool JeZnacka() const;
  bool JeSever() const { return Direction == DirSever; }
  bool JeVychod() const { return Direction == DirVychod; }
  bool JeJuh() const { return Direction == DirJuh; }
  bool JeZapad() const { return Direction == DirZapad; }

  int32_t SizeX;
  int32_t SizeY;
  int32_t SizeZ;
  TIzba& Grid;
  int32_t X;
  int32_t Y;
  int8_t Direction;

 private:
  bool InRoom(int32_t x, int32_t y) const;
  TCell* CellAt(int32_t x, int32_t y);
  const TCell* CellAt(int32_t x, int32_t y) const;
  void FrontOf(int32_t& x, int32_t& y) const;
  void FlagOwnLevel();
};
