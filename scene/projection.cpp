#include "scene/projection.h"

#include <cmath>
#include <limits>
#include <stdexcept>

int32_t RoundToInt32(double value) {
  const double whole = std::floor(value);
  constexpr double Low = std::numeric_limits<int32_t>::min() - 1.0;
  if (!(whole >= Low && whole <= std::numeric_limits<int32_t>::max())) {
    throw std::range_error("screen coordinate out of the 32-bit range");
  }
  // Exact whatever the rounding mode: floor, and the difference of two close doubles.
  const double fraction = value - whole;
  auto rounded = static_cast<int64_t>(whole);
  if (fraction > 0.5 || (fraction == 0.5 && (rounded & 1) != 0)) ++rounded;
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    throw std::range_error("screen coordinate out of the 32-bit range");
  }
  return static_cast<int32_t>(rounded);
}

TScreenPoint TProjection::ToScreen(double x, double y, double z) const {
  // Summed in this order, origin included, before rounding: the half-pixel ties
  // depend on it.
  const double sx = x * AxisX.X + OriginX + y * AxisY.X + z * AxisZ.X;
  const double sy = x * AxisX.Y + OriginY + y * AxisY.Y + z * AxisZ.Y;
  return {RoundToInt32(sx), RoundToInt32(sy)};
}
