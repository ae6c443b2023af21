/*
 * Turns the levels noted between redraws into bands of rows to compose again. Add places each
 * level's pictures relative to its brick and shares one cached footprint among levels whose
 * pictures lie alike. Take sorts the levels, makes them relative to the first, and looks that
 * arrangement up among cached layouts, working out new bands with BandsOf and AddBands. It then
 * moves the bands back to the first origin and clips them to the shown region. SetPictures must
 * come before Add, since footprints measure the pictures' covered rows.
 */
#include "view/changed_levels.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// What composing one more band costs beside its pixels (walking the pictures' rows
// once more, a call per picture), counted in pixels copied.
constexpr int64_t BandCost = 32;
// Longer stretches of rows are cut into bands of this many rows instead of the best
// bands, which take time growing with the square of the rows.
constexpr int32_t MaxBestBandRows = 1024;
constexpr int32_t PlainBandRows = 16;

// Cuts rows [first, end) of the row ends into bands, each as wide as its widest rows
// need: as few pixels as can be, a band counting BandCost more.
void AddBands(const std::vector<int32_t>& lefts, const std::vector<int32_t>& rights, int32_t first,
              int32_t end, int32_t top, std::vector<QRect>& bands) {
  // Widens one band to the union of the row ends of rows [from, to); the indices are those of
  // lefts and rights, and top turns them into image rows.
  const auto band = [&](int32_t from, int32_t to) {
    int32_t left = lefts[from], right = rights[from];
    for (int32_t row = from + 1; row < to; ++row) {
      left = std::min(left, lefts[row]);
      right = std::max(right, rights[row]);
    }
    bands.push_back(QRect(left, top + from, right - left, to - from));
  };
  const int32_t rows = end - first;
  // Past MaxBestBandRows the quadratic search is skipped: 2000 rows give 125 bands of 16 rows, and
  // a remainder makes a shorter last band.
  if (rows > MaxBestBandRows) {
    for (int32_t from = first; from < end; from += PlainBandRows) {
      band(from, std::min(end, from + PlainBandRows));
    }
    return;
  }
  // best[k]: the least cost of the first k rows; start[k]: where its last band starts.
  std::vector<int64_t> best(static_cast<size_t>(rows) + 1, 0);
  std::vector<int32_t> start(static_cast<size_t>(rows) + 1, 0);
  // For each k the last band is tried from every j below k, its ends widening as j falls. With
  // BandCost 32, two rows both spanning [0, 10) cost 32 + 2 * 10 = 52 as one band against 84 as
  // two, so they merge. Rows [0, 10) and [100, 110) cost 252 together against 84 apart, so they
  // split.
  for (int32_t k = 1; k <= rows; ++k) {
    int32_t left = std::numeric_limits<int32_t>::max(), right = std::numeric_limits<int32_t>::min();
    best[k] = std::numeric_limits<int64_t>::max();
    for (int32_t j = k - 1; j >= 0; --j) {
      left = std::min(left, lefts[first + j]);
      right = std::max(right, rights[first + j]);
      const int64_t cost = best[j] + BandCost + int64_t{k - j} * (right - left);
      if (cost < best[k]) {
        best[k] = cost;
        start[k] = j;
      }
    }
  }
  const size_t firstBand = bands.size();
  // Following start back to zero yields the bands bottom up, and the reverse puts them top down.
  for (int32_t k = rows; k > 0; k = start[k]) band(first + start[k], first + k);
  std::reverse(bands.begin() + static_cast<std::ptrdiff_t>(firstBand), bands.end());
}

}  // namespace

// Footprints and layouts measure these pictures, so both caches go.
void TChangedLevels::SetPictures(const TPictures& pictures) {
  pictures_ = pictures;
  footprints_.clear();
  layouts_.clear();
  nextLayout_ = 0;
  Forget();
}

void TChangedLevels::Forget() {
  levels_.clear();
  overflowed_ = false;
}

void TChangedLevels::Add(const TRoomScene& scene, int32_t x, int32_t y, int32_t z) {
  if (overflowed_) return;
  // Once full, or without a brick picture to place by, the levels are dropped and Take returns
  // shown whole until Forget.
  if (levels_.size() == MaxLevels || !pictures_[0]) {
    overflowed_ = true;
    levels_.clear();
    return;
  }
  std::array<TScreenPoint, ScenePictureCount> places = scene.LevelPlaces(x, y, z);
  const TScreenPoint origin = places[static_cast<int>(TScenePicture::Brick)];
  // Relative to the brick, a footprint no longer depends on where the level lies, so levels
  // differing only in position share one.
  for (TScreenPoint& place : places) place = {place.X - origin.X, place.Y - origin.Y};
  levels_.push_back({origin, FootprintOf(places)});
}

// A new footprint records, for each row from the highest picture top to the lowest bottom, the
// leftmost and rightmost covered pixel of any picture, with gaps inside a row counted as covered.
size_t TChangedLevels::FootprintOf(const std::array<TScreenPoint, ScenePictureCount>& places) {
  for (size_t i = 0; i < footprints_.size(); ++i) {
    if (footprints_[i].Places == places) return i;
  }
  TFootprint footprint;
  footprint.Places = places;
  int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
  for (int i = 0; i < ScenePictureCount; ++i) {
    top = std::min(top, places[i].Y);
    bottom = std::max(bottom, places[i].Y + pictures_[i]->Height());
  }
  footprint.Top = top;
  const auto rows = static_cast<size_t>(std::max(0, bottom - top));
  footprint.Lefts.assign(rows, NoLeft);
  footprint.Rights.assign(rows, NoRight);
  for (int i = 0; i < ScenePictureCount; ++i) {
    for (int row = 0; row < pictures_[i]->Height(); ++row) {
      const TPixelSpan covered = pictures_[i]->CoveredRow(row);
      if (covered.Left >= covered.Right) continue;
      const auto at = static_cast<size_t>(places[i].Y + row - top);
      footprint.Lefts[at] = std::min(footprint.Lefts[at], places[i].X + covered.Left);
      footprint.Rights[at] = std::max(footprint.Rights[at], places[i].X + covered.Right);
    }
  }
  footprints_.push_back(std::move(footprint));
  return footprints_.size() - 1;
}

std::vector<QRect> TChangedLevels::BandsOf(const std::vector<TLevel>& levels) const {
  int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
  for (const TLevel& level : levels) {
    const TFootprint& footprint = footprints_[level.Footprint];
    top = std::min(top, level.Origin.Y + footprint.Top);
    bottom = std::max(
        bottom, level.Origin.Y + footprint.Top + static_cast<int32_t>(footprint.Lefts.size()));
  }
  std::vector<QRect> bands;
  if (bottom <= top) return bands;
  // Each row from the leftmost to the rightmost pixel of any level there.
  std::vector<int32_t> lefts(static_cast<size_t>(bottom - top), NoLeft);
  std::vector<int32_t> rights(lefts.size(), NoRight);
  for (const TLevel& level : levels) {
    const TFootprint& footprint = footprints_[level.Footprint];
    // NoLeft and NoRight stay clear of overflow when the origin's X is added to them.
    const int32_t first = level.Origin.Y + footprint.Top - top;
    for (size_t row = 0; row < footprint.Lefts.size(); ++row) {
      int32_t& left = lefts[first + row];
      int32_t& right = rights[first + row];
      left = std::min(left, footprint.Lefts[row] + level.Origin.X);
      right = std::max(right, footprint.Rights[row] + level.Origin.X);
    }
  }
  // Rows with nothing in them are left out.
  const auto rows = static_cast<int32_t>(lefts.size());
  // Each stretch of consecutive rows with pixels gets its own bands, so no band spans an empty
  // row.
  for (int32_t row = 0; row < rows;) {
    if (lefts[row] >= rights[row]) {
      ++row;
      continue;
    }
    int32_t end = row + 1;
    while (end < rows && lefts[end] < rights[end]) ++end;
    AddBands(lefts, rights, row, end, top, bands);
    row = end;
  }
  return bands;
}

const std::vector<QRect>& TChangedLevels::Take(const QRect& shown) {
  bands_.clear();
  if (overflowed_ || levels_.empty()) {
    bands_.push_back(shown);
  } else {
    // The same levels noted in another order, or twice, lie the same way.
    std::sort(levels_.begin(), levels_.end(), [](const TLevel& a, const TLevel& b) {
      // Sorting by Y first makes the first level the topmost, then leftmost, and the layout is
      // relative to its origin; unique then drops duplicates.
      return std::tie(a.Origin.Y, a.Origin.X, a.Footprint) <
             std::tie(b.Origin.Y, b.Origin.X, b.Footprint);
    });
    levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
    const TScreenPoint origin = levels_.front().Origin;
    relative_.clear();
    for (const TLevel& level : levels_) {
      relative_.push_back(
          {{level.Origin.X - origin.X, level.Origin.Y - origin.Y}, level.Footprint});
    }
    auto layout = std::find_if(layouts_.begin(), layouts_.end(),
                               [this](const TLayout& known) { return known.Levels == relative_; });
    // Once MaxLayouts are cached, nextLayout_ names the one to overwrite, cycling through all of
    // them in turn.
    if (layout == layouts_.end()) {
      TLayout made{relative_, BandsOf(relative_)};
      if (layouts_.size() < MaxLayouts) {
        layouts_.push_back(std::move(made));
        layout = layouts_.end() - 1;
      } else {
        layout = layouts_.begin() + static_cast<std::ptrdiff_t>(nextLayout_);
        *layout = std::move(made);
        nextLayout_ = (nextLayout_ + 1) % MaxLayouts;
      }
    }
    for (const QRect& band : layout->Bands) {
      // Bands cut wholly outside shown are dropped.
      const QRect placed = band.translated(origin.X, origin.Y) & shown;
      if (!placed.isEmpty()) bands_.push_back(placed);
    }
  }
  // The returned bands stay in bands_ until the next Take clears them.
  Forget();
  return bands_;
}
