/*
 * Composes the room's image from the room's scene for the page. SetPicture stores each picture at
 * its natural size. Layout sizes the scene and rescales pictures only when the zoom changed, then
 * draws the empty room into background_. BeginCompose clips a region and collects its pictures,
 * and ComposeRows builds rows of out_ from the background with those pictures on top, so
 * BeginCompose must come first.
 */
#include "web/core/room_picture.h"

#include <algorithm>
#include <cstring>

#include "scene/image_limits.h"
#include "scene/line_raster.h"
#include "world/engine.h"

namespace {

// RGBA bytes read as one little-endian 32-bit number each.
constexpr uint32_t White = 0xFFFFFFFF;
// In memory this is R=0, G=0, B=255, A=255: opaque blue.
constexpr uint32_t Blue = 0xFFFF0000;

// Counts the fully transparent columns and rows around the visible pixels. For example, with width
// 10 and visible columns 2..7, left is 2 and right is 10-1-7 = 2. A picture with no visible pixel
// gets its whole width and height as left and top margins.
TClearMargins MarginsOf(const TPixels& p) {
  int32_t left = p.Width, top = p.Height, right = -1, bottom = -1;
  for (int32_t y = 0; y < p.Height; ++y) {
    for (int32_t x = 0; x < p.Width; ++x) {
      if ((p.Data[static_cast<std::size_t>(y) * p.Width + x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {p.Width, p.Height, 0, 0};
  return {left, top, p.Width - 1 - right, p.Height - 1 - bottom};
}

void PrepareScene(TRoomScene& scene, const std::array<TPixels, ScenePictureCount>& natural,
                  double zoom) {
  TPictureSizes sizes{};
  TPictureMargins margins{};
  for (int i = 0; i < ScenePictureCount; ++i) {
    sizes[i] = {natural[i].Width, natural[i].Height};
    margins[i] = MarginsOf(natural[i]);
  }
  scene.SetZoom(zoom, sizes, margins);
}

}  // namespace

void TRoomPicture::SetPicture(int index, int32_t width, int32_t height,
                              const std::vector<uint8_t>& rgba) {
  // The byte count must be exactly width·height·4; a 2×3 picture needs 24 bytes, and anything else
  // is ignored.
  if (index < 0 || index >= ScenePictureCount || width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return;
  std::vector<uint32_t> pixels(rgba.size() / 4);
  std::memcpy(pixels.data(), rgba.data(), rgba.size());
  natural_[index] = ZubalDrawablePixels(width, height, pixels.data());
  // Clears the zoom the scaled pictures were made for, so ScalePictures's equality check does not
  // keep pictures scaled from the previous image.
  zoomedAt_ = 0;
}

TSceneSize TRoomPicture::SizeAt(const TMiestnost& room, double zoom) const {
  TRoomScene scene;
  PrepareScene(scene, natural_, zoom);
  return scene.Layout(room);
}

bool TRoomPicture::Layout(const TMiestnost& room, double zoom) {
  const TSceneSize size = SizeAt(room, zoom);
  // The size comes from a throwaway scene, so a refused layout leaves Scene and the drawn image as
  // they were.
  if (size.Width <= 0 || size.Height <= 0 || !ZubalImageFits(size.Width, size.Height)) return false;
  PrepareScene(Scene, natural_, zoom);
  Scene.Layout(room);
  ScalePictures();
  Width = static_cast<int32_t>(size.Width);
  Height = static_cast<int32_t>(size.Height);
  background_.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), White);
  std::vector<TSceneLine> lines;
  Scene.BackgroundLines(room, lines);
  for (const TSceneLine& line : lines) {
    ZubalRasterLine(line, Scene.LineWidth(), [this](int32_t x, int32_t y, bool on) {
      if (x < 0 || y < 0 || x >= Width || y >= Height) return;
      // Points outside the image are dropped, and each line's off points paint white.
      background_[static_cast<std::size_t>(y) * Width + x] = on ? Blue : White;
    });
  }
  // Changed boxes from before belong to the old layout.
  changed_ = TChangedBox();
  return true;
}

void TRoomPicture::ScalePictures() {
  if (zoomedAt_ == Scene.Zoom()) return;
  for (int i = 0; i < ScenePictureCount; ++i) {
    zoomed_[i] = ZubalScaledPixels(natural_[i], Scene.Pictures[i].Width, Scene.Pictures[i].Height);
  }
  zoomedAt_ = Scene.Zoom();
}

bool TRoomPicture::TakeChanged(TSceneRegion& region) {
  if (changed_.Empty()) return false;
  region = changed_.Take();
  return true;
}

bool TRoomPicture::BeginCompose(const TMiestnost& room, const TSceneRegion& region,
                                TSceneRegion& shown) {
  // Only the drawing is clipped to the image; the walk uses the unclipped region.
  shown = {std::max(region.X1, 0), std::max(region.Y1, 0), std::min(region.X2, Width),
           std::min(region.Y2, Height)};
  if (shown.X2 <= shown.X1 || shown.Y2 <= shown.Y1) return false;
  Scene.Walk(room, region, items_);
  shown_ = shown;
  return true;
}

void TRoomPicture::ComposeRows(int32_t top, int32_t bottom) {
  const TSceneRegion& s = shown_;
  top = std::max(top, s.Y1);
  bottom = std::min(bottom, s.Y2);
  const int32_t width = s.X2 - s.X1;
  if (bottom <= top || width <= 0) {
    out_.clear();
    return;
  }
  out_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top));
  for (int32_t y = top; y < bottom; ++y) {
    // Rows start as copies of the background before the pictures are laid over them in the walk's
    // order.
    std::memcpy(&out_[static_cast<std::size_t>(y - top) * width],
                &background_[static_cast<std::size_t>(y) * Width + s.X1], sizeof(uint32_t) * width);
  }
  for (const TSceneItem& item : items_) {
    const TPixels& p = zoomed_[static_cast<int>(item.Picture)];
    // The picture's rectangle is intersected with the requested rows and the shown columns.
    const int32_t firstRow = std::max(top, item.Y), endRow = std::min(bottom, item.Y + p.Height);
    const int32_t firstColumn = std::max(s.X1, item.X);
    const int32_t endColumn = std::min(s.X2, item.X + p.Width);
    for (int32_t y = firstRow; y < endRow; ++y) {
      const uint32_t* from = &p.Data[static_cast<std::size_t>(y - item.Y) * p.Width];
      uint32_t* to = &out_[static_cast<std::size_t>(y - top) * width];
      for (int32_t x = firstColumn; x < endColumn; ++x) {
        const uint32_t source = from[x - item.X];
        const uint32_t alpha = source >> 24;
        // Opaque pixels replace the row's pixel, and fully transparent ones are skipped, so
        // ZubalBlendOver runs only for partial alpha.
        if (alpha == 255)
          to[x - s.X1] = source;
        else if (alpha != 0)
          to[x - s.X1] = ZubalBlendOver(source, to[x - s.X1]);
      }
    }
  }
}

TSceneHit TRoomPicture::HitAt(const TMiestnost& room, int32_t px, int32_t py) const {
  // A picture counts as hit only where its scaled pixel is not fully transparent.
  return Scene.HitAt(room, px, py, [this](TScenePicture picture, int32_t x, int32_t y) {
    const TPixels& p = zoomed_[static_cast<int>(picture)];
    return x >= 0 && y >= 0 && x < p.Width && y < p.Height &&
           (p.Data[static_cast<std::size_t>(y) * p.Width + x] >> 24) != 0;
  });
}
