#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "scene/line_raster.h"
#include "scene/picture_pixels.h"

namespace {

using TPixelMap = std::map<std::pair<int32_t, int32_t>, bool>;

TPixelMap Raster(TSceneLine line, int32_t width) {
  TPixelMap pixels;
  ZubalRasterLine(line, width, [&](int32_t x, int32_t y, bool on) { pixels[{x, y}] = on; });
  return pixels;
}

TEST(LineRasterTest, ThinLinesStopBeforeTheirEndAndStepOnePixelAtATime) {
  // Horizontal, vertical, and the room's two diagonals, both ways round.
  for (const auto& [from, to] :
       std::vector<std::pair<TScreenPoint, TScreenPoint>>{{{0, 0}, {10, 0}},
                                                          {{3, 9}, {3, 1}},
                                                          {{20, 0}, {6, 19}},
                                                          {{6, 19}, {20, 0}},
                                                          {{0, 0}, {29, 3}}}) {
    const TPixelMap p = Raster({from, to, false}, 1);
    const int32_t steps = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y));
    EXPECT_EQ(static_cast<int32_t>(p.size()), steps);
    EXPECT_TRUE(p.count({from.X, from.Y}));
    EXPECT_FALSE(p.count({to.X, to.Y}));
    // Neighbouring pixels touch: no gaps along the line.
    for (const auto& [at, on] : p) {
      EXPECT_TRUE(on);
      bool neighbour = p.size() == 1;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if ((dx || dy) && p.count({at.first + dx, at.second + dy})) neighbour = true;
      EXPECT_TRUE(neighbour) << at.first << "," << at.second;
    }
  }
  // Halves go towards the smaller coordinate: 1 of 2 across at step 1 lies on row 0.
  EXPECT_TRUE(Raster({{0, 0}, {4, 2}, false}, 1).count({1, 0}));
}

TEST(LineRasterTest, DashDotAndWideLinesScaleWithTheWidth) {
  for (const int32_t width : {1, 2, 3}) {
    const TPixelMap p = Raster({{0, 10}, {48 * width, 10}, true}, width);
    std::vector<bool> row;
    for (int32_t x = 0; x < 48 * width; ++x) row.push_back(p.at({x, 10}));
    // Dash 9, gap 6, dot 3, gap 6 line widths, twice.
    std::vector<bool> expected;
    for (int i = 0; i < 2; ++i)
      for (const auto& [n, on] : {std::pair{9, true}, {6, false}, {3, true}, {6, false}})
        expected.insert(expected.end(), static_cast<std::size_t>(n * width), on);
    EXPECT_EQ(row, expected) << width;
    // Width pixels across, the extra one below the line for an even width.
    for (int32_t k = -(width - 1) / 2; k < width - (width - 1) / 2; ++k)
      EXPECT_TRUE(p.count({0, 10 + k}));
    EXPECT_EQ(p.size(), static_cast<std::size_t>(48 * width * width));
  }
}

TEST(PicturePixelsTest, TopLeftColourClearsAndScalingKeepsWholeMultiplesSharp) {
  // 2 x 2: the clear colour (any alpha), red, green, blue.
  const std::vector<uint32_t> file{0x00FF00FF, 0x000000FF, 0x0000FF00, 0x12FF00FF};
  const TPixels p = ZubalDrawablePixels(2, 2, file.data());
  EXPECT_EQ(p.Data, (std::vector<uint32_t>{0, 0xFF0000FF, 0xFF00FF00, 0}));

  const TPixels twice = ZubalScaledPixels(p, 4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(twice.Data[y * 4 + x], p.Data[(y / 2) * 2 + x / 2]);
  EXPECT_EQ(ZubalScaledPixels(p, 2, 2), p);

  // Three quarters of a 4 x 4 picture, left half covering, right half clear: the middle
  // column is half covering, premultiplied (no colour beyond its alpha).
  TPixels half{4, 4, std::vector<uint32_t>(16, 0)};
  for (int32_t y = 0; y < 4; ++y) half.Data[y * 4] = half.Data[y * 4 + 1] = 0xFF8040C0;
  const TPixels small = ZubalScaledPixels(half, 3, 3);
  for (int32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(small.Data[y * 3], 0xFF8040C0u);
    EXPECT_EQ(small.Data[y * 3 + 1], 0x80402060u);
    EXPECT_EQ(small.Data[y * 3 + 2], 0u);
  }
}

TEST(PicturePixelsTest, BlendingAHalfCoveringPixelOverWhite) {
  EXPECT_EQ(ZubalBlendOver(0xFF123456, 0xFFFFFFFF), 0xFF123456u);
  EXPECT_EQ(ZubalBlendOver(0, 0xFFABCDEF), 0xFFABCDEFu);
  EXPECT_EQ(ZubalBlendOver(0x80402060, 0xFFFFFFFF), 0xFFBF9FDFu);
}

}  // namespace
