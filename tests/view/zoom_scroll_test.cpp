#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"
#include "view/scroll_view.h"

namespace {

// Zooming with the mouse over the room keeps the square under the mouse where it is.
TEST(ZoomScrollTest, TheSquareUnderTheMouseStaysUnderIt) {
  TViewedRoom room(14, 14, 4, ExecutableDir());
  room.Room->Grid[6][6].StackHeight = 3;
  const QSize panel(300, 260);
  const QPoint mice[] = {{150, 130}, {20, 240}, {250, 60}};
  const double zooms[] = {2, 3, 1.5, 1};
  for (const QPoint mouse : mice) {
    room.View->SetZoom(1);
    TScrollView view;
    SetupScrollBars(view, panel, room.View->Image().size());
    view.HScrollB.Position = 15;
    view.VScrollB.Position = 10;
    HScrollbScroll(view, 15);
    VScrollbChange(view);
    for (const double zoom : zooms) {
      SCOPED_TRACE(testing::Message()
                   << "mouse " << mouse.x() << ", " << mouse.y() << " to zoom " << zoom);
      const QPoint before = mouse - QPoint(view.ImageLeft, view.ImageTop);
      TSquare wanted, found;
      ASSERT_TRUE(room.View->Scene.SquareAt(*room.Room, before.x(), before.y(), wanted));
      const QPointF after = room.View->SetZoomAround(zoom, before + QPointF(0.5, 0.5));
      ZoomScroll(view, panel, room.View->Image().size(), mouse, after);
      const QPoint now = mouse - QPoint(view.ImageLeft, view.ImageTop);
      ASSERT_TRUE(room.View->Scene.SquareAt(*room.Room, now.x(), now.y(), found));
      EXPECT_EQ(found, wanted);
      EXPECT_LE(std::abs(now.x() + 0.5 - after.x()), 0.5);
      EXPECT_LE(std::abs(now.y() + 0.5 - after.y()), 0.5);
    }
  }
}

TEST(ZoomScrollTest, AnImageThatFitsIsCentredAlongThatAxis) {
  TScrollView view;
  ZoomScroll(view, {400, 100}, {300, 500}, {10, 50}, {250, 300});
  EXPECT_EQ(view.HScrollB.Max, 0);
  EXPECT_EQ(view.ImageLeft, 50);
  EXPECT_EQ(view.ImageTop, -250);
  EXPECT_EQ(view.VScrollB.Position, 31);  // 250 / 8 = 31.25
  ZoomScroll(view, {400, 100}, {300, 500}, {10, 0}, {250, 900});
  EXPECT_EQ(view.ImageTop, -400);  // as far as the image reaches
  EXPECT_EQ(view.VScrollB.Position, view.VScrollB.Max);
}

}  // namespace
