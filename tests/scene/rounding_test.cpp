#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "scene/projection.h"

namespace {

// Screen coordinates round to the nearest pixel, ties to even, and a coordinate that
// cannot be held in 32 bits is refused rather than wrapped, at both ends of the range.
TEST(RoundToInt32Test, NearestTiesToEvenWithinThe32BitRange) {
  constexpr int32_t Min = std::numeric_limits<int32_t>::min();
  constexpr int32_t Max = std::numeric_limits<int32_t>::max();
  const struct {
    double Value;
    int32_t Rounded;
  } rounded[] = {{0.0, 0},
                 {-0.0, 0},
                 {0.4999999999999999, 0},
                 {0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {-2.5000000001, -3},
                 {-3.49, -3},
                 {144.00000000000003, 144},
                 {Max - 0.5, Max - 1},
                 {Max + 0.49, Max},
                 {Min - 0.5, Min},
                 {Min + 0.5, Min},
                 {Min - 0.25, Min}};
  for (const auto& c : rounded) EXPECT_EQ(RoundToInt32(c.Value), c.Rounded) << c.Value;
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  for (const double refused : {Max + 0.5, Max + 1.0, Min - 0.5000005, Min - 1.0, 1e300, -1e300,
                               std::nan(""), Infinity, -Infinity}) {
    EXPECT_THROW(RoundToInt32(refused), std::range_error) << refused;
  }
}

}  // namespace
