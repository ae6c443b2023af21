/*
 * Works out, without painting, where a room's pictures and lines fall in the image. SetZoom scales
 * the projection axes, picture sizes and clear margins. Layout then places the origin from the
 * room's extreme corners and pictures, and every later call (BackgroundLines, Walk, LevelPlaces,
 * RedrawBox, SquareAt, HitAt) reads the same Projection and Pictures, so those two must come
 * first. Walk goes back to front for painting, while SquareAt goes front to back so the first
 * stack it finds is the one drawn on top. TChangedBox gathers redraw boxes in 64 bits until they
 * are taken.
 */
#include "scene/room_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/engine.h"

namespace {

// Saturates instead of wrapping, for 64-bit pixel sums that leave the 32-bit image range, as in
// RedrawBox and TChangedBox::Take.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Infinities saturate at the limits through the clamp; NaN, which the clamp would pass through
// unchanged, is mapped to 0 first.
int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// Does the box [left, right] x [top, bottom] meet the region? Strictly: one of its
// vertical edges and one of its horizontal edges must lie inside the region, so a box
// that overhangs the region on both sides in one direction does not count.
bool MeetsRegion(int64_t left, int64_t right, int64_t top, int64_t bottom, const TSceneRegion& r) {
  // Example: with X1 = 10 and X2 = 20, a box from 10 to 15 passes because 15 is inside, but a box
  // from 10 to 20 fails because both edges sit on the bounds; RedrawBox pads its boxes for this
  // reason.
  const bool acrossX = (r.X1 < left && left < r.X2) || (r.X1 < right && right < r.X2);
  const bool acrossY = (r.Y1 < top && top < r.Y2) || (r.Y1 < bottom && bottom < r.Y2);
  return acrossX && acrossY;
}

// The ordinary half-open overlap, used for the robot; a picture with no width or height overlaps
// nothing.
bool Overlaps(int64_t left, int64_t top, int64_t width, int64_t height, const TSceneRegion& r) {
  return width > 0 && height > 0 && left < r.X2 && r.X1 < left + width && top < r.Y2 &&
         r.Y1 < top + height;
}

}  // namespace

void TRoomScene::SetZoom(double zoom, const TPictureSizes& natural,
                         const TPictureMargins& margins) {
  // std::clamp returns a NaN unchanged, so NaN is turned into 1 before clamping.
  zoom_ = std::isnan(zoom) ? 1 : std::clamp(zoom, MinZoom, MaxZoom);
  // A default projection supplies the zoom-1 axes, so repeated calls scale from them and never
  // compound earlier zooms.
  const TProjection unzoomed;
  Projection.AxisX = {unzoomed.AxisX.X * zoom_, unzoomed.AxisX.Y * zoom_};
  Projection.AxisY = {unzoomed.AxisY.X * zoom_, unzoomed.AxisY.Y * zoom_};
  Projection.AxisZ = {unzoomed.AxisZ.X * zoom_, unzoomed.AxisZ.Y * zoom_};
  // Smooth filtering between whole multiples spreads a picture by a pixel.
  const int32_t bleed = zoom_ == std::floor(zoom_) ? 0 : 1;
  // Example: a 5-pixel margin at zoom 1.5 becomes floor(7.5) - 1 = 6, and at zoom 2 it becomes 10;
  // the result never goes below 0.
  const auto margin = [this, bleed](int32_t pixels) {
    return std::max<int32_t>(0, static_cast<int32_t>(std::floor(pixels * zoom_)) - bleed);
  };
  // Only sizes and margins change here; the origin keeps its old value until Layout recomputes it.
  for (int i = 0; i < ScenePictureCount; ++i) {
    Pictures[i] = ScaledSize(natural[i], zoom_);
    const TClearMargins& m = margins[i];
    Margins[i] = {margin(m.Left), margin(m.Top), margin(m.Right), margin(m.Bottom)};
  }
}

TPictureSize TRoomScene::ScaledSize(TPictureSize natural, double zoom) {
  // Example: a 24-pixel side at zoom 0.03 gives 0.72, rounded to 1; a 1-pixel side gives 0.03,
  // rounded to 0 and raised to 1. A side of zero or less stays 0, so an empty picture stays empty.
  const auto side = [zoom](int32_t pixels) {
    return pixels <= 0 ? 0 : std::max<int32_t>(1, static_cast<int32_t>(std::lround(pixels * zoom)));
  };
  return {side(natural.Width), side(natural.Height)};
}

int32_t TRoomScene::LineWidth() const {
  // Zoom 2.5 gives 2 and zoom 0.5 gives 1.
  return std::max<int32_t>(1, static_cast<int32_t>(std::floor(zoom_)));
}

// Example: the 25-pixel overhang at zoom 1.5 is 37.5, which gives 38; the 8-pixel margin at zoom
// 0.03 still gives 1.
int32_t TRoomScene::Scaled(int32_t pixels) const {
  // Rounded up: a reach or margin must never shrink below what the pictures need.
  return static_cast<int32_t>(std::ceil(pixels * zoom_));
}

TSceneSize TRoomScene::Layout(const TMiestnost& room) {
  // The origin is zeroed so the bounds below are measured unshifted; the final origin then moves
  // the smallest of them onto the margin. ToScreen throws std::range_error when a room projects
  // beyond 32 bits.
  Projection.OriginX = 0;
  Projection.OriginY = 0;
  // The eight box corners are always visited, so all four bounds are set before they are used.
  int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
  int64_t minY = minX, maxY = maxX;
  // Inclusive pixel bounds.
  const auto take = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    minX = std::min(minX, left);
    maxX = std::max(maxX, right);
    minY = std::min(minY, top);
    maxY = std::max(maxY, bottom);
  };
  // The eight corners of the room's box bound all of its background lines.
  for (const int32_t cx : {0, room.SizeX}) {
    for (const int32_t cy : {0, room.SizeY}) {
      for (const int32_t cz : {0, room.SizeZ}) {
        const TScreenPoint p = Projection.ToScreen(cx, cy, cz);
        take(p.X, p.Y, p.X, p.Y);
      }
    }
  }
  // Pictures reach farthest on the outer squares, at the floor or on the tallest stack
  // the walk draws: the projection is linear, so these corners bound all others.
  const int32_t columns = std::min(room.SizeX, room.Grid.Width());
  const int32_t rows = std::min(room.SizeY, room.Grid.Length());
  // The same level cap that Walk and VozadItem use. It must match theirs, or a picture they draw
  // could fall outside the image.
  const int32_t topLevel = std::min<int32_t>(room.SizeZ + 1, LevelCount - 1);
  if (columns > 0 && rows > 0) {
    for (const int32_t x : {0, columns - 1}) {
      for (const int32_t y : {0, rows - 1}) {
        for (const int32_t z : {0, topLevel}) {
          // Bricks and marks hang from the square's front-left corner, with their bottom row one
          // pixel above it, as LevelPlaces places them.
          const TScreenPoint anchor = Projection.ToScreen(x, y + 1, z);
          for (const TScenePicture picture : {TScenePicture::Brick, TScenePicture::Mark}) {
            const TPictureSize size = Pictures[static_cast<int>(picture)];
            if (size.Width <= 0 || size.Height <= 0) continue;
            take(anchor.X, int64_t{anchor.Y} - size.Height, int64_t{anchor.X} + size.Width - 1,
                 int64_t{anchor.Y} - 1);
          }
          // The robot's pictures end to the right of the front-right corner, as in LevelPlaces.
          // All four directions are taken because any of them may be shown.
          const TScreenPoint corner = Projection.ToScreen(x + 1, y + 1, z);
          for (int direction = 0; direction < 4; ++direction) {
            const TPictureSize size = Pictures[static_cast<int>(VozadPicture(direction))];
            if (size.Width <= 0 || size.Height <= 0) continue;
            const int64_t right = int64_t{corner.X} + Scaled(VozadRightOverhang);
            take(right - size.Width, int64_t{corner.Y} - size.Height, right - 1,
                 int64_t{corner.Y} - 1);
          }
        }
      }
    }
  }
  // Example: minX = -40, maxX = 200 and a margin of 8 give OriginX = 48 and a width of 200 + 40 +
  // 1 + 16 = 257.
  const int64_t margin = Scaled(SceneMargin);
  Projection.OriginX = static_cast<double>(-minX + margin);
  Projection.OriginY = static_cast<double>(-minY + margin);
  return {maxX - minX + 1 + 2 * margin, maxY - minY + 1 + 2 * margin};
}

void TRoomScene::BackgroundLines(const TMiestnost& room, std::vector<TSceneLine>& lines) const {
  // The solid floor lines come first, one across for each row boundary and then one in depth for
  // each column boundary, so drawing in order puts the dashed walls over them.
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
  // The back wall's top edge runs from its right end to the corner it shares with the left wall.
  lines.push_back({p.ToScreen(sizeX, 0, sizeZ), p.ToScreen(0, 0, sizeZ), true});
  for (int32_t y = 0; y <= sizeY; ++y) {
    lines.push_back({p.ToScreen(0, y, 0), p.ToScreen(0, y, sizeZ), true});
  }
  // Example: SizeX 3 and SizeY 2 give 3 + 4 solid lines and 4 + 1 + 3 + 1 dashed ones.
  lines.push_back({p.ToScreen(0, sizeY, sizeZ), p.ToScreen(0, 0, sizeZ), true});
}

void TRoomScene::Walk(const TMiestnost& room, TSceneRegion region,
                      std::vector<TSceneItem>& items) const {
  // items is cleared first, so a region that meets nothing leaves it empty.
  items.clear();
  const TProjection& p = Projection;
  const TVector2 &axisX = p.AxisX, &axisY = p.AxisY, &axisZ = p.AxisZ;
  // Squares beyond either the room's size or the grid's own size are never drawn; Layout,
  // VozadItem and SquareAt use the same limits.
  const int32_t columns = std::min(room.SizeX, room.Grid.Width());
  const int32_t rows = std::min(room.SizeY, room.Grid.Length());
  const int32_t topLevel = std::min<int32_t>(room.SizeZ + 1, LevelCount - 1);
  const TPictureSize brick = Pictures[static_cast<int>(TScenePicture::Brick)];
  const TPictureSize mark = Pictures[static_cast<int>(TScenePicture::Mark)];

  // The robot is placed first, to know whether the walk must reach its square.
  int32_t vozadX = -1, vozadY = -1, vozadLevel = -1;
  TSceneItem vozadItem;
  // Its square and level are recorded only when its picture overlaps the region. Otherwise vozadX
  // stays -1 and the loop below never emits it.
  if (VozadItem(room, vozadItem)) {
    const TPictureSize size = Pictures[static_cast<int>(vozadItem.Picture)];
    if (Overlaps(vozadItem.X, vozadItem.Y, size.Width, size.Height, region)) {
      vozadX = room.Vozad->X;
      vozadY = room.Vozad->Y;
      vozadLevel = room.Grid[vozadX][vozadY].StackHeight;
    }
  }

  // Squares whose brick or mark could meet the region, found from the projection
  // with a pixel of slack each way (the exact test below decides), so a small
  // region of a large room visits only the squares around it, in the same order.
  const bool narrow =
      axisX.X > 0 && axisX.Y == 0 && axisY.X < 0 && axisY.Y > 0 && axisZ.X == 0 && axisZ.Y <= 0;
  // One pixel beyond the largest brick or mark, so that rounding of an anchor cannot exclude a
  // picture.
  const double reachW = std::max(brick.Width, mark.Width) + 1.0;
  const double reachH = std::max(brick.Height, mark.Height) + 1.0;
  // Bounds on y + 1 from the rows: the level-0 anchor must lie below y1 - 1, and
  // the top level's anchor above y2 + reachH.
  const double rowLow = (region.Y1 - 1.0 - p.OriginY) / axisY.Y;
  // With axisX.Y = 0, a square's level-0 anchor lies at OriginY + (y + 1) * axisY.Y, and higher
  // levels only raise it. Example at zoom 1 with origin 0 and Y1 = 100: rowLow is 99 / 19.2 =
  // 5.16, so yFirst becomes 3.
  const double rowHigh = (region.Y2 + reachH - p.OriginY - topLevel * axisZ.Y) / axisY.Y;

  for (int32_t x = 0; x < columns; ++x) {
    int32_t yFirst = 0, yLast = rows - 1;
    // Narrowing needs the default oblique shape of the axes. With any other axes every row of
    // every column is visited, and the exact test alone decides.
    if (narrow) {
      // anchor.X falls as y grows because axisY.X is negative, so dividing flips the inequalities:
      // the anchor must lie left of X2 + 1 and the picture's right end right of X1.
      const double fromColumnsLow = (region.X2 + 1.0 - p.OriginX - x * axisX.X) / axisY.X;
      const double fromColumnsHigh = (region.X1 - reachW - p.OriginX - x * axisX.X) / axisY.X;
      const double low = std::max(rowLow, fromColumnsLow);
      const double high = std::min(rowHigh, fromColumnsHigh);
      // Taking the floor minus 2 and the ceiling leaves slack beyond both bounds. When low exceeds
      // high the range is empty and the column is skipped.
      yFirst = std::max(yFirst, ClampToInt32(std::floor(low)) - 2);
      yLast = std::min(yLast, ClampToInt32(std::ceil(high)));
      // The robot's row is kept in its column's range, so the robot is emitted even when no brick
      // or mark of that column meets the region.
      if (x == vozadX) {
        yFirst = std::min(yFirst, vozadY);
        yLast = std::max(yLast, vozadY);
      }
    }
    const TCell* column = room.Grid[x];
    for (int32_t y = yFirst; y <= yLast; ++y) {
      const TCell& cell = column[y];
      // Levels go upwards in painter's order, so higher levels cover lower ones.
      for (int32_t z = 0; z <= topLevel; ++z) {
        const bool hasBrick = cell.Layer[z] == LayerTehla;
        // Only the top of a stack carries the mark and the robot; a level with neither a brick nor
        // the top draws nothing.
        const bool onTop = z == cell.StackHeight;
        if (!hasBrick && !onTop) continue;
        const TScreenPoint anchor = p.ToScreen(x, y + 1, z);
        // The box given to the strict test ends one past the picture on the right, matching
        // RedrawBox's padding.
        if (hasBrick && MeetsRegion(anchor.X, int64_t{anchor.X} + brick.Width,
                                    int64_t{anchor.Y} - brick.Height, anchor.Y, region)) {
          items.push_back({TScenePicture::Brick, anchor.X, anchor.Y - brick.Height});
        }
        if (!onTop) continue;
        if (cell.Marked && MeetsRegion(anchor.X, int64_t{anchor.X} + mark.Width,
                                       int64_t{anchor.Y} - mark.Height, anchor.Y, region)) {
          items.push_back({TScenePicture::Mark, anchor.X, anchor.Y - mark.Height});
        }
        // The robot comes last on its level, after the mark, so it covers both.
        if (x == vozadX && y == vozadY && z == vozadLevel) items.push_back(vozadItem);
      }
    }
  }
}

bool TRoomScene::VozadItem(const TMiestnost& room, TSceneItem& item) const {
  const TZubal* vozad = room.Vozad.get();
  const int32_t columns = std::min(room.SizeX, room.Grid.Width());
  const int32_t rows = std::min(room.SizeY, room.Grid.Length());
  // Rejects a missing robot, a direction outside the four pictures and a square outside the drawn
  // grid, so VozadPicture and Grid are indexed only within range.
  if (!vozad || vozad->Direction < 0 || vozad->Direction >= 4 || vozad->X < 0 ||
      vozad->X >= columns || vozad->Y < 0 || vozad->Y >= rows) {
    return false;
  }
  const TCell& cell = room.Grid[vozad->X][vozad->Y];
  // A robot standing above the walk's level cap would never be emitted, so it gets no place.
  if (cell.StackHeight > std::min<int32_t>(room.SizeZ + 1, LevelCount - 1)) return false;
  const TScenePicture picture = VozadPicture(vozad->Direction);
  const TScreenPoint place =
      LevelPlaces(vozad->X, vozad->Y, cell.StackHeight)[static_cast<int>(picture)];
  item = {picture, place.X, place.Y};
  return true;
}

std::array<TScreenPoint, ScenePictureCount> TRoomScene::LevelPlaces(int32_t x, int32_t y,
                                                                    int32_t z) const {
  // anchor is the left end of the square's front edge at level z and corner its right end. Example
  // at zoom 1: corner.X = 100 plus the 25-pixel overhang puts a 40-pixel-wide robot's left edge at
  // 85.
  const TScreenPoint anchor = Projection.ToScreen(x, y + 1.0, z);
  const TScreenPoint corner = Projection.ToScreen(x + 1.0, y + 1.0, z);
  const int32_t vozadRight = corner.X + Scaled(VozadRightOverhang);
  std::array<TScreenPoint, ScenePictureCount> places{};
  for (int i = 0; i < ScenePictureCount; ++i) {
    const TPictureSize size = Pictures[i];
    // This relies on the robot pictures following Brick and Mark in TScenePicture.
    const bool vozad = i >= static_cast<int>(TScenePicture::Vozad0);
    places[i] = vozad ? TScreenPoint{vozadRight - size.Width, corner.Y - size.Height}
                      : TScreenPoint{anchor.X, anchor.Y - size.Height};
  }
  return places;
}

TSceneRegion TRoomScene::RedrawBox(int32_t x, int32_t y, int32_t z) const {
  // Only where this level's pictures can cover anything: at a projector's zoom every
  // spare pixel is nine copied ones.
  const TScreenPoint anchor = Projection.ToScreen(x, y + 1.0, z);
  const TScreenPoint corner = Projection.ToScreen(x + 1.0, y + 1.0, z);
  // The box starts at the anchor point and reaches LineWidth() pixels below it, to take in the
  // floor line along the front edge. Pictures widen only the left, right and top.
  int64_t left = anchor.X, top = anchor.Y, right = anchor.X;
  const int64_t bottom = int64_t{anchor.Y} + LineWidth();
  // A picture whose top-left corner goes to (px, py).
  const auto take = [&](TScenePicture picture, int64_t px, int64_t py) {
    // A picture whose clear margins leave nothing drawn adds nothing to the box.
    const TPictureSize size = Pictures[static_cast<int>(picture)];
    const TClearMargins clear = Margins[static_cast<int>(picture)];
    if (size.Width - clear.Left - clear.Right <= 0 || size.Height - clear.Top - clear.Bottom <= 0)
      return;
    left = std::min(left, px + clear.Left);
    right = std::max(right, px + size.Width - clear.Right);
    top = std::min(top, py + clear.Top);
  };
  int32_t widest = 0, tallest = 0;
  for (const TScenePicture picture : {TScenePicture::Brick, TScenePicture::Mark}) {
    const TPictureSize size = Pictures[static_cast<int>(picture)];
    take(picture, anchor.X, int64_t{anchor.Y} - size.Height);
    widest = std::max(widest, size.Width);
    tallest = std::max(tallest, size.Height);
  }
  const int64_t vozadRight = int64_t{corner.X} + Scaled(VozadRightOverhang);
  for (int direction = 0; direction < 4; ++direction) {
    const TPictureSize size = Pictures[static_cast<int>(VozadPicture(direction))];
    take(VozadPicture(direction), vozadRight - size.Width, int64_t{corner.Y} - size.Height);
  }
  // One pixel more on each side except the bottom, which already reaches past the anchor.
  --left;
  --top;
  ++right;
  // Example: a brick 29 wide and 30 high at anchor (100, 200), with line width 1, gives left 99,
  // right 130, bottom 201 and top min(169, 201 - 30 - 2) = 169. The brick's edges 100, 129, 170
  // and 200 then all lie strictly inside, as Walk's test needs.
  right = std::max(right, left + widest + 2);
  top = std::min(top, bottom - tallest - 2);
  // Saturates boxes near the edge of the 32-bit range instead of letting them wrap.
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

bool TRoomScene::SquareAt(const TMiestnost& room, int32_t px, int32_t py, TSquare& square) const {
  const TProjection& p = Projection;
  // The sums below assume the oblique view: x across, y down and left, levels up.
  if (!(p.AxisX.X > 0 && p.AxisX.Y == 0 && p.AxisY.X < 0 && p.AxisY.Y > 0 && p.AxisZ.X == 0 &&
        p.AxisZ.Y < 0)) {
    return false;
  }
  // The pixel's centre seen at level t lies on room row v = v0 + t * rise, and on
  // column u = uBase + v * slant whatever the level.
  const double v0 = (py + 0.5 - p.OriginY) / p.AxisY.Y;
  // From px + 0.5 = OriginX + u * AxisX.X + v * AxisY.X and py + 0.5 = OriginY + v * AxisY.Y + t *
  // AxisZ.Y. At zoom 1, slant is 14.4 / 28.8 = 0.5 and rise is 12.5 / 19.2.
  const double rise = -p.AxisZ.Y / p.AxisY.Y;
  const double uBase = (px + 0.5 - p.OriginX) / p.AxisX.X;
  const double slant = -p.AxisY.X / p.AxisX.X;
  const int32_t columns = std::min(room.SizeX, room.Grid.Width());
  const int32_t rows = std::min(room.SizeY, room.Grid.Length());
  // Columns and rows are searched from the front, the reverse of Walk's order, so the first stack
  // that holds the pixel is the one painted last.
  for (int32_t x = columns - 1; x >= 0; --x) {
    // The square's column holds the pixel where v meets [x, x + 1) in u.
    const double vFromU = (x - uBase) / slant, vToU = (x + 1 - uBase) / slant;
    const TCell* column = room.Grid[x];
    for (int32_t y = rows - 1; y >= 0; --y) {
      const double height = column[y].StackHeight;
      // The pixel hits the stack when three v intervals share a point: the square's row, its
      // column, and its levels 0 to height. low is their common start. A stack of height 0 matches
      // only at v0, on its floor.
      const double low = std::max({v0, double(y), vFromU});
      if (low <= v0 + height * rise && low < std::min(double(y + 1), vToU)) {
        square = {x, y};
        return true;
      }
    }
  }
  return false;
}

TSceneHit TRoomScene::HitAt(const TMiestnost& room, int32_t px, int32_t py,
                            const TPictureOpaque& opaque) const {
  TSceneItem item;
  // The robot is tested only when there is an opacity test; an empty std::function goes straight
  // to SquareAt.
  if (opaque && VozadItem(room, item)) {
    const TPictureSize size = Pictures[static_cast<int>(item.Picture)];
    // 64-bit offsets, so pixels far from the robot cannot overflow before the bounds check.
    const int64_t x = int64_t{px} - item.X, y = int64_t{py} - item.Y;
    if (x >= 0 && y >= 0 && x < size.Width && y < size.Height &&
        opaque(item.Picture, static_cast<int32_t>(x), static_cast<int32_t>(y)))
      return {TSceneHitKind::Vozad, {room.Vozad->X, room.Vozad->Y}};
  }
  TSquare square;
  if (SquareAt(room, px, py, square)) return {TSceneHitKind::Square, square};
  return {};
}

void TChangedBox::Add(const TSceneRegion& box) {
  // Each side only grows outward; from the empty state, the first box is taken as it is.
  left_ = std::min<int64_t>(left_, box.X1);
  top_ = std::min<int64_t>(top_, box.Y1);
  right_ = std::max<int64_t>(right_, box.X2);
  bottom_ = std::max<int64_t>(bottom_, box.Y2);
}

TSceneRegion TChangedBox::Take() {
  // The box is reset to the empty state after reading, so the next Add starts a new union.
  const TSceneRegion box{ClampToInt32(left_), ClampToInt32(top_), ClampToInt32(right_),
                         ClampToInt32(bottom_)};
  *this = TChangedBox();
  return box;
}
