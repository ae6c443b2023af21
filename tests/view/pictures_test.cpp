#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <fstream>

#include "tests/view/view_fixture.h"
#include "view/objects_3d.h"

namespace {

const char* const PictureFiles[] = {"tehla.bmp",  "znacka.bmp", "vozad0.bmp",
                                    "vozad1.bmp", "vozad2.bmp", "vozad3.bmp"};

TEST(PicturesTest, MissingOrUnreadablePictureMeansNoRoom) {
  for (const char* broken : PictureFiles) {
    for (const bool garbage : {false, true}) {
      SCOPED_TRACE(testing::Message() << broken << (garbage ? " unreadable" : " missing"));
      TPictureDir pictures;
      pictures.PutSolidPictures();
      const std::string path = pictures.AppDir() + "imgs/" + broken;
      std::remove(path.c_str());
      if (garbage) std::ofstream(path) << "BM not really a bitmap";
      try {
        TMiestnost room(5, 10, 6, std::make_unique<TRoomRenderer>(pictures.AppDir()));
        ADD_FAILURE() << "a room was made";
      } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      }
      // A room that already exists keeps no half-made view.
      TMiestnost room(5, 10, 6);
      EXPECT_THROW(room.AttachView(std::make_unique<TRoomRenderer>(pictures.AppDir())), TFileError);
      EXPECT_EQ(room.View(), nullptr);
      room.Vozad->Krok(1);
      room.Redraw();
    }
  }
}

TEST(PicturesTest, PictureKeepsItsBitmapAndTakesItsTopLeftColourAsTransparent) {
  TPictureDir pictures;
  pictures.Put("p.bmp", SolidPicture(7, 5, 0xFF102030, 0xFF00FF00));
  const TPicture picture(pictures.AppDir() + "imgs/p.bmp");
  EXPECT_EQ(picture.Width(), 7);
  EXPECT_EQ(picture.Height(), 5);
  EXPECT_EQ(picture.TransparentColor(), 0x0000FF00u);
  EXPECT_EQ(picture.Bitmap().pixel(1, 0), 0xFF102030u);
  EXPECT_EQ(picture.Bitmap().pixel(0, 0), 0xFF00FF00u);  // kept as loaded
}

// The pictures shipped beside the program: every object pixel differs from the
// background colour by construction, so check what matters on screen: each covers
// something (its covered bounds, which the redraw box is made of, lie inside it), and
// four different robots.
TEST(PicturesTest, ShippedPicturesCoverSomethingAndTheRobotsDiffer) {
  const std::string appDir = ExecutableDir();
  const TObjekty objects(appDir);
  const TVozadPictures robot(appDir);
  for (const TPicture* p : {&objects.BrickPicture, &objects.MarkPicture, &robot.Pictures[0],
                            &robot.Pictures[1], &robot.Pictures[2], &robot.Pictures[3]}) {
    const QRect covered = p->CoveredBounds();
    EXPECT_FALSE(covered.isEmpty());
    EXPECT_TRUE(QRect(0, 0, p->Width(), p->Height()).contains(covered));
    // Tight: a covering pixel in its first and last row and column.
    const auto any = [p](QPoint from, QPoint step, int count) {
      for (int i = 0; i < count; ++i)
        if (p->Opaque(from.x() + i * step.x(), from.y() + i * step.y())) return true;
      return false;
    };
    EXPECT_TRUE(any(covered.topLeft(), {1, 0}, covered.width()));
    EXPECT_TRUE(any(covered.bottomLeft(), {1, 0}, covered.width()));
    EXPECT_TRUE(any(covered.topLeft(), {0, 1}, covered.height()));
    EXPECT_TRUE(any(covered.topRight(), {0, 1}, covered.height()));
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j)
      EXPECT_NE(robot.Pictures[i].Bitmap(), robot.Pictures[j].Bitmap());
  }
}

// Draws a room with stacks of one to six bricks, marks on the floor and on stacks, and
// the robot facing each way. With ZUBAL_VIEW_SAMPLE_PNG set, the picture is saved there.
TEST(PicturesTest, SampleRoom) {
  TMiestnost room(8, 8, 7);
  auto stack = [&](int x, int y, int bricks, bool marked) {
    TCell& cell = room.Grid[x][y];
    for (int z = 0; z < bricks; ++z) cell.Layer[z] = LayerTehla;
    cell.StackHeight = static_cast<uint8_t>(bricks);
    cell.Marked = marked;
  };
  for (int i = 1; i <= 6; ++i) stack(i + 1, 0, i, i == 6);
  stack(0, 2, 1, true);
  stack(1, 2, 2, false);
  stack(6, 4, 3, true);
  stack(7, 4, 2, false);
  stack(5, 6, 1, false);
  stack(2, 6, 0, true);
  stack(4, 2, 0, true);
  room.Vozad->X = 3;
  room.Vozad->Y = 3;
  const QImage big = RenderRoomImage(room, ExecutableDir());
  ASSERT_FALSE(big.isNull());
  // Beside it, the robot facing each way in a small room with a mark and a brick.
  QImage image(big.width() + 4 * 110, big.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(0, 0, big);
  for (int8_t d = 0; d < 4; ++d) {
    TMiestnost small(2, 2, 2);
    small.Grid[1][0].Layer[0] = LayerTehla;
    small.Grid[1][0].StackHeight = 1;
    small.Grid[0][0].Marked = true;
    small.Vozad->Direction = d;
    const QImage picture = RenderRoomImage(small, ExecutableDir());
    painter.drawImage(big.width() + d * 110, big.height() - picture.height() - 20, picture);
  }
  painter.end();
  if (const char* out = std::getenv("ZUBAL_VIEW_SAMPLE_PNG")) {
    EXPECT_TRUE(image.save(out));
  }
}

}  // namespace
