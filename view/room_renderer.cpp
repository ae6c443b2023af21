#include "view/room_renderer.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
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

int32_t RoundToInt32(double value) {
  // Ties to even, whatever the floating-point rounding mode.
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  if (!(whole >= std::numeric_limits<int32_t>::min() &&
        whole <= std::numeric_limits<int32_t>::max())) {
    throw std::range_error("screen coordinate out of the 32-bit range");
  }
  return static_cast<int32_t>(whole);
}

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
bool MeetsRegion(int64_t left, int64_t right, int64_t top, int64_t bottom, int32_t x1, int32_t y1,
                 int32_t x2, int32_t y2) {
  const bool acrossX = (x1 < left && left < x2) || (x1 < right && right < x2);
  const bool acrossY = (y1 < top && top < y2) || (y1 < bottom && bottom < y2);
  return acrossX && acrossY;
}

void DrawLineWithoutEnd(QPainter& painter, TScreenPoint from, TScreenPoint to) {
  // A flat-capped thin line leaves its end pixel unset, as move-to/line-to does.
  painter.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
}

}  // namespace

TRoomRenderer::TRoomRenderer(std::string appDir) : appDir_(std::move(appDir)) {
  ComputeAxes();
  ResetChangedBox();
}

void TRoomRenderer::ComputeAxes() {
  AxisX = {BaseX.X * ScaleFactors.X, BaseX.Y * ScaleFactors.X};
  AxisY = {BaseY.X * ScaleFactors.Y, BaseY.Y * ScaleFactors.Y};
  AxisZ = {BaseZ.X * ScaleZ, BaseZ.Y * ScaleZ};
}

void TRoomRenderer::Create(TMiestnost& room) {
  room_ = &room;
  ComputeAxes();
  OriginX = 0;
  OriginY = 0;
  ResetChangedBox();
  LayoutScene();
  Sprites = std::make_unique<TObjekty>(appDir_);
  VozadPictures = std::make_unique<TVozadPictures>(appDir_);
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
}

void TRoomRenderer::Reload(TMiestnost& room) {
  room_ = &room;
  ResetChangedBox();
  LayoutScene();
  Background = QImage(image_.size(), QImage::Format_RGB32);
  DrawBackground(Background);
  RenderRegion(0, 0, image_.width() - 1, image_.height() - 1);
}

TScreenPoint TRoomRenderer::ToScreen(double x, double y, double z) const {
  // Summed in this order, origin included, before rounding: the half-pixel ties
  // depend on it.
  const double sx = x * AxisX.X + OriginX + y * AxisY.X + z * AxisZ.X;
  const double sy = x * AxisX.Y + OriginY + y * AxisY.Y + z * AxisZ.Y;
  return {RoundToInt32(sx), RoundToInt32(sy)};
}

void TRoomRenderer::LayoutScene() {
  OriginX = 0;
  OriginY = 0;
  int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
  int64_t minY = minX, maxY = maxX;
  for (const int32_t cx : {0, room_->SizeX}) {
    for (const int32_t cy : {0, room_->SizeY}) {
      for (const int32_t cz : {0, room_->SizeZ}) {
        const TScreenPoint p = ToScreen(cx, cy, cz);
        minX = std::min<int64_t>(minX, p.X);
        maxX = std::max<int64_t>(maxX, p.X);
        minY = std::min<int64_t>(minY, p.Y);
        maxY = std::max<int64_t>(maxY, p.Y);
      }
    }
  }
  const int64_t width = maxX - minX + 1;
  const int64_t height = maxY - minY + 1 + SpareRowsAbove;
  OriginX = static_cast<double>(-minX);
  OriginY = static_cast<double>(-minY + SpareRowsAbove);
  if (width > MaxImageSide || height > MaxImageSide || width * height > MaxImagePixels) {
    image_ = QImage();
    Background = QImage();
    NotifyChanged(QRect());
    throw TFileError("Miestnosť je príliš veľká na zobrazenie (" + std::to_string(width) + " x " +
                     std::to_string(height) + " bodov)");
  }
  image_ = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  image_.fill(White);
  NotifyChanged(image_.rect());
}

void TRoomRenderer::DrawBackground(QImage& bitmap) const {
  if (bitmap.isNull()) return;
  bitmap.fill(White);
  QPainter painter(&bitmap);
  QPen pen{QColor::fromRgb(Blue)};
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);

  const int32_t sizeX = room_->SizeX, sizeY = room_->SizeY, sizeZ = room_->SizeZ;
  for (int32_t y = 0; y <= sizeY; ++y) {
    DrawLineWithoutEnd(painter, ToScreen(0, y, 0), ToScreen(sizeX, y, 0));
  }
  for (int32_t x = 0; x <= sizeX; ++x) {
    DrawLineWithoutEnd(painter, ToScreen(x, 0, 0), ToScreen(x, sizeY, 0));
  }

  // The walls: dash-dot, with the gaps painted white over whatever lies beneath.
  pen.setDashPattern(DashDotPattern);
  painter.setPen(pen);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor::fromRgb(White));
  for (int32_t x = 0; x <= sizeX; ++x) {
    DrawLineWithoutEnd(painter, ToScreen(x, 0, 0), ToScreen(x, 0, sizeZ));
  }
  DrawLineWithoutEnd(painter, ToScreen(sizeX, 0, sizeZ), ToScreen(0, 0, sizeZ));
  for (int32_t y = 0; y <= sizeY; ++y) {
    DrawLineWithoutEnd(painter, ToScreen(0, y, 0), ToScreen(0, y, sizeZ));
  }
  DrawLineWithoutEnd(painter, ToScreen(0, sizeY, sizeZ), ToScreen(0, 0, sizeZ));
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

  QImage composed = Background.copy(shown);
  {
    QPainter painter(&composed);
    painter.translate(-shown.left(), -shown.top());

    const TMiestnost& room = *room_;
    const int32_t columns = std::min(room.SizeX, room.Grid.Width());
    const int32_t rows = std::min(room.SizeY, room.Grid.Length());
    const int32_t topLevel = std::min<int32_t>(room.SizeZ + 1, LevelCount - 1);
    const TPicture& brick = Sprites->BrickPicture;
    const TPicture& mark = Sprites->MarkPicture;

    // The robot is drawn without the region test; it matters only where its picture
    // reaches into what is shown.
    const TZubal* vozad = room.Vozad.get();
    const TPicture* vozadPicture = nullptr;
    int32_t vozadX = -1, vozadY = -1, vozadLevel = -1;
    TScreenPoint vozadAt;
    if (vozad && vozad->Direction >= 0 && vozad->Direction < 4 && vozad->X >= 0 &&
        vozad->X < columns && vozad->Y >= 0 && vozad->Y < rows) {
      const TCell& cell = room.Grid[vozad->X][vozad->Y];
      if (cell.StackHeight <= topLevel) {
        vozadPicture = &VozadPictures->Pictures[vozad->Direction];
        const TScreenPoint corner = ToScreen(vozad->X + 1, vozad->Y + 1, cell.StackHeight);
        vozadAt = {corner.X - vozadPicture->Width() + VozadRightOverhang,
                   corner.Y - vozadPicture->Height()};
        const QRect box(vozadAt.X, vozadAt.Y, vozadPicture->Width(), vozadPicture->Height());
        if (box.intersects(shown)) {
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
        AxisX.X > 0 && AxisX.Y == 0 && AxisY.X < 0 && AxisY.Y > 0 && AxisZ.X == 0 && AxisZ.Y <= 0;
    const double reachW = std::max(brick.Width(), mark.Width()) + 1.0;
    const double reachH = std::max(brick.Height(), mark.Height()) + 1.0;
    // Bounds on y + 1 from the rows: the level-0 anchor must lie below y1 - 1, and
    // the top level's anchor above y2 + reachH.
    const double rowLow = (y1 - 1.0 - OriginY) / AxisY.Y;
    const double rowHigh = (y2 + reachH - OriginY - topLevel * AxisZ.Y) / AxisY.Y;

    for (int32_t x = 0; x < columns; ++x) {
      int32_t yFirst = 0, yLast = rows - 1;
      if (narrow) {
        const double fromColumnsLow = (x2 + 1.0 - OriginX - x * AxisX.X) / AxisY.X;
        const double fromColumnsHigh = (x1 - reachW - OriginX - x * AxisX.X) / AxisY.X;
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
          const TScreenPoint anchor = ToScreen(x, y + 1, z);
          if (hasBrick &&
              MeetsRegion(anchor.X, int64_t{anchor.X} + brick.Width(),
                          int64_t{anchor.Y} - brick.Height(), anchor.Y, x1, y1, x2, y2)) {
            brick.Draw(painter, anchor.X, anchor.Y - brick.Height());
          }
          if (!onTop) continue;
          if (cell.Marked &&
              MeetsRegion(anchor.X, int64_t{anchor.X} + mark.Width(),
                          int64_t{anchor.Y} - mark.Height(), anchor.Y, x1, y1, x2, y2)) {
            mark.Draw(painter, anchor.X, anchor.Y - mark.Height());
          }
          if (x == vozadX && y == vozadY && z == vozadLevel) {
            vozadPicture->Draw(painter, vozadAt.X, vozadAt.Y);
          }
        }
      }
    }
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

void TRoomRenderer::ResetChangedBox() {
  changedLeft_ = changedTop_ = std::numeric_limits<int64_t>::max();
  changedRight_ = changedBottom_ = std::numeric_limits<int64_t>::min();
}

void TRoomRenderer::AddChanged(int32_t x, int32_t y, int32_t z) {
  const TScreenPoint anchor = ToScreen(x, y + 1.0, z);
  changedLeft_ = std::min<int64_t>(changedLeft_, int64_t{anchor.X} - RedrawReachLeft);
  changedTop_ = std::min<int64_t>(changedTop_, int64_t{anchor.Y} - RedrawReachUp);
  changedRight_ = std::max<int64_t>(changedRight_, int64_t{anchor.X} + RedrawReachRight);
  changedBottom_ = std::max<int64_t>(changedBottom_, anchor.Y);
}

void TRoomRenderer::DrawChanged(TMiestnost& room) {
  room_ = &room;
  const bool empty = changedLeft_ > changedRight_;
  const int32_t x1 = ClampToInt32(changedLeft_), y1 = ClampToInt32(changedTop_);
  const int32_t x2 = ClampToInt32(changedRight_), y2 = ClampToInt32(changedBottom_);
  ResetChangedBox();
  if (!empty) RenderRegion(x1, y1, x2, y2);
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
