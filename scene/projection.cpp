#include "scene/projection.h"

#include <cmath>
#include <limits>
#include <stdexcept>

int32_t RoundToInt32(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  if (!(whole >= std::numeric_limits<int32_t>::min() &&
        whole <= std::numeric_limits<int32_t>::max())) {
    throw std::range_error("screen coordinate out of the 32-bit range");
  }
  return static_cast<int32_t>(whole);
}

TScreenPoint TProjection::ToScreen(double x, double y, double z) const {
  // Summed in this order, origin included, before rounding: the half-pixel ties
  // depend on it.
  const double sx = x * AxisX.X + OriginX + y * AxisY.X + z * AxisZ.X;
  const double sy = x * AxisX.Y + OriginY + y * AxisY.Y + z * AxisZ.Y;
  return {RoundToInt32(sx), RoundToInt32(sy)};
}
