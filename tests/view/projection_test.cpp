#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/view/view_fixture.h"

namespace {

class ProjectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pictures_ = new TPictureDir;
    pictures_->PutSolidPictures();
  }
  static void TearDownTestSuite() {
    delete pictures_;
    pictures_ = nullptr;
  }
  static TPictureDir* pictures_;
};
TPictureDir* ProjectionTest::pictures_ = nullptr;

struct LayoutCase {
  int32_t sizeX, sizeY, sizeZ;
  int width, height;
  double originX, originY;
};

TEST_F(ProjectionTest, LayoutSizesTheImageAndPlacesTheOrigin) {
  const LayoutCase cases[] = {
      // Pictures of 44 x 32 (brick), 44 x 20 (mark) and 40 x 10 (robot), 8 pixels spare
      // each side. 1 x 1 x 0: x from the brick's left at (0, 1) (-14) to the robot's right
      // (14 + 25 - 1 = 38); y from a brick on level 1 (7 - 32 = -25) to the floor (19).
      {1, 1, 0, 69, 61, 22, 33},
      {0, 0, 0, 17, 17, 8, 8},                // no squares: the corner point alone
      {5, 10, 6, 315, 309, 152, 108},         // the start-up room
      {100, 100, 25, 4347, 2275, 1448, 346},  // the largest the dialog allows
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sizeX << " x " << c.sizeY << " x " << c.sizeZ);
    TViewedRoom room(c.sizeX, c.sizeY, c.sizeZ, pictures_->AppDir());
    EXPECT_EQ(room.View->Image().width(), c.width);
    EXPECT_EQ(room.View->Image().height(), c.height);
    EXPECT_EQ(room.View->Background.size(), room.View->Image().size());
    EXPECT_EQ(room.View->Scene.Projection.OriginX, c.originX);
    EXPECT_EQ(room.View->Scene.Projection.OriginY, c.originY);
    // Painted white before anything is drawn.
    EXPECT_EQ(room.Pixel(0, 0), WhitePixel);
    EXPECT_EQ(room.Pixel(c.width - 1, c.height - 1), WhitePixel);
  }
}

TEST_F(ProjectionTest, StartUpRoomPointsRoundHalfPixelsToEven) {
  TViewedRoom room(5, 10, 6, pictures_->AppDir());
  // The origin of the room drawn without margins, whose half pixels the rule was made on.
  room.View->Scene.Projection.OriginX = 144;
  room.View->Scene.Projection.OriginY = 175;
  struct {
    double x, y, z;
    TScreenPoint expected;
  } const cases[] = {
      {0, 0, 0, {144, 175}},    {5, 0, 0, {288, 175}},  {0, 10, 0, {0, 367}},
      {0, 0, 6, {144, 100}},    {5, 10, 6, {144, 292}}, {0, 0, 1, {144, 162}},  // 162.5
      {0, 0, 3, {144, 138}},                                                    // 137.5
      {0, 0, 0.04, {144, 174}},                                                 // 174.5
      {0, 0, 0.12, {144, 174}},                                                 // 173.5
      {0.5, 1, 0, {144, 194}},  // 14.4 - 14.4 cancel: exactly 144
      {0, 1, 2, {130, 169}},    // 129.6, 169.2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ", " << c.z << ")");
    EXPECT_EQ(room.View->ToScreen(c.x, c.y, c.z), c.expected);
  }
  EXPECT_THROW(room.View->ToScreen(1e9, 0, 0), std::range_error);
  EXPECT_THROW(room.View->ToScreen(0, 0, -1e9), std::range_error);
}

TEST_F(ProjectionTest, AxesAreTheScaledBaseVectors) {
  TViewedRoom room(2, 2, 2, pictures_->AppDir());
  EXPECT_EQ(room.View->Scene.Projection.AxisX.X, 24 * 1.2);
  EXPECT_EQ(room.View->Scene.Projection.AxisX.Y, 0);
  EXPECT_EQ(room.View->Scene.Projection.AxisY.X, -12 * 1.2);
  EXPECT_EQ(room.View->Scene.Projection.AxisY.Y, 16 * 1.2);
  EXPECT_EQ(room.View->Scene.Projection.AxisZ.X, 0);
  EXPECT_EQ(room.View->Scene.Projection.AxisZ.Y, -25 * 0.5);
}

TEST_F(ProjectionTest, RoomTooLargeToDrawIsRefused) {
  EXPECT_THROW(TViewedRoom(5000, 1, 0, pictures_->AppDir()), TFileError);
}

}  // namespace
