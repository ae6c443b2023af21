#pragma once

#include <QImage>
#include <QPainter>
#include <array>
#include <string>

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
  // Whether the pixel (x, y) of the drawn picture covers what lies beneath.
  bool Opaque(int x, int y) const;

  // The picture drawn at another size: pixel by pixel at whole multiples (sharp),
  // smoothly filtered otherwise. Its transparency comes from this picture.
  TPicture Scaled(int width, int height) const;

 private:
  void MakeTransparent();

  QImage bitmap_;         // as loaded
  QRgb transparent_ = 0;  // RGB of pixel (0, 0), alpha ignored
  QImage drawable_;       // premultiplied copy: opaque, or fully clear where transparent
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
