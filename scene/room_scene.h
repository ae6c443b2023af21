#pragma once

// The scene walk of the room view: which picture goes where, in which order, and the
// lines of the empty room. Plain C++ over the room model, so every front end (the Qt
// renderer, the web page's canvas) draws the same picture; painting is theirs.
//
// How a front end draws a room:
//   1. Layout(room) sizes the image and places the origin (Projection.OriginX/Y).
//   2. Paint the image white, then BackgroundLines(room): blue lines, each from From
//      to To with the end pixel left unset; Dashed lines are dash-dot (9, 6, 3, 6
//      pixels) with white gaps, drawn after the solid ones.
//   3. Walk(room, region): the pictures meeting the region, back to front. Draw each
//      item's picture with its top-left corner at (X, Y), leaving out the picture's
//      transparent colour (the colour of its own top-left pixel).
// Redrawing after a change: RedrawBox of every changed level, united, is the region
// to compose again from the background and Walk.

#include <array>
#include <cstdint>
#include <vector>

#include "scene/projection.h"

class TMiestnost;

// The pictures a scene is drawn with; the robot's picture is VozadPicture(direction).
enum class TScenePicture : uint8_t { Brick, Mark, Vozad0, Vozad1, Vozad2, Vozad3 };
inline constexpr int ScenePictureCount = 6;
inline constexpr TScenePicture VozadPicture(int direction) {
  return static_cast<TScenePicture>(static_cast<int>(TScenePicture::Vozad0) + direction);
}

struct TPictureSize {
  int32_t Width = 0;
  int32_t Height = 0;
};
// Indexed by TScenePicture; the sizes as drawn.
using TPictureSizes = std::array<TPictureSize, ScenePictureCount>;

// One picture to draw: its top-left corner in the image.
struct TSceneItem {
  TScenePicture Picture = TScenePicture::Brick;
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TSceneItem&) const = default;
};

// A line of the empty room: blue, solid (floor) or dash-dot (walls).
struct TSceneLine {
  TScreenPoint From;
  TScreenPoint To;
  bool Dashed = false;
  bool operator==(const TSceneLine&) const = default;
};

// The half-open rectangle X1 <= x < X2, Y1 <= y < Y2 of the image.
struct TSceneRegion {
  int32_t X1 = 0;
  int32_t Y1 = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
  bool operator==(const TSceneRegion&) const = default;
};

// Image size in pixels; 64 bits, so a room too large to draw can still be measured.
struct TSceneSize {
  int64_t Width = 0;
  int64_t Height = 0;
  bool operator==(const TSceneSize&) const = default;
};

// How far the pictures of one level may reach from its front-left bottom corner; a
// changed level is redrawn over this box, so larger pictures would leave stale pixels.
inline constexpr int32_t RedrawReachLeft = 15;
inline constexpr int32_t RedrawReachRight = 76;
inline constexpr int32_t RedrawReachUp = 85;
// Spare rows above the room, for robots and marks on high stacks.
inline constexpr int32_t SpareRowsAbove = 100;
// The robot's picture ends this many pixels right of its square's front-right corner.
inline constexpr int32_t VozadRightOverhang = 25;

class TRoomScene {
 public:
  TProjection Projection;
  TPictureSizes Pictures{};

  // Places the origin for the room and returns the image size: the room's box with
  // SpareRowsAbove rows on top, its leftmost corner in column 0.
  TSceneSize Layout(const TMiestnost& room);

  // The floor grid (solid) and the back and left walls (dashed), in drawing order.
  void BackgroundLines(const TMiestnost& room, std::vector<TSceneLine>& lines) const;

  // The pictures that meet the region, in painter's order (squares x outer, y inner,
  // levels upwards; on each level brick, mark, robot). Bricks and marks count only
  // when an edge of their box lies strictly inside the region each way; the robot
  // whenever its picture overlaps the region. Solid blocks draw nothing. Replaces
  // the contents of items.
  void Walk(const TMiestnost& room, TSceneRegion region, std::vector<TSceneItem>& items) const;

  // The box redrawn for a changed level of square (x, y): right and bottom inclusive
  // of the reach, as the union of boxes is then taken as a half-open region.
  TSceneRegion RedrawBox(int32_t x, int32_t y, int32_t z) const;
};

// The union of redraw boxes reported since it was last taken.
class TChangedBox {
 public:
  void Add(const TSceneRegion& box);
  bool Empty() const noexcept { return left_ > right_; }
  // The union, clamped to 32 bits, and empties the box. Meaningless when Empty().
  TSceneRegion Take();

 private:
  int64_t left_ = INT64_MAX, top_ = INT64_MAX, right_ = INT64_MIN, bottom_ = INT64_MIN;
};
