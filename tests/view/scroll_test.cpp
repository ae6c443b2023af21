/*
 * Checks the scroll arithmetic of TScrollView in 8-pixel steps. SetupScrollBars sets each bar's
 * range and large change and resets the image offset. CenterImage and ImgPanelResize place the
 * image in the panel, and the scroll handlers turn bar positions into negative image offsets.
 */
#include <gtest/gtest.h>

#include "view/scroll_view.h"

namespace {

TEST(ScrollTest, SetupGivesRangesLargeChangesAndStartPosition) {
  struct {
    QSize panel, image;
    int hMax, vMax, hLarge, vLarge;
  } const cases[] = {
      {{200, 300}, {289, 368}, 12, 9, 2, 2},  // 89 / 8 rounds up to 12; 68 / 8 to 9
      {{281, 360}, {289, 368}, 1, 1, 1, 1},   // exactly one step
      {{289, 368}, {289, 368}, 0, 0, 1, 1},   // fits: at least 1 large change
      {{500, 500}, {289, 368}, 0, 0, 1, 1},   // panel larger: never negative
      {{100, 100}, {4321, 2333}, 528, 280, 66, 35},
      {{0, 0}, {2000000, 2000000}, 250000, 250000, 31250, 31250},
      {{0, 0}, {3000000, 10}, 375000, 2, 32767, 1},  // large change kept within 32767
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << c.panel.width() << "x" << c.panel.height()
                                    << ", image " << c.image.width() << "x" << c.image.height());
    TScrollView view;
    view.ImageLeft = 7;
    view.HScrollB.Position = 3;
    // The large change is Max / 8 rounded up, at least 1 and at most 32767: 12 gives 2, 528 gives
    // 66, 375000 is held at 32767.
    SetupScrollBars(view, c.panel, c.image);
    EXPECT_EQ(view.ScrollStepX, 8);
    EXPECT_EQ(view.ScrollStepY, 8);
    EXPECT_EQ(view.ImageLeft, 0);
    EXPECT_EQ(view.ImageTop, 0);
    EXPECT_EQ(view.HScrollB.Position, 0);
    EXPECT_EQ(view.HScrollB.Min, 0);
    EXPECT_EQ(view.HScrollB.Max, c.hMax);
    EXPECT_EQ(view.VScrollB.Max, c.vMax);
    EXPECT_EQ(view.HScrollB.LargeChange, c.hLarge);
    EXPECT_EQ(view.VScrollB.LargeChange, c.vLarge);
    EXPECT_TRUE(view.HScrollB.Visible);
    EXPECT_TRUE(view.VScrollB.Visible);
  }
}

TEST(ScrollTest, CentringTruncatesTowardsZeroAndOverhangsBothSides) {
  TScrollView view;
  CenterImage(view, {500, 400}, {289, 368});
  // Half the spare room, 500 - 289 = 211, truncated.
  EXPECT_EQ(view.ImageLeft, 105);  // 211 / 2
  EXPECT_EQ(view.ImageTop, 16);
  CenterImage(view, {200, 300}, {289, 368});
  EXPECT_EQ(view.ImageLeft, -44);  // -89 / 2 truncated towards zero
  EXPECT_EQ(view.ImageTop, -34);

  // A resize sets the bars up again and centres.
  view.VScrollB.Position = 4;
  // The resize resets the bar positions; the top becomes (500 - 368) / 2 = 66.
  ImgPanelResize(view, {500, 500}, {289, 368});
  EXPECT_EQ(view.HScrollB.Max, 0);
  EXPECT_EQ(view.VScrollB.Max, 0);
  EXPECT_EQ(view.VScrollB.Position, 0);
  EXPECT_EQ(view.ImageLeft, 105);
  EXPECT_EQ(view.ImageTop, 66);
}

TEST(ScrollTest, ScrollingMovesTheImageUnlessTheHorizontalRangeIsTooLarge) {
  TScrollView view;
  SetupScrollBars(view, {100, 100}, {4321, 2333});
  CenterImage(view, {100, 100}, {4321, 2333});
  view.VScrollB.Position = 5;
  // Each bar step moves the image one 8-pixel step: position 5 puts the top at -40.
  VScrollbChange(view);
  EXPECT_EQ(view.ImageTop, -40);
  EXPECT_TRUE(HScrollbScroll(view, 7));
  EXPECT_EQ(view.ImageLeft, -56);

  SetupScrollBars(view, {0, 0}, {8 * 65535, 10});
  EXPECT_EQ(view.HScrollB.Max, 65535);
  EXPECT_TRUE(HScrollbScroll(view, 65535));
  EXPECT_EQ(view.ImageLeft, -8 * 65535);

  SetupScrollBars(view, {0, 0}, {8 * 65535 + 1, 8 * 70000});
  // 8 * 65535 + 1 pixels rounds up to 65536 steps, one more than the horizontal handler accepts,
  // so it returns false and ImageLeft stays 0.
  EXPECT_EQ(view.HScrollB.Max, 65536);
  EXPECT_FALSE(HScrollbScroll(view, 3));
  EXPECT_EQ(view.ImageLeft, 0);
  // The vertical bar has no such limit.
  view.VScrollB.Position = 70000;
  VScrollbChange(view);
  EXPECT_EQ(view.ImageTop, -560000);
}

}  // namespace
