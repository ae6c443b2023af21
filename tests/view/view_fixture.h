#pragma once

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "view/room_renderer.h"
#include "world/engine.h"

// Pictures used by the renderer tests: solid rectangles whose top-left pixel alone has
// the background colour, so every other pixel shows which picture is on top.
inline constexpr QRgb KeyColour = 0xFFFF00FF;
inline constexpr QRgb BrickColour = 0xFFC04020;
inline constexpr QRgb MarkColour = 0xFFFFD000;
inline constexpr QRgb RobotColours[4] = {0xFF00A000, 0xFF00A010, 0xFF00A020, 0xFF00A030};
inline constexpr QRgb WhitePixel = 0xFFFFFFFF;
inline constexpr QRgb BluePixel = 0xFF0000FF;

inline QImage SolidPicture(int width, int height, QRgb colour, QRgb key = KeyColour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  image.setPixel(0, 0, key);
  return image;
}

// The folder of the running test program, where the build copies resources/.
inline std::string ExecutableDir() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
}

// A throw-away AppDir with an imgs/ folder the test fills.
class TPictureDir {
 public:
  TPictureDir() { QDir(dir_.path()).mkpath("imgs"); }
  std::string AppDir() const { return dir_.path().toStdString() + "/"; }
  void Put(const std::string& name, const QImage& image) const {
    image.save(QString::fromStdString(AppDir() + "imgs/" + name), "BMP");
  }
  // Brick 44 x 32, mark 44 x 20, robot 40 x 10 in four shades of green.
  void PutSolidPictures() const {
    Put("tehla.bmp", SolidPicture(44, 32, BrickColour));
    Put("znacka.bmp", SolidPicture(44, 20, MarkColour));
    for (int i = 0; i < 4; ++i) {
      Put("vozad" + std::to_string(i) + ".bmp", SolidPicture(40, 10, RobotColours[i]));
    }
  }

 private:
  QTemporaryDir dir_;
};

// A room with a renderer, the rectangles it reports, and handy pixel helpers.
struct TViewedRoom {
  TViewedRoom(int32_t width, int32_t length, int32_t height, const std::string& appDir,
              double zoom = 1) {
    auto renderer = std::make_unique<TRoomRenderer>(appDir, zoom);
    View = renderer.get();
    View->OnImageChanged = [this](const QRect& r) { Reported.push_back(r); };
    Room = std::make_unique<TMiestnost>(width, length, height, std::move(renderer));
  }
  QRgb Pixel(int x, int y) const { return View->Image().pixel(x, y); }
  QRgb Pixel(TScreenPoint p, int dx, int dy) const { return Pixel(p.X + dx, p.Y + dy); }
  void SetStack(int32_t x, int32_t y, std::initializer_list<uint8_t> levels) {
    TCell& cell = Room->Grid[x][y];
    int z = 0;
    for (uint8_t layer : levels) cell.Layer[z++] = layer;
    cell.StackHeight = static_cast<uint8_t>(z);
    while (cell.StackHeight > 0 && cell.Layer[cell.StackHeight - 1] == LayerNic) {
      --cell.StackHeight;
    }
  }

  std::unique_ptr<TMiestnost> Room;
  TRoomRenderer* View = nullptr;
  std::vector<QRect> Reported;
};
