#pragma once

// The room image's place inside ImgPanel and the state of its two scroll bars, kept
// apart from the view layer's own names (its arithmetic type shares a name with the
// window's image widget, so the two never meet in one source file).

#include <QSize>

struct TRoomScrollBar {
  int Min = 0;
  int Max = 0;
  int Position = 0;
  int LargeChange = 1;
  bool Visible = false;
};

struct TRoomScroll {
  int StepX = 8;  // pixels per scroll-bar unit
  int StepY = 8;
  int ImageLeft = 0;
  int ImageTop = 0;
  TRoomScrollBar H;
  TRoomScrollBar V;
};

// The view layer's arithmetic, on these values.
void RoomSetupScrollBars(TRoomScroll& scroll, QSize panel, QSize image);
void RoomSetScrollRanges(TRoomScroll& scroll, QSize panel, QSize image);
void RoomCenterImage(TRoomScroll& scroll, QSize panel, QSize image);
void RoomVScrollbChange(TRoomScroll& scroll);  // after V.Position changed
// False (the image stays) when the horizontal range is over 65535.
bool RoomHScrollbScroll(TRoomScroll& scroll, int position);
// The text to show when RoomHScrollbScroll refuses.
const char* RoomScrollRangeMessage();
