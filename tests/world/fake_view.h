#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/world/world_test_util.h"
#include "world/room_view.h"

// Records what the room asks of its view, with what the room looked like then.
struct TViewLog {
  std::vector<std::string> Calls;  // "Create 5x10x6", "Reload 2x1x2", "Draw 3"...
  std::vector<Level> Reported;     // AddChanged since the last DrawChanged
  bool FlagsSetAtReload = false;
};

class TFakeView : public TRoomView {
 public:
  explicit TFakeView(TViewLog& log, bool failCreate = false, int32_t widestShown = 1000)
      : log_(log), fail_(failCreate), widest_(widestShown) {}

  void Create(TMiestnost& room) override {
    // The room must be complete when its view is made.
    log_.Calls.push_back("Create " + Sizes(room) + (room.Vozad ? " robot" : " no robot"));
    if (fail_) throw TFileError("Cannot open file imgs/tehla.bmp");
  }
  void Reload(TMiestnost& room) override {
    log_.Calls.push_back("Reload " + Sizes(room));
    log_.FlagsSetAtReload = !room.Grid.Cells().empty() && room.Grid.Cells()[0].Changed[0];
    if (room.SizeX > widest_) throw TFileError("too large to draw");
  }
  void AddChanged(int32_t x, int32_t y, int32_t z) override { log_.Reported.emplace_back(x, y, z); }
  void DrawChanged(TMiestnost&) override {
    log_.Calls.push_back("Draw " + std::to_string(log_.Reported.size()));
    log_.Reported.clear();
  }

 private:
  static std::string Sizes(const TMiestnost& room) {
    return std::to_string(room.SizeX) + "x" + std::to_string(room.SizeY) + "x" +
           std::to_string(room.SizeZ);
  }
  TViewLog& log_;
  bool fail_;
  int32_t widest_;
};
