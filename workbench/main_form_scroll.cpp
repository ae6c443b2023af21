// Adapts the view layer's scroll arithmetic to the window's TRoomScroll. This file must
// not see the window's image widget (workbench/image_view.h): both are named TImageView.

#include "workbench/main_form_scroll.h"

#include "view/scroll_view.h"

namespace {

// Copies the window's scroll state into the view layer's type field by field; each bar's braced
// list must keep the order Min, Max, Position, LargeChange, Visible.
TImageView ToView(const TRoomScroll& s) {
  TImageView v;
  v.ScrollStepX = s.StepX;
  v.ScrollStepY = s.StepY;
  v.ImageLeft = s.ImageLeft;
  v.ImageTop = s.ImageTop;
  v.HScrollB = {s.H.Min, s.H.Max, s.H.Position, s.H.LargeChange, s.H.Visible};
  v.VScrollB = {s.V.Min, s.V.Max, s.V.Position, s.V.LargeChange, s.V.Visible};
  return v;
}

// The reverse copy. Through calls it after the arithmetic, so every field the arithmetic changed
// reaches the window's state.
void FromView(const TImageView& v, TRoomScroll& s) {
  s.StepX = v.ScrollStepX;
  s.StepY = v.ScrollStepY;
  s.ImageLeft = v.ImageLeft;
  s.ImageTop = v.ImageTop;
  s.H = {v.HScrollB.Min, v.HScrollB.Max, v.HScrollB.Position, v.HScrollB.LargeChange,
         v.HScrollB.Visible};
  s.V = {v.VScrollB.Min, v.VScrollB.Max, v.VScrollB.Position, v.VScrollB.LargeChange,
         v.VScrollB.Visible};
}

// Copy in, run f, copy out. f works only on a temporary, so scroll is written back only after f
// returns.
template <typename F>
void Through(TRoomScroll& scroll, F f) {
  TImageView v = ToView(scroll);
  f(v);
  FromView(v, scroll);
}

}  // namespace

void RoomSetupScrollBars(TRoomScroll& scroll, QSize panel, QSize image) {
  Through(scroll, [&](TImageView& v) { SetupScrollBars(v, panel, image); });
}

void RoomSetScrollRanges(TRoomScroll& scroll, QSize panel, QSize image) {
  Through(scroll, [&](TImageView& v) { SetScrollRanges(v, panel, image); });
}

void RoomCenterImage(TRoomScroll& scroll, QSize panel, QSize image) {
  Through(scroll, [&](TImageView& v) { CenterImage(v, panel, image); });
}

void RoomVScrollbChange(TRoomScroll& scroll) {
  Through(scroll, [](TImageView& v) { VScrollbChange(v); });
}

// moved is captured by reference because Through returns nothing. It carries the view layer's
// refusal out to the caller.
bool RoomHScrollbScroll(TRoomScroll& scroll, int position) {
  bool moved = false;
  Through(scroll, [&](TImageView& v) { moved = HScrollbScroll(v, position); });
  return moved;
}

// The same text the view layer's own callers show when the horizontal scroll is refused.
const char* RoomScrollRangeMessage() {
  return ScrollRangeMessage;
}
