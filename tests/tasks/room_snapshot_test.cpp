// Putting a snapshot into a shown room by its differences: the room ends as the snapshot,
// and the view is asked to redraw exactly what may look different.
#include "tasks/room_snapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "world/engine.h"

namespace {

struct Recorded {
  int Reloads = 0;
  std::set<std::pair<int, int>> Squares;  // reported by Redraw since the last Clear
};

class RecordingView : public TRoomView {
 public:
  explicit RecordingView(Recorded& r) : r_(r) {}
  void Create(TMiestnost&) override {}
  void Reload(TMiestnost&) override { ++r_.Reloads; }
  void AddChanged(int32_t x, int32_t y, int32_t) override { r_.Squares.emplace(x, y); }
  void DrawChanged(TMiestnost&) override {}

 private:
  Recorded& r_;
};

std::unique_ptr<TMiestnost> ShownRoom(Recorded& r, int w, int l, int h) {
  auto room = std::make_unique<TMiestnost>(w, l, h, std::make_unique<RecordingView>(r));
  room->Redraw();
  r.Squares.clear();
  return room;
}

void ExpectSameRoom(const TMiestnost& room, const TRoomSnapshot& s) {
  EXPECT_EQ(std::tie(room.SizeX, room.SizeY, room.SizeZ), std::tie(s.SizeX, s.SizeY, s.SizeZ));
  ASSERT_EQ(room.Grid.Cells().size(), s.Grid.Cells().size());
  for (std::size_t i = 0; i < s.Grid.Cells().size(); ++i) {
    EXPECT_TRUE(ZubalSameSquare(room.Grid.Cells()[i], s.Grid.Cells()[i])) << "square " << i;
  }
  EXPECT_EQ(std::tie(room.Vozad->X, room.Vozad->Y, room.Vozad->Direction),
            std::tie(s.X, s.Y, s.Direction));
}

TEST(RoomSnapshotChanges, RedrawsTheDifferingSquaresAndTheRobotsOnly) {
  Recorded r;
  auto room = ShownRoom(r, 6, 5, 4);
  room->Vozad->X = 1;
  room->Vozad->Y = 1;
  room->Grid[2][3].StackHeight = 2;  // bricks the snapshot lacks
  room->Grid[2][3].Layer[0] = room->Grid[2][3].Layer[1] = 1;
  room->Grid[4][0].Marked = true;
  room->Grid[5][4].Layer[0] = 2;  // the same in both
  room->Grid[5][4].StackHeight = 1;
  room->Redraw();
  r.Squares.clear();

  TRoomSnapshot s = TRoomSnapshot::Of(*room);
  s.Grid[2][3] = TCell{};
  s.Grid[4][0].Marked = false;
  s.Grid[0][4].Marked = true;  // a mark the room lacks
  s.Grid[3][3].Layer[0] = 2;   // a block on a square of another height
  s.Grid[3][3].StackHeight = 1;
  s.X = 4;
  s.Y = 2;
  s.Direction = 3;
  room->Fast = true;  // as left by RYCHLO: going back shows the squares all the same

  s.ApplyChangesTo(*room);
  ExpectSameRoom(*room, s);
  EXPECT_FALSE(room->Fast);
  EXPECT_EQ(r.Reloads, 0);
  EXPECT_EQ(r.Squares,
            (std::set<std::pair<int, int>>{{2, 3}, {4, 0}, {0, 4}, {3, 3}, {1, 1}, {4, 2}}));
}

TEST(RoomSnapshotChanges, OtherSizesLoadTheWholeRoom) {
  Recorded r;
  auto room = ShownRoom(r, 3, 3, 3);
  TMiestnost other(4, 2, 5);
  other.Grid[3][1].Marked = true;
  other.Vozad->X = 3;
  const TRoomSnapshot s = TRoomSnapshot::Of(other);

  s.ApplyChangesTo(*room);
  ExpectSameRoom(*room, s);
  EXPECT_EQ(r.Reloads, 1);
  EXPECT_EQ(r.Squares.size(), 8u);  // every square of the new room redrawn
}

}  // namespace
