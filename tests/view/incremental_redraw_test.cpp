#include <gtest/gtest.h>

#include <QPainter>
#include <random>
#include <sstream>

#include "tests/test_names.h"
#include "tests/view/view_fixture.h"

namespace {

// A room changed step by step, each change redrawn over just its own pixels, must look
// after every change exactly as the same room drawn whole: nothing stale left, nothing
// wiped. Whole multiples copy the pictures pixel for pixel; the others blend smoothed
// edges.
class IncrementalRedrawTest : public ::testing::TestWithParam<double> {};

TEST_P(IncrementalRedrawTest, EqualsTheWholeRoomDrawnAnew) {
  TViewedRoom room(6, 5, 4, ExecutableDir(), GetParam());
  TMiestnost& r = *room.Room;
  std::mt19937 random(1234);
  for (TCell& cell : r.Grid.Cells()) {
    const int height = static_cast<int>(random() % 4);
    for (int z = 0; z < height; ++z) cell.Layer[z] = LayerTehla;
    cell.StackHeight = static_cast<uint8_t>(height);
    cell.Marked = random() % 4 == 0;
  }
  r.Vozad->X = 2;
  r.Vozad->Y = 2;
  r.Redraw();
  TZubal& robot = *r.Vozad;
  for (int i = 0; i < 200; ++i) {
    switch (random() % 7) {
      case 0:
      case 1:
        robot.Krok(1);
        break;
      case 2:
        robot.Vlavo();
        break;
      case 3:
        robot.Vpravo();
        break;
      case 4:
        robot.Poloz();
        break;
      case 5:
        robot.Zober();
        break;
      default:
        if (r.Grid[robot.X][robot.Y].Marked)
          robot.Odznac();
        else
          robot.Oznac();
    }
    r.Redraw();
    // Drawn whole, the image is what the next change starts from either way.
    const QImage incremental = room.View->Image().copy();
    room.View->RenderAll();
    const QImage& whole = room.View->Image();
    ASSERT_EQ(incremental.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y) {
      for (int x = 0; x < whole.width(); ++x)
        differing += incremental.pixel(x, y) != whole.pixel(x, y);
    }
    ASSERT_EQ(differing, 0) << "after change " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, IncrementalRedrawTest, ::testing::Values(1.0, 0.75, 2.0, 2.5, 3.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           std::ostringstream name;
                           name << "Zoom " << info.param;
                           return zubal_test::TestName(name.str());
                         });

// Copying a picture's rows must give what the painter's blending gives, pixel for pixel,
// also for the half-covering edges of a smoothly scaled picture, inside any clip.
TEST(PictureBlitTest, SameAsThePainterAlsoForSmoothedEdges) {
  const TVozadPictures robot(ExecutableDir());
  for (const double zoom : {1.0, 1.5, 2.5}) {
    const TPicture& natural = robot.Pictures[1];
    const TPicture picture = zoom == 1 ? natural
                                       : natural.Scaled(static_cast<int>(natural.Width() * zoom),
                                                        static_cast<int>(natural.Height() * zoom));
    QImage painted(picture.Width() + 20, picture.Height() + 20, QImage::Format_RGB32);
    for (int y = 0; y < painted.height(); ++y) {
      for (int x = 0; x < painted.width(); ++x) painted.setPixel(x, y, qRgb(x * 7, y * 5, x ^ y));
    }
    QImage copied = painted.copy();
    const QRect clip(13, 4, picture.Width() - 9, picture.Height() + 5);
    {
      QPainter painter(&painted);
      painter.setClipRect(clip);
      picture.Draw(painter, 10, 12);
    }
    picture.Blit(copied, 10, 12, clip);
    EXPECT_EQ(copied, painted) << "zoom " << zoom;
  }
}

}  // namespace
