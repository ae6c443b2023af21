/*
 * Checks how the room renderer paints a TMiestnost. It covers the order in which bricks, marks and
 * the robot cover each other, how each picture's top-left colour turns transparent, which pictures
 * a region redraw includes, the single rectangle a Redraw reports through OnImageChanged, fast
 * mode, clipping, loading and headless rendering. The suite shares one folder of solid pictures,
 * written once, while a test needing other pictures makes its own TPictureDir. Pixels are found at
 * offsets from ToScreen points of a square's front corners. The last test compares RenderRegion
 * with a plain walk over every square.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <random>

#include "tests/view/view_fixture.h"

namespace {

class RenderTest : public ::testing::Test {
 protected:
  // Created once for the whole suite, so the BMP files are written only once; TearDownTestSuite
  // deletes it, and the QTemporaryDir removes the folder with it.
  static void SetUpTestSuite() {
    pictures_ = new TPictureDir;
    pictures_->PutSolidPictures();
  }
  static void TearDownTestSuite() {
    delete pictures_;
    pictures_ = nullptr;
  }
  static std::string AppDir() { return pictures_->AppDir(); }
  static TPictureDir* pictures_;
};
TPictureDir* RenderTest::pictures_ = nullptr;

// Any level that Redraw would look at (0 to SizeZ) still flagged?
bool AnyChanged(const TMiestnost& room) {
  // Returns on the first flagged level; after a completed Redraw every cell should give false
  // here.
  for (const TCell& cell : room.Grid.Cells()) {
    for (int z = 0; z <= room.SizeZ; ++z) {
      if (cell.Changed[z]) return true;
    }
  }
  return false;
}

// The box a changed level is redrawn over (its own pictures and front edge row).
QRect LevelBox(const TRoomRenderer& view, int x, int y, int z) {
  // RedrawBox's X2 and Y2 lie one past the box, while QRect's two-point form takes the last pixel
  // inclusively, hence the minus one on each; the result then compares equal to the rectangles
  // OnImageChanged reports.
  const TSceneRegion r = view.Scene.RedrawBox(x, y, z);
  return QRect(QPoint(r.X1, r.Y1), QPoint(r.X2 - 1, r.Y2 - 1));
}

TEST_F(RenderTest, BrickThenMarkThenRobotOnOneSquare) {
  // The brick fills level 0 of (2, 3), so the mark and robot stand on level 1; ToScreen(x, y + 1,
  // z) is the square's front-left corner at level z, the point the pictures hang above.
  TViewedRoom room(5, 10, 6, AppDir());
  room.SetStack(2, 3, {LayerTehla});
  room.Room->Grid[2][3].Marked = true;
  room.Room->Vozad->X = 2;
  room.Room->Vozad->Y = 3;
  room.Room->Vozad->Direction = DirZapad;
  room.Room->Redraw();

  const TScreenPoint level0 = room.View->ToScreen(2, 4, 0);
  const TScreenPoint level1 = room.View->ToScreen(2, 4, 1);
  // AxisX is 28.8 pixels, so the 40-pixel robot, whose right edge is 25 past the front-right
  // corner, starts about 14 pixels right of level1: offset 20 hits it and offset 5 falls on the
  // mark beneath.
  EXPECT_EQ(room.Pixel(level1, 20, -5), RobotColours[DirZapad]);  // all three
  EXPECT_EQ(room.Pixel(level1, 5, -5), MarkColour);               // brick and mark
  EXPECT_EQ(room.Pixel(level1, 5, -15), MarkColour);
  // Level 1's corner lies about 12.5 pixels above level 0's (AxisZ.Y is -12.5), so two pixels
  // above level 0 is below the mark's bottom row and shows the brick's front.
  EXPECT_EQ(room.Pixel(level0, 5, -2), BrickColour);  // the brick's front, below the mark
  // The robot's right edge is 25 pixels right of its level's front-right corner, its
  // bottom row just above that corner.
  const TScreenPoint corner = room.View->ToScreen(3, 4, 1);
  EXPECT_EQ(room.Pixel(corner, 24, -1), RobotColours[DirZapad]);
  // Offsets 24 and -1 are the robot's last column and row; 25 and 0 step one pixel outside them.
  EXPECT_NE(room.Pixel(corner, 25, -1), RobotColours[DirZapad]);
  EXPECT_NE(room.Pixel(corner, 24, 0), RobotColours[DirZapad]);
}

TEST_F(RenderTest, EachDirectionHasItsPicture) {
  TViewedRoom room(3, 3, 2, AppDir());
  const TScreenPoint corner = room.View->ToScreen(1, 1, 0);
  for (int8_t direction = 0; direction < 4; ++direction) {
    room.Room->Vozad->Direction = direction;
    // Without a flag Redraw draws nothing, so flagging level 0 of (0, 0) forces the robot's square
    // to be repainted after each turn.
    room.Room->Grid[0][0].Changed[0] = true;
    room.Room->Redraw();
    EXPECT_EQ(room.Pixel(corner, 10, -5), RobotColours[direction]);
  }
}

TEST_F(RenderTest, SolidBlockIsInvisibleAndTheBrickOnItFloats) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.SetStack(1, 1, {LayerKvader, LayerTehla});
  room.Room->Grid[1][1].Marked = true;
  // Moves the robot off (1, 1) so only the stack and the mark occupy the pixels checked.
  room.Room->Vozad->X = 4;
  room.Room->Vozad->Y = 9;
  room.Room->Redraw();

  const TScreenPoint level0 = room.View->ToScreen(1, 2, 0);
  const TScreenPoint level1 = room.View->ToScreen(1, 2, 1);
  const TScreenPoint level2 = room.View->ToScreen(1, 2, 2);
  // The solid block draws nothing (the pixel is the background's), yet it still counts in
  // StackHeight, which lifts the brick to level 1 and the mark to level 2.
  EXPECT_EQ(room.Pixel(level0, 5, -2), room.View->Background.pixel(level0.X + 5, level0.Y - 2));
  EXPECT_EQ(room.Pixel(level1, 5, -2), BrickColour);
  EXPECT_EQ(room.Pixel(level2, 5, -2), MarkColour);  // on top of the stack of two
}

TEST_F(RenderTest, PicturesDrawWithoutTheirBackgroundColour) {
  // An own folder, because here each picture needs a different transparent colour; the suite's
  // shared pictures stay untouched.
  TPictureDir pictures;
  // Brick: magenta background, a green block in its bottom-left corner.
  QImage brick = SolidPicture(44, 32, KeyColour);
  QPainter(&brick).fillRect(0, 22, 10, 10, QColor(0, 200, 0));
  pictures.Put("tehla.bmp", brick);
  // Mark: a different background colour (cyan), a yellow block.
  QImage mark = SolidPicture(44, 20, 0xFF00FFFF, 0xFF00FFFF);
  QPainter(&mark).fillRect(20, 10, 4, 4, QColor(255, 255, 0));
  pictures.Put("znacka.bmp", mark);
  // Robot: its top-left pixel is part of the red object, so all red goes; blue stays.
  QImage robot = SolidPicture(40, 10, 0xFFFF0000, 0xFFFF0000);
  QPainter(&robot).fillRect(0, 5, 40, 5, QColor(0, 0, 255));
  for (int i = 0; i < 4; ++i) pictures.Put("vozad" + std::to_string(i) + ".bmp", robot);

  TViewedRoom room(5, 10, 6, pictures.AppDir());
  room.SetStack(2, 2, {LayerTehla});
  room.Room->Grid[2][2].Marked = true;
  room.Room->Vozad->X = 2;
  room.Room->Vozad->Y = 2;
  room.Room->Redraw();

  const QImage& bg = room.View->Background;
  const TScreenPoint a0 = room.View->ToScreen(2, 3, 0), a1 = room.View->ToScreen(2, 3, 1);
  // The packed form of QColor(0, 200, 0); the brick's magenta background is the transparent
  // colour, so the green block alone is drawn.
  EXPECT_EQ(room.Pixel(a0, 2, -2), 0xFF00C800u);                       // brick's block
  EXPECT_EQ(room.Pixel(a0, 30, -25), bg.pixel(a0.X + 30, a0.Y - 25));  // brick's background
  EXPECT_EQ(room.Pixel(a1, 21, -8), 0xFFFFFF00u);                      // mark's block
  EXPECT_EQ(room.Pixel(a1, 30, -15), bg.pixel(a1.X + 30, a1.Y - 15));  // mark's background
  const TScreenPoint corner = room.View->ToScreen(3, 3, 1);
  // The robot's right edge is 25 pixels past the front-right corner, so its 40-pixel picture
  // starts 15 pixels left of that corner.
  const int left = corner.X + 25 - 40;
  // Rows 5 to 9 are blue; with the bottom row at corner.Y - 1, offset -2 is row 8 (blue) and
  // offset -8 is row 2, red like the top-left pixel and so transparent.
  EXPECT_EQ(room.Pixel(left + 30, corner.Y - 2), 0xFF0000FFu);  // robot's blue half
  EXPECT_EQ(room.Pixel(left + 30, corner.Y - 8), bg.pixel(left + 30, corner.Y - 8));  // red gone
}

TEST_F(RenderTest, RegionTestNeedsAnEdgeStrictlyInsideEachWay) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.SetStack(2, 3, {LayerTehla});
  const TScreenPoint a = room.View->ToScreen(2, 4, 0);
  // The rule checked here: a brick is drawn only if its left or right edge lies strictly between
  // x1 and x2, and its top or bottom edge strictly between y1 and y2.
  const int sx = a.X, sy = a.Y;  // brick box: sx .. sx + 44, sy - 32 .. sy
  struct {
    int x1, y1, x2, y2;
    bool drawn;
  } const cases[] = {
      {sx - 1, sy - 33, sx + 45, sy + 1, true},    // every edge inside
      {sx, sy - 32, sx + 44, sy, false},           // edges on the region's border
      {sx + 5, sy - 27, sx + 15, sy - 5, false},   // region inside the box: no edge inside
      {sx + 5, sy - 33, sx + 45, sy + 1, true},    // only the right edge inside
      {sx - 1, sy - 32, sx + 45, sy, false},       // top on y1, bottom on y2
      {sx - 1, sy - 40, sx + 45, sy - 20, true},   // only the top inside
      {sx - 1, sy - 33, sx + 10, sy - 10, true},   // left and top
      {sx + 2, sy - 80, sx + 44, sy + 40, false},  // overhangs both ways vertically
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "region " << c.x1 - sx << ", " << c.y1 - sy << ", "
                                    << c.x2 - sx << ", " << c.y2 - sy);
    // LayoutScene repaints the image white, so each case sees only what its own RenderRegion drew.
    room.View->LayoutScene();  // white again
    room.View->RenderRegion(c.x1, c.y1, c.x2, c.y2);
    // The probe pixel lies inside every region listed, so a white pixel means the brick was
    // skipped, not clipped away.
    EXPECT_EQ(room.Pixel(sx + 8, sy - 24) == BrickColour, c.drawn);
  }
  // The robot is drawn without the test: a region inside its picture still shows it.
  room.View->LayoutScene();
  const TScreenPoint corner = room.View->ToScreen(1, 1, 0);  // robot on (0, 0)
  // This region lies wholly within the robot's picture, so no edge of the picture is inside it,
  // yet the robot still appears.
  room.View->RenderRegion(corner.X - 10, corner.Y - 8, corner.X + 10, corner.Y - 2);
  EXPECT_EQ(room.Pixel(corner, 0, -5), RobotColours[0]);
}

TEST_F(RenderTest, OneStepRedrawsOneRectangleOverBothSquares) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.Room->Vozad->X = 1;
  room.Room->Vozad->Y = 1;
  // The first Redraw clears every flag set while the room was built; the second, with nothing
  // flagged, reports no rectangle.
  room.Room->Redraw();
  EXPECT_FALSE(AnyChanged(*room.Room));
  room.Reported.clear();
  room.Room->Redraw();
  EXPECT_TRUE(room.Reported.empty());  // nothing flagged, nothing drawn

  // Krok flags the square left and the square entered; Redraw merges both boxes into one
  // rectangle, clipped to the image, rather than reporting two.
  room.Room->Vozad->Krok(1);  // facing south: (1, 1) to (1, 2)
  room.Room->Redraw();
  ASSERT_EQ(room.Reported.size(), 1u);
  const QRect expected =
      (LevelBox(*room.View, 1, 1, 0) | LevelBox(*room.View, 1, 2, 0)) & room.View->Image().rect();
  EXPECT_EQ(room.Reported[0], expected);
  EXPECT_FALSE(AnyChanged(*room.Room));
  // Offset (0, -5) from the front-right corner falls inside the robot's body, whichever square it
  // stands on.
  const TScreenPoint before = room.View->ToScreen(2, 2, 0), after = room.View->ToScreen(2, 3, 0);
  EXPECT_NE(room.Pixel(before, 0, -5), RobotColours[0]);
  EXPECT_EQ(room.Pixel(after, 0, -5), RobotColours[0]);
}

TEST_F(RenderTest, FastModeDrawsNothingUntilPomalyOrASecondRychlo) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.Room->Redraw();
  room.Reported.clear();
  TZubal& robot = *room.Room->Vozad;

  room.Room->BeginFast();
  robot.Krok(1);
  room.Room->Redraw();
  robot.Krok(1);
  room.Room->Redraw();
  room.Room->EndFast();
  // EndFast by itself draws nothing; the two steps stay flagged until the next Redraw.
  EXPECT_TRUE(room.Reported.empty());
  EXPECT_EQ(room.Pixel(room.View->ToScreen(1, 1, 0), 0, -5), RobotColours[0]);  // still at (0, 0)
  room.Room->Redraw();
  ASSERT_EQ(room.Reported.size(), 1u);
  // The rectangle covers the start and end squares of the two steps.
  EXPECT_EQ(room.Reported[0], (LevelBox(*room.View, 0, 0, 0) | LevelBox(*room.View, 0, 2, 0)) &
                                  room.View->Image().rect());
  EXPECT_EQ(room.Pixel(room.View->ToScreen(1, 3, 0), 0, -5), RobotColours[0]);

  room.Reported.clear();
  room.Room->BeginFast();
  robot.Vlavo();
  room.Room->Redraw();
  EXPECT_TRUE(room.Reported.empty());
  room.Room->BeginFast();  // RYCHLO again shows what changed so far
  ASSERT_EQ(room.Reported.size(), 1u);
  EXPECT_EQ(room.Reported[0], LevelBox(*room.View, 0, 2, 0) & room.View->Image().rect());
  EXPECT_EQ(room.Pixel(room.View->ToScreen(1, 3, 0), 0, -5), RobotColours[DirVychod]);
  // The second BeginFast draws what is flagged but leaves fast mode on.
  EXPECT_TRUE(room.Room->Fast);
}

TEST_F(RenderTest, RegionsOutsideTheImageAreClipped) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.Reported.clear();
  room.View->RenderRegion(-100, -50, 10, 20);
  // Wholly outside the image, empty (x2 below x1), and the full int range: the first two report
  // nothing, and the last clips to the image without overflowing.
  room.View->RenderRegion(5000, 5000, 6000, 6000);
  room.View->RenderRegion(20, 20, 10, 30);  // empty
  room.View->RenderRegion(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  ASSERT_EQ(room.Reported.size(), 2u);
  // Only the part of the first region inside the image is drawn and reported.
  EXPECT_EQ(room.Reported[0], QRect(0, 0, 10, 20));
  EXPECT_EQ(room.Reported[1], room.View->Image().rect());
}

TEST_F(RenderTest, LoadingARoomLaysOutAndDrawsEverythingKeepingTheFlags) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.Room->Redraw();
  room.Reported.clear();
  const std::string file = AppDir() + "room.zmm";
  std::ofstream(file) << "2 1 2 1 0 tehla nic false nic nic true ";
  room.Room->LoadFromFile(file);

  // The loaded room is laid out afresh at 98 x 86, replacing the 315 x 309 of the start-up room
  // the fixture built.
  EXPECT_EQ(room.View->Image().size(), QSize(98, 86));
  EXPECT_EQ(room.View->Background.size(), QSize(98, 86));
  ASSERT_FALSE(room.Reported.empty());
  // The last report covers the whole image, so everything was redrawn.
  EXPECT_EQ(room.Reported.back(), room.View->Image().rect());
  EXPECT_EQ(room.Pixel(room.View->ToScreen(0, 1, 0), 5, -2), BrickColour);
  EXPECT_EQ(room.Pixel(room.View->ToScreen(1, 1, 0), 5, -15), MarkColour);
  EXPECT_EQ(room.Pixel(room.View->ToScreen(2, 1, 0), 0, -5), RobotColours[0]);
  // Drawing everything on load does not clear Changed flags.
  EXPECT_TRUE(room.Room->Grid[1][0].Changed[1]);
}

TEST_F(RenderTest, LoadingARoomTooLargeToDrawKeepsTheOldRoomOnScreen) {
  TViewedRoom room(5, 10, 6, AppDir());
  room.Room->Redraw();
  const std::string file = AppDir() + "wide.zmm";
  std::ofstream(file) << "5000 0 0 0 0 ";
  // A width of 5000 is too large to lay out, so LoadFromFile throws TFileError; the size and the
  // robot's pixels show the room from before.
  EXPECT_THROW(room.Room->LoadFromFile(file), TFileError);
  EXPECT_EQ(room.View->Image().size(), QSize(315, 309));
  EXPECT_EQ(room.Pixel(room.View->ToScreen(1, 1, 0), 0, -5), RobotColours[0]);
}

TEST_F(RenderTest, RenderRoomImageDrawsAHeadlessRoomAndLeavesItsFlags) {
  TMiestnost room(3, 3, 2);
  room.Vozad->Direction = DirSever;
  // The room was built without a renderer; RenderRoomImage attaches a view to it and draws, but
  // leaves the Changed flags set.
  const QImage image = RenderRoomImage(room, AppDir());
  ASSERT_FALSE(image.isNull());
  EXPECT_NE(room.View(), nullptr);
  EXPECT_TRUE(AnyChanged(room));
  const auto* view = static_cast<const TRoomRenderer*>(room.View());
  const TScreenPoint corner = view->ToScreen(1, 1, 0);
  EXPECT_EQ(image.pixel(corner.X, corner.Y - 5), RobotColours[DirSever]);
}

// The renderer visits only the squares near a region; a plain walk over every square
// in painter's order must give the same pixels.
QImage ReferenceRegion(const TRoomRenderer& v, const TMiestnost& room, int x1, int y1, int x2,
                       int y2) {
  // Starts from the background and clips painting to the region, so pixels outside it stay
  // background.
  QImage out = v.Background.copy();
  QPainter painter(&out);
  painter.setClipRect(QRect(x1, y1, x2 - x1, y2 - y1));
  // The same edge rule as RegionTestNeedsAnEdgeStrictlyInsideEachWay: an edge strictly inside each
  // way; an edge on the border does not count.
  auto meets = [&](int left, int right, int top, int bottom) {
    return ((x1 < left && left < x2) || (x1 < right && right < x2)) &&
           ((y1 < top && top < y2) || (y1 < bottom && bottom < y2));
  };
  const TPicture& brick = v.Sprites->BrickPicture;
  const TPicture& mark = v.Sprites->MarkPicture;
  // Painter's order: x, then y, then z ascending, so each later picture paints over those drawn
  // before it.
  for (int x = 0; x < room.SizeX; ++x) {
    for (int y = 0; y < room.SizeY; ++y) {
      const TCell& cell = room.Grid[x][y];
      // Levels run to SizeZ + 1, capped at 31, so a mark or robot on a full stack is still
      // reached.
      for (int z = 0; z <= std::min(room.SizeZ + 1, 31); ++z) {
        const TScreenPoint a = v.ToScreen(x, y + 1, z);
        if (cell.Layer[z] == LayerTehla &&
            meets(a.X, a.X + brick.Width(), a.Y - brick.Height(), a.Y)) {
          brick.Draw(painter, a.X, a.Y - brick.Height());
        }
        if (cell.Marked && z == cell.StackHeight &&
            meets(a.X, a.X + mark.Width(), a.Y - mark.Height(), a.Y)) {
          mark.Draw(painter, a.X, a.Y - mark.Height());
        }
        // The robot is drawn without the edge rule, with its right edge 25 pixels past the
        // front-right corner.
        if (room.Vozad->X == x && room.Vozad->Y == y && z == cell.StackHeight) {
          const TPicture& p = v.VozadPictures->Pictures[room.Vozad->Direction];
          const TScreenPoint c = v.ToScreen(x + 1, y + 1, z);
          p.Draw(painter, c.X - p.Width() + 25, c.Y - p.Height());
        }
      }
    }
  }
  return out;
}

TEST(RenderRegionTest, SameAsVisitingEverySquare) {
  TViewedRoom room(14, 11, 7, ExecutableDir());
  // A fixed seed keeps the 300 random cases the same on every run.
  std::mt19937 random(20240611);
  for (TCell& cell : room.Room->Grid.Cells()) {
    const int height = static_cast<int>(random() % 8);
    for (int z = 0; z < height; ++z) {
      const auto r = random() % 10;
      // Of the ten values, 7 give bricks, 1 a solid block and 2 empty levels; StackHeight still
      // counts the empty ones.
      cell.Layer[z] = r < 7 ? LayerTehla : r < 8 ? LayerKvader : LayerNic;
    }
    cell.StackHeight = static_cast<uint8_t>(height);
    cell.Marked = random() % 3 == 0;
  }
  TMiestnost& r = *room.Room;
  const QSize size = room.View->Image().size();
  for (int i = 0; i < 300; ++i) {
    r.Vozad->X = static_cast<int32_t>(random() % 14);
    r.Vozad->Y = static_cast<int32_t>(random() % 11);
    r.Vozad->Direction = static_cast<int8_t>(random() % 4);
    const int w = static_cast<int>(random() % 200) + 1, h = static_cast<int>(random() % 200) + 1;
    // Regions start up to 50 pixels outside the image and are 1 to 200 pixels each way, so many of
    // them are clipped.
    const int x1 = static_cast<int>(random() % (size.width() + 100)) - 50;
    const int y1 = static_cast<int>(random() % (size.height() + 100)) - 50;
    room.View->RenderRegion(x1, y1, x1 + w, y1 + h);
    const QImage expected = ReferenceRegion(*room.View, r, x1, y1, x1 + w, y1 + h);
    // Only pixels inside the clipped region are compared; there RenderRegion must match the
    // reference exactly, whatever earlier iterations left.
    const QRect shown = QRect(x1, y1, w, h) & room.View->Image().rect();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
      for (int x = shown.left(); x <= shown.right(); ++x) {
        ASSERT_EQ(room.Pixel(x, y), expected.pixel(x, y))
            << "pixel " << x << ", " << y << " of region " << x1 << ", " << y1 << ", " << w << " x "
            << h;
      }
    }
  }
}

}  // namespace
