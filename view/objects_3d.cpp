#include "view/objects_3d.h"

#include <QFileInfo>
#include <QImageReader>
#include <utility>

#include "world/file_error.h"
#include "world/file_messages.h"

namespace {

constexpr QRgb RgbMask = 0x00FFFFFF;

}  // namespace

TPicture::TPicture(const std::string& fileName) {
  const QString path = QString::fromStdString(fileName);
  if (!QFileInfo(path).isFile()) throw TFileError(CannotOpenFileText(fileName));
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  // Qt would otherwise rotate pictures that carry an orientation tag.
  reader.setAutoTransform(false);
  if (!reader.read(&bitmap_) || bitmap_.isNull()) {
    throw TFileError("Nedá sa prečítať obrázok " + fileName + ": " +
                     reader.errorString().toStdString());
  }
  MakeTransparent();
}

TPicture::TPicture(QImage bitmap) : bitmap_(std::move(bitmap)) {
  if (!bitmap_.isNull()) MakeTransparent();
}

void TPicture::MakeTransparent() {
  transparent_ = bitmap_.pixel(0, 0) & RgbMask;
  // Every pixel is either fully opaque or fully clear, so drawing this copy with
  // source-over blending copies exactly the object's pixels.
  drawable_ = bitmap_.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < drawable_.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(drawable_.scanLine(y));
    for (int x = 0; x < drawable_.width(); ++x) {
      row[x] = (row[x] & RgbMask) == transparent_ ? 0 : (row[x] | 0xFF000000);
    }
  }
  drawable_.convertTo(QImage::Format_ARGB32_Premultiplied);
}

void TPicture::Draw(QPainter& painter, int x, int y) const {
  if (!drawable_.isNull()) painter.drawImage(x, y, drawable_);
}

bool TPicture::Opaque(int x, int y) const {
  return drawable_.valid(x, y) && qAlpha(drawable_.pixel(x, y)) != 0;
}

TPicture TPicture::Scaled(int width, int height) const {
  TPicture scaled;
  if (bitmap_.isNull() || width <= 0 || height <= 0) return scaled;
  const bool whole = width % bitmap_.width() == 0 && height % bitmap_.height() == 0;
  const Qt::TransformationMode mode = whole ? Qt::FastTransformation : Qt::SmoothTransformation;
  scaled.bitmap_ = bitmap_.scaled(width, height, Qt::IgnoreAspectRatio, mode);
  scaled.transparent_ = transparent_;
  scaled.drawable_ = drawable_.scaled(width, height, Qt::IgnoreAspectRatio, mode);
  return scaled;
}

TObjekty::TObjekty(const std::string& appDir)
    : BrickPicture(appDir + "imgs/tehla.bmp"), MarkPicture(appDir + "imgs/znacka.bmp") {}

TVozadPictures::TVozadPictures(const std::string& appDir)
    : Pictures{TPicture(appDir + "imgs/vozad0.bmp"), TPicture(appDir + "imgs/vozad1.bmp"),
               TPicture(appDir + "imgs/vozad2.bmp"), TPicture(appDir + "imgs/vozad3.bmp")} {}
