#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"

namespace {

TEST(BackgroundTest, FloorIsSolidWallsAreDashDotAndLineEndsStayUnset) {
  TPictureDir pictures;
  pictures.PutSolidPictures();
  TViewedRoom room(5, 10, 6, pictures.AppDir());
  const QImage& bg = room.View->Background;
  TRoomRenderer& v = *room.View;

  // Floor: the back edge (y = 0) and a middle cross line are solid up to, not
  // including, their end pixels.
  const TScreenPoint backLeft = v.ToScreen(0, 0, 0), backRight = v.ToScreen(5, 0, 0);
  for (int x = backLeft.X; x < backRight.X; ++x) EXPECT_EQ(bg.pixel(x, backLeft.Y), BluePixel);
  const TScreenPoint rowStart = v.ToScreen(0, 4, 0), rowEnd = v.ToScreen(5, 4, 0);
  for (int x = rowStart.X; x < rowEnd.X; ++x) EXPECT_EQ(bg.pixel(x, rowStart.Y), BluePixel);
  // The front floor edge ends where the right floor edge ends too.
  const TScreenPoint frontRight = v.ToScreen(5, 10, 0);
  EXPECT_EQ(bg.pixel(frontRight.X - 1, frontRight.Y), BluePixel);
  EXPECT_EQ(bg.pixel(frontRight.X, frontRight.Y), WhitePixel);
  // The back wall's top corner ends three lines and starts none.
  const TScreenPoint top = v.ToScreen(0, 0, 6), topRight = v.ToScreen(5, 0, 6);
  EXPECT_EQ(bg.pixel(top.X, top.Y), WhitePixel);

  // The back wall's top edge: dashes with white gaps.
  int blue = 0, white = 0;
  for (int x = top.X + 1; x <= topRight.X; ++x) (bg.pixel(x, top.Y) == BluePixel ? blue : white)++;
  EXPECT_GT(blue, 30);
  EXPECT_GT(white, 30);
  EXPECT_EQ(bg.pixel(topRight.X, topRight.Y), BluePixel);  // a line's first pixel is set

  // The viewer's side has no walls: nothing above the front-right corner.
  EXPECT_EQ(bg.pixel(frontRight.X, frontRight.Y - 20), WhitePixel);
  // Nothing above the walls.
  for (int x = 0; x < bg.width(); ++x) EXPECT_EQ(bg.pixel(x, top.Y - 5), WhitePixel);
}

TEST(BackgroundTest, RoomOfHeightZeroShowsItsBackEdgesDashDotted) {
  TPictureDir pictures;
  pictures.PutSolidPictures();
  TViewedRoom room(5, 10, 0, pictures.AppDir());
  const QImage& bg = room.View->Background;
  const TScreenPoint backLeft = room.View->ToScreen(0, 0, 0);
  // The back wall's top edge, drawn last, paints white gaps over the solid floor edge.
  int white = 0;
  for (int x = backLeft.X + 1; x < backLeft.X + 144; ++x) {
    if (bg.pixel(x, backLeft.Y) == WhitePixel) ++white;
  }
  EXPECT_GT(white, 30);
  // A floor line that no wall covers stays solid.
  const TScreenPoint front = room.View->ToScreen(0, 10, 0);
  for (int x = front.X; x < front.X + 144; ++x) EXPECT_EQ(bg.pixel(x, front.Y), BluePixel);
}

}  // namespace
