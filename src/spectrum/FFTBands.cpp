// The spectrum on a logarithmic axis, in octave and third-octave bands, and
// reduced to its harmonics; the period search of the DFT; the distortion.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "shared/Decibels.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

void TFFTEngine::ResampleToLogAxis(int signal) { ResampleToLogAxis(signal, ShownLines(signal, ShownInDB(signal))); }

void TFFTEngine::ResampleToLogAxis(int signal, const std::vector<int32_t> &source) {
  const int32_t lines = FFTLineCount;
  // No lines (an empty DFT stretch): nothing to resample.
  if (lines < 1) return;
  const bool db = ShownInDB(signal);
  std::vector<int32_t> &out = SpectrumLogAxis[signal];
  const int32_t start = db ? DBFloor() : 0;
  const double lnL = std::log(static_cast<double>(lines));
  int32_t prev = 1;
  for (int32_t j = 1; j <= lines; ++j) {
    const int32_t b = static_cast<int32_t>(std::nearbyint(std::exp(static_cast<double>(j) / lines * lnL)));
    const int32_t last = b > prev ? b - 1 : b;
    const int32_t from = b > prev ? prev : b;
    int32_t v = start;
    for (int32_t i = from; i <= std::min(last, lines); ++i) v = std::max(v, source[i]);
    out[j - 1] = v;
    prev = db ? last : b;
  }
  out[lines] = out[lines - 1];
}

// Band bars of signal over count bands; each centre is the one before times
// step, applied steps times.
void TFFTEngine::FillBands(int signal, const std::vector<int32_t> &source, bool third, double firstCentre) {
  const int32_t lines = FFTLineCount;
  if (lines < 1) return;
  const int count = third ? 31 : 10;
  const double edge = third ? std::pow(2.0, 1.0 / 6) : std::numbers::sqrt2;
  const double step = third ? edge : 2.0;
  const int steps = third ? 2 : 1;
  // The spacing of the lines shown (that of the first signal of a DFT).
  const double spacing = ShownLineSpacing();
  if (spacing <= 0) return;
  const bool db = ShownInDB(signal);
  std::vector<int32_t> &out = SpectrumLogAxis[signal];
  double centre = firstCentre;
  for (int i = 1; i <= count; ++i) {
    const int32_t first = std::clamp<int32_t>(static_cast<int32_t>(Round(centre / edge / spacing + 0.5)), 1, lines);
    const int32_t last = std::clamp<int32_t>(static_cast<int32_t>(Round(centre * edge / spacing + 0.5)), 1, lines);
    double value = db ? -65535 : 0;
    for (int32_t n = first; n <= last; ++n) value = std::max<double>(value, source[n - 1]);
    const int32_t v = static_cast<int32_t>(Round(value));
    const int32_t from = static_cast<int32_t>(Round(static_cast<Extended>(i - 1) * lines / count));
    const int32_t to = static_cast<int32_t>(Round(static_cast<Extended>(i) * lines / count));
    for (int32_t p = std::max(from, 1); p <= to; ++p) out[p - 1] = v;
    for (int k = 0; k < steps; ++k) centre *= step;
  }
  // As every display array: entry L repeats entry L - 1 (the last column reads it).
  out[static_cast<size_t>(lines)] = out[static_cast<size_t>(lines - 1)];
}

void TFFTEngine::CalculateOctaveBands(int signal, double firstCentre) {
  FillBands(signal, ShownLines(signal, ShownInDB(signal)), false, firstCentre);
}

void TFFTEngine::CalculateThirdOctaveBands(int signal, double firstCentre) {
  ThirdOctaveBandCount = 31;
  FillBands(signal, ShownLines(signal, ShownInDB(signal)), true, firstCentre);
}

void TFFTEngine::ClearDisplay(int signal) {
  const int32_t lines = std::clamp(FFTLineCount, 0, SpectrumArrayLength - 1);
  std::fill_n(SpectrumLogAxis[signal].begin(), lines + 1, ShownInDB(signal) ? DBFloor() : 0);
}

void TFFTEngine::ApplyDisplayStages(int mask) {
  const int32_t lines = FFTLineCount;
  if (lines < 1) return;
  const TSpectrumAxisType axis = setting_.atSpectrumHorAxisType();
  const bool isolate = setting_.bIsolateHarmonics();
  const double fs = RecordSampleFrequency();
  const bool octaves = axis == atOctaves && fs >= 35919 && fs <= 57018 && lines >= 1024;
  const bool thirds = axis == atThirdOctaves && fs >= 35919 && fs <= 58000 && lines >= 4096;
  for (int k = 1; k <= 8; ++k) {
    if ((mask & (1 << (k - 1))) == 0 || !Sources.Samples[k]) continue;
    if (!OnShownLines(k)) PlaceOnShownLines(k);
    const std::vector<int32_t> *source = &ShownLines(k, ShownInDB(k));
    if (isolate) {
      IsolateHarmonics(k, 100);
      if (axis == atLinear) continue;
      // The isolated lines then go onto the axis: each at its own frequency.
      std::copy_n(SpectrumLogAxis[k].begin(), lines, scratchLines_.begin());
      scratchLines_[static_cast<size_t>(lines)] = scratchLines_[static_cast<size_t>(lines - 1)];
      source = &scratchLines_;
    }
    if (axis == atLogarithmic)
      ResampleToLogAxis(k, *source);
    else if (octaves)
      FillBands(k, *source, false, 31.25);
    else if (thirds) {
      ThirdOctaveBandCount = 31;
      FillBands(k, *source, true, 19.686266406);
    } else if (axis != atLinear)
      // A record whose rate or length gives no bands shows none.
      ClearDisplay(k);
  }
}

double TFFTEngine::OctaveBandCentre(int32_t position) const {
  if (FFTLineCount < 1) return 0;
  return (31.25 / std::numbers::sqrt2) * std::pow(2.0, 10.0 * position / FFTLineCount);
}

double TFFTEngine::ThirdOctaveBandCentre(int32_t position) const {
  if (FFTLineCount < 1) return 0;
  return (19.686266406 / std::pow(2.0, 1.0 / 6)) * std::pow(2.0, (31.0 * position / FFTLineCount) / 3);
}

namespace {

// Lines searched either side of where a harmonic should lie.
constexpr int32_t kHarmonicReach = 2;
// Harmonics spaced closer than this (the fundamental's line number) share
// lines of their search windows, the second's reaching the fundamental: no
// harmonic can be told apart on so few lines.
constexpr int32_t kHarmonicSpacingNeeded = 2 * kHarmonicReach + 1;

// Largest of positions from..to (counted from 1) of line values, kept
// within 1..lines; none (given) when the range lies outside.
int32_t LargestAt(const std::vector<int32_t> &v, int32_t from, int32_t to, int32_t lines, int32_t none = 0) {
  from = std::max(from, 1);
  to = std::min(to, lines);
  if (from > to) return none;
  int32_t best = v[from - 1];
  for (int32_t p = from + 1; p <= to; ++p) best = std::max(best, v[p - 1]);
  return best;
}

// The first position of the largest value among from..to within the
// spectrum; fallback when none of them lies in it.
int32_t FirstLargestPosition(const std::vector<int32_t> &v, int32_t from, int32_t to, int32_t lines,
                             int32_t fallback) {
  from = std::max(from, 1);
  to = std::min(to, lines);
  if (from > to) return fallback;
  int32_t at = from;
  for (int32_t p = from + 1; p <= to; ++p)
    if (v[p - 1] > v[at - 1]) at = p;
  return at;
}

// Fundamental: the largest line from line 1 on that beats the DC line
// (position 2 when none does).
int32_t FindFundamental(const std::vector<int32_t> &v, int32_t lines, int32_t &value) {
  int32_t best = 2;
  value = v[0];
  for (int32_t n = 3; n <= lines; ++n)
    if (v[n - 1] > value) {
      best = n;
      value = v[n - 1];
    }
  return best;
}

}  // namespace

void TFFTEngine::IsolateHarmonics(int signal, int maxHarmonics) {
  const int32_t lines = FFTLineCount;
  if (lines < 1) return;
  // Found on the linear lines; shown with the values of the signal's
  // display form, so that a dB trace shows dB values.
  const std::vector<int32_t> &v = ShownLines(signal, false);
  const bool db = ShownInDB(signal);
  const std::vector<int32_t> &shown = ShownLines(signal, db);
  const int32_t nothing = db ? DBFloor() : 0;
  struct THarmonic {
    int32_t Position = 0;
    int32_t Value = 0;
  };
  std::array<THarmonic, 101> list{};
  int32_t value = 0;
  const int32_t best = FindFundamental(v, lines, value);
  list[1] = {best, shown[static_cast<size_t>(best - 1)]};
  // Positions past the spectrum hold nothing of it: the ninth harmonic's
  // neighbourhood is searched within it, else the spacing is the fundamental's.
  const int32_t centre = 9 * (best - 1);
  const int32_t p9 = FirstLargestPosition(v, centre - 4, centre + 4, lines, centre + 1);
  const double s = (p9 - best) / 8.0;
  if (value != 0 && best >= 5 && best - 1 >= kHarmonicSpacingNeeded) {
    double w = best + s;
    int n = 2;
    do {
      const int32_t q = static_cast<int32_t>(Round(w));
      list[n] = {q, LargestAt(shown, q - kHarmonicReach, q + kHarmonicReach, lines, nothing)};
      ++n;
      w += s;
    } while (!(Round(w) > lines || n > maxHarmonics || n > 100));
  }
  std::vector<int32_t> &out = SpectrumLogAxis[signal];
  std::fill_n(out.begin(), lines, nothing);
  for (int i = 1; i <= 100; ++i)
    if (list[i].Position >= 2 && list[i].Position <= lines) out[list[i].Position - 1] = list[i].Value;
  out[static_cast<size_t>(lines)] = out[static_cast<size_t>(lines - 1)];
}

void TFFTEngine::FindWholePeriods(int signal, int32_t &start, int32_t &end) const {
  constexpr int32_t buffer = 132001;
  end = std::clamp(SignalEnd(signal), 0, buffer);
  start = std::clamp(SignalFirst(signal), 0, end);
  const uint16_t *s = Sources.Samples[signal];
  if (!s || end <= start) {
    start = end;
    return;
  }
  // The mid level of the record's own extremes: a held record's or a
  // reference's, not those of the last block the box read.
  const auto [lo, hi] = std::minmax_element(s + start, s + end);
  const uint16_t m = static_cast<uint16_t>((*hi + *lo) / 2);
  const auto sameSide = [m](uint16_t a, uint16_t b) { return (a < m && b < m) || (a > m && b > m); };
  // Every read stays inside the record: the last pair is end-2, end-1.
  int32_t i = start;
  while (i + 1 < end && sameSide(s[i], s[i + 1])) ++i;
  if (i + 1 >= end) {
    start = end;
    return;
  }
  start = i + 1;
  const bool rising = s[i] < s[i + 1];
  int32_t j = end - 1;
  while (j > start) {
    if (sameSide(s[j - 1], s[j]))
      --j;
    else if (rising ? s[j - 1] < s[j] : s[j - 1] > s[j])
      break;
    else
      --j;
  }
  end = j;
}

double TFFTEngine::CalculateTHD(int channel, int maxHarmonics) {
  TTHDChannelResult &r = THDResults[channel];
  const auto noResult = [&r] {
    r.THDValue = 50.0;
    r.Valid = false;
    return 50.0;
  };
  for (double &a : r.HarmonicAmplitude) a = 0;
  r.TooShort = false;
  if (NotMeasuredMask & (1 << (channel - 1))) {
    r.FundamentalFrequency = 0;
    r.HarmonicCount = 0;
    return noResult();
  }
  const int32_t lines = TransformLength[channel] > 0 ? LineCount[channel] : FFTLineCount;
  if (lines < 1) {
    r.FundamentalFrequency = 0;
    return noResult();
  }
  const std::vector<int32_t> &v = SpectrumLinear[channel];
  // The range of the record the lines are of: the one the window names.
  const TSettings &record = Sources.RecordEnd >= 0 ? measurementSetting_ : setting_;
  const double range = Sources.RecordRange[channel] > 0 ? Sources.RecordRange[channel]
                                                        : static_cast<double>(record.GetSensitivity(channel));
  // In the units the record is shown in.
  const double unitsGain =
      Sources.RecordEnd >= 0 ? Sources.RecordUnitsGain[channel] : static_cast<double>(setting_.GetSpectrumUnitsGain(channel));
  const double scale = unitsGain * range / (std::numbers::sqrt2 * 65535);
  int32_t value = 0;
  const int32_t best = FindFundamental(v, lines, value);
  r.FundamentalFrequency = LineSpacing(channel, RecordSampleFrequency()) * (best - 1);
  r.HarmonicAmplitude[1] = value * scale;
  const int32_t h = std::min(9, lines / best);
  if (h <= 1) return noResult();
  const int32_t centre = (best - 1) * h;
  const int32_t p = FirstLargestPosition(v, centre - 4, centre + 4, lines, centre + 1);
  const double s = static_cast<double>(p - best) / (h - 1);
  if (value <= 0 || best <= 2) return noResult();
  if (best - 1 < kHarmonicSpacingNeeded) {
    r.TooShort = true;
    r.HarmonicCount = 2;
    return noResult();
  }
  double w = best + s;
  int n = 2;
  do {
    const int32_t q = static_cast<int32_t>(Round(w));
    r.HarmonicAmplitude[n] = LargestAt(v, q - kHarmonicReach, q + kHarmonicReach, lines) * scale;
    ++n;
    w += s;
  } while (!(Round(w) > lines || n > maxHarmonics || n > 100));
  r.HarmonicCount = r.HarmonicAmplitude[2] == 0 ? 2 : n > maxHarmonics ? maxHarmonics : n;
  double sum = 0;
  for (int i = 2; i <= 100; ++i) sum += r.HarmonicAmplitude[i] * r.HarmonicAmplitude[i];
  // "No harmonics" relative to the fundamental, whatever the range; a units
  // gain below zero gives amplitudes below zero: the ratio of magnitudes.
  const double fundamental = std::fabs(r.HarmonicAmplitude[1]);
  if (std::sqrt(sum) <= 1e-9 * fundamental) return noResult();
  double t = std::sqrt(sum) / fundamental;
  t = setting_.THDPresentation() == tpdB ? AmplitudeDB(t) : 100 * t;
  r.THDValue = t;
  r.Valid = true;
  return t;
}
