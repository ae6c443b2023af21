#include "scene/room_scene.h"

#include <gtest/gtest.h>

#include <random>

#include "world/engine.h"

namespace {

// The sizes of the workbench's own pictures: brick 44 x 32, mark 44 x 20, robot 64 x 84.
TRoomScene SceneFor(TMiestnost& room) {
  TRoomScene scene;
  scene.Pictures = {{{44, 32}, {44, 20}, {64, 84}, {64, 84}, {64, 84}, {64, 84}}};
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
  EXPECT_EQ(scene.Layout(room), (TSceneSize{289, 368}));
  EXPECT_EQ(scene.Projection.OriginX, 144);
  EXPECT_EQ(scene.Projection.OriginY, 175);
  EXPECT_EQ(scene.Projection.ToScreen(0, 10, 0), (TScreenPoint{0, 367}));
  EXPECT_EQ(scene.Projection.ToScreen(0, 0, 1), (TScreenPoint{144, 162}));  // 162.5, to even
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
  const TScreenPoint a = scene.Projection.ToScreen(1, 2, 0), b = scene.Projection.ToScreen(1, 3, 2);
  EXPECT_EQ(scene.RedrawBox(1, 1, 0), (TSceneRegion{a.X - 15, a.Y - 85, a.X + 76, a.Y}));
  TChangedBox changed;
  EXPECT_TRUE(changed.Empty());
  changed.Add(scene.RedrawBox(1, 1, 0));
  changed.Add(scene.RedrawBox(1, 2, 2));
  EXPECT_EQ(changed.Take(), (TSceneRegion{b.X - 15, b.Y - 85, a.X + 76, a.Y}));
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
