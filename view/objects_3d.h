#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Half-open run of pixels [Left, Right) of one row; empty when Left >= Right.
struct TPixelSpan {
  int32_t Left = 0;
  int32_t Right = 0;
};

// One picture of the room view: a bitmap kept exactly as its file holds it, drawn
// with the colour of its own top-left pixel left out.
class TPicture {
 public:
  TPicture() = default;
  // Loads the file. Throws TFileError (CannotOpenFileText when it is missing,
  // "Nedá sa prečítať obrázok <path>: <reason>" when it is not a readable bitmap).
  explicit TPicture(const std::string& fileName);
  // A picture made from an image already in memory (same transparency rule).
  explicit TPicture(QImage bitmap);

  const QImage& Bitmap() const noexcept { return bitmap_; }
  QRgb TransparentColor() const noexcept { return transparent_; }
  int Width() const noexcept { return bitmap_.width(); }
  int Height() const noexcept { return bitmap_.height(); }

  // Draws the picture with its top-left corner at (x, y); pixels of the transparent
  // colour leave the target unchanged.
  void Draw(QPainter& painter, int x, int y) const;
  // The same as Draw into an image of Format_RGB32 or Format_ARGB32_Premultiplied,
  // limited to clip (which must lie inside target): its covering pixels are copied row
  // by row and only its half-covered edge pixels (from smooth scaling) are blended, so
  // a picture costs about as much as copying it, at any size.
  void Blit(QImage& target, int x, int y, const QRect& clip) const;
  // The same inside each of the clips, which must not overlap.
  void Blit(QImage& target, int x, int y, std::span<const QRect> clips) const;
  // The smallest rectangle holding every pixel that is not fully transparent; empty
  // for a picture with none.
  QRect CoveredBounds() const;
  // The pixels of the picture's row from the leftmost to the rightmost that is not
  // fully transparent; empty for a row with none, or outside the picture.
  TPixelSpan CoveredRow(int row) const;
  // Whether the pixel (x, y) of the drawn picture covers what lies beneath.
  bool Opaque(int x, int y) const;

  // The picture drawn at another size: pixel by pixel at whole multiples (sharp),
  // smoothly filtered otherwise. Its transparency comes from this picture.
  TPicture Scaled(int width, int height) const;

 private:
  void MakeTransparent();
  void FindRuns();
  // Draws row `row` of the picture (from: its pixels) into the target row to, the
  // picture's left edge at x, limited to the target columns [left, right).
  void BlitRow(QRgb* to, const QRgb* from, int x, int row, int left, int right) const;

  // A stretch of one row of drawable_ whose pixels all cover (Covering) or all partly
  // cover what lies beneath; clear pixels belong to no run.
  struct TRun {
    int32_t X0 = 0, X1 = 0;  // [X0, X1)
    bool Covering = true;
  };

  QImage bitmap_;                 // as loaded
  QRgb transparent_ = 0;          // RGB of pixel (0, 0), alpha ignored
  QImage drawable_;               // premultiplied copy: opaque, or fully clear where transparent
  std::vector<TRun> runs_;        // row by row, left to right
  std::vector<int32_t> rowRuns_;  // runs of row y: runs_[rowRuns_[y]] to runs_[rowRuns_[y + 1]]
};

// The brick and mark pictures of a room, from AppDir + "imgs/tehla.bmp" and
// "imgs/znacka.bmp", loaded in that order. Throws TFileError; then nothing is made.
class TObjekty {
 public:
  explicit TObjekty(const std::string& appDir);
  virtual ~TObjekty() = default;

  TPicture BrickPicture;
  TPicture MarkPicture;
};

// The robot's four pictures, AppDir + "imgs/vozad0.bmp" to "imgs/vozad3.bmp", loaded
// in that order; picture N shows the robot facing direction N. Throws TFileError.
class TVozadPictures {
 public:
  explicit TVozadPictures(const std::string& appDir);

  std::array<TPicture, 4> Pictures;
};
