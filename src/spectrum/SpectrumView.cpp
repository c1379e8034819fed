/*
 * Turns spectrum data and view settings into pixel strokes, scales, edge frequencies and texts;
 * the functions keep no state, so the results hang on the arguments alone. A trace is drawn by
 * taking its vertical mapping from SpectrumTraceScale and handing that, with a column map, to
 * FillSpectrumColumns. The dB helpers share one convention: 40 dB equal one sensitivity, and
 * scales are aligned to multiples of 5 dB. The zoom and scroll steps return a changed copy of the
 * view, which the caller has to store.
 */
#include "spectrum/SpectrumView.h"

#include <algorithm>
#include <cmath>

#include "shared/Decibels.h"
#include "spectrum/FFT.h"

// With height 402, gain 1 and no offset, Scale is 400 / 131071 and BaseRow 202;
// FillSpectrumColumns then puts 0 on row 200, 65535 on row 0 and -65536 on row 400.
TSpectrumTraceScale SpectrumTraceScale(int height, Extended gain, Extended offset, Extended sensitivity,
                                       Extended ratio) {
  TSpectrumTraceScale t;
  t.Scale = static_cast<double>(gain * (height - 2) / 131071 * ratio);
  // An offset of one sensitivity shifts the trace by half the height; zero sensitivity gives no
  // shift instead of a division by zero.
  const Extended o = sensitivity != 0 ? offset / sensitivity * height / 2 * ratio : 0;
  t.BaseRow = static_cast<int32_t>(height / 2 + 1 + Round(o));
  return t;
}

// Spectrum lines per pixel column: 8000 lines on a width of 402 at gain 2 give 10. The 0 for an
// unusable width or gain also turns interpolation off.
double TSpectrumColumnMap::Ratio() const {
  if (Width <= 2 || HorGain <= 0) return 0;
  return static_cast<double>(Lines / static_cast<Extended>(Width - 2) / HorGain);
}

void FillSpectrumColumns(const TSpectrumColumnMap &map, std::span<const int32_t> source,
                         const TSpectrumTraceScale &scale, std::vector<int32_t> &points) {
  const int w = map.Width, h = map.Height;
  if (w < 3) return;
  // The buffer grows but never shrinks, so after a wider plot its tail holds old strokes; use only
  // the first 2(w - 2) entries.
  const size_t needed = static_cast<size_t>(2 * (w - 2));
  if (points.size() < needed) points.resize(needed);
  // Reads stay within the valid entries 0..L and within the array, whatever
  // the view settings ask for.
  const int64_t last = std::min<int64_t>(map.Lines, static_cast<int64_t>(source.size()) - 1);
  const auto at = [&](int64_t e) -> int32_t {
    if (last < 0) return 0;
    return source[static_cast<size_t>(std::clamp<int64_t>(e, 0, last))];
  };
  const double r = map.Ratio();
  const bool interpolate = map.Interpolate && r < 1 && r > 0;
  // Whole columns per line step, the divisor of the interpolation: r = 0.25 gives 4.
  const int64_t q = interpolate ? static_cast<int64_t>(std::trunc(1 / r)) : 1;
  const auto p = [r](int x) { return static_cast<int64_t>(std::nearbyint(x * r + 0.5)); };
  int64_t remembered = -1, count = 0;
  double lo = 0, hi = 0;
  for (int x = 1; x <= w - 1; ++x) {
    // Neighbouring columns share an entry so that their strokes join: at r = 10 column 2 covers
    // entries 9 to 19 and column 3 covers 19 to 29. The max keeps column 1 from starting at entry
    // -1.
    const int64_t f = std::max<int64_t>(p(x - 1), 1) - 1 + map.HorOffset;
    const int64_t l = p(x) - 1 + map.HorOffset;
    if (!interpolate) {
      lo = hi = at(f);
      // Entries outside 0..L read as the nearest end: visit each once.
      const int64_t from = std::clamp<int64_t>(f + 1, 0, std::max<int64_t>(last, 0));
      const int64_t to = std::min<int64_t>(l, last);
      for (int64_t e = from; e <= to; ++e) {
        const double v = at(e);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    } else {
      if (f == remembered)
        ++count;
      else {
        remembered = f;
        count = 1;
      }
      // Straight line between two entries, by how many columns have already used entry f. With r =
      // 0.25 and entries 0 and 100, columns 1 to 4 give 0, 25, 50 and 75. The difference is taken
      // in double so that it cannot overflow int32_t.
      const double v = at(f) + std::nearbyint(static_cast<double>(count - 1) / static_cast<double>(q) *
                                              (static_cast<double>(at(f + 1)) - at(f)));
      if (x == 1)
        lo = hi = v;
      else if (hi < v) {
        // The stroke runs from the previous stroke's near end to the new value, so rising values
        // 0, 25, 50 give the strokes 0 to 25 and 25 to 50.
        lo = hi;
        hi = v;
      } else if (lo > v) {
        hi = lo;
        lo = v;
      } else
        lo = hi = v;
    }
    // Column 1 is not stored; when interpolating it supplies the start of column 2's stroke.
    if (x >= 2) {
      const size_t k = static_cast<size_t>(2 * (x - 2));
      points[k] = static_cast<int32_t>(std::nearbyint(h - lo * scale.Scale - scale.BaseRow));
      points[k + 1] = static_cast<int32_t>(std::nearbyint(h - hi * scale.Scale - scale.BaseRow));
    }
  }
}

// Sensitivity 2 is about 6.02 dB, 1.02 above the nearest multiple of 5, which at gain 1 gives
// about 0.051. Without a positive sensitivity there is no logarithm to take, hence 0.
Extended SpectrumAlignOffset(Extended sensitivity, Extended gain) {
  if (sensitivity <= 0) return 0;
  const Extended d = AmplitudeDB(sensitivity);
  const Extended r = 5 * Round(d / 5);
  return (d - r) * sensitivity * gain / 40;
}

// A linear axis changes only Ratio, a dB axis only Align. With reference sensitivity 1, shown
// sensitivity 2, gain 1 and scaling on, the linear Ratio is 0.5; in dB the own level 0 is set
// against grid 5, so Align is -0.125.
TReferenceTraceScale ReferenceTraceScale(TAxisType axis, Extended refSensitivity, Extended refGain,
                                         Extended shownSensitivity, bool scaleReferences) {
  TReferenceTraceScale t;
  if (axis != atLog) {
    if (scaleReferences && shownSensitivity != 0) t.Ratio = refSensitivity / shownSensitivity;
    return t;
  }
  if (refSensitivity <= 0) return t;
  const Extended own = AmplitudeDB(refSensitivity);
  const Extended grid = scaleReferences && shownSensitivity > 0 ? 5 * Round(AmplitudeDB(shownSensitivity) / 5)
                                                                  : 5 * Round(own / 5);
  t.Align = (own - grid) * refSensitivity * refGain / 40;
  return t;
}

TSpectrumCursorScale SpectrumCursorScale(TAxisType axis, Extended sensitivity, Extended gain, Extended offset,
                                         Extended align) {
  TSpectrumCursorScale c;
  if (axis == atLin) {
    c.VoltOffset = offset - sensitivity;
    c.Sensitivity = sensitivity;
    return c;
  }
  const double sens = static_cast<double>(sensitivity);
  c.Sensitivity = (std::fabs(TFFTEngine::DBDisplayToDBV(131072, sens)) + std::fabs(TFFTEngine::DBDisplayToDBV(0, sens))) / 2;
  // Offset and alignment are in the units of sensitivity; the factor 40 / sensitivity turns them
  // into dB, the reverse of the division by 40 in SpectrumAlignOffset.
  c.VoltOffset = -TFFTEngine::DBDisplayToDBV(65535, sens) * gain - 40 + 40 * gain +
                 (sensitivity != 0 ? (offset + align) * 40 / sensitivity : 0);
  return c;
}

std::string SpectrumUnitText(TAxisType axis, Extended unitsOffset, const std::string &units,
                             const std::string &microSign) {
  if (axis == atLin) return units;
  // The tolerance lets an offset with a small rounding error, such as 59.9995, still find its
  // unit.
  if (std::fabs(unitsOffset - 60) < 0.001L) return "dBmV";
  if (std::fabs(unitsOffset - 120) < 0.001L) return "dB" + microSign + "V";
  return "dBV";
}

TFrequencyRange SpectrumFrequencyRange(TSpectrumAxisType type, Extended delta, int32_t lines, int32_t offset,
                                       Extended gain, const std::function<double(int32_t)> &centre) {
  TFrequencyRange f;
  // Without lines or with a gain not above zero both edges stay 0.
  if (lines < 1 || gain <= 0) return f;
  const Extended L = lines;
  switch (type) {
    case atLinear:
      f.Lo = offset * delta;
      f.Hi = (offset + L / gain) * delta;
      break;
    case atLogarithmic:
      // Position x stands for L^(x / L) × delta, so 0 is the first line and L the last. With L =
      // 1000, offset 0 and gain 2 the right edge is about 31.6 × delta. The max holds the left
      // edge at the first line or above.
      f.Lo = std::max(std::exp(offset / L * std::log(L)) * delta, delta);
      f.Hi = std::exp((offset + L / gain) / L * std::log(L)) * delta;
      break;
    default:
      // This is the one branch that calls centre; it may be empty for the linear and logarithmic
      // types.
      f.Lo = centre(offset);
      f.Hi = centre(static_cast<int32_t>(Round(L / gain + offset)));
      break;
  }
  return f;
}

namespace {

// Gains sit on a ladder of factors of √2: gain 1 is step 0, 2 is step 2, and 3 rounds to step 3.
// The gain must be above zero.
int64_t HalfOctaveIndex(Extended g) { return Round(2 * std::log2(g)); }

}  // namespace

Extended SpectrumMaxGain(int32_t lines, Extended scopeMaxGain) {
  return std::max<Extended>(1, std::min<Extended>(scopeMaxGain, lines / 2.0L));
}

TSpectrumView SpectrumZoomIn(TSpectrumView v, int32_t, Extended maxGain) {
  const Extended g = std::pow(2.0L, (HalfOctaveIndex(v.Gain) + 1) / 2.0L);
  // A gain off the ladder is snapped first, so 3 goes to 4. A gain already above maxGain is kept,
  // not reduced.
  v.Gain = std::min(g, std::max<Extended>(maxGain, v.Gain));
  return v;
}

TSpectrumView SpectrumZoomOut(TSpectrumView v, int32_t lines) {
  const Extended g = std::pow(2.0L, (HalfOctaveIndex(v.Gain) - 1) / 2.0L);
  if (v.Offset >= lines) v.Offset = 0;
  // The lower bound keeps the view from running past the last line: with 1000 lines and offset 500
  // the gain stays at 2 or more. The reset above prevents a zero or negative divisor.
  v.Gain = std::max<Extended>(g, static_cast<Extended>(lines) / (lines - v.Offset));
  return v;
}

TSpectrumView SpectrumZoomOutRightKept(TSpectrumView v, int32_t lines) {
  const Extended g = std::max<Extended>(std::pow(2.0L, (HalfOctaveIndex(v.Gain) - 1) / 2.0L), 1);
  // Extra lines that come into view, taken off the offset so the right edge stays. 1000 lines,
  // gain 2, offset 500: 207 more lines, offset 293, right edge still 1000.
  const int64_t d = Round(lines / g) - Round(lines / v.Gain);
  if (v.Offset >= d) {
    v.Offset = static_cast<int32_t>(v.Offset - d);
    v.Gain = g;
  } else {
    v.Gain = lines / static_cast<Extended>(Round(lines / v.Gain) + v.Offset);
    v.Offset = 0;
  }
  return v;
}

TSpectrumView SpectrumZoomInRightKept(TSpectrumView v, int32_t lines, Extended maxGain) {
  const Extended g = std::pow(2.0L, (HalfOctaveIndex(v.Gain) + 1) / 2.0L);
  if (g > maxGain) return v;
  // Negative here, so subtracting it moves the left edge right: 1000 lines from gain 1 at offset 0
  // give offset 293.
  const int64_t d = Round(lines / g) - Round(lines / v.Gain);
  v.Offset = static_cast<int32_t>(v.Offset - d);
  v.Gain = g;
  return v;
}

TSpectrumView SpectrumScroll(TSpectrumView v, int32_t lines, bool right) {
  // At least one line per step, also with two lines or fewer on screen.
  const int64_t q = std::max<int64_t>(Round(lines / (4 * v.Gain)), 1);
  // Steps start from a multiple of a quarter screen: with 1000 lines, gain 2 and offset 300, q is
  // 125, so right gives 375 and left 125.
  const int64_t snapped = v.Offset / q * q;
  if (right) {
    const int64_t limit = std::max<int64_t>(lines - Round(lines / v.Gain), 0);
    v.Offset = static_cast<int32_t>(std::min(snapped + q, limit));
  } else {
    v.Offset = static_cast<int32_t>(std::max<int64_t>(snapped - q, 0));
  }
  return v;
}

int SpectrumNextSampleFrequency(std::span<const Extended> entries, Extended fs, bool down, bool doubleRateBlocked) {
  const int n = static_cast<int>(entries.size());
  int i = -1;
  for (int k = 0; k <= n - 2; ++k)
    if (entries[k] == fs) {
      i = k;
      break;
    }
  // Not listed exactly: take the last entry above fs, so that a step down lands on the next lower
  // one. With 100, 50, 20, 10, 0 and fs 30, i is 1 and down selects 20.
  if (i < 0)
    for (int j = n - 3; j >= 0; --j)
      if (entries[j] > fs) {
        i = j;
        break;
      }
  // Above every listed frequency (i = −1): F3 takes the highest listed.
  if (down) return i < n - 2 && entries[i + 1] != 0 ? i + 1 : -1;
  if (i <= 0) return -1;
  // When blocked, a step up from index 1 gives 1 again, so stepping up does not reach entry 0.
  return doubleRateBlocked && i == 1 ? 1 : i - 1;
}

std::string SpectrumCaption(const std::string &title, const std::string &serialPart, bool showFile,
                            const std::string &fileName, const std::string &present) {
  if (showFile) return fileName.empty() ? title + serialPart : title + serialPart + "  (" + fileName + ")";
  const size_t p = present.find('(');
  if (p == std::string::npos) return title + serialPart;
  // The kept part runs from the first bracket to the end, after one space without a serial part
  // and two with one.
  return title + (serialPart.empty() ? std::string(" ") : serialPart + "  ") + present.substr(p);
}

int SpectrumMinFormWidth(const TSpectrumButtonWidths &w, bool simple, bool variant1, int minWidth) {
  // Widths and the gaps after them, left to right.
  std::vector<int> row;
  if (simple)
    row = {w.Auto, 1, w.Coupling, 1, w.FullView, 1, w.Probe, 2, w.Comment, 2, w.Window, 1, w.DFT, 1, w.HoldRun, 1,
           w.OneShot, 2, w.Probe, 2, w.FullView, 1, w.Coupling, 1, w.Auto};
  else {
    row = {w.Auto, 1, w.Coupling, 1, w.FullView, 1, w.Comment, 2, w.Window, 1, w.DFT, 1, w.THD, 2, w.HoldRun, 1,
           w.OneShot, 2, w.TimebaseFullView, 2, w.CopyToRef, 1, w.Ref, 1, w.Ref, 1};
    // References 3 and 4 add two buttons and two gaps, 40 pixels at the default widths. The simple
    // row ignores variant1; its defaults sum to 333.
    if (!variant1) row.insert(row.end(), {w.Ref, 1, w.Ref, 1});
    row.insert(row.end(), {w.ReadWav, 1, w.SaveWav, 2, w.Print, 2, w.Zoom, 2, w.Averaging, 2, w.Interpolation, 2,
                           w.FullView, 1, w.Coupling, 1, w.Auto});
  }
  int sum = 0;
  for (int v : row) sum += v;
  return std::max(sum, minWidth);
}

int SpectrumViewState(Extended offset, Extended gain, Extended sensitivity) {
  // Order matters at sensitivity 0: offset 0 with gain 1 also fits state 3, but gives 1.
  if (offset == 0 && gain == 1) return 1;
  if (offset == 0 && gain == 2) return 2;
  if (offset == sensitivity && gain == 1) return 3;
  return 4;
}
