#pragma once

// The room's pictures as plain pixels, for every edition alike: which pixels are left out,
// how a picture is scaled to a zoom and how a half-covering pixel is laid over the image.
// Pixels are 32 bits, alpha in the top byte; the order of the other three bytes is the
// caller's (the arithmetic treats them alike), so the desktop's ARGB and the page's RGBA
// both work.

#include <cstdint>
#include <vector>

struct TPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Data;  // row after row, premultiplied alpha
  bool operator==(const TPixels&) const = default;
};

// A picture as drawn: the colour of its top-left pixel left out (clear), every other
// pixel fully covering. Alpha of the input is ignored.
TPixels ZubalDrawablePixels(int32_t width, int32_t height, const uint32_t* pixels);

// The picture at width x height: each new pixel the average of the old pixels it covers,
// weighted by the area they cover (exact integer arithmetic, so every edition gets the
// same pixels). At whole multiples every pixel is repeated as it is (sharp); otherwise
// edges come out half-covering.
TPixels ZubalScaledPixels(const TPixels& from, int32_t width, int32_t height);

// Premultiplied source over dest, rounded as the desktop's raster painting rounds.
inline uint32_t ZubalBlendOver(uint32_t source, uint32_t dest) {
  const uint32_t inverse = 255 - (source >> 24);
  const auto scale = [inverse](uint32_t channels) {
    channels *= inverse;
    channels += (channels >> 8) & 0x00FF00FF;
    channels += 0x00800080;
    return (channels >> 8) & 0x00FF00FF;
  };
  return source + (scale(dest & 0x00FF00FF) | (scale((dest >> 8) & 0x00FF00FF) << 8));
}
