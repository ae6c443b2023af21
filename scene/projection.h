#pragma once

#include <cstdint>

// A pixel of the room image: x to the right, y downwards.
struct TScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

struct TVector2 {
  double X = 0;
  double Y = 0;
};

// The oblique projection of room points onto the image: x across to the right, y
// towards the viewer (down and left), levels upwards. The axes are the base vectors
// times their scale factors (and the zoom, when the view is zoomed).
struct TProjection {
  double OriginX = 0;  // image position of room point (0, 0, 0)
  double OriginY = 0;
  TVector2 AxisX{24 * 1.2, 0};
  TVector2 AxisY{-12 * 1.2, 16 * 1.2};
  TVector2 AxisZ{0, -25 * 0.5};

  // Room point to pixel, each coordinate rounded to the nearest integer, ties to even,
  // the origin summed in before rounding. Throws std::range_error beyond 32 bits.
  TScreenPoint ToScreen(double x, double y, double z) const;
};

// Nearest integer, ties to even, whatever the floating-point rounding mode. Throws
// std::range_error when the result does not fit in 32 bits.
int32_t RoundToInt32(double value);
