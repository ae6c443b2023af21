#include "scene/room_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/engine.h"

namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// Does the box [left, right] x [top, bottom] meet the region? Strictly: one of its
// vertical edges and one of its horizontal edges must lie inside the region, so a box
// that overhangs the region on both sides in one direction does not count.
bool MeetsRegion(int64_t left, int64_t right, int64_t top, int64_t bottom, const TSceneRegion& r) {
  const bool acrossX = (r.X1 < left && left < r.X2) || (r.X1 < right && right < r.X2);
  const bool acrossY = (r.Y1 < top && top < r.Y2) || (r.Y1 < bottom && bottom < r.Y2);
  return acrossX && acrossY;
}

bool Overlaps(int64_t left, int64_t top, int64_t width, int64_t height, const TSceneRegion& r) {
  return width > 0 && height > 0 && left < r.X2 && r.X1 < left + width && top < r.Y2 &&
         r.Y1 < top + height;
}

}  // namespace

TSceneSize TRoomScene::Layout(const TMiestnost& room) {
  Projection.OriginX = 0;
  Projection.OriginY = 0;
  int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
  int64_t minY = minX, maxY = maxX;
  for (const int32_t cx : {0, room.SizeX}) {
    for (const int32_t cy : {0, room.SizeY}) {
      for (const int32_t cz : {0, room.SizeZ}) {
        const TScreenPoint p = Projection.ToScreen(cx, cy, cz);
        minX = std::min<int64_t>(minX, p.X);
        maxX = std::max<int64_t>(maxX, p.X);
        minY = std::min<int64_t>(minY, p.Y);
        maxY = std::max<int64_t>(maxY, p.Y);
      }
    }
  }
  Projection.OriginX = static_cast<double>(-minX);
  Projection.OriginY = static_cast<double>(-minY + SpareRowsAbove);
  return {maxX - minX + 1, maxY - minY + 1 + SpareRowsAbove};
}

void TRoomScene::BackgroundLines(const TMiestnost& room, std::vector<TSceneLine>& lines) const {
  lines.clear();
  const TProjection& p = Projection;
  const int32_t sizeX = room.SizeX, sizeY = room.SizeY, sizeZ = room.SizeZ;
  for (int32_t y = 0; y <= sizeY; ++y) {
    lines.push_back({p.ToScreen(0, y, 0), p.ToScreen(sizeX, y, 0), false});
  }
  for (int32_t x = 0; x <= sizeX; ++x) {
    lines.push_back({p.ToScreen(x, 0, 0), p.ToScreen(x, sizeY, 0), false});
  }
  // The back wall (y = 0), then the left wall (x = 0), each with its top edge.
  for (int32_t x = 0; x <= sizeX; ++x) {
    lines.push_back({p.ToScreen(x, 0, 0), p.ToScreen(x, 0, sizeZ), true});
  }
  lines.push_back({p.ToScreen(sizeX, 0, sizeZ), p.ToScreen(0, 0, sizeZ), true});
  for (int32_t y = 0; y <= sizeY; ++y) {
    lines.push_back({p.ToScreen(0, y, 0), p.ToScreen(0, y, sizeZ), true});
  }
  lines.push_back({p.ToScreen(0, sizeY, sizeZ), p.ToScreen(0, 0, sizeZ), true});
}

void TRoomScene::Walk(const TMiestnost& room, TSceneRegion region,
                      std::vector<TSceneItem>& items) const {
  items.clear();
  const TProjection& p = Projection;
  const TVector2 &axisX = p.AxisX, &axisY = p.AxisY, &axisZ = p.AxisZ;
  const int32_t columns = std::min(room.SizeX, room.Grid.Width());
  const int32_t rows = std::min(room.SizeY, room.Grid.Length());
  const int32_t topLevel = std::min<int32_t>(room.SizeZ + 1, LevelCount - 1);
  const TPictureSize brick = Pictures[static_cast<int>(TScenePicture::Brick)];
  const TPictureSize mark = Pictures[static_cast<int>(TScenePicture::Mark)];

  // The robot is placed first, to know whether the walk must reach its square.
  const TZubal* vozad = room.Vozad.get();
  int32_t vozadX = -1, vozadY = -1, vozadLevel = -1;
  TSceneItem vozadItem;
  if (vozad && vozad->Direction >= 0 && vozad->Direction < 4 && vozad->X >= 0 &&
      vozad->X < columns && vozad->Y >= 0 && vozad->Y < rows) {
    const TCell& cell = room.Grid[vozad->X][vozad->Y];
    if (cell.StackHeight <= topLevel) {
      const TPictureSize size = Pictures[static_cast<int>(VozadPicture(vozad->Direction))];
      const TScreenPoint corner = p.ToScreen(vozad->X + 1, vozad->Y + 1, cell.StackHeight);
      vozadItem = {VozadPicture(vozad->Direction), corner.X - size.Width + VozadRightOverhang,
                   corner.Y - size.Height};
      if (Overlaps(vozadItem.X, vozadItem.Y, size.Width, size.Height, region)) {
        vozadX = vozad->X;
        vozadY = vozad->Y;
        vozadLevel = cell.StackHeight;
      }
    }
  }

  // Squares whose brick or mark could meet the region, found from the projection
  // with a pixel of slack each way (the exact test below decides), so a small
  // region of a large room visits only the squares around it, in the same order.
  const bool narrow =
      axisX.X > 0 && axisX.Y == 0 && axisY.X < 0 && axisY.Y > 0 && axisZ.X == 0 && axisZ.Y <= 0;
  const double reachW = std::max(brick.Width, mark.Width) + 1.0;
  const double reachH = std::max(brick.Height, mark.Height) + 1.0;
  // Bounds on y + 1 from the rows: the level-0 anchor must lie below y1 - 1, and
  // the top level's anchor above y2 + reachH.
  const double rowLow = (region.Y1 - 1.0 - p.OriginY) / axisY.Y;
  const double rowHigh = (region.Y2 + reachH - p.OriginY - topLevel * axisZ.Y) / axisY.Y;

  for (int32_t x = 0; x < columns; ++x) {
    int32_t yFirst = 0, yLast = rows - 1;
    if (narrow) {
      const double fromColumnsLow = (region.X2 + 1.0 - p.OriginX - x * axisX.X) / axisY.X;
      const double fromColumnsHigh = (region.X1 - reachW - p.OriginX - x * axisX.X) / axisY.X;
      const double low = std::max(rowLow, fromColumnsLow);
      const double high = std::min(rowHigh, fromColumnsHigh);
      yFirst = std::max(yFirst, ClampToInt32(std::floor(low)) - 2);
      yLast = std::min(yLast, ClampToInt32(std::ceil(high)));
      if (x == vozadX) {
        yFirst = std::min(yFirst, vozadY);
        yLast = std::max(yLast, vozadY);
      }
    }
    const TCell* column = room.Grid[x];
    for (int32_t y = yFirst; y <= yLast; ++y) {
      const TCell& cell = column[y];
      for (int32_t z = 0; z <= topLevel; ++z) {
        const bool hasBrick = cell.Layer[z] == LayerTehla;
        const bool onTop = z == cell.StackHeight;
        if (!hasBrick && !onTop) continue;
        const TScreenPoint anchor = p.ToScreen(x, y + 1, z);
        if (hasBrick && MeetsRegion(anchor.X, int64_t{anchor.X} + brick.Width,
                                    int64_t{anchor.Y} - brick.Height, anchor.Y, region)) {
          items.push_back({TScenePicture::Brick, anchor.X, anchor.Y - brick.Height});
        }
        if (!onTop) continue;
        if (cell.Marked && MeetsRegion(anchor.X, int64_t{anchor.X} + mark.Width,
                                       int64_t{anchor.Y} - mark.Height, anchor.Y, region)) {
          items.push_back({TScenePicture::Mark, anchor.X, anchor.Y - mark.Height});
        }
        if (x == vozadX && y == vozadY && z == vozadLevel) items.push_back(vozadItem);
      }
    }
  }
}

TSceneRegion TRoomScene::RedrawBox(int32_t x, int32_t y, int32_t z) const {
  const TScreenPoint anchor = Projection.ToScreen(x, y + 1.0, z);
  return {ClampToInt32(int64_t{anchor.X} - RedrawReachLeft),
          ClampToInt32(int64_t{anchor.Y} - RedrawReachUp),
          ClampToInt32(int64_t{anchor.X} + RedrawReachRight), anchor.Y};
}

void TChangedBox::Add(const TSceneRegion& box) {
  left_ = std::min<int64_t>(left_, box.X1);
  top_ = std::min<int64_t>(top_, box.Y1);
  right_ = std::max<int64_t>(right_, box.X2);
  bottom_ = std::max<int64_t>(bottom_, box.Y2);
}

TSceneRegion TChangedBox::Take() {
  const TSceneRegion box{ClampToInt32(left_), ClampToInt32(top_), ClampToInt32(right_),
                         ClampToInt32(bottom_)};
  *this = TChangedBox();
  return box;
}
