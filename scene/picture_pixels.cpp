#include "scene/picture_pixels.h"

#include <algorithm>

namespace {

constexpr uint32_t RgbMask = 0x00FFFFFF;

// One new pixel's share of the old ones along an axis: old pixels First.. with weights
// (their overlap, in units of 1 / new size of an old pixel).
struct TSpan {
  int32_t First = 0;
  std::vector<int64_t> Weights;
};

std::vector<TSpan> Spans(int32_t from, int32_t to) {
  // New pixel j covers [j * from, (j + 1) * from) and old pixel i covers [i * to, (i + 1) * to),
  // both in units of 1 / (from * to) of the picture: overlaps are whole numbers.
  std::vector<TSpan> spans(static_cast<std::size_t>(to));
  for (int32_t j = 0; j < to; ++j) {
    const int64_t begin = int64_t{j} * from, end = begin + from;
    TSpan& span = spans[static_cast<std::size_t>(j)];
    span.First = static_cast<int32_t>(begin / to);
    for (int64_t i = span.First; i * to < end && i < from; ++i) {
      span.Weights.push_back(std::min(end, (i + 1) * to) - std::max(begin, i * to));
    }
  }
  return spans;
}

}  // namespace

TPixels ZubalDrawablePixels(int32_t width, int32_t height, const uint32_t* pixels) {
  TPixels out{width, height, {}};
  if (width <= 0 || height <= 0) return {};
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  out.Data.resize(count);
  const uint32_t clear = pixels[0] & RgbMask;
  for (std::size_t i = 0; i < count; ++i) {
    out.Data[i] = (pixels[i] & RgbMask) == clear ? 0 : (pixels[i] | 0xFF000000);
  }
  return out;
}

TPixels ZubalScaledPixels(const TPixels& from, int32_t width, int32_t height) {
  if (from.Width <= 0 || from.Height <= 0 || width <= 0 || height <= 0) return {};
  const std::vector<TSpan> across = Spans(from.Width, width), down = Spans(from.Height, height);
  const int64_t total = int64_t{from.Width} * from.Height;  // the weights of one new pixel
  TPixels out{width, height, {}};
  out.Data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const TSpan& rows = down[static_cast<std::size_t>(y)];
    for (int32_t x = 0; x < width; ++x) {
      const TSpan& columns = across[static_cast<std::size_t>(x)];
      int64_t sum[4] = {0, 0, 0, 0};
      for (std::size_t r = 0; r < rows.Weights.size(); ++r) {
        const uint32_t* row =
            &from.Data[static_cast<std::size_t>(rows.First + static_cast<int32_t>(r)) * from.Width];
        for (std::size_t c = 0; c < columns.Weights.size(); ++c) {
          const uint32_t p = row[columns.First + static_cast<int32_t>(c)];
          const int64_t w = rows.Weights[r] * columns.Weights[c];
          for (int b = 0; b < 4; ++b) sum[b] += w * ((p >> (8 * b)) & 0xFF);
        }
      }
      uint32_t p = 0;
      for (int b = 0; b < 4; ++b) {
        p |= static_cast<uint32_t>((sum[b] + total / 2) / total) << (8 * b);
      }
      out.Data[static_cast<std::size_t>(y) * width + x] = p;
    }
  }
  return out;
}
