#include "scene/room_scene.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "world/engine.h"

namespace {

// The sizes of the workbench's own pictures: brick 44 x 32, mark 44 x 20, robot 64 x 84.
const TPictureSizes OwnPictures{{{44, 32}, {44, 20}, {64, 84}, {64, 84}, {64, 84}, {64, 84}}};

TRoomScene SceneFor(TMiestnost& room, double zoom = 1) {
  TRoomScene scene;
  scene.SetZoom(zoom, OwnPictures);
  scene.Layout(room);
  return scene;
}

void Stack(TMiestnost& room, int x, int y, std::initializer_list<uint8_t> levels) {
  TCell& cell = room.Grid[x][y];
  int z = 0;
  for (uint8_t layer : levels) cell.Layer[z++] = layer;
  cell.StackHeight = static_cast<uint8_t>(z);
}

TEST(RoomSceneTest, LayoutOfTheStartUpRoom) {
  TMiestnost room(5, 10, 6);
  TRoomScene scene = SceneFor(room);
  // From the room's back corner: x from the robot on the front-left square (its
  // corner at -115.2 -> -115, +25 - 64 = -154) to the robot on the back-right square
  // (129.6 -> 130, +25 - 1 = 154); y from the robot on a stack of 7 at the back
  // (19.2 - 87.5 -> -68, - 84 = -152) to the floor's front edge (192). 8 spare each side.
  EXPECT_EQ(scene.Layout(room), (TSceneSize{8 + 154 + 1 + 154 + 8, 8 + 152 + 1 + 192 + 8}));
  EXPECT_EQ(scene.Projection.OriginX, 162);
  EXPECT_EQ(scene.Projection.OriginY, 160);
  EXPECT_EQ(scene.Projection.ToScreen(0, 0, 1), (TScreenPoint{162, 148}));  // 147.5, to even
}

TEST(RoomSceneTest, WalkGivesEveryPictureBackToFront) {
  TMiestnost room(2, 2, 3);
  Stack(room, 0, 1, {LayerTehla, LayerKvader, LayerTehla});  // a block draws nothing
  room.Grid[0][1].Marked = true;
  Stack(room, 1, 0, {LayerTehla});
  room.Grid[1][1].Marked = true;  // on the floor
  room.Vozad->X = 1;
  room.Vozad->Y = 0;
  room.Vozad->Direction = DirSever;
  TRoomScene scene = SceneFor(room);
  const TProjection& p = scene.Projection;
  auto at = [&](TScenePicture picture, TScreenPoint anchor, int height) {
    return TSceneItem{picture, anchor.X, anchor.Y - height};
  };
  const TScreenPoint corner = p.ToScreen(2, 1, 1);
  const std::vector<TSceneItem> expected = {
      at(TScenePicture::Brick, p.ToScreen(0, 2, 0), 32),
      at(TScenePicture::Brick, p.ToScreen(0, 2, 2), 32),
      at(TScenePicture::Mark, p.ToScreen(0, 2, 3), 20),
      at(TScenePicture::Brick, p.ToScreen(1, 1, 0), 32),
      {TScenePicture::Vozad2, corner.X - 64 + 25, corner.Y - 84},
      at(TScenePicture::Mark, p.ToScreen(1, 2, 0), 20),
  };
  std::vector<TSceneItem> items;
  scene.Walk(room, {-1, -1, 10000, 10000}, items);
  EXPECT_EQ(items, expected);
}

TEST(RoomSceneTest, BackgroundIsTheFloorGridThenTheTwoDashedWalls) {
  TMiestnost room(2, 1, 4);
  TRoomScene scene = SceneFor(room);
  const TProjection& p = scene.Projection;
  std::vector<TSceneLine> lines;
  scene.BackgroundLines(room, lines);
  // Floor: 2 rows of edges across, 3 along; back wall: 3 uprights and its top; left
  // wall: 2 uprights and its top.
  ASSERT_EQ(lines.size(), 2u + 3u + 4u + 3u);
  EXPECT_EQ(lines[0], (TSceneLine{p.ToScreen(0, 0, 0), p.ToScreen(2, 0, 0), false}));
  EXPECT_EQ(lines[4], (TSceneLine{p.ToScreen(2, 0, 0), p.ToScreen(2, 1, 0), false}));
  EXPECT_EQ(lines[8], (TSceneLine{p.ToScreen(2, 0, 4), p.ToScreen(0, 0, 4), true}));
  EXPECT_EQ(lines.back(), (TSceneLine{p.ToScreen(0, 1, 4), p.ToScreen(0, 0, 4), true}));
}

TEST(RoomSceneTest, RedrawBoxesUniteUntilTaken) {
  TMiestnost room(5, 10, 6);
  TRoomScene scene = SceneFor(room);
  // Exactly the level's pictures with a pixel to spare: the robot (64 x 84, its right
  // edge 25 pixels right of the front-right corner c) reaches farthest left, right and
  // up; the front edge line (a's row) is the bottom.
  const TScreenPoint a = scene.Projection.ToScreen(1, 2, 0), c = scene.Projection.ToScreen(2, 2, 0);
  const TScreenPoint d = scene.Projection.ToScreen(2, 3, 2);
  EXPECT_EQ(scene.RedrawBox(1, 1, 0),
            (TSceneRegion{c.X + 25 - 64 - 1, c.Y - 84 - 1, c.X + 25 + 1, a.Y + 1}));
  TChangedBox changed;
  EXPECT_TRUE(changed.Empty());
  changed.Add(scene.RedrawBox(1, 1, 0));
  changed.Add(scene.RedrawBox(1, 2, 2));
  EXPECT_EQ(changed.Take(), (TSceneRegion{d.X + 25 - 64 - 1, d.Y - 84 - 1, c.X + 25 + 1, a.Y + 1}));
  EXPECT_TRUE(changed.Empty());
}

// The walk visits only the squares near a small region; it must choose exactly what
// a plain visit of every square chooses, in the same order.
std::vector<TSceneItem> EverySquare(const TRoomScene& scene, const TMiestnost& room,
                                    TSceneRegion r) {
  auto meets = [&](int64_t left, int64_t right, int64_t top, int64_t bottom) {
    return ((r.X1 < left && left < r.X2) || (r.X1 < right && right < r.X2)) &&
           ((r.Y1 < top && top < r.Y2) || (r.Y1 < bottom && bottom < r.Y2));
  };
  const TPictureSize brick = scene.Pictures[0], mark = scene.Pictures[1];
  std::vector<TSceneItem> items;
  for (int x = 0; x < room.SizeX; ++x) {
    for (int y = 0; y < room.SizeY; ++y) {
      const TCell& cell = room.Grid[x][y];
      for (int z = 0; z <= std::min(room.SizeZ + 1, 31); ++z) {
        const TScreenPoint a = scene.Projection.ToScreen(x, y + 1, z);
        if (cell.Layer[z] == LayerTehla && meets(a.X, a.X + brick.Width, a.Y - brick.Height, a.Y))
          items.push_back({TScenePicture::Brick, a.X, a.Y - brick.Height});
        if (z != cell.StackHeight) continue;
        if (cell.Marked && meets(a.X, a.X + mark.Width, a.Y - mark.Height, a.Y))
          items.push_back({TScenePicture::Mark, a.X, a.Y - mark.Height});
        if (room.Vozad->X == x && room.Vozad->Y == y) {
          const TScreenPoint c = scene.Projection.ToScreen(x + 1, y + 1, z);
          const TSceneItem robot{VozadPicture(room.Vozad->Direction), c.X - 64 + 25, c.Y - 84};
          if (robot.X < r.X2 && r.X1 < robot.X + 64 && robot.Y < r.Y2 && r.Y1 < robot.Y + 84)
            items.push_back(robot);
        }
      }
    }
  }
  return items;
}

TEST(RoomSceneTest, WalkOfARegionIsThePlainVisitOfEverySquare) {
  TMiestnost room(14, 11, 7);
  std::mt19937 random(20240611);
  for (TCell& cell : room.Grid.Cells()) {
    const int height = static_cast<int>(random() % 8);
    for (int z = 0; z < height; ++z) {
      const auto r = random() % 10;
      cell.Layer[z] = r < 7 ? LayerTehla : r < 8 ? LayerKvader : LayerNic;
    }
    cell.StackHeight = static_cast<uint8_t>(height);
    cell.Marked = random() % 3 == 0;
  }
  TRoomScene scene = SceneFor(room);
  const TSceneSize size = scene.Layout(room);
  std::vector<TSceneItem> items;
  for (int i = 0; i < 2000; ++i) {
    room.Vozad->X = static_cast<int32_t>(random() % 14);
    room.Vozad->Y = static_cast<int32_t>(random() % 11);
    room.Vozad->Direction = static_cast<int8_t>(random() % 4);
    const int w = static_cast<int>(random() % 200) + 1, h = static_cast<int>(random() % 200) + 1;
    const int x1 = static_cast<int>(random() % (size.Width + 100)) - 50;
    const int y1 = static_cast<int>(random() % (size.Height + 100)) - 50;
    const TSceneRegion region{x1, y1, x1 + w, y1 + h};
    scene.Walk(room, region, items);
    ASSERT_EQ(items, EverySquare(scene, room, region))
        << "region " << x1 << ", " << y1 << ", " << w << " x " << h;
  }
}

}  // namespace

namespace {

struct THitCase {
  const char* what;
  double x, y, z;  // a room point; the pixel it projects to is tested
  bool found;
  TSquare square;
};

// Start-up room with a stack of 4 on (1, 5) and of 2 on (3, 2).
TEST(RoomSceneTest, SquareAtPicksTheTopUnderThePixelWithStacksInFront) {
  for (const double zoom : {1.0, 2.5}) {
    TMiestnost room(5, 10, 6);
    Stack(room, 1, 5, {LayerTehla, LayerTehla, LayerTehla, LayerTehla});
    Stack(room, 3, 2, {LayerTehla, LayerKvader});
    TRoomScene scene = SceneFor(room, zoom);
    const THitCase cases[] = {
        {"middle of an empty floor square", 2.5, 7.5, 0, true, {2, 7}},
        {"near a square's back-left corner", 0.05, 0.05, 0, true, {0, 0}},
        {"front-right floor corner, inside", 4.95, 9.95, 0, true, {4, 9}},
        {"top of the stack of 4", 1.5, 5.5, 4, true, {1, 5}},
        {"top of the stack of 2 (brick on a block)", 3.5, 2.5, 2, true, {3, 2}},
        {"front of the stack of 4, half way up", 1.5, 6, 2, true, {1, 5}},
        {"floor behind the stack of 4, hidden by it", 1.5, 4.5, 0, true, {1, 5}},
        {"floor behind the stack of 2's top, hidden", 3.5, 1.9, 0, true, {3, 2}},
        {"floor right of the stack, not hidden", 2.5, 5.5, 0, true, {2, 5}},
        {"above the stack of 4", 1.5, 5.5, 5, false, {}},
        {"left of the room", -0.5, 3, 0, false, {}},
        {"in front of the room", 2, 10.5, 0, false, {}},
    };
    for (const THitCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", zoom " << zoom);
      const TScreenPoint pixel = scene.Projection.ToScreen(c.x, c.y, c.z);
      TSquare square{-1, -1};
      EXPECT_EQ(scene.SquareAt(room, pixel.X, pixel.Y, square), c.found);
      if (c.found) {
        EXPECT_EQ(square, c.square);
      }
    }
  }
}

// The robot stands in front of the squares its head and body hide: its opaque pixels are
// the robot, its clear ones and everything else the squares under them.
TEST(RoomSceneTest, HitAtTriesTheRobotsOwnPixelsFirst) {
  TMiestnost room(5, 10, 6);
  room.Vozad->X = 2;
  room.Vozad->Y = 5;
  TRoomScene scene = SceneFor(room);
  TSceneItem item;
  ASSERT_TRUE(scene.VozadItem(room, item));
  // Opaque but for a clear column at the picture's left edge.
  const TPictureOpaque opaque = [](TScenePicture picture, int32_t x, int32_t) {
    return picture == VozadPicture(DirJuh) && x > 0;
  };
  const TScreenPoint head{item.X + 32, item.Y + 2};
  TSquare behind;
  ASSERT_TRUE(scene.SquareAt(room, head.X, head.Y, behind));
  ASSERT_NE(behind, (TSquare{2, 5}));
  TSquare beside;
  ASSERT_TRUE(scene.SquareAt(room, item.X, item.Y + 60, beside));
  const struct {
    const char* what;
    TScreenPoint pixel;
    TSceneHit hit;
  } cases[] = {
      {"head, over a square behind", head, {TSceneHitKind::Vozad, {2, 5}}},
      {"feet", {item.X + 32, item.Y + 83}, {TSceneHitKind::Vozad, {2, 5}}},
      {"a clear pixel of the picture", {item.X, item.Y + 60}, {TSceneHitKind::Square, beside}},
      {"the floor beside", scene.Projection.ToScreen(4.5, 8.5, 0), {TSceneHitKind::Square, {4, 8}}},
      {"outside the room", {1, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(scene.HitAt(room, c.pixel.X, c.pixel.Y, opaque), c.hit);
  }
  // Without pictures (none could be read) only the squares count.
  EXPECT_EQ(scene.HitAt(room, head.X, head.Y, nullptr), (TSceneHit{TSceneHitKind::Square, behind}));
}

// The same on rooms one square wide or long, and on the smallest room: stacks in front
// hide what lies behind them along the only row or column there is.
TEST(RoomSceneTest, SquareAtOnNarrowAndTinyRooms) {
  struct TRoomCase {
    const char* name;
    int32_t sizeX, sizeY, sizeZ;
    TSquare stack;
    int height;
    std::vector<THitCase> cases;
  };
  const TRoomCase rooms[] = {
      {"1 x 1 x 1",
       1,
       1,
       1,
       {0, 0},
       0,
       {{"the only square", 0.5, 0.5, 0, true, {0, 0}},
        {"right of it", 1.5, 0.5, 0, false, {}},
        {"above it", 0.5, 0.5, 1.5, false, {}}}},
      {"20 x 1 x 5, a stack of 5 on (10, 0)",
       20,
       1,
       5,
       {10, 0},
       5,
       {{"top of the stack", 10.5, 0.5, 5, true, {10, 0}},
        {"front of the stack", 10.5, 1, 2, true, {10, 0}},
        {"floor right of it", 11.5, 0.5, 0, true, {11, 0}},
        {"last square", 19.9, 0.5, 0, true, {19, 0}}}},
      {"1 x 20 x 5, a stack of 3 on (0, 10)",
       1,
       20,
       5,
       {0, 10},
       3,
       {{"floor just behind the stack, hidden", 0.5, 9.6, 0, true, {0, 10}},
        {"floor far behind it", 0.5, 2.5, 0, true, {0, 2}},
        {"floor in front of it", 0.5, 12.5, 0, true, {0, 12}},
        {"top of the stack", 0.5, 10.5, 3, true, {0, 10}}}},
  };
  for (const TRoomCase& r : rooms) {
    TMiestnost room(r.sizeX, r.sizeY, r.sizeZ);
    TCell& cell = room.Grid[r.stack.X][r.stack.Y];
    for (int z = 0; z < r.height; ++z) cell.Layer[z] = LayerTehla;
    cell.StackHeight = static_cast<uint8_t>(r.height);
    const TRoomScene scene = SceneFor(room);
    for (const THitCase& c : r.cases) {
      SCOPED_TRACE(testing::Message() << r.name << ": " << c.what);
      const TScreenPoint pixel = scene.Projection.ToScreen(c.x, c.y, c.z);
      TSquare square{-1, -1};
      EXPECT_EQ(scene.SquareAt(room, pixel.X, pixel.Y, square), c.found);
      if (c.found) {
        EXPECT_EQ(square, c.square);
      }
    }
  }
}

// With a robot smaller than a brick the box still holds a brick with a pixel to spare
// each way, so the walk (which needs an edge strictly inside) draws it again.
TEST(RoomSceneTest, RedrawBoxIsWiderAndTallerThanABrick) {
  TMiestnost room(3, 3, 2);
  TRoomScene scene;
  scene.SetZoom(1, {{{44, 32}, {44, 20}, {4, 3}, {4, 3}, {4, 3}, {4, 3}}});
  scene.Layout(room);
  const TSceneRegion box = scene.RedrawBox(1, 1, 1);
  const TScreenPoint a = scene.Projection.ToScreen(1, 2, 1);
  EXPECT_LT(box.X1, a.X);
  EXPECT_GT(box.X2, a.X + 44);
  EXPECT_LT(box.Y1, a.Y - 32);
  EXPECT_GT(box.Y2, a.Y);
}

TEST(RoomSceneTest, ZoomScalesTheProjectionThePicturesAndTheReach) {
  TMiestnost room(5, 10, 6);
  const TRoomScene natural = SceneFor(room), tripled = SceneFor(room, 3);
  EXPECT_EQ(tripled.Projection.AxisX.X, 3 * natural.Projection.AxisX.X);
  EXPECT_EQ(tripled.Projection.AxisZ.Y, 3 * natural.Projection.AxisZ.Y);
  EXPECT_EQ(tripled.Pictures[2].Width, 192);
  EXPECT_EQ(tripled.LineWidth(), 3);
  EXPECT_EQ(TRoomScene::ScaledSize({44, 20}, 0.25), (TPictureSize{11, 5}));
  EXPECT_EQ(TRoomScene::ScaledSize({1, 1}, 0.25), (TPictureSize{1, 1}));
  const TScreenPoint a = tripled.Projection.ToScreen(1, 2, 0);
  const TScreenPoint c = tripled.Projection.ToScreen(2, 2, 0);
  EXPECT_EQ(tripled.RedrawBox(1, 1, 0),
            (TSceneRegion{c.X + 75 - 192 - 1, c.Y - 252 - 1, c.X + 75 + 1, a.Y + 3}));
  TRoomScene clamped;
  clamped.SetZoom(0.01, OwnPictures);
  EXPECT_EQ(clamped.Zoom(), MinZoom);
}

}  // namespace
