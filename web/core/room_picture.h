// The room's image for the page, composed in the core from the room in place: the scene's
// walk, line rule and picture scaling, as the desktop paints them. The page copies only the
// pixels named here onto its canvas; no copy of the room crosses into JavaScript.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scene/picture_pixels.h"
#include "scene/room_scene.h"

class TMiestnost;

class TRoomPicture {
 public:
  // A picture by TScenePicture, as the page decoded its file: RGBA bytes, row after row.
  void SetPicture(int index, int32_t width, int32_t height, const std::vector<uint8_t>& rgba);
  // Lays the room out at the zoom (clamped to the scene's range) and draws its empty room;
  // false, with nothing changed, when the image would be too large to draw.
  bool Layout(const TMiestnost& room, double zoom);
  // The image size at a zoom, without drawing anything.
  TSceneSize SizeAt(const TMiestnost& room, double zoom) const;

  void AddChanged(int32_t x, int32_t y, int32_t z) { changed_.Add(Scene.RedrawBox(x, y, z)); }
  // The region to compose again for the levels reported since; false when none.
  bool TakeChanged(TSceneRegion& region);
  void ForgetChanged() { changed_ = TChangedBox(); }

  // Chooses the pictures meeting region (by the walk's rule, over the whole region) and
  // returns the part of it inside the image in shown; false when none. ComposeRows then
  // composes rows [top, bottom) of shown into Pixels().
  bool BeginCompose(const TMiestnost& room, const TSceneRegion& region, TSceneRegion& shown);
  void ComposeRows(int32_t top, int32_t bottom);
  const std::vector<uint32_t>& Pixels() const noexcept { return out_; }

  TSceneHit HitAt(const TMiestnost& room, int32_t px, int32_t py) const;

  TRoomScene Scene;
  int32_t Width = 0, Height = 0;

 private:
  void ScalePictures();

  std::array<TPixels, ScenePictureCount> natural_{};
  std::array<TPixels, ScenePictureCount> zoomed_{};
  double zoomedAt_ = 0;  // the zoom zoomed_ were made for
  std::vector<uint32_t> background_;
  std::vector<uint32_t> out_;
  std::vector<TSceneItem> items_;
  TSceneRegion shown_;
  TChangedBox changed_;
};
