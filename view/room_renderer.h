#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scene/room_scene.h"
#include "view/changed_levels.h"
#include "view/objects_3d.h"
#include "world/room_view.h"

class TMiestnost;

// Paints a room in the oblique view into an image of its own (Image()), incrementally:
// the room reports its changed levels and the renderer recomposes the pixels their
// pictures can cover (a few bands inside the levels' box) from the cached empty room
// (Background), in place, and reports the box as changed. Where
// each picture goes is the scene's (Scene); this class only paints. A widget shows
// Image() and repaints the rectangles reported through OnImageChanged.
//
// Owned by its room (TMiestnost::AttachView or the room's constructor), which calls
// Create first; the room outlives it. Pictures are loaded from AppDir + "imgs/".
class TRoomRenderer : public TRoomView {
 public:
  // zoom: the scale it draws at (1: the pictures' own size); see SetZoom.
  explicit TRoomRenderer(std::string appDir, double zoom = 1);

  // The room's view steps. Create lays the scene out, loads the brick, mark and robot
  // pictures and draws the background; Reload lays out again, redraws the background
  // and renders the whole image. Both throw TFileError for a picture that cannot be
  // read, or for a room too large to draw (the image is then empty and draws nothing).
  void Create(TMiestnost& room) override;
  void Reload(TMiestnost& room) override;
  void AddChanged(int32_t x, int32_t y, int32_t z) override;
  void DrawChanged(TMiestnost& room) override;

  // Room point to image pixel (the scene's projection).
  TScreenPoint ToScreen(double x, double y, double z) const {
    return Scene.Projection.ToScreen(x, y, z);
  }
  // Sizes Image() to everything the room can show, with a margin (the scene's Layout),
  // places the origin, paints it white.
  void LayoutScene();
  // The empty room: white, a solid floor grid, dash-dot back and left walls (blue).
  void DrawBackground(QImage& bitmap) const;
  // Recomposes the half-open region [x1, x2) x [y1, y2) of Image() from Background and
  // the objects whose boxes meet it (strict edges), plus the robot; the part outside
  // the image is dropped.
  void RenderRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Everything, as the first Redraw of a new room draws it.
  void RenderAll();

  // Draws at another zoom (MinZoom to MaxZoom; 1 is the pictures' own size): lays the
  // scene out again and renders all of it. Throws TFileError when the room would be too
  // large to draw at that zoom; the renderer then keeps its previous zoom and image.
  void SetZoom(double zoom);
  double Zoom() const noexcept { return Scene.Zoom(); }
  // SetZoom, returning where the room point seen at imagePoint lies in the new image.
  QPointF SetZoomAround(double zoom, QPointF imagePoint);
  // Whether the robot's picture covers pixel (x, y) of Image().
  bool VozadAt(int x, int y) const;
  // What pixel (x, y) of Image() shows: the robot where its picture is opaque, else the
  // square under it (the scene's HitAt with these pictures).
  TSceneHit HitAt(int x, int y) const;

  const QImage& Image() const noexcept { return image_; }

  // Called with the rectangle of Image() that has just changed (after LayoutScene: the
  // whole image, whose size may be new).
  std::function<void(const QRect&)> OnImageChanged;

  TRoomScene Scene;
  std::unique_ptr<TObjekty> Sprites;
  std::unique_ptr<TVozadPictures> VozadPictures;
  QImage Background;

 private:
  void ScalePictures();
  // The pictures' own sizes and clear margins, by TScenePicture.
  void NaturalSizes(TPictureSizes& sizes, TPictureMargins& margins) const;
  const TPicture& PictureOf(TScenePicture picture) const;
  const TPicture& NaturalPictureOf(TScenePicture picture) const;
  void NotifyChanged(const QRect& rect) const;
  // The part of the region [x1, x2) x [y1, y2) inside the image; false when none, or
  // when there is nothing to draw with.
  bool ShownPart(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QRect& shown) const;
  // Composes the bands (disjoint, inside shown) from Background and the pictures that
  // meet region.
  void Compose(const TSceneRegion& region, const QRect& shown, std::span<const QRect> bands);

  std::string appDir_;
  TMiestnost* room_ = nullptr;
  QImage image_;
  TChangedBox changed_;            // boxes of the levels reported since the last DrawChanged
  TChangedLevels changedLevels_;   // the same levels, as the pixels to compose again
  std::vector<TSceneItem> items_;  // kept between regions: no allocation per redraw
  // The pictures at the zoom, by TScenePicture; empty at zoom 1, which draws Sprites
  // and VozadPictures themselves.
  std::vector<TPicture> zoomed_;
};

// For headless callers (the command-line runner): gives the room a renderer with the
// pictures from appDir + "imgs/" (replacing any view it had), draws the whole room and
// returns the image. The Changed flags are left as they were. Throws TFileError.
// zoom as for TRoomRenderer.
QImage RenderRoomImage(TMiestnost& room, const std::string& appDir, double zoom = 1);
// The same, written to a PNG file. Throws TFileError (CannotCreateFileText).
void SaveRoomImage(TMiestnost& room, const std::string& appDir, const std::string& pngFileName,
                   double zoom = 1);
