/*
 * Compares RenderRoomImage's whole-room renders with the window's image. It checks that no picture
 * touches the image's border for rooms of several shapes and zooms. It checks that incremental
 * redraws after steps match a fresh render pixel for pixel, and that an integer zoom scales the
 * robot's picture by pixel replication. It also checks that SetZoom lays out anew, reports the
 * whole image and clamps to MaxZoom. These tests use the resource pictures beside the test
 * executable, not the solid test pictures.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/view/view_fixture.h"

namespace {

struct TClipCase {
  const char* name;
  int32_t sizeX, sizeY, sizeZ;
  double zoom;
};

// gtest takes this as each instance's name suffix, which must be letters, digits and underscores
// only, hence "Zoom1_5".
std::string ClipCaseName(const testing::TestParamInfo<TClipCase>& info) {
  return info.param.name;
}

class NothingClippedTest : public testing::TestWithParam<TClipCase> {};

// Full stacks with marks on the four corner squares, the robot on each of them facing
// each way: no picture pixel may reach the image's border.
TEST_P(NothingClippedTest, NoPicturePixelOnTheBorder) {
  const TClipCase& c = GetParam();
  TMiestnost room(c.sizeX, c.sizeY, c.sizeZ);
  for (const int32_t x : {0, c.sizeX - 1}) {
    for (const int32_t y : {0, c.sizeY - 1}) {
      TCell& cell = room.Grid[x][y];
      // Full stacks on the four corner squares, with marks on top, put the tallest pictures at the
      // room's extremes.
      for (int z = 0; z < c.sizeZ; ++z) cell.Layer[z] = LayerTehla;
      cell.StackHeight = static_cast<uint8_t>(c.sizeZ);
      cell.Marked = true;
    }
  }
  for (const int32_t x : {0, c.sizeX - 1}) {
    for (const int32_t y : {0, c.sizeY - 1}) {
      for (int8_t direction = 0; direction < 4; ++direction) {
        room.Vozad->X = x;
        room.Vozad->Y = y;
        room.Vozad->Direction = direction;
        // Each render lays out the room afresh; a white border shows that the margins hold every
        // picture.
        const QImage image = RenderRoomImage(room, ExecutableDir(), c.zoom);
        ASSERT_FALSE(image.isNull());
        int onBorder = 0;
        for (int i = 0; i < image.width(); ++i) {
          onBorder += image.pixel(i, 0) != WhitePixel;
          onBorder += image.pixel(i, image.height() - 1) != WhitePixel;
        }
        for (int j = 0; j < image.height(); ++j) {
          onBorder += image.pixel(0, j) != WhitePixel;
          onBorder += image.pixel(image.width() - 1, j) != WhitePixel;
        }
        EXPECT_EQ(onBorder, 0) << "robot on " << x << ", " << y << " facing " << int(direction);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, NothingClippedTest,
                         testing::Values(TClipCase{"Room1x1x1", 1, 1, 1, 1},
                                         TClipCase{"Room1x20x5", 1, 20, 5, 1},
                                         TClipCase{"Room20x1x5", 20, 1, 5, 1},
                                         TClipCase{"TallStack3x3x25", 3, 3, 25, 1},
                                         TClipCase{"Room1x1x1Zoom3", 1, 1, 1, 3},
                                         TClipCase{"Room1x20x5Zoom2", 1, 20, 5, 2},
                                         TClipCase{"TallStack3x3x25Zoom1_5", 3, 3, 25, 1.5}),
                         ClipCaseName);

// The window draws through Redraw (the boxes around the changed levels, starting from a
// white image); a full render must give the very same picture, also after steps.
TEST(WholePictureTest, WindowAndRenderDrawTheSamePicture) {
  for (const double zoom : {1.0, 3.0}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    TViewedRoom window(6, 5, 4, ExecutableDir(), zoom);
    std::mt19937 random(19);
    for (TCell& cell : window.Room->Grid.Cells()) {
      const int height = static_cast<int>(random() % 5);
      for (int z = 0; z < height; ++z) cell.Layer[z] = LayerTehla;
      cell.StackHeight = static_cast<uint8_t>(height);
      cell.Marked = random() % 3 == 0;
    }
    TMiestnost& room = *window.Room;
    // The first Redraw draws everything flagged since construction; each later one repaints only
    // the boxes around levels changed by the step.
    room.Redraw();
    for (int step = 0; step < 12; ++step) {
      // Turning on every third step bends the robot's path.
      if (step % 3 == 0) room.Vozad->Vlavo();
      room.Vozad->Krok(1);
      room.Vozad->Poloz();
      room.Redraw();
    }
    // A copy, so the comparison uses what the window showed before RenderRoomImage draws the same
    // room.
    const QImage shown = window.View->Image().copy();
    const QImage rendered = RenderRoomImage(room, ExecutableDir(), zoom);
    ASSERT_EQ(shown.size(), rendered.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x)
        differing += shown.pixel(x, y) != rendered.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(WholePictureTest, ZoomDrawsWholeMultiplesPixelForPixel) {
  TViewedRoom natural(2, 2, 2, ExecutableDir());
  TViewedRoom doubled(2, 2, 2, ExecutableDir(), 2);
  natural.Room->Redraw();
  doubled.Room->Redraw();
  TSceneItem a, b;
  // VozadItem gives the top-left of the robot's picture in each view.
  ASSERT_TRUE(natural.View->Scene.VozadItem(*natural.Room, a));
  ASSERT_TRUE(doubled.View->Scene.VozadItem(*doubled.Room, b));
  // Every pixel of the robot's own picture, twice each way.
  int compared = 0;
  for (int j = 0; j < 84; ++j) {
    for (int i = 0; i < 64; ++i) {
      // Pixels where VozadAt is false are skipped, so only the robot's own pixels are compared.
      if (!natural.View->VozadAt(a.X + i, a.Y + j)) continue;
      ++compared;
      const QRgb pixel = natural.Pixel(a.X + i, a.Y + j);
      for (const int ox : {0, 1}) {
        for (const int oy : {0, 1}) {
          // At zoom 2, each natural pixel must become a 2 x 2 block at twice its offset.
          ASSERT_EQ(doubled.Pixel(b.X + 2 * i + ox, b.Y + 2 * j + oy), pixel) << i << ", " << j;
        }
      }
    }
  }
  // Guards against a vacuous pass in which no pixel was compared.
  EXPECT_GT(compared, 1000);
}

TEST(WholePictureTest, SetZoomRedrawsAtTheNewScaleAndFindsTheRobot) {
  TViewedRoom room(3, 3, 2, ExecutableDir());
  room.Room->Redraw();
  const QSize natural = room.View->Image().size();
  room.Reported.clear();
  room.View->SetZoom(3);
  EXPECT_EQ(room.View->Zoom(), 3);
  // Allows up to 3 pixels either way from exactly three times the natural size.
  EXPECT_NEAR(room.View->Image().width(), 3 * natural.width(), 3);
  EXPECT_NEAR(room.View->Image().height(), 3 * natural.height(), 3);
  ASSERT_FALSE(room.Reported.empty());
  EXPECT_EQ(room.Reported.back(), room.View->Image().rect());
  // The robot stands on (0, 0): a pixel of its body, and the transparent corner of its
  // picture, which shows the room beneath.
  const TScreenPoint corner = room.View->ToScreen(1, 1, 0);
  EXPECT_TRUE(room.View->VozadAt(corner.X - 3 * 10, corner.Y - 3 * 20));
  // At zoom 3 the 64 x 84 picture's left edge is 3 * 25 - 3 * 64 from the corner; its top-left
  // pixel is transparent.
  EXPECT_FALSE(room.View->VozadAt(corner.X + 3 * 25 - 3 * 64, corner.Y - 3 * 84));
  EXPECT_FALSE(room.View->VozadAt(corner.X + 200, corner.Y));

  // Zoom is limited to MaxZoom.
  room.View->SetZoom(100);  // clamped
  EXPECT_EQ(room.View->Zoom(), MaxZoom);
}

}  // namespace
