// The places of a record nothing was measured at (a held log's lines without
// a value), as every drawing of a trace leaves them: one rule for the screen,
// the page and the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Place k was measured unless marked non-zero; places past the marks were.
inline bool PlaceMeasured(std::span<const uint8_t> notMeasured, int64_t k) {
  return k < 0 || k >= static_cast<int64_t>(notMeasured.size()) || notMeasured[static_cast<std::size_t>(k)] == 0;
}

// The levels an interpolated line from place k runs through: k's own, then
// k + 1 and k + 2 while each was measured. A place not measured is no level
// to run toward, so the line holds the last measured one. `measured` and
// `at` are the caller's, each bounded to its record.
template <typename Measured, typename At>
void InterpolationLevels(int64_t k, Measured &&measured, At &&at, int32_t &s0, int32_t &s1, int32_t &s2) {
  s0 = static_cast<int32_t>(at(k));
  s1 = measured(k + 1) ? static_cast<int32_t>(at(k + 1)) : s0;
  s2 = measured(k + 1) && measured(k + 2) ? static_cast<int32_t>(at(k + 2)) : s1;
}

// An XY curve through points 0..n-1, a point standing where both its
// coordinates were measured: a point not measured is left out and breaks the
// curve, so no line runs to or from it. `start(k)` begins a piece at a
// measured point (one that stands alone is its own dot), `to(k)` draws on
// from the point before.
template <typename Measured, typename Start, typename To>
void WalkXYCurve(int64_t n, Measured &&measured, Start &&start, To &&to) {
  bool open = false;
  for (int64_t k = 0; k < n; ++k) {
    if (!measured(k)) {
      open = false;
      continue;
    }
    if (open)
      to(k);
    else
      start(k);
    open = true;
  }
}
