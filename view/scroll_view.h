#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <cstdint>

// The room image inside its panel, with a vertical bar on the right and a horizontal
// bar below. Plain arithmetic: the workbench's widgets copy these values to and from
// the real panel, scroll bars and image.

// Shown (in any modal box with an OK button) when the horizontal range is too large.
inline constexpr const char* ScrollRangeMessage = "Scrollbar ranges > 65535 not supported";

struct TScrollBarState {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Position = 0;
  int32_t LargeChange = 1;
  bool Visible = false;
};

struct TScrollView {
  int32_t ScrollStepX = 8;  // pixels per scroll-bar unit
  int32_t ScrollStepY = 8;
  int32_t ImageLeft = 0;  // the image's offset inside the panel
  int32_t ImageTop = 0;
  TScrollBarState HScrollB;
  TScrollBarState VScrollB;
};

// Each bar's maximum: the image's overhang beyond the panel in scroll units, rounded
// up, never below 0.
void SetScrollRanges(TScrollView& view, QSize panel, QSize image);
// Steps of 8, the image at the panel's top-left, both bars at 0 and visible, ranges
// set, large changes of a maximum's worth of steps (1 to 32767).
void SetupScrollBars(TScrollView& view, QSize panel, QSize image);
// Centres the image in the panel; an image larger than the panel overhangs both sides.
void CenterImage(TScrollView& view, QSize panel, QSize image);
// The vertical bar moved: the image follows.
void VScrollbChange(TScrollView& view);
// The horizontal bar scrolled to `position` (recorded as its position). Returns false, leaving the
// image where it is, when the bar's range exceeds 65535; the caller then shows ScrollRangeMessage.
bool HScrollbScroll(TScrollView& view, int32_t position);
// The panel changed size: set up the bars again and centre the image.
void ImgPanelResize(TScrollView& view, QSize panel, QSize image);
// After a zoom: the bars set up for the new image, which is placed so that its point
// imagePoint lies under mouse (a point of the panel) as far as the image reaches, the
// bars at their nearest positions; along an axis where the image fits the panel it is
// centred instead.
void ZoomScroll(TScrollView& view, QSize panel, QSize image, QPoint mouse, QPointF imagePoint);
// Keeps target (a rectangle of the image, such as the robot's picture) in view: along an
// axis where the image overhangs the panel and target is not wholly inside the visible part,
// the view is scrolled to centre target, as far as the bar reaches, the image at the bar's
// step. Where target is in view, nothing moves. Returns whether the view moved.
bool ScrollToShow(TScrollView& view, QSize panel, QSize image, QRect target);
