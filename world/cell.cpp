/*
 * Builds a room's squares as one column-major block, and resizes it while keeping the squares in
 * the overlap.
 */
#include "world/cell.h"

#include <algorithm>

TIzba::TIzba(int32_t width, int32_t length)
    : width_(std::max(width, 0)),
      length_(std::max(length, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(length_)) {}

void TIzba::Resize(int32_t width, int32_t length) {
  TIzba resized(width, length);
  const int32_t keepX = std::min(width_, resized.width_);
  const int32_t keepY = std::min(length_, resized.length_);
  for (int32_t x = 0; x < keepX; ++x) {
    // Each column is contiguous, so the overlap is copied as keepY squares per kept column.
    std::copy_n((*this)[x], keepY, resized[x]);
  }
  *this = std::move(resized);
}
