#include "shared/ChannelStatistics.h"

#include <algorithm>
#include <array>

#include "shared/ChannelScale.h"
#include "shared/Decibels.h"
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace {

struct TBand {
  int32_t Mid, Low, High;
};

TBand BandOf(int32_t Min, int32_t Max) {
  const int32_t mid = (Max + Min) / 2;
  const int32_t d = (Max - Min) / 8;
  return {mid, mid - d, mid + d};
}

}  // namespace

// ---- Level-crossing search -------------------------------------------------------

void SearchCrossingBackward(const TSampleView &S, int32_t &K, int32_t /*High*/, int32_t Mid,
                            int32_t /*Low*/) {
  if (K <= 0) return;
  if (S[K + 1] > Mid) {
    while (K > 0 && S[K] > Mid) --K;
  } else {
    while (K > 0 && S[K] < Mid) --K;
  }
  if (std::abs(S[K] - Mid) >= std::abs(S[K + 1] - Mid)) ++K;
}

void SearchCrossingForward(const TSampleView &S, int32_t Count, int32_t &K, int32_t /*High*/,
                           int32_t Mid, int32_t /*Low*/) {
  if (K >= Count) return;
  if (S[K - 1] > Mid) {
    while (K < Count && S[K] > Mid) ++K;
  } else {
    while (K < Count && S[K] < Mid) ++K;
  }
  if (std::abs(S[K] - Mid) >= std::abs(S[K - 1] - Mid)) --K;
}

bool CrossingIsRising(const TSampleView &S, int32_t Index, int32_t Count, int32_t Min,
                      int32_t Max) {
  const TBand b = BandOf(Min, Max);
  int32_t k = Index + 1;
  while (k < Count && S[k] > b.Low && S[k] < b.High) ++k;
  if ((k < Count && S[k] >= b.High) || S[k] <= b.Low) return S[k] >= b.Mid;
  k = Index - 1;
  while (k > 1 && S[k] > b.Low && S[k] < b.High) --k;
  return S[k] <= b.Mid;
}

int32_t FindLevelCrossing(const TSampleView &S, int32_t Index, int32_t Count, bool &Rising,
                          int32_t Min, int32_t Max) {
  const TBand b = BandOf(Min, Max);
  int32_t result;
  if (S[Index] == b.Mid) {
    result = Index;
  } else {
    int32_t back = Index;
    SearchCrossingBackward(S, back, b.High, b.Mid, b.Low);
    int32_t fwd = Index + 1;
    SearchCrossingForward(S, Count, fwd, b.High, b.Mid, b.Low);
    if (back <= 0 && fwd >= Count)
      result = -1;
    else if (back <= 0)
      result = fwd;
    else if (fwd >= Count)
      result = back;
    else
      result = (fwd + back) / 2 >= Index ? back : fwd;
  }
  // A crossing at the first sample has a direction too: taken as rising, a
  // falling edge there would pair each low part with the next period.
  if (result >= 0) Rising = CrossingIsRising(S, result, Count, Min, Max);
  return result;
}

// ---- Statistics ---------------------------------------------------------------------

namespace {

struct TSpan {
  int32_t PeriodStart = 0;
  int32_t PeriodEnd = 0;
  bool Rising = true;  // without a crossing the span has no direction: taken as rising
};

uint8_t FindWholePeriods(const TStatisticsRecord &R, int32_t &StartIndex, int32_t &EndIndex,
                         TSpan &span) {
  const TSampleView &S = R.Samples;
  const int32_t first =
      FindLevelCrossing(S, StartIndex, EndIndex, span.Rising, R.ChannelMin, R.ChannelMax);
  if (first == -1) {
    span.PeriodStart = StartIndex;
    span.PeriodEnd = EndIndex;
    return csNoCrossing;
  }
  const TBand b = BandOf(R.ChannelMin, R.ChannelMax);
  const int32_t limit = R.RecordLength - 2;
  int32_t last = -1, previous = -1;
  int32_t k = first + 1;
  do {
    if (!span.Rising) {
      ++k;
      while (S[k] <= b.High && k < limit) ++k;
      k += 2;
      while (S[k] > b.Mid && k < limit) ++k;
    } else {
      ++k;
      while (S[k] >= b.Low && k < limit) ++k;
      k += 2;
      while (S[k] < b.Mid && k < limit) ++k;
    }
    if (k < limit) {
      previous = last;
      last = k;
    }
  } while (!(last >= EndIndex || k >= limit));

  if (last == -1) {
    span.PeriodStart = StartIndex;
    span.PeriodEnd = EndIndex;
    return csNoWholePeriod;
  }
  span.PeriodEnd =
      (previous != -1 && (last + previous) / 2 > EndIndex) ? previous : last;
  // The crossing found may lie a sample before the level; the period ends
  // are the first samples past it, so that the span holds whole periods.
  int32_t start = first;
  if (span.Rising ? S[start] < b.Mid : S[start] > b.Mid) ++start;
  span.PeriodStart = std::min(start, span.PeriodEnd);
  StartIndex = span.PeriodStart;
  EndIndex = span.PeriodEnd;
  return csPeriodsFound;
}

struct TFrequencyCount {
  bool TooSmall = false;
  int32_t First = 0, Last = 0, Periods = 0;
  int32_t SamplesPerPeriod = 0;
  // The periods counted differ widely in length, one spans less than half of
  // the record, or they leave much of it out: noise, riding on a slower
  // signal or on one sampled in step with the rate (each sample the same
  // phase), not the signal's periods.
  bool Irregular = false;
  // Counted through noise (over running means, or from the record's
  // strongest line): First .. Last - 1 are whole periods, and the values are
  // taken over them.
  bool ThroughNoise = false;
};

TFrequencyCount MeasureFrequencyAndDuty(const TStatisticsRecord &R, bool WholePeriods,
                                        const TSpan &span, int32_t StartIndex, int32_t EndIndex,
                                        int32_t runMin, int32_t runMax, TVoltChannelValues &V) {
  const TSampleView &S = R.Samples;
  TFrequencyCount f;
  const int32_t h = (runMax - runMin) / 5;
  f.TooSmall = h < 64;
  int32_t highCount = 0, lowCount = 0;
  if (f.TooSmall) {
    V.rFrequency = 0;
  } else {
    // The extremes and the samples compared with these levels are raw codes:
    // the DC level, which the front end took off before the converter, stays
    // out of both.
    const int32_t mid2 = (runMax + runMin) / 2;
    const int32_t low2 = mid2 - h;
    const int32_t high2 = mid2 + h;
    // The last whole period ends on EndIndex itself: one sample more lets the
    // count see it end, never past the record.
    const int32_t end = std::min(WholePeriods ? EndIndex + 1 : EndIndex, R.RecordLength - 1);
    int32_t k;
    bool rising;
    if (WholePeriods) {
      k = span.PeriodStart;
      rising = span.Rising;
    } else {
      k = StartIndex;
      do ++k; while (S[k] >= low2 && k < end);
      do ++k; while (S[k] < mid2 && k < end);
      rising = true;
    }
    f.First = f.Last = k;
    int32_t shortest = INT32_MAX, longest = 0;
    do {
      const int32_t periodStart = k;
      int32_t hi = 0, lo = 0;
      // Each part runs from one mid-level crossing to the next, armed by the
      // band so that noise at the crossing is not counted as an edge.
      if (rising) {
        do { ++k; ++hi; } while (!(S[k] > high2 || k >= end));
        while (!(S[k] < mid2 || k >= end)) { ++k; ++hi; }
        do { ++k; ++lo; } while (!(S[k] < low2 || k >= end));
        while (!(S[k] >= mid2 || k >= end)) { ++k; ++lo; }
      } else {
        do { ++k; ++lo; } while (!(S[k] < low2 || k >= end));
        while (!(S[k] > mid2 || k >= end)) { ++k; ++lo; }
        do { ++k; ++hi; } while (!(S[k] > high2 || k >= end));
        while (!(S[k] <= mid2 || k >= end)) { ++k; ++hi; }
      }
      if (k < end) {
        shortest = std::min(shortest, hi + lo);
        longest = std::max(longest, hi + lo);
        int32_t top = S[periodStart], bottom = top;
        for (int32_t j = periodStart + 1; j <= k; ++j) {
          top = std::max<int32_t>(top, S[j]);
          bottom = std::min<int32_t>(bottom, S[j]);
        }
        if (2 * (top - bottom) < runMax - runMin) f.Irregular = true;
        ++f.Periods;
        f.Last = k;
        highCount += hi;
        lowCount += lo;
      }
    } while (k < end);
    if (f.Periods >= 2 && longest * 2 > shortest * 3) f.Irregular = true;
    // A signal's periods fill the record but for less than one at each end.
    const int32_t spp = f.Periods > 0 ? (f.Last - f.First) / f.Periods : 0;
    if (f.Periods > 0 && (f.First - std::max(S.First(), 0)) + (R.RecordLength - 1 - f.Last) > 3 * spp)
      f.Irregular = true;

    if (f.First != f.Last && f.Periods > 0 &&
        std::fabs(static_cast<Extended>(f.Last - f.First) / f.Periods) > 1e-6L)
      V.rFrequency = R.SampleFrequency * f.Periods / (f.Last - f.First);
    else
      V.rFrequency = 0;
  }
  if (highCount + lowCount > 1) {
    const Extended low = 100.0L * lowCount / (highCount + lowCount);
    V.rDutyCycle = R.NormalDutyCycle ? 100 - low : low;
  } else {
    V.rDutyCycle = 0;
  }
  f.SamplesPerPeriod = f.Periods > 0 ? static_cast<int32_t>((f.Last - f.First) / f.Periods) : 0;
  return f;
}

// Noise as strong as the signal hides its crossings even from running means
// of a few samples, short of a period. A periodic signal still stands out of
// the record's spectrum as one line far above the noise's: the strongest
// line (Hann window, its place between bins from the log-parabola through it
// and its neighbours) gives the period, and the record's whole periods are
// as many samples as fit. A line below two cycles a record, or one that does
// not stand fifty times above the median line, is none.
struct TLineCount {
  TFrequencyCount Count;
  long double Spacing = 0;  // samples a period
};

std::optional<TLineCount> CountFromStrongestLine(const TStatisticsRecord &R, int32_t StartIndex, int32_t EndIndex) {
  const TSampleView &S = R.Samples;
  const int32_t from = std::max(StartIndex, std::max(S.First(), 0));
  const int32_t to = std::min(EndIndex, std::min(R.RecordLength, S.Size()) - 1);
  const int32_t n = to - from + 1;
  constexpr int32_t lines = 96;
  if (n < 4 * lines) return std::nullopt;
  long double mean = 0;
  for (int32_t i = from; i <= to; ++i) mean += S[i];
  mean /= n;
  std::vector<double> x(static_cast<std::size_t>(n)), cosines(static_cast<std::size_t>(n)),
      sines(static_cast<std::size_t>(n));
  const double step = 2 * std::numbers::pi / n;
  for (int32_t i = 0; i < n; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
    x[static_cast<std::size_t>(i)] = window * static_cast<double>(S[from + i] - mean);
    cosines[static_cast<std::size_t>(i)] = std::cos(step * i);
    sines[static_cast<std::size_t>(i)] = std::sin(step * i);
  }
  std::array<double, lines + 2> power{};
  for (int32_t k = 1; k <= lines + 1; ++k) {
    double re = 0, im = 0;
    int64_t phase = 0;
    for (int32_t i = 0; i < n; ++i, phase += k) {
      if (phase >= n) phase -= n;
      re += x[static_cast<std::size_t>(i)] * cosines[static_cast<std::size_t>(phase)];
      im -= x[static_cast<std::size_t>(i)] * sines[static_cast<std::size_t>(phase)];
    }
    power[static_cast<std::size_t>(k)] = re * re + im * im;
  }
  int32_t peak = 1;
  for (int32_t k = 2; k <= lines; ++k)
    if (power[static_cast<std::size_t>(k)] > power[static_cast<std::size_t>(peak)]) peak = k;
  if (peak < 2) return std::nullopt;
  std::vector<double> rest;
  for (int32_t k = 1; k <= lines; ++k)
    if (std::abs(k - peak) > 3) rest.push_back(power[static_cast<std::size_t>(k)]);
  auto middle = rest.begin() + static_cast<std::ptrdiff_t>(rest.size() / 2);
  std::nth_element(rest.begin(), middle, rest.end());
  const double a = power[static_cast<std::size_t>(peak - 1)], b = power[static_cast<std::size_t>(peak)],
               c = power[static_cast<std::size_t>(peak + 1)];
  if (!(b > 50 * *middle) || a <= 0 || c <= 0) return std::nullopt;
  const double bend = std::log(a) - 2 * std::log(b) + std::log(c);
  const double cycles = peak + (bend < 0 ? 0.5 * (std::log(a) - std::log(c)) / bend : 0);
  if (cycles < 2) return std::nullopt;
  TLineCount line;
  line.Spacing = static_cast<long double>(n) / cycles;
  TFrequencyCount &f = line.Count;
  f.Periods = static_cast<int32_t>(cycles);
  f.SamplesPerPeriod = static_cast<int32_t>(std::lround(line.Spacing));
  f.First = from;
  f.Last = from + static_cast<int32_t>(std::lround(f.Periods * line.Spacing));
  f.ThroughNoise = true;
  return line;
}

// Noise of a few tenths of the signal crosses the count's band: a periodic
// signal then looks irregular at every rate, or regular with periods of the
// wrong length, and the range walks to the slowest rate, which a signal of a
// round frequency may divide (each sample the same phase). Running means of
// a few samples take most of the noise off and keep a period of eight of
// their widths whole: a count they confirm stands, else the widest means
// that count regular periods give the count. Noise alone stays irregular at
// every width. Where the means count, their periods are the whole periods.
TFrequencyCount CountThroughNoise(const TStatisticsRecord &R, const TFrequencyCount &raw, int32_t StartIndex,
                                  int32_t EndIndex, TVoltChannelValues &V) {
  if (raw.TooSmall) return raw;
  const TSampleView &S = R.Samples;
  const int32_t first = std::max(S.First(), 0);
  const int32_t last = std::min(R.RecordLength, S.Size()) - 1;
  std::vector<uint16_t> means;
  // The count over means of w samples (means[k] of samples k .. k + w - 1),
  // taken only where it finds at least two regular periods of four widths.
  auto countOver = [&](int32_t w, TVoltChannelValues &v) -> std::optional<TFrequencyCount> {
    const int32_t n = last - first + 1 - (w - 1);
    const int32_t from = std::max(StartIndex, first), to = std::min(EndIndex, first + n - 1);
    if (to - from < 16 * w) return std::nullopt;
    means.assign(static_cast<std::size_t>(first + n), 0);
    int64_t sum = 0;
    for (int32_t i = first; i < first + w - 1; ++i) sum += S[i];
    for (int32_t k = first; k < first + n; ++k) {
      sum += S[k + w - 1];
      means[static_cast<std::size_t>(k)] = static_cast<uint16_t>((sum + w / 2) / w);
      sum -= S[k];
    }
    TStatisticsRecord m;
    m.Samples = TSampleView(means, first);
    m.RecordLength = first + n;
    m.SampleFrequency = R.SampleFrequency;
    m.NormalDutyCycle = R.NormalDutyCycle;
    const auto [lo, hi] = std::minmax_element(means.begin() + from, means.begin() + to + 1);
    // The noise left in the means must stay well inside the count's band
    // (a fifth of their swing), or it moves the crossings and makes periods
    // of noise: their deviation is the samples' spread about their means
    // over w - 1, the spread taken as the median distance so that a square's
    // edges do not count as noise.
    std::vector<int32_t> spread;
    spread.reserve(static_cast<std::size_t>(to - from + 1));
    for (int32_t k = from; k <= to; ++k) spread.push_back(std::abs(S[k + w / 2] - means[static_cast<std::size_t>(k)]));
    auto middle = spread.begin() + static_cast<std::ptrdiff_t>(spread.size() / 2);
    std::nth_element(spread.begin(), middle, spread.end());
    const long double deviation = *middle / 0.6745L / std::sqrt(static_cast<long double>(w - 1));
    if (*hi - *lo < 16 * deviation) return std::nullopt;
    TFrequencyCount f = MeasureFrequencyAndDuty(m, false, TSpan{}, from, to, *lo, *hi, v);
    if (f.TooSmall || f.Irregular || f.Periods < 2 || f.SamplesPerPeriod < 4 * w) return std::nullopt;
    f.ThroughNoise = true;
    return f;
  };
  if (!raw.Irregular && raw.Periods >= 2) {
    int32_t w = 1;
    while (w < 32 && 16 * w <= raw.SamplesPerPeriod) w *= 2;
    if (w == 1) return raw;
    TVoltChannelValues v = V;
    const auto check = countOver(w, v);
    // Confirmed: the frequency shown stays the count's own, the whole
    // periods are the means' (noise moves the count's ends).
    if (check && std::fabs(v.rFrequency - V.rFrequency) <= 0.05L * V.rFrequency) return *check;
  } else if (!raw.Irregular) {
    return raw;
  }
  // The widest means that keep eight of their widths a period take the most
  // noise off.
  for (int32_t w : {32, 16, 8, 4, 2}) {
    TVoltChannelValues v = V;
    if (const auto f = countOver(w, v); f && f->SamplesPerPeriod >= 8 * w) {
      V.rFrequency = v.rFrequency;
      V.rDutyCycle = v.rDutyCycle;
      return *f;
    }
  }
  if (const auto f = CountFromStrongestLine(R, StartIndex, EndIndex)) {
    V.rFrequency = R.SampleFrequency / f->Spacing;
    return f->Count;
  }
  TFrequencyCount doubtful = raw;
  doubtful.Irregular = true;
  return doubtful;
}

// A regular count's period, measured. Noise moves each crossing, and a
// count from the first crossing to the last takes two of them: the period
// is rather the slope of every crossing's place over its period number. The
// crossings are those of running means of an eighth of the count's period
// with the mid level, placed between samples, each midway between the first
// and the last crossing of one passage from one band to the other; rising
// and falling ones are fitted apart (a mid level off the middle moves each
// kind by a constant). The period numbers follow from the median spacing of
// the passages. No fit where they are fewer than two of a kind; a stray
// fit where they do not fall one a period (the crossings stray from the
// line by more than a tenth of it).
struct TFittedPeriod {
  enum { Fitted, TooFew, Stray } Kind = TooFew;
  long double Period = 0;  // samples
  int32_t Crossings = 0;   // fitted
};

TFittedPeriod FittedPeriod(const TSampleView &S, int32_t from, int32_t to, long double period) {
  const TFittedPeriod tooFew;
  if (!(period >= 4)) return tooFew;
  const int32_t w = std::clamp<int32_t>(static_cast<int32_t>(period / 8), 1, 64);
  const int32_t n = to - from + 1 - (w - 1);
  if (n < 2 * period) return tooFew;
  std::vector<double> y(static_cast<std::size_t>(n));
  int64_t sum = 0;
  for (int32_t i = 0; i < w - 1; ++i) sum += S[from + i];
  for (int32_t k = 0; k < n; ++k) {
    sum += S[from + k + w - 1];
    y[static_cast<std::size_t>(k)] = static_cast<double>(sum) / w;
    sum -= S[from + k];
  }
  const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
  const double mid = (*lo + *hi) / 2, band = (*hi - *lo) / 5;
  if (!(band > 0)) return tooFew;
  std::array<std::vector<double>, 2> places;  // rising, falling
  int side = 0;  // the band last seen: -1 low, +1 high, 0 none yet
  double first = -1, last = -1;
  for (int32_t k = 1; k < n; ++k) {
    const double a = y[static_cast<std::size_t>(k - 1)], b = y[static_cast<std::size_t>(k)];
    if ((a < mid) != (b < mid)) {
      const double t = (k - 1) + (mid - a) / (b - a);
      if (first < 0) first = t;
      last = t;
    }
    if (b < mid - band || b > mid + band) {
      const int now = b > mid ? 1 : -1;
      if (side != 0 && now != side && first >= 0) places[now > 0 ? 0 : 1].push_back((first + last) / 2);
      first = last = -1;
      side = now;
    }
  }
  std::vector<double> spacings;
  for (const std::vector<double> &t : places)
    for (std::size_t i = 1; i < t.size(); ++i) spacings.push_back(t[i] - t[i - 1]);
  if (spacings.empty()) return tooFew;
  auto middle = spacings.begin() + static_cast<std::ptrdiff_t>(spacings.size() / 2);
  std::nth_element(spacings.begin(), middle, spacings.end());
  const double spacing = *middle;
  if (!(spacing > 0)) return tooFew;
  long double num = 0, den = 0;
  std::array<std::vector<long double>, 2> numbers;
  std::array<long double, 2> jm{}, tm{};
  for (std::size_t kind = 0; kind < 2; ++kind) {
    const std::vector<double> &t = places[kind];
    if (t.size() < 2) continue;
    std::vector<long double> &j = numbers[kind];
    j.assign(t.size(), 0);
    for (std::size_t i = 1; i < t.size(); ++i) j[i] = j[i - 1] + std::max(1.0, std::round((t[i] - t[i - 1]) / spacing));
    for (std::size_t i = 0; i < t.size(); ++i) {
      jm[kind] += j[i];
      tm[kind] += t[i];
    }
    jm[kind] /= t.size();
    tm[kind] /= t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
      num += (j[i] - jm[kind]) * (t[i] - tm[kind]);
      den += (j[i] - jm[kind]) * (j[i] - jm[kind]);
    }
  }
  if (!(den > 0)) return tooFew;
  const long double fitted = num / den;
  long double squares = 0;
  int32_t count = 0;
  for (std::size_t kind = 0; kind < 2; ++kind)
    for (std::size_t i = 0; i < numbers[kind].size(); ++i) {
      const long double r = places[kind][i] - tm[kind] - fitted * (numbers[kind][i] - jm[kind]);
      squares += r * r;
      ++count;
    }
  if (!(fitted > 0) || std::sqrt(squares / count) > 0.1L * fitted) return {TFittedPeriod::Stray, 0};
  return {TFittedPeriod::Fitted, fitted, count};
}

// A record without periods whose level stays: the means of eight parts of
// it lie within what the noise lets them differ (or within a quarter of
// the record's swing), where part of a slower signal climbs or falls.
bool SteadyLevel(const TSampleView &S, int32_t from, int32_t to, int32_t runMin, int32_t runMax) {
  constexpr int32_t parts = 8;
  const int32_t m = (to - from + 1) / parts;
  if (m < 8) return false;
  std::vector<int32_t> steps;
  steps.reserve(static_cast<std::size_t>(to - from));
  for (int32_t k = from; k < to; ++k) steps.push_back(std::abs(S[k + 1] - S[k]));
  auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  // The samples' own spread, from their steps (a slow signal adds little).
  const long double deviation = *middle / 0.6745L / std::sqrt(2.0L);
  long double low = 0, high = 0;
  for (int32_t p = 0; p < parts; ++p) {
    long double sum = 0;
    for (int32_t k = from + p * m; k < from + (p + 1) * m; ++k) sum += S[k];
    const long double mean = sum / m;
    if (p == 0 || mean < low) low = mean;
    if (p == 0 || mean > high) high = mean;
  }
  return high - low <= std::max(6 * deviation / std::sqrt(static_cast<long double>(m)), (runMax - runMin) / 4.0L);
}

// A record's level: the mean and the spread of its samples, in volts, and
// one step of the converter there.
struct TRecordLevel {
  Extended Mean = 0, Spread = 0, Step = 0;
  int32_t Count = 0;
};

// Two flat records at different rates read the same level: their means
// within what the noise lets them differ (four deviations of the mean) and
// their spreads within a tenth, each give or take a converter step. A
// signal sampled in step with one of the rates misses by a good part of its
// swing.
bool SameLevel(const TVoltmeterStatisticsState &V, const TRecordLevel &l) {
  if (V.nFlatCount <= 0 || l.Count <= 0) return true;
  const Extended spread = std::max(V.rFlatSpread, l.Spread);
  const Extended step = l.Step;
  return std::fabs(l.Mean - V.rFlatMean) <= 4 * spread / std::sqrt(Extended(std::min(V.nFlatCount, l.Count))) + step &&
         std::fabs(l.Spread - V.rFlatSpread) <= 0.1L * spread + step;
}

Extended TableEntry(const TVoltmeterStatisticsState &V, int32_t i) {
  if (V.SampleFrequencies.empty()) return 0;
  i = std::clamp<int32_t>(i, 0, static_cast<int32_t>(V.SampleFrequencies.size()) - 1);
  return V.SampleFrequencies[static_cast<std::size_t>(i)];
}

// Whether the frequency counted may be taken (false: it is withheld while the
// range confirms it).
// flat: the record shows no periodic signal, only a steady level. lined:
// six or more crossings (three periods) that all line up, which noise does
// not make.
bool AdaptSampleFrequency(const TStatisticsRecord &R, TVoltmeterStatisticsState &V,
                          const TFrequencyCount &f, Extended frequency, bool flat, bool lined,
                          const TRecordLevel &level) {
  if (!V.bAutoFrequencyRange || V.SampleFrequencies.empty()) return true;
  const int32_t c = V.nAutoFrequencyCount;
  const int32_t i = CurrentFrequencyIndex(V, R.SampleFrequency, R.MeasureMode);
  const int32_t top = R.MeasureMode == mCh1 ? 0 : 1;
  const Extended fastest = TableEntry(V, top);
  const bool periods = f.First != f.Last && f.Periods > 0;
  // A rate may show an alias of a signal faster than half of it: a 2 MHz
  // square sampled at 10 kHz counts some tens of hertz, one of 10 kHz shows
  // a flat line or less than a period. A rate reached from the fastest one
  // step by step, each faster rate having found fewer than two periods,
  // shows none: only there is the record read, anywhere else the range goes
  // to the fastest rate first. A frequency that jumps away from the one last
  // taken at a rate (another signal) is confirmed anew.
  const bool steady = !periods || V.rConfirmedFrequency <= 0 ||
                      std::fabs(frequency - V.rConfirmedFrequency) <= 0.05L * V.rConfirmedFrequency;
  const bool reached = i <= top || (i == V.nConfirmedIndex && steady);
  auto faster = [&](Extended rate) {
    V.rNextSampleFrequency = rate;
    V.nConfirmedIndex = -1;
    V.rConfirmedFrequency = 0;
  };
  if (!flat || !reached) V.nFlatCount = 0;
  if (i <= top || !reached) V.bNoiseOnWalk = false;
  if (periods && f.Irregular) V.bNoiseOnWalk = true;
  if (!reached) {
    V.bFlatFromFastest = false;
    faster(fastest);
    return false;
  }
  auto slower = [&] {
    V.rNextSampleFrequency = TableEntry(V, i + 1);
    V.nConfirmedIndex = i + 1;
    V.rConfirmedFrequency = 0;
  };
  if (flat) {
    // The input range finds the level first, at the fastest rate, where a
    // record costs little: a record on a range that steps after it says
    // nothing of the signal.
    if (i <= top && V.bRangeStepping) {
      V.rNextSampleFrequency = fastest;
      return true;
    }
    if (i <= top) {
      V.bFlatFromFastest = true;
      V.nFlatCount = 0;
    }
    // A level read over a tenth of a second or more that differs from the
    // one a faster rate read on the way down is none: at one of them the
    // signal's periods pass (noise hid them from the count), at the other
    // each sample sees it in the same phase. A shorter record may hold less
    // than a period of a slower signal, whose level moves from one to the
    // next.
    const bool lasting = R.RecordLength >= 0.1L * R.SampleFrequency;
    if (lasting && !SameLevel(V, level)) {
      V.bFlatFromFastest = false;
      V.bNoiseOnWalk = true;
    }
    V.rFlatMean = level.Mean;
    V.rFlatSpread = level.Spread;
    V.nFlatCount = level.Count;
    // A signal that turns flat where the range had settled on its periods
    // has changed (or this rate now sees it in step): it is looked at again
    // from the fastest rate at once rather than after a walk to the slowest.
    if (!V.bFlatFromFastest && i < c && V.rConfirmedFrequency > 0) {
      faster(fastest);
      return true;
    }
    // Flat at every rate from the fastest one down to this one, over a
    // record of a tenth of a second or more: the level is the input's.
    V.bTrueFlatRecord = V.bFlatFromFastest && lasting;
    if (i < c && V.bFlatFromFastest) {
      // Flat from the fastest rate down to this one, the signal has less
      // than a period in this record (or is beyond the box): a hundred
      // times slower it has fewer than ten, and no signal so slow is in
      // step with that rate. The walk takes such steps.
      const Extended hundredth = R.SampleFrequency / 100;
      int32_t target = i + 1;
      while (target < c && TableEntry(V, target + 1) >= hundredth - 1e-6L) ++target;
      V.rNextSampleFrequency = TableEntry(V, target);
      V.nConfirmedIndex = target;
      V.rConfirmedFrequency = 0;
    } else if (i < c) {
      slower();
    } else if (!V.bFlatFromFastest) {
      // Flat at the slowest rate where a faster one saw the signal move: a
      // fast signal sampled in step with the rate (each sample the same
      // phase), whose level is no reading. Only a signal flat at every rate
      // from the fastest one down stays; any other is looked at again from
      // the fastest rate, and nothing is shown meanwhile.
      faster(fastest);
    }
    return true;
  }
  V.bFlatFromFastest = false;
  if (periods && f.Irregular) {
    // Noise counted as periods says nothing of the signal's frequency: the
    // signal is slower, or this rate sees it in one phase. At the slowest
    // rate it is the latter (the meter's signals have periods there), and
    // the search starts again.
    if (i < c) slower();
    else faster(fastest);
  } else if (periods && V.bNoiseOnWalk && frequency < 9.5L) {
    // A fast signal in step with a slow rate (and every rate that divides
    // its frequency) beats with it at its frequency times the two clocks'
    // small difference: a few hertz, below the meter's lowest range. Where
    // noise may have hidden it on the walk down, such a count is no
    // frequency of the signal's: the search starts again.
    faster(fastest);
    return false;
  } else if (periods) {
    if ((f.Last - f.First + 1) / 2 < f.SamplesPerPeriod) {
      // At the slowest rate a slower signal stays there: stepping back to the
      // fastest would cycle for ever. A period counted gives the rate that
      // holds three, where the walk goes at once.
      if (i < c) {
        slower();
        if (f.Periods >= 1 && frequency > 0) {
          int32_t target = i + 1;
          while (target < c && TableEntry(V, target) > R.RecordLength * frequency / 3) ++target;
          V.rNextSampleFrequency = TableEntry(V, target);
          V.nConfirmedIndex = target;
        }
      }
    } else if ((f.Last - f.First + 1) / 30 > f.SamplesPerPeriod) {
      faster(i >= 2 ? TableEntry(V, i - 1) : fastest);
    } else {
      // A few periods measure their frequency coarsely through noise: the
      // range goes on at once to the fastest rate whose record holds twelve
      // (no alias there, the frequency being known), as long as a record
      // lasts no more than 0.2 s. This record is on trial; the next one is
      // shown once it counts the same frequency.
      int32_t target = i;
      const Extended twelve = R.RecordLength * frequency / 12, slowest = R.RecordLength / 0.2L;
      while (target < c && TableEntry(V, target) > twelve && TableEntry(V, target + 1) >= slowest) ++target;
      if (target > i) {
        V.rNextSampleFrequency = TableEntry(V, target);
        V.nConfirmedIndex = target;
        V.rConfirmedFrequency = frequency;
        V.bRateOnTrial = true;
        return true;
      }
      if ((V.nConfirmedIndex != i || V.rConfirmedFrequency <= 0 || !steady) && !lined) V.bRateOnTrial = true;
      V.nConfirmedIndex = i;
      V.rConfirmedFrequency = frequency;
    }
  } else if (i < c) {
    // Less than a period: four times slower holds fewer than four, and no
    // signal so slow is in step with that rate. The walk steps twice.
    slower();
    if (i + 2 <= c && TableEntry(V, i + 2) > 0) {
      V.rNextSampleFrequency = TableEntry(V, i + 2);
      V.nConfirmedIndex = i + 2;
    }
  }
  return true;
}

// The widest gap between the phases a record samples of a counted period
// bounds how far its extremes lie from the signal's: half of it off a sine's
// peak costs 1 - cos of that angle of the amplitude, which must stay within a
// hundredth for the peak-peak. The phases come from the counted period, known
// to a sample at each end of the count: they are taken over as many samples
// as keeps their error within a small part of the bound, and at least over a
// period. Without counted periods (a level, noise, less than a period) the
// record's extremes are the samples' own, as its mean is.
bool PeaksHeld(const TFrequencyCount &f) {
  if (f.TooSmall || f.Irregular || f.Periods < 1 || f.Last <= f.First) return true;
  const long double span = f.Last - f.First;
  const long double period = span / f.Periods;  // samples
  const long double bound = std::acos(0.99L) / (2 * std::numbers::pi_v<long double>);  // of a period
  const long double phaseError = bound / 5;
  const long double drift = 2 / (f.Periods * period * period);  // of a period per sample
  const int64_t count = std::min<int64_t>(static_cast<int64_t>(span) + 1,
                                          std::max<int64_t>(static_cast<int64_t>(std::ceil(period)) + 1,
                                                            static_cast<int64_t>(phaseError / drift)));
  constexpr int bins = 1024;
  std::array<bool, bins> seen{};
  for (int64_t k = 0; k < count; ++k) {
    const long double phase = k / period;
    seen[static_cast<std::size_t>(std::clamp<int64_t>(
        static_cast<int64_t>((phase - std::floor(phase)) * bins), 0, bins - 1))] = true;
  }
  // The longest run of empty bins, round the period's end.
  int run = 0, longest = 0;
  for (int i = 0; i < 2 * bins; ++i) {
    run = seen[static_cast<std::size_t>(i % bins)] ? 0 : run + 1;
    longest = std::max(longest, std::min(run, bins));
  }
  const long double gap = static_cast<long double>(longest + 1) / bins;
  return gap / 2 + phaseError <= bound;
}

bool IsLastMeasuredChannel(TMeasureMode mode, int channel) {
  switch (mode) {
    case mCh1: return channel == 1;
    case mCh2: case mCh12: case mXY: return channel == 2;
    default: return false;
  }
}

void StoreChannelValues(const TStatisticsRecord &R, TVoltmeterStatisticsState *V, int Channel,
                        bool MeanValues, bool VoltmeterPass, const TVoltChannelValues &cur,
                        TVoltChannelValuesArray &Values) {
  TVoltChannelValues &e = Values[Channel];
  auto copyCurrent = [&] {
    e.rMean = cur.rMean;
    e.rRms = cur.rRms;
    e.rPeakPeak = cur.rPeakPeak;
    e.rMin = cur.rMin;
    e.rMax = cur.rMax;
    e.rMoment = cur.rMoment;
  };
  if (MeanValues && V && V->bRestartHistory) {
    copyCurrent();
    for (int h = 1; h <= 3; ++h) V->ValueHistory[h][Channel] = e;
    if (IsLastMeasuredChannel(R.MeasureMode, Channel)) V->bRestartHistory = false;
  } else if (MeanValues && V && VoltmeterPass) {
    auto avg = [&](Extended TVoltChannelValues::*f) {
      return (cur.*f + V->ValueHistory[1][Channel].*f + V->ValueHistory[2][Channel].*f +
              V->ValueHistory[3][Channel].*f) / 4;
    };
    e.rMean = avg(&TVoltChannelValues::rMean);
    e.rRms = avg(&TVoltChannelValues::rRms);
    e.rPeakPeak = avg(&TVoltChannelValues::rPeakPeak);
    e.rMin = avg(&TVoltChannelValues::rMin);
    e.rMax = avg(&TVoltChannelValues::rMax);
    e.rMoment = cur.rMoment;
    V->ValueHistory[3][Channel] = V->ValueHistory[2][Channel];
    V->ValueHistory[2][Channel] = V->ValueHistory[1][Channel];
    TVoltChannelValues &h1 = V->ValueHistory[1][Channel];
    h1.rMean = cur.rMean;
    h1.rRms = cur.rRms;
    h1.rPeakPeak = cur.rPeakPeak;
    h1.rMin = cur.rMin;
    h1.rMax = cur.rMax;
  } else {
    copyCurrent();
  }
}

}  // namespace

int32_t CurrentFrequencyIndex(const TVoltmeterStatisticsState &V, Extended F,
                              TMeasureMode MeasureMode) {
  if (F >= TableEntry(V, 0) - 1e-6L) return MeasureMode == mCh1 ? 0 : 1;
  const int32_t c = V.nAutoFrequencyCount;
  for (int32_t i = 1; i <= c; ++i)
    if (TableEntry(V, i + 1) + 1e-6L <= F && F <= TableEntry(V, i - 1) - 1e-6L) return i;
  return c + 1;
}

uint8_t CalculateChannelStatistics(const TStatisticsRecord &R, TVoltmeterStatisticsState *V,
                                   int Channel, bool MeasureFrequency, bool WholePeriods,
                                   bool VoltmeterPass, bool MeanValues, Extended Sensitivity,
                                   int32_t &StartIndex, int32_t &EndIndex,
                                   TVoltChannelValuesArray &Values) {
  const TSampleView &S = R.Samples;
  if (V) V->bPeaksHeld = true;
  // The input's volts at a code: the DC level, taken off before the
  // converter, and the volts off it. A zero range measures nothing, its
  // level neither.
  const TChannelUnits volts{Sensitivity, Sensitivity != 0 ? R.DCLevel : 0};

  // Only the places the record read are measured: a span reaching before
  // them starts at the first one (the caller's ends move only with whole
  // periods found, as ever).
  int32_t start = std::max(StartIndex, S.First()), end = EndIndex;
  // The whole span, before it narrows to the whole periods the search finds.
  const int32_t spanFirst = std::max(start, 0), spanLast = std::min(end, R.RecordLength - 1);
  TSpan span;
  uint8_t result = csPeriodsFound;
  bool wholePeriods = false;
  if (WholePeriods) {
    result = FindWholePeriods(R, start, end, span);
    if (result != csPeriodsFound && !V) return result;
    if (result == csPeriodsFound) {
      StartIndex = start;
      EndIndex = end;
    }
    if (R.OnPeriodLed) R.OnPeriodLed(Channel, result != csPeriodsFound);
    wholePeriods = result == csPeriodsFound && span.PeriodEnd > span.PeriodStart;
    span.PeriodEnd = end;
  } else {
    span.PeriodStart = start;
    span.PeriodEnd = end;
  }

  const int32_t momentCode = V ? S[R.DriverPreSamples] : S[span.PeriodStart];
  // Samples past the record are stale: the span stays inside it.
  span.PeriodEnd = std::min(span.PeriodEnd, R.RecordLength - 1);

  int32_t runMin = R.ChannelMax, runMax = R.ChannelMin;
  long double sum = 0, sumSq = 0;
  // Only samples inside the record are counted. Whole periods run from one
  // crossing up to the sample before the next of the same direction, so the
  // mean and the RMS are taken over whole periods exactly.
  const int32_t from = std::max(span.PeriodStart, 0);
  const int32_t to = std::min(wholePeriods ? span.PeriodEnd - 1 : span.PeriodEnd, S.Size() - 1);
  // The driver's extremes bound the post-trigger part of its last block
  // only; a span before the trigger or a record held from a recording can
  // lie wholly above or below them, so the span's own samples set them.
  // Places a log did not measure count for nothing.
  runMin = runMax = 32767;  // nothing measured in the span
  int32_t n = 0;
  for (int32_t i = from; i <= to; ++i) {
    if (!S.Measured(i)) continue;
    const int32_t s = S[i];
    if (n++ == 0) runMin = runMax = s;
    if (s < runMin) runMin = s;
    if (s > runMax) runMax = s;
    const long double v = volts.InputVolts(s);
    sum += v;
    sumSq += v * v;
  }

  TVoltChannelValues &e = Values[Channel];
  // The meter's whole periods are the count's where noise hid them from the
  // crossing search: else the mean and RMS take part of a period.
  if (MeasureFrequency || (V && wholePeriods)) {
    TVoltChannelValues counted = e;
    // Only the meter looks through noise: its count judges a whole record,
    // where another window's may cover the span between its cursors.
    const TFrequencyCount raw = MeasureFrequencyAndDuty(R, WholePeriods, span, start, end, runMin, runMax, counted);
    const TFrequencyCount f = V ? CountThroughNoise(R, raw, start, end, counted) : raw;
    if (V) V->bPeaksHeld = PeaksHeld(f);
    // The meter's frequency is a count of regular periods, or none; its
    // period is refined over every crossing of the record.
    const bool regular = !f.TooSmall && !f.Irregular && f.Periods >= 1 && counted.rFrequency > 0;
    // A record of a period or two has too few crossings to fit: its count
    // stands.
    bool measured = false, lined = false;
    if (V && regular) {
      const TFittedPeriod p = FittedPeriod(S, spanFirst, spanLast, R.SampleFrequency / counted.rFrequency);
      if (p.Kind == TFittedPeriod::Fitted) counted.rFrequency = R.SampleFrequency / p.Period;
      measured = p.Kind != TFittedPeriod::Stray;
      lined = p.Kind == TFittedPeriod::Fitted && p.Crossings >= 6;
    }
    if (V && MeasureFrequency) V->bFrequencyCounted = measured;
    if (MeasureFrequency) {
      e.rFrequency = counted.rFrequency;
      e.rDutyCycle = counted.rDutyCycle;
      // A single period, the range's search goes on from: where the level
      // stays, it is a step or two of the converter in noise.
      const bool flat =
          V && (f.TooSmall || ((!regular || f.Periods < 2) && SteadyLevel(S, spanFirst, spanLast, runMin, runMax)));
      TRecordLevel level;
      if (n > 1) {
        level.Count = n;
        level.Mean = sum / n;
        level.Spread = std::sqrt(std::max<long double>(sumSq / n - level.Mean * level.Mean, 0));
        level.Step = volts.VoltsOfCodes(256);
      }
      if (V && !V->bFastMeasuring && VoltmeterPass &&
          !AdaptSampleFrequency(R, *V, f, e.rFrequency, flat, lined, level)) {
        e.rFrequency = 0;
        e.rDutyCycle = 0;
      }
    }
    if (V && wholePeriods && f.ThroughNoise && !f.Irregular) {
      n = 0;
      sum = sumSq = 0;
      for (int32_t i = f.First; i < f.Last; ++i) {
        if (!S.Measured(i)) continue;
        ++n;
        const long double v = volts.InputVolts(S[i]);
        sum += v;
        sumSq += v * v;
      }
    }
  }

  TVoltChannelValues cur = e;
  if (n > 0) {
    cur.rMean = sum / n;
    cur.rRms = std::sqrt(sumSq / n);
  } else {
    cur.rMean = 0;
    cur.rRms = 0;
  }
  cur.rPeakPeak = volts.VoltsOfCodes(runMax - runMin);
  // The extremes are the signal's own, as the mean is: the DC level taken
  // off before the converter is added back.
  cur.rMax = volts.InputVolts(runMax);
  cur.rMin = volts.InputVolts(runMin);
  cur.rMoment = volts.InputVolts(momentCode);
  StoreChannelValues(R, V, Channel, MeanValues, VoltmeterPass, cur, Values);
  return result;
}

Extended GetMeasurementValue(int Channel, int Kind, Extended Gain, Extended Impedance,
                             const TVoltChannelValuesArray &Values) {
  const TVoltChannelValues &v = Values[Channel];
  switch (Kind) {
    case 0: return v.rRms * Gain;
    case 1: return v.rPeakPeak * Gain;
    case 2: return v.rMean * Gain;
    case 3: return v.rMax * Gain;
    case 4: return v.rMin * Gain;
    case 5: {
      const Extended u = v.rRms * Gain;
      return std::fabs(u) > 1e-6L ? DBm(u, Impedance) : u;
    }
    case 6: {
      const Extended u = v.rRms * Gain;
      return u * u / Impedance;
    }
    case 7:
      if (std::fabs(v.rRms) > 1e-6L)
        return std::fabs(v.rMax) > std::fabs(v.rMin) ? std::fabs(v.rMax) / v.rRms
                                                     : std::fabs(v.rMin) / v.rRms;
      return 0;
    case 8: return v.rFrequency * Gain;
    case 9: return v.rDutyCycle * Gain;
    case 10: return v.rMoment * Gain;
    default: return 0;
  }
}

TVoltChannelValues ValuesInUnits(const TVoltChannelValues &v, Extended UnitsGain, Extended UnitsOffset) {
  const TChannelUnits u{0, 0, UnitsGain, UnitsOffset};
  TVoltChannelValues x = v;
  x.rMean = u.InputValue(v.rMean);
  x.rMoment = u.InputValue(v.rMoment);
  // A negative gain turns the highest volts into the lowest value.
  const Extended a = u.InputValue(v.rMax), b = u.InputValue(v.rMin);
  x.rMax = std::max(a, b);
  x.rMin = std::min(a, b);
  x.rPeakPeak = std::fabs(UnitsGain) * v.rPeakPeak;
  // The RMS (and the dBm and power made of it) as the voltmeter's table
  // forms it: the signal's volts through the gain, no units offset.
  x.rRms = std::fabs(UnitsGain) * v.rRms;
  return x;
}
