#include "world/engine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// Levels a redraw looks at: 0 to SizeZ, as far as slots exist.
int32_t TopRedrawLevel(int32_t sizeZ) {
  return std::min(sizeZ, MaxRoomHeight);
}

void EmptySquare(TCell& cell) {
  cell.Layer.fill(LayerNic);
  cell.Changed.fill(true);
  cell.StackHeight = 0;
}

}  // namespace

TMiestnost::TMiestnost(int32_t width, int32_t length, int32_t height,
                       std::unique_ptr<TRoomView> view)
    : SizeX(std::max(width, 0)),
      SizeY(std::max(length, 0)),
      SizeZ(std::clamp(height, 0, MaxRoomHeight)) {
  AllocateGrid(SizeX, SizeY);
  Vozad = std::make_unique<TZubal>(0, 0, DirJuh, SizeX, SizeY, SizeZ, Grid);
  if (view) AttachView(std::move(view));
  Fast = false;
}

TMiestnost::~TMiestnost() = default;

void TMiestnost::AttachView(std::unique_ptr<TRoomView> view) {
  if (view) view->Create(*this);
  view_ = std::move(view);
}

void TMiestnost::AllocateGrid(int32_t width, int32_t length) {
  Grid.Resize(width, length);
  for (TCell& cell : Grid.Cells()) EmptySquare(cell);
}

void TMiestnost::ClearRoom() {
  for (TCell& cell : Grid.Cells()) {
    EmptySquare(cell);
    cell.Marked = false;
  }
  Redraw();
}

namespace {

// Redraw runs after every statement, so it skips unflagged squares eight levels at a
// time. Levels above the room stay flagged from AllocateGrid and must be masked off;
// mask and flags are both read from byte arrays, so no byte order is assumed.
class TChangedMask {
 public:
  explicit TChangedMask(int32_t top) {
    std::array<uint8_t, LevelCount> bytes{};
    for (int32_t z = 0; z <= top; ++z) bytes[z] = 0xFF;
    std::memcpy(words_, bytes.data(), sizeof words_);
  }
  bool AnyIn(const std::array<bool, LevelCount>& changed) const {
    uint64_t flags[Words];
    std::memcpy(flags, changed.data(), sizeof flags);
    uint64_t any = 0;
    for (int i = 0; i < Words; ++i) any |= flags[i] & words_[i];
    return any != 0;
  }

 private:
  static constexpr int Words = LevelCount / 8;
  uint64_t words_[Words];
};
static_assert(sizeof(std::array<bool, LevelCount>) == LevelCount);

}  // namespace

void TMiestnost::Redraw() {
  if (Fast && !ForceRedraw) return;
  const int32_t top = TopRedrawLevel(SizeZ);
  const TChangedMask mask(top);
  const int32_t length = std::min(SizeY, Grid.Length());
  // A room of length 0 may be very wide: no column is worth visiting.
  const int32_t width = length > 0 ? std::min(SizeX, Grid.Width()) : 0;
  for (int32_t x = 0; x < width; ++x) {
    TCell* column = Grid[x];
    for (int32_t y = 0; y < length; ++y) {
      auto& changed = column[y].Changed;
      if (!mask.AnyIn(changed)) continue;
      for (int32_t z = 0; z <= top; ++z) {
        if (!changed[z]) continue;
        changed[z] = false;
        if (view_) view_->AddChanged(x, y, z);
      }
    }
  }
  if (view_) view_->DrawChanged(*this);
}

void TMiestnost::BeginFast() {
  if (!Fast) {
    Fast = true;
    return;
  }
  // Let exactly one redraw through, even if the view throws.
  struct Restore {
    bool& flag;
    ~Restore() { flag = false; }
  } restore{ForceRedraw};
  ForceRedraw = true;
  Redraw();
}

void TMiestnost::EndFast() {
  Fast = false;
}
