#pragma once

// The pixels of the empty room's lines, as every edition paints them: one rule, so the
// desktop's image and the page's canvas agree pixel for pixel.

#include <cstdint>

#include "scene/room_scene.h"

// Dash, gap, dot, gap of a dash-dot line, in line widths.
inline constexpr int32_t DashDotPattern[] = {9, 6, 3, 6};

// Calls put(x, y, on) for every pixel of the line drawn `width` pixels wide: on is true for
// the line's colour and false for a gap of a dash-dot line (painted white over what lies
// beneath). The pixel centres along the longer axis from From up to, not including, To,
// each rounded to the nearest pixel across (halves towards the smaller coordinate), and a
// wide line spread across that axis. Pixels may lie outside the image: the caller clips.
template <class Put>
void ZubalRasterLine(const TSceneLine& line, int32_t width, Put&& put) {
  const int64_t x0 = line.From.X, y0 = line.From.Y;
  const int64_t dx = int64_t{line.To.X} - x0, dy = int64_t{line.To.Y} - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t steps = adx > ady ? adx : ady;
  if (steps == 0) return;
  const bool alongX = adx >= ady;
  if (width < 1) width = 1;
  const int64_t before = (width - 1) / 2;  // of a wide line's pixels, those above or left
  int64_t period = 0;
  for (const int32_t part : DashDotPattern) period += int64_t{part} * width;
  // Nearest integer of n / d (d > 0), halves downwards.
  const auto nearest = [](int64_t n, int64_t d) {
    const int64_t twice = 2 * n - d;
    return twice >= 0 ? (twice + 2 * d - 1) / (2 * d) : -((-twice) / (2 * d));
  };
  for (int64_t i = 0; i < steps; ++i) {
    const int64_t x = x0 + (alongX ? (dx < 0 ? -i : i) : nearest(dx * i, steps));
    const int64_t y = y0 + (alongX ? nearest(dy * i, steps) : (dy < 0 ? -i : i));
    bool on = true;
    if (line.Dashed) {
      const int64_t d = i % period;
      const int64_t dash = int64_t{DashDotPattern[0]} * width;
      const int64_t dotFrom = dash + int64_t{DashDotPattern[1]} * width;
      on = d < dash || (d >= dotFrom && d < dotFrom + int64_t{DashDotPattern[2]} * width);
    }
    for (int64_t k = -before; k < width - before; ++k) {
      put(static_cast<int32_t>(alongX ? x : x + k), static_cast<int32_t>(alongX ? y + k : y), on);
    }
  }
}
