#include "view/room_renderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "scene/image_limits.h"
#include "scene/line_raster.h"
#include "world/engine.h"
#include "world/file_error.h"
#include "world/file_messages.h"

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Blue = 0xFF0000FF;

}  // namespace

TRoomRenderer::TRoomRenderer(std::string appDir, double zoom) : appDir_(std::move(appDir)) {
  Scene.SetZoom(zoom, TPictureSizes{});
}

void TRoomRenderer::Create(TMiestnost& room) {
  room_ = &room;
  changed_ = TChangedBox();
  // The pictures first: the layout leaves room for them.
  Sprites = std::make_unique<TObjekty>(appDir_);
  VozadPictures = std::make_unique<TVozadPictures>(appDir_);
  ScalePictures();
  LayoutScene();
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
}

void TRoomRenderer::Reload(TMiestnost& room) {
  room_ = &room;
  changed_ = TChangedBox();
  changedLevels_.Forget();
  LayoutScene();
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
  RenderAll();
}

void TRoomRenderer::ScalePictures() {
  TPictureSizes natural{};
  TPictureMargins margins{};
  NaturalSizes(natural, margins);
  Scene.SetZoom(Scene.Zoom(), natural, margins);
  zoomed_.clear();
  if (Scene.Zoom() != 1) {
    for (int i = 0; i < ScenePictureCount; ++i) {
      zoomed_.push_back(NaturalPictureOf(static_cast<TScenePicture>(i))
                            .Scaled(Scene.Pictures[i].Width, Scene.Pictures[i].Height));
    }
  }
  TChangedLevels::TPictures pictures{};
  for (int i = 0; i < ScenePictureCount; ++i) {
    pictures[i] = &PictureOf(static_cast<TScenePicture>(i));
  }
  changedLevels_.SetPictures(pictures);
}

void TRoomRenderer::NaturalSizes(TPictureSizes& sizes, TPictureMargins& margins) const {
  for (int i = 0; i < ScenePictureCount; ++i) {
    const TPicture& picture = NaturalPictureOf(static_cast<TScenePicture>(i));
    sizes[i] = {picture.Width(), picture.Height()};
    const QRect covered = picture.CoveredBounds();
    margins[i] = covered.isEmpty() ? TClearMargins{picture.Width(), picture.Height(), 0, 0}
                                   : TClearMargins{covered.left(), covered.top(),
                                                   picture.Width() - 1 - covered.right(),
                                                   picture.Height() - 1 - covered.bottom()};
  }
}

const TPicture& TRoomRenderer::PictureOf(TScenePicture picture) const {
  if (!zoomed_.empty()) return zoomed_[static_cast<int>(picture)];
  return NaturalPictureOf(picture);
}

const TPicture& TRoomRenderer::NaturalPictureOf(TScenePicture picture) const {
  switch (picture) {
    case TScenePicture::Brick:
      return Sprites->BrickPicture;
    case TScenePicture::Mark:
      return Sprites->MarkPicture;
    default:
      return VozadPictures
          ->Pictures[static_cast<int>(picture) - static_cast<int>(TScenePicture::Vozad0)];
  }
}

void TRoomRenderer::SetZoom(double zoom) {
  if (!room_ || !Sprites || !VozadPictures) return;
  const double previous = Scene.Zoom();
  TPictureSizes natural{};
  TPictureMargins margins{};
  NaturalSizes(natural, margins);
  Scene.SetZoom(zoom, natural, margins);
  try {
    ScalePictures();
    changed_ = TChangedBox();
    LayoutScene();
  } catch (...) {
    Scene.SetZoom(previous, natural, margins);
    ScalePictures();
    LayoutScene();
    Background = QImage(image_.size(), QImage::Format_RGB32);
    DrawBackground(Background);
    RenderAll();
    throw;
  }
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
  RenderAll();
}

QPointF TRoomRenderer::SetZoomAround(double zoom, QPointF imagePoint) {
  const TProjection before = Scene.Projection;
  const double zoomBefore = Scene.Zoom();
  SetZoom(zoom);
  // The projection is linear in the zoom: the same room point, scaled about the origin.
  const double ratio = Scene.Zoom() / zoomBefore;
  return {Scene.Projection.OriginX + (imagePoint.x() - before.OriginX) * ratio,
          Scene.Projection.OriginY + (imagePoint.y() - before.OriginY) * ratio};
}

bool TRoomRenderer::VozadAt(int x, int y) const {
  return HitAt(x, y).Kind == TSceneHitKind::Vozad;
}

TSceneHit TRoomRenderer::HitAt(int x, int y) const {
  if (!room_) return {};
  if (!VozadPictures) return Scene.HitAt(*room_, x, y, nullptr);
  return Scene.HitAt(*room_, x, y, [this](TScenePicture picture, int32_t px, int32_t py) {
    return PictureOf(picture).Opaque(px, py);
  });
}

void TRoomRenderer::LayoutScene() {
  const TSceneSize size = Scene.Layout(*room_);
  if (!ZubalImageFits(size.Width, size.Height)) {
    image_ = QImage();
    Background = QImage();
    NotifyChanged(QRect());
    throw TFileError("Miestnosť je príliš veľká na zobrazenie (" + std::to_string(size.Width) +
                     " x " + std::to_string(size.Height) + " bodov)");
  }
  image_ =
      QImage(static_cast<int>(size.Width), static_cast<int>(size.Height), QImage::Format_RGB32);
  image_.fill(White);
  NotifyChanged(image_.rect());
}

void TRoomRenderer::DrawBackground(QImage& bitmap) const {
  if (bitmap.isNull()) return;
  bitmap.fill(White);
  std::vector<TSceneLine> lines;
  Scene.BackgroundLines(*room_, lines);
  // The scene's own line rule, as the page draws them too; dash-dot gaps paint white.
  const int32_t width = bitmap.width(), height = bitmap.height();
  for (const TSceneLine& line : lines) {
    ZubalRasterLine(line, Scene.LineWidth(), [&](int32_t x, int32_t y, bool on) {
      if (x < 0 || y < 0 || x >= width || y >= height) return;
      reinterpret_cast<QRgb*>(bitmap.scanLine(y))[x] = on ? Blue : White;
    });
  }
}

void TRoomRenderer::RenderRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  QRect shown;
  if (!ShownPart(x1, y1, x2, y2, shown)) return;
  Compose({x1, y1, x2, y2}, shown, std::span<const QRect>(&shown, 1));
}

bool TRoomRenderer::ShownPart(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QRect& shown) const {
  if (!room_ || image_.isNull() || !Sprites || !VozadPictures) return false;
  // Only the part of the region inside the image can ever be shown; the objects are
  // still chosen by the whole region.
  const int32_t left = std::max(x1, 0), top = std::max(y1, 0);
  const int32_t right = std::min<int64_t>(x2, image_.width());
  const int32_t bottom = std::min<int64_t>(y2, image_.height());
  if (right <= left || bottom <= top) return false;
  shown = QRect(left, top, right - left, bottom - top);
  return true;
}

void TRoomRenderer::Compose(const TSceneRegion& region, const QRect& shown,
                            std::span<const QRect> bands) {
  Scene.Walk(*room_, region, items_);
  // Composed in place: Image() is itself off screen, and the widget copies the reported
  // rectangle only once it is complete. First the empty room, row by row; then the
  // pictures, copied as their runs of covering pixels (a painter would blend every
  // pixel, which at a projector's zoom costs many times the copy).
  uchar* const to = image_.bits();
  const uchar* const from = Background.constBits();
  const qsizetype toLine = image_.bytesPerLine(), fromLine = Background.bytesPerLine();
  for (const QRect& band : bands) {
    const qsizetype offset = qsizetype{band.left()} * 4, rowBytes = qsizetype{band.width()} * 4;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      std::memcpy(to + y * toLine + offset, from + y * fromLine + offset, rowBytes);
    }
  }
  for (const TSceneItem& item : items_) PictureOf(item.Picture).Blit(image_, item.X, item.Y, bands);
  NotifyChanged(shown);
}

void TRoomRenderer::RenderAll() {
  // One pixel beyond the image on every side, so that objects on its border meet it.
  RenderRegion(-1, -1, image_.width() + 1, image_.height() + 1);
}

void TRoomRenderer::AddChanged(int32_t x, int32_t y, int32_t z) {
  changed_.Add(Scene.RedrawBox(x, y, z));
  // Only a room that could be laid out is drawn, and its pixels fit in 32 bits.
  if (!image_.isNull()) changedLevels_.Add(Scene, x, y, z);
}

void TRoomRenderer::DrawChanged(TMiestnost& room) {
  room_ = &room;
  if (changed_.Empty()) return;
  // The levels' box chooses the pictures to draw again, as the walk wants; only the
  // pixels the levels' pictures can cover are composed.
  const TSceneRegion box = changed_.Take();
  QRect shown;
  if (!ShownPart(box.X1, box.Y1, box.X2, box.Y2, shown)) {
    changedLevels_.Take(QRect());
    return;
  }
  Compose(box, shown, changedLevels_.Take(shown));
}

void TRoomRenderer::NotifyChanged(const QRect& rect) const {
  if (OnImageChanged) OnImageChanged(rect);
}

QImage RenderRoomImage(TMiestnost& room, const std::string& appDir, double zoom) {
  auto renderer = std::make_unique<TRoomRenderer>(appDir, zoom);
  TRoomRenderer* view = renderer.get();
  room.AttachView(std::move(renderer));
  view->RenderAll();
  return view->Image();
}

void SaveRoomImage(TMiestnost& room, const std::string& appDir, const std::string& pngFileName,
                   double zoom) {
  const QImage image = RenderRoomImage(room, appDir, zoom);
  if (!image.save(QString::fromStdString(pngFileName), "PNG")) {
    throw TFileError(CannotCreateFileText(pngFileName));
  }
}
