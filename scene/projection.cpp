#include "scene/projection.h"

#include <limits>
#include <stdexcept>

int32_t RoundToInt32(double value) {
  // Exactly the values that round into 32 bits (ties to even: the low end's tie goes
  // up to an even number, the high end's beyond); NaN fails as well.
  constexpr double Low = std::numeric_limits<int32_t>::min() - 0.5;
  constexpr double High = std::numeric_limits<int32_t>::max() + 0.5;
  if (!(value >= Low && value < High)) {
    throw std::range_error("screen coordinate out of the 32-bit range");
  }
  // Exact whatever the rounding mode, and without a library call (this runs for every
  // point the view places): truncation made a floor, and the difference of two close
  // doubles.
  auto whole = static_cast<int64_t>(value);
  if (static_cast<double>(whole) > value) --whole;
  const double fraction = value - static_cast<double>(whole);
  if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) ++whole;
  return static_cast<int32_t>(whole);
}

TScreenPoint TProjection::ToScreen(double x, double y, double z) const {
  // Summed in this order, origin included, before rounding: the half-pixel ties
  // depend on it.
  const double sx = x * AxisX.X + OriginX + y * AxisY.X + z * AxisZ.X;
  const double sy = x * AxisX.Y + OriginY + y * AxisY.Y + z * AxisZ.Y;
  return {RoundToInt32(sx), RoundToInt32(sy)};
}
