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

// Following the robot: nothing moves while the target is in view; once it leaves, the view
// centres it as far as the bars reach, at a whole scroll step.
TEST(ZoomScrollTest, ScrollToShowMovesOnlyWhenTheTargetLeavesTheView) {
  const QSize panel(300, 200), image(1000, 800);
  struct Case {
    const char* what;
    QPoint start;  // the image's offset before
    QRect target;
    bool moved;
    QPoint end;
  };
  const Case cases[] = {
      {"inside", {-100, -80}, {150, 100, 40, 50}, false, {-100, -80}},
      {"touching the right edge from inside", {-100, -80}, {360, 100, 40, 50}, false, {-100, -80}},
      {"one pixel past the right edge", {-100, -80}, {361, 100, 40, 50}, true, {-232, -80}},
      {"above", {-100, -80}, {150, 40, 40, 50}, true, {-100, 0}},
      {"past the image's end", {0, 0}, {980, 760, 20, 40}, true, {-704, -600}},
      {"far left and below", {-600, 0}, {10, 500, 40, 50}, true, {0, -424}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScrollView view;
    SetupScrollBars(view, panel, image);
    view.ImageLeft = c.start.x();
    view.ImageTop = c.start.y();
    EXPECT_EQ(ScrollToShow(view, panel, image, c.target), c.moved);
    EXPECT_EQ(QPoint(view.ImageLeft, view.ImageTop), c.end);
    // A bar that moved stands where the image went.
    if (view.ImageLeft != c.start.x()) {
      EXPECT_EQ(view.ImageLeft, -view.ScrollStepX * view.HScrollB.Position);
    }
    if (view.ImageTop != c.start.y()) {
      EXPECT_EQ(view.ImageTop, -view.ScrollStepY * view.VScrollB.Position);
    }
  }
  // An image that fits the panel never scrolls.
  TScrollView fits;
  SetupScrollBars(fits, panel, QSize(250, 150));
  CenterImage(fits, panel, QSize(250, 150));
  EXPECT_FALSE(ScrollToShow(fits, panel, QSize(250, 150), QRect(-50, -50, 10, 10)));
  EXPECT_EQ(QPoint(fits.ImageLeft, fits.ImageTop), QPoint(25, 25));
}

// The largest room the new-room dialog makes fits a small view at the smallest zoom.
TEST(ZoomScrollTest, TheLargestRoomFitsASmallViewAtTheSmallestZoom) {
  TViewedRoom room(100, 100, 25, ExecutableDir());
  room.View->SetZoom(MinZoom);
  EXPECT_EQ(room.View->Zoom(), MinZoom);
  EXPECT_LE(room.View->Image().width(), 140);
  EXPECT_LE(room.View->Image().height(), 80);
}

}  // namespace
