#include "view/room_renderer.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <utility>

#include "world/engine.h"
#include "world/file_error.h"
#include "world/file_messages.h"

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Blue = 0xFF0000FF;
// Dash, gap, dot, gap, in pixels: the usual dash-dot of a thin line.
const QList<qreal> DashDotPattern{9, 6, 3, 6};
// Larger images are refused rather than allocated: a room this large cannot be shown.
constexpr int64_t MaxImageSide = 32767;
constexpr int64_t MaxImagePixels = int64_t{1} << 26;

}  // namespace

TRoomRenderer::TRoomRenderer(std::string appDir) : appDir_(std::move(appDir)) {}

void TRoomRenderer::Create(TMiestnost& room) {
  room_ = &room;
  changed_ = TChangedBox();
  LayoutScene();
  Sprites = std::make_unique<TObjekty>(appDir_);
  VozadPictures = std::make_unique<TVozadPictures>(appDir_);
  SetPictureSizes();
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
}

void TRoomRenderer::Reload(TMiestnost& room) {
  room_ = &room;
  changed_ = TChangedBox();
  LayoutScene();
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
  RenderRegion(0, 0, image_.width() - 1, image_.height() - 1);
}

void TRoomRenderer::SetPictureSizes() {
  for (int i = 0; i < ScenePictureCount; ++i) {
    const TPicture& picture = PictureOf(static_cast<TScenePicture>(i));
    Scene.Pictures[i] = {picture.Width(), picture.Height()};
  }
}

const TPicture& TRoomRenderer::PictureOf(TScenePicture picture) const {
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

void TRoomRenderer::LayoutScene() {
  const TSceneSize size = Scene.Layout(*room_);
  if (size.Width > MaxImageSide || size.Height > MaxImageSide ||
      size.Width * size.Height > MaxImagePixels) {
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

  QPainter painter(&bitmap);
  QPen solid{QColor::fromRgb(Blue)};
  solid.setWidth(0);
  solid.setCapStyle(Qt::FlatCap);
  QPen dashed = solid;
  dashed.setDashPattern(DashDotPattern);
  // The dashes' gaps are painted white over whatever lies beneath.
  painter.setBackground(QColor::fromRgb(White));
  for (const TSceneLine& line : lines) {
    painter.setPen(line.Dashed ? dashed : solid);
    painter.setBackgroundMode(line.Dashed ? Qt::OpaqueMode : Qt::TransparentMode);
    // A flat-capped thin line leaves its end pixel unset, as move-to/line-to does.
    painter.drawLine(QPoint(line.From.X, line.From.Y), QPoint(line.To.X, line.To.Y));
  }
}

void TRoomRenderer::RenderRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!room_ || image_.isNull() || !Sprites || !VozadPictures) return;
  // Only the part of the region inside the image can ever be shown; the objects are
  // still chosen by the whole region.
  const int32_t left = std::max(x1, 0), top = std::max(y1, 0);
  const int32_t right = std::min<int64_t>(x2, image_.width());
  const int32_t bottom = std::min<int64_t>(y2, image_.height());
  if (right <= left || bottom <= top) return;
  const QRect shown(left, top, right - left, bottom - top);

  Scene.Walk(*room_, {x1, y1, x2, y2}, items_);
  QImage composed = Background.copy(shown);
  {
    QPainter painter(&composed);
    painter.translate(-shown.left(), -shown.top());
    for (const TSceneItem& item : items_) PictureOf(item.Picture).Draw(painter, item.X, item.Y);
  }

  // Shown in one operation: the widget never sees a half-composed region.
  {
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(shown.topLeft(), composed);
  }
  NotifyChanged(shown);
}

void TRoomRenderer::RenderAll() {
  // One pixel beyond the image on every side, so that objects on its border meet it.
  RenderRegion(-1, -1, image_.width() + 1, image_.height() + 1);
}

void TRoomRenderer::AddChanged(int32_t x, int32_t y, int32_t z) {
  changed_.Add(Scene.RedrawBox(x, y, z));
}

void TRoomRenderer::DrawChanged(TMiestnost& room) {
  room_ = &room;
  if (changed_.Empty()) return;
  const TSceneRegion box = changed_.Take();
  RenderRegion(box.X1, box.Y1, box.X2, box.Y2);
}

void TRoomRenderer::NotifyChanged(const QRect& rect) const {
  if (OnImageChanged) OnImageChanged(rect);
}

QImage RenderRoomImage(TMiestnost& room, const std::string& appDir) {
  auto renderer = std::make_unique<TRoomRenderer>(appDir);
  TRoomRenderer* view = renderer.get();
  room.AttachView(std::move(renderer));
  view->RenderAll();
  return view->Image();
}

void SaveRoomImage(TMiestnost& room, const std::string& appDir, const std::string& pngFileName) {
  const QImage image = RenderRoomImage(room, appDir);
  if (!image.save(QString::fromStdString(pngFileName), "PNG")) {
    throw TFileError(CannotCreateFileText(pngFileName));
  }
}
