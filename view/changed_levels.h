#pragma once

#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

#include "scene/room_scene.h"
#include "view/objects_3d.h"

// The levels of squares changed since the last redraw, as the parts of the image to
// compose again: a few bands of rows, each as wide as the pixels that the levels'
// pictures (brick, mark, the robot facing any way) can cover in its rows. Tighter
// than the levels' box, which at a projector's zoom is mostly pixels no picture of
// the levels touches, and cheap: the bands of levels lying the same way to each other
// (a step, a turn) are worked out once.
class TChangedLevels {
 public:
  // By TScenePicture, as drawn.
  using TPictures = std::array<const TPicture*, ScenePictureCount>;
  // Past this many levels one redraw composes their whole box instead.
  static constexpr size_t MaxLevels = 8;

  // Starts afresh with these pictures, as drawn: call when they, or the zoom, change.
  // They must outlive their use here.
  void SetPictures(const TPictures& pictures);
  // Forgets the levels noted (a room laid out anew is drawn whole).
  void Forget();
  // Notes level z of square (x, y), placed by the scene. Without pictures the whole
  // region is taken.
  void Add(const TRoomScene& scene, int32_t x, int32_t y, int32_t z);
  // The bands covering the levels' pixels inside shown (shown itself once past
  // MaxLevels), disjoint and from the top down; then forgets the levels.
  const std::vector<QRect>& Take(const QRect& shown);

 private:
  // The pictures of a level placed relative to the brick's top-left corner, and the
  // pixels they cover together: row Top + i from Lefts[i] up to Rights[i] (rows with
  // nothing hold NoLeft and NoRight).
  struct TFootprint {
    std::array<TScreenPoint, ScenePictureCount> Places{};
    int32_t Top = 0;
    std::vector<int32_t> Lefts;
    std::vector<int32_t> Rights;
  };
  struct TLevel {
    TScreenPoint Origin;  // the brick's top-left corner
    size_t Footprint = 0;
    bool operator==(const TLevel&) const = default;
  };
  // Levels lying the same way to each other (origins relative to the first), and their
  // bands relative to the first origin.
  struct TLayout {
    std::vector<TLevel> Levels;
    std::vector<QRect> Bands;
  };

  // A row's ends with nothing in it: never the nearer of two ends, even moved across
  // the largest image.
  static constexpr int32_t NoLeft = INT32_MAX / 2;
  static constexpr int32_t NoRight = INT32_MIN / 2;
  static constexpr size_t MaxLayouts = 32;

  size_t FootprintOf(const std::array<TScreenPoint, ScenePictureCount>& places);
  // The bands of levels given relative to the first one's origin.
  std::vector<QRect> BandsOf(const std::vector<TLevel>& levels) const;

  TPictures pictures_{};
  // Rounding places a level's pictures a pixel apart on some squares: one footprint
  // each way they can lie.
  std::vector<TFootprint> footprints_;
  std::vector<TLayout> layouts_;
  size_t nextLayout_ = 0;  // the one to replace when they are MaxLayouts
  std::vector<TLevel> levels_;
  bool overflowed_ = false;
  std::vector<TLevel> relative_;  // kept: no allocation per redraw
  std::vector<QRect> bands_;
};
