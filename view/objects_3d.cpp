/*
 * Loads the room view's pictures and draws them with the top-left pixel's colour as transparent.
 * Each picture keeps the loaded bitmap and a premultiplied drawable copy, whose rows FindRuns
 * splits into runs of fully and partly opaque pixels. Blit copies the first kind of run with
 * memcpy and blends the second, while CoveredRow and CoveredBounds read the covered extent from
 * the same runs. Scaled makes a new picture at another size and finds its runs anew.
 */
#include "view/objects_3d.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <utility>

#include "scene/picture_pixels.h"
#include "world/file_error.h"
#include "world/file_messages.h"

namespace {

constexpr QRgb RgbMask = 0x00FFFFFF;

}  // namespace

TPicture::TPicture(const std::string& fileName) {
  const QString path = QString::fromStdString(fileName);
  if (!QFileInfo(path).isFile()) throw TFileError(CannotOpenFileText(fileName));
  QImageReader reader(path);
  // The format is taken from the bytes, not the file name's extension.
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
  // Only the RGB of the top-left pixel is the key; alpha is ignored here and in every comparison
  // below.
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
  FindRuns();
}

void TPicture::FindRuns() {
  runs_.clear();
  // rowRuns_ holds height + 1 offsets, so the runs of row y are runs_[rowRuns_[y]] up to
  // runs_[rowRuns_[y + 1]].
  rowRuns_.assign(1, 0);
  for (int y = 0; y < drawable_.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(drawable_.constScanLine(y));
    int x = 0;
    while (x < drawable_.width()) {
      const int alpha = qAlpha(row[x]);
      if (alpha == 0) {
        ++x;
        continue;
      }
      // A run stops where alpha changes between 255 and partial: alphas 255, 255, 128, 0, 255 give
      // [0, 2) covering, [2, 3) partial and [4, 5) covering.
      const bool covering = alpha == 255;
      const int start = x;
      while (x < drawable_.width() && qAlpha(row[x]) != 0 && (qAlpha(row[x]) == 255) == covering) {
        ++x;
      }
      runs_.push_back({start, x, covering});
    }
    rowRuns_.push_back(static_cast<int32_t>(runs_.size()));
  }
}

void TPicture::Draw(QPainter& painter, int x, int y) const {
  if (!drawable_.isNull()) painter.drawImage(x, y, drawable_);
}

void TPicture::Blit(QImage& target, int x, int y, const QRect& clip) const {
  Blit(target, x, y, std::span<const QRect>(&clip, 1));
}

void TPicture::Blit(QImage& target, int x, int y, std::span<const QRect> clips) const {
  if (drawable_.isNull()) return;
  const int width = drawable_.width(), height = drawable_.height();
  uchar* const bits = target.bits();
  const qsizetype targetLine = target.bytesPerLine();
  const uchar* const source = drawable_.constBits();
  const qsizetype sourceLine = drawable_.bytesPerLine();
  for (const QRect& clip : clips) {
    // Right and bottom are inclusive, hence the + 1. Rows and columns are cut only to the clip and
    // the picture, so each clip must lie inside target, whose pixels must be 32-bit.
    const int firstRow = std::max(0, clip.top() - y);
    const int endRow = std::min(height, clip.bottom() + 1 - y);
    if (firstRow >= endRow || x >= clip.right() + 1 || x + width <= clip.left()) continue;
    for (int row = firstRow; row < endRow; ++row) {
      BlitRow(reinterpret_cast<QRgb*>(bits + (y + row) * targetLine),
              reinterpret_cast<const QRgb*>(source + row * sourceLine), x, row, clip.left(),
              clip.right() + 1);
    }
  }
}

inline void TPicture::BlitRow(QRgb* to, const QRgb* from, int x, int row, int left,
                              int right) const {
  for (int32_t i = rowRuns_[row]; i < rowRuns_[row + 1]; ++i) {
    const TRun& run = runs_[i];
    // Subtracting x brings the clip's columns into picture columns, the frame of the run ends.
    const int begin = std::max(run.X0, left - x);
    const int end = std::min(run.X1, right - x);
    if (begin >= end) continue;
    if (run.Covering) {
      std::memcpy(to + x + begin, from + begin, sizeof(QRgb) * (end - begin));
      continue;
    }
    for (int px = begin; px < end; ++px) to[x + px] = ZubalBlendOver(from[px], to[x + px]);
  }
}

TPixelSpan TPicture::CoveredRow(int row) const {
  // Rows outside the picture, or without runs, give a default span; otherwise the span runs from
  // the first run's start to the last run's end, gaps included.
  if (row < 0 || row + 1 >= static_cast<int>(rowRuns_.size()) || rowRuns_[row] == rowRuns_[row + 1])
    return {};
  return {runs_[rowRuns_[row]].X0, runs_[rowRuns_[row + 1] - 1].X1};
}

QRect TPicture::CoveredBounds() const {
  // A null start lets the first covered row become the bounds; with nothing covered a null
  // rectangle is returned.
  QRect bounds;
  for (int y = 0; y + 1 < static_cast<int>(rowRuns_.size()); ++y) {
    if (rowRuns_[y] == rowRuns_[y + 1]) continue;
    const int left = runs_[rowRuns_[y]].X0, right = runs_[rowRuns_[y + 1] - 1].X1;
    bounds |= QRect(left, y, right - left, 1);
  }
  return bounds;
}

bool TPicture::Opaque(int x, int y) const {
  return drawable_.valid(x, y) && qAlpha(drawable_.pixel(x, y)) != 0;
}

TPicture TPicture::Scaled(int width, int height) const {
  TPicture scaled;
  if (bitmap_.isNull() || width <= 0 || height <= 0) return scaled;
  // Fast scaling only when both sizes are whole multiples, as 44 x 32 to 88 x 64; 66 x 48 scales
  // smoothly.
  const bool whole = width % bitmap_.width() == 0 && height % bitmap_.height() == 0;
  scaled.bitmap_ = bitmap_.scaled(width, height, Qt::IgnoreAspectRatio,
                                  whole ? Qt::FastTransformation : Qt::SmoothTransformation);
  scaled.transparent_ = transparent_;
  // The scene's scaling, as the page scales its pictures too.
  TPixels natural{drawable_.width(), drawable_.height(), {}};
  // The drawable copy, not the scaled bitmap_, is repacked row by row for ZubalScaledPixels, and
  // the result is copied back the same way.
  natural.Data.resize(static_cast<std::size_t>(natural.Width) * natural.Height);
  for (int y = 0; y < natural.Height; ++y) {
    std::memcpy(&natural.Data[static_cast<std::size_t>(y) * natural.Width],
                drawable_.constScanLine(y), sizeof(QRgb) * natural.Width);
  }
  const TPixels pixels = ZubalScaledPixels(natural, width, height);
  scaled.drawable_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    std::memcpy(scaled.drawable_.scanLine(y), &pixels.Data[static_cast<std::size_t>(y) * width],
                sizeof(QRgb) * width);
  }
  // MakeTransparent is not repeated: transparent_ is carried over and only the runs are found
  // anew.
  scaled.FindRuns();
  return scaled;
}

// appDir is joined to the file names directly, so it must end with a separator; a missing or
// unreadable picture throws TFileError.
TObjekty::TObjekty(const std::string& appDir)
    : BrickPicture(appDir + "imgs/tehla.bmp"), MarkPicture(appDir + "imgs/znacka.bmp") {}

TVozadPictures::TVozadPictures(const std::string& appDir)
    : Pictures{TPicture(appDir + "imgs/vozad0.bmp"), TPicture(appDir + "imgs/vozad1.bmp"),
               TPicture(appDir + "imgs/vozad2.bmp"), TPicture(appDir + "imgs/vozad3.bmp")} {}
