// The largest picture of a room either edition draws; a larger one is refused rather than
// allocated (a room this large cannot be shown).
#pragma once

#include <cstdint>

inline constexpr std::int64_t MaxImageSide = 32767;                    // what painting takes
inline constexpr std::int64_t MaxImagePixels = std::int64_t{1} << 26;  // 256 MB at 4 bytes a pixel

inline bool ZubalImageFits(std::int64_t width, std::int64_t height) {
  return width <= MaxImageSide && height <= MaxImageSide && width * height <= MaxImagePixels;
}
