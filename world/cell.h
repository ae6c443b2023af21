#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Level slots of one square: levels 0 to 31.
inline constexpr int32_t LevelCount = 32;
// The highest room a new room may have; a robot or mark on a full stack stands at
// level SizeZ, which must still be a slot.
inline constexpr int32_t MaxRoomHeight = LevelCount - 1;

// Contents of one level.
inline constexpr uint8_t LayerNic = 0;     // empty
inline constexpr uint8_t LayerTehla = 1;   // brick
inline constexpr uint8_t LayerKvader = 2;  // solid block

// One floor square.
struct TCell {
  uint8_t StackHeight = 0;                  // topmost occupied level + 1; 0 for an empty square
  bool Marked = false;                      // one mark per square, lying on top of the stack
  std::array<uint8_t, LevelCount> Layer{};  // LayerNic, LayerTehla or LayerKvader
  std::array<bool, LevelCount> Changed{};   // level must be redrawn; cleared by Redraw

  bool operator==(const TCell&) const = default;
};

// The squares of a room, addressed as Grid[x][y] with 0 <= x < Width() and
// 0 <= y < Length(). Stored in one block, column after column, so that a room with
// no squares costs nothing whatever its other size.
class TIzba {
 public:
  TIzba() = default;
  // Zeroed squares; a negative size counts as 0.
  TIzba(int32_t width, int32_t length);

  int32_t Width() const noexcept { return width_; }
  int32_t Length() const noexcept { return length_; }
  bool Contains(int32_t x, int32_t y) const noexcept {
    return x >= 0 && x < width_ && y >= 0 && y < length_;
  }

  // Column x; unchecked, as for plain arrays.
  TCell* operator[](int32_t x) noexcept { return cells_.data() + Offset(x); }
  const TCell* operator[](int32_t x) const noexcept { return cells_.data() + Offset(x); }

  // Every square, column after column (x outer, y inner).
  std::vector<TCell>& Cells() noexcept { return cells_; }
  const std::vector<TCell>& Cells() const noexcept { return cells_; }

  // New sizes; squares in the overlap keep their contents, new ones are zeroed.
  void Resize(int32_t width, int32_t length);

 private:
  std::size_t Offset(int32_t x) const noexcept {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(length_);
  }

  int32_t width_ = 0;
  int32_t length_ = 0;
  std::vector<TCell> cells_;
};
