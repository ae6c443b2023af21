#pragma once

// The scene walk of the room view: which picture goes where, in which order, and the
// lines of the empty room. Plain C++ over the room model, so every front end (the Qt
// renderer, the web page's canvas) draws the same picture; painting is theirs.
//
// How a front end draws a room:
//   0. SetZoom(zoom, the pictures' own sizes), zoom 1 for the natural size.
//   1. Layout(room) sizes the image and places the origin (Projection.OriginX/Y).
//   2. Paint the image white, then BackgroundLines(room): blue lines LineWidth() wide,
//      each from From to To with the end pixel left unset; Dashed lines are dash-dot
//      (9, 6, 3, 6 line widths) with white gaps, drawn after the solid ones.
//   3. Walk(room, region): the pictures meeting the region, back to front. Draw each
//      item's picture with its top-left corner at (X, Y), leaving out the picture's
//      transparent colour (the colour of its own top-left pixel).
// Redrawing after a change: RedrawBox of every changed level, united, is the region
// to compose again from the background and Walk. SquareAt finds the square under the
// mouse.

#include <array>
#include <cstdint>
#include <functional>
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
  bool operator==(const TPictureSize&) const = default;
};
// Indexed by TScenePicture; the sizes as drawn.
using TPictureSizes = std::array<TPictureSize, ScenePictureCount>;

// The fully transparent columns and rows along each side of a picture: nothing there
// ever needs redrawing.
struct TClearMargins {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TClearMargins&) const = default;
};
using TPictureMargins = std::array<TClearMargins, ScenePictureCount>;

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

// At zoom 1: the robot's picture ends this many pixels right of its square's
// front-right corner.
inline constexpr int32_t VozadRightOverhang = 25;
// At zoom 1: white pixels left around the farthest any picture or line can reach.
inline constexpr int32_t SceneMargin = 8;
// The range of zoom factors. At the smallest, the largest room the new-room dialog makes
// (100 x 100, 25 high) fits a view of about 130 x 70 pixels.
inline constexpr double MinZoom = 0.03;
inline constexpr double MaxZoom = 4;
// The steps of Zväčšiť and Zmenšiť; Pôvodná veľkosť is 1.
inline constexpr double ZoomSteps[] = {0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4};

// A square of the room.
struct TSquare {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TSquare&) const = default;
};

// What a pixel of the image shows: the robot, a square, or neither. For the robot, Square
// is the square it stands on.
enum class TSceneHitKind : uint8_t { Nothing, Vozad, Square };
struct TSceneHit {
  TSceneHitKind Kind = TSceneHitKind::Nothing;
  TSquare Square;
  bool operator==(const TSceneHit&) const = default;
};

// Whether a picture is opaque at (x, y), counted from its top-left corner as drawn.
using TPictureOpaque = std::function<bool(TScenePicture picture, int32_t x, int32_t y)>;

class TRoomScene {
 public:
  TProjection Projection;
  TPictureSizes Pictures{};   // as drawn, at Zoom()
  TPictureMargins Margins{};  // of the pictures as drawn; none known: all zero

  // Scales the projection, the pictures (given at their own size, with their clear
  // margins when known) and every reach by zoom, which is clamped to MinZoom..MaxZoom.
  // Call Layout afterwards.
  void SetZoom(double zoom, const TPictureSizes& natural, const TPictureMargins& margins = {});
  double Zoom() const noexcept { return zoom_; }
  // A picture's size at a zoom: each side scaled and rounded, at least 1 pixel.
  static TPictureSize ScaledSize(TPictureSize natural, double zoom);
  // Width of the lines at the zoom: 1 pixel, or the zoom rounded down when larger.
  int32_t LineWidth() const;

  // Places the origin for the room and returns the image size: everything the room
  // can show (its box, and every picture on any square up to the tallest stack the
  // walk draws) with SceneMargin pixels to spare on every side.
  TSceneSize Layout(const TMiestnost& room);

  // The floor grid (solid) and the back and left walls (dashed), in drawing order.
  void BackgroundLines(const TMiestnost& room, std::vector<TSceneLine>& lines) const;

  // The pictures that meet the region, in painter's order (squares x outer, y inner,
  // levels upwards; on each level brick, mark, robot). Bricks and marks count only
  // when an edge of their box lies strictly inside the region each way; the robot
  // whenever its picture overlaps the region. Solid blocks draw nothing. Replaces
  // the contents of items.
  void Walk(const TMiestnost& room, TSceneRegion region, std::vector<TSceneItem>& items) const;

  // Where each picture's top-left corner goes when it stands on level z of square
  // (x, y), by TScenePicture.
  std::array<TScreenPoint, ScenePictureCount> LevelPlaces(int32_t x, int32_t y, int32_t z) const;
  // Where the robot's picture goes; false when it stands on no square of the room.
  bool VozadItem(const TMiestnost& room, TSceneItem& item) const;

  // The box redrawn for a changed level of square (x, y): every pixel a picture of that
  // level can cover (within the clear margins), one more each way, and its front edge
  // line; never narrower or lower than a brick or mark plus two pixels, so that the
  // walk, which wants an edge strictly inside, redraws every picture it wipes.
  TSceneRegion RedrawBox(int32_t x, int32_t y, int32_t z) const;

  // The square drawn at pixel (px, py): the one whose top, or the front of whose
  // stack, covers the pixel's centre, stacks in front winning over what they hide
  // (the walk's order, from the front). False when no square is there.
  bool SquareAt(const TMiestnost& room, int32_t px, int32_t py, TSquare& square) const;
  // What the mouse is on at pixel (px, py): the robot wherever its own picture is opaque
  // (it is drawn over the squares behind it, so its head and body are the robot, not the
  // squares they hide), else the square SquareAt finds.
  TSceneHit HitAt(const TMiestnost& room, int32_t px, int32_t py,
                  const TPictureOpaque& opaque) const;

 private:
  int32_t Scaled(int32_t pixels) const;

  double zoom_ = 1;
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
