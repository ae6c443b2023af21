/*
 * Turns panel and image sizes into scroll-bar values and image offsets, computing in 64 bits and
 * clamping back to 32. SetupScrollBars resets steps, offsets and positions and then sets the
 * ranges; the resize, zoom and follow functions start from those values. The image offset is
 * usually minus the step times the bar position, but centring and zoom placement can set it
 * between steps.
 */
#include "view/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// (a + step - 1) / step, the quotient truncated towards zero, in 64 bits so that no
// size can overflow it.
int64_t CeilDiv(int64_t a, int64_t step) {
  if (step == 0) return 0;
  return (a + step - 1) / step;
}

int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void SetLargeChange(TScrollBarState& bar, int32_t step) {
  // For example, a maximum of 100 with a step of 8 gives 13, and a maximum of 0 still gives 1.
  bar.LargeChange = ToInt32(std::clamp<int64_t>(CeilDiv(bar.Max, step), 1, 32767));
}

}  // namespace

void SetScrollRanges(TScrollView& view, QSize panel, QSize image) {
  // A 1000-pixel image in a 600-pixel panel overhangs by 400, giving 50 steps; an overhang of 5
  // still gives 1, and an image that fits gives 0.
  view.HScrollB.Max = ToInt32(
      std::max<int64_t>(0, CeilDiv(int64_t{image.width()} - panel.width(), view.ScrollStepX)));
  view.VScrollB.Max = ToInt32(
      std::max<int64_t>(0, CeilDiv(int64_t{image.height()} - panel.height(), view.ScrollStepY)));
}

void SetupScrollBars(TScrollView& view, QSize panel, QSize image) {
  view.ScrollStepX = 8;
  view.ScrollStepY = 8;
  view.ImageLeft = 0;
  view.ImageTop = 0;
  for (TScrollBarState* bar : {&view.HScrollB, &view.VScrollB}) {
    bar->Position = 0;
    bar->Min = 0;
  }
  // The steps are set before the ranges, which divide by them, and the ranges before the large
  // changes, which read Max.
  SetScrollRanges(view, panel, image);
  SetLargeChange(view.HScrollB, view.ScrollStepX);
  SetLargeChange(view.VScrollB, view.ScrollStepY);
  view.HScrollB.Visible = true;
  view.VScrollB.Visible = true;
}

void CenterImage(TScrollView& view, QSize panel, QSize image) {
  view.ImageLeft = ToInt32((int64_t{panel.width()} - image.width()) / 2);
  view.ImageTop = ToInt32((int64_t{panel.height()} - image.height()) / 2);
}

void VScrollbChange(TScrollView& view) {
  view.ImageTop = ToInt32(-int64_t{view.ScrollStepY} * view.VScrollB.Position);
}

bool HScrollbScroll(TScrollView& view, int32_t position) {
  view.HScrollB.Position = position;  // the bar itself moves either way
  if (view.HScrollB.Max > 65535) return false;
  view.ImageLeft = ToInt32(-int64_t{view.ScrollStepX} * position);
  return true;
}

void ImgPanelResize(TScrollView& view, QSize panel, QSize image) {
  // SetupScrollBars puts the bars and the image at 0; the centring then moves only the image, so
  // the bars read 0 while the image is centred.
  SetupScrollBars(view, panel, image);
  CenterImage(view, panel, image);
}

void ZoomScroll(TScrollView& view, QSize panel, QSize image, QPoint mouse, QPointF imagePoint) {
  SetupScrollBars(view, panel, image);
  // The image goes exactly where the point stays under the mouse, within the range the
  // bar can show; the bar takes the nearest position (the next scroll snaps to it).
  const auto place = [](TScrollBarState& bar, int32_t step, int panelSide, int imageSide,
                        double wanted) {
    // A maximum of 0 means the image fits along this axis, so it is centred and the bar keeps the
    // 0 that SetupScrollBars gave it.
    if (bar.Max == 0) return ToInt32((int64_t{panelSide} - imageSide) / 2);
    const double offset = std::clamp<double>(std::floor(wanted), 0, int64_t{imageSide} - panelSide);
    // Image point 500 under mouse 100 wants offset 400, the largest a 1000-pixel image allows in a
    // 600-pixel panel, so the bar goes to 50 and the image to -400; an offset of 203 gives
    // position 25 but leaves the image at -203.
    bar.Position = ToInt32(std::clamp<int64_t>(std::llround(offset / step), 0, bar.Max));
    return ToInt32(-static_cast<int64_t>(offset));
  };
  view.ImageLeft = place(view.HScrollB, view.ScrollStepX, panel.width(), image.width(),
                         imagePoint.x() - mouse.x());
  view.ImageTop = place(view.VScrollB, view.ScrollStepY, panel.height(), image.height(),
                        imagePoint.y() - mouse.y());
}

bool ScrollToShow(TScrollView& view, QSize panel, QSize image, QRect target) {
  SetScrollRanges(view, panel, image);
  const auto follow = [](TScrollBarState& bar, int32_t step, int32_t& imageStart, int panelSide,
                         int from, int to) {
    // to is the target's last pixel; the visible part is [-imageStart, -imageStart + panelSide).
    if (bar.Max == 0 || step <= 0) return false;
    const int64_t seen = -int64_t{imageStart};
    if (from >= seen && to < seen + panelSide) return false;
    // Target 900 to 949 in a 600-pixel panel wants start 625, so position (625 + 4) / 8 = 78,
    // clamped to a maximum of 50 for a 1000-pixel image, so the image goes to -400.
    const int64_t wanted = (int64_t{from} + to + 1 - panelSide) / 2;
    const int64_t position =
        std::clamp<int64_t>((wanted + step / 2) / step, 0, bar.Max);  // nearest step
    const int32_t start = ToInt32(-position * step);
    if (start == imageStart && position == bar.Position) return false;
    bar.Position = ToInt32(position);
    imageStart = start;
    return true;
  };
  // Both axes are worked out before the results are combined, so the vertical one still follows
  // when the horizontal one moved.
  const bool h = follow(view.HScrollB, view.ScrollStepX, view.ImageLeft, panel.width(),
                        target.left(), target.right());
  const bool v = follow(view.VScrollB, view.ScrollStepY, view.ImageTop, panel.height(),
                        target.top(), target.bottom());
  return h || v;
}
