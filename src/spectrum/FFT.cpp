#include "spectrum/FFT.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <numbers>
#include <string_view>

#include "shared/Decibels.h"
#include "shared/Settings.h"

// FFTW plans, made once per length and kept with their own aligned buffers.
// Powers of two (the FFT) stay for the run; the few other lengths of recent
// DFTs are kept too, the oldest dropped beyond a handful.
class TFFTWPlans {
 public:
  struct TPlan {
    int32_t n = 0;
    double *in = nullptr;
    fftw_complex *out = nullptr;
    fftw_plan plan = nullptr;
  };
  ~TFFTWPlans() {
    for (auto &[n, p] : plans_) Free(p);
  }
  TPlan &Get(int32_t n) {
    auto it = plans_.find(n);
    if (it != plans_.end()) return it->second;
    if ((n & (n - 1)) != 0) {
      others_.push_back(n);
      if (others_.size() > MaxOtherLengths) {
        Free(plans_.at(others_.front()));
        plans_.erase(others_.front());
        others_.pop_front();
      }
    }
    TPlan p;
    p.n = n;
    p.in = fftw_alloc_real(static_cast<size_t>(n));
    p.out = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
    // Estimated plans: measuring would stall the first record of each length.
    p.plan = fftw_plan_dft_r2c_1d(n, p.in, p.out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    return plans_.emplace(n, p).first->second;
  }

 private:
  static constexpr size_t MaxOtherLengths = 8;
  static void Free(TPlan &p) {
    fftw_destroy_plan(p.plan);
    fftw_free(p.in);
    fftw_free(p.out);
  }
  std::map<int32_t, TPlan> plans_;
  std::list<int32_t> others_;
};

namespace {

// Round half to even in the default rounding mode, inline: adding and
// taking away 1.5 × 2^52 leaves the nearest integer for |x| < 2^51.
inline double RoundEven(double x) {
  constexpr double magic = 6755399441055744.0;
  if (std::fabs(x) >= 2251799813685248.0) return std::nearbyint(x);
  return (x + magic) - magic;
}


// The per-line loops are built twice, for the baseline processor and for one
// with AVX2 (four lines per instruction), and the wide copy is taken when the
// processor has it. Neither may fuse a multiply and an add (no FMA in the
// target, and -ffp-contract=off), so both give the same bits.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TRAVUNE_WIDE_LOOPS 1
#define TRAVUNE_WIDE __attribute__((target("avx2")))
bool WideLoops() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && TFFTEngine::AllowWideLoops;
}
#else
#define TRAVUNE_WIDE_LOOPS 0
#define TRAVUNE_WIDE
constexpr bool WideLoops() { return false; }
#endif
#define TRAVUNE_INLINE inline __attribute__((always_inline))

}  // namespace

TFFTEngine::TFFTEngine(TSettings &setting, const TSettings &measurementSetting)
    : setting_(setting), measurementSetting_(measurementSetting), plans_(std::make_unique<TFFTWPlans>()) {
  WindowTable.assign(SpectrumArrayLength, 0.0);
  for (int k = 1; k <= 8; ++k) {
    SpectrumAmplitude[k].assign(SpectrumArrayLength, 0.0);
    SpectrumRunningAverage[k].assign(SpectrumArrayLength, 0.0);
    SpectrumLinear[k].assign(SpectrumArrayLength, 0);
    SpectrumDB[k].assign(SpectrumArrayLength, 0);
    SpectrumLogAxis[k].assign(SpectrumArrayLength, 0);
  }
  scratchAverage_.assign(SpectrumArrayLength, 0.0);
  scratchLines_.assign(SpectrumArrayLength, 0);
  setting_.SetWindowtype(wtRectangle);
}

TFFTEngine::~TFFTEngine() = default;

int32_t TFFTEngine::FirstSample() const {
  if (Sources.RecordFirst >= 0) return Sources.RecordFirst;
  return setting_.amAcquisitionMode() == amHold ? measurementSetting_.lPreSamples() : setting_.lPreSamples();
}

int32_t TFFTEngine::RecordEnd() const {
  if (Sources.RecordEnd >= 0) return Sources.RecordEnd;
  return setting_.amAcquisitionMode() == amHold ? measurementSetting_.lRecordLength() : setting_.lRecordLength();
}

double TFFTEngine::RecordSampleFrequency() const {
  return Sources.SampleFrequency > 0 ? Sources.SampleFrequency : static_cast<double>(setting_.rSampleFrequency());
}

int32_t TFFTEngine::CalcFFTLength() const {
  return FFTLengthFor(setting_.lRecordLength() - setting_.lPreSamples(), Sources.lMaxRecordLength);
}

int32_t TFFTEngine::RecordFFTLength() const { return FFTLengthFor(RecordEnd() - FirstSample(), Sources.lMaxRecordLength); }

int32_t TFFTEngine::FFTLengthFor(int32_t n, int32_t maxRecordLength) {
  if (n < 16) n = 16;
  int64_t length;
  if (n == maxRecordLength)
    length = int64_t(1) << Round(std::log2(static_cast<Extended>(n)));
  else {
    length = int64_t(1) << Trunc(std::log2(static_cast<Extended>(n)));
    if (n >= 32760 && n < 65535) length = 32768;
  }
  return static_cast<int32_t>(std::min<int64_t>(length, SpectrumArrayLength));
}

void TFFTEngine::RecalcFFTLength() {
  FFTLength = CalcFFTLength();
  FFTLineCount = FFTLength / 2;
}

namespace {

// The window table for length (2 .. SpectrumArrayLength) points, made again
// only when length, kind or scaling differ from the table held.
const double *WindowFor(TFFTEngine &e, int32_t length, TWindowType type, bool normalise) {
  // The flag is part of the key: a preview's table must not serve a spectrum.
  if (length != e.WindowTableLength || type != e.WindowTableType || normalise != e.WindowTableNormalised) {
    e.WindowTableLength = length;
    e.WindowTableType = type;
    e.WindowTableNormalised = normalise;
    const double N = length;
    double sum = N;
    switch (type) {
      case wtBlackmanHarris: sum = 0.3584 * N; break;
      case wtBlackman: sum = 0.42 * (N - 1); break;
      case wtHanning: sum = (N - 1) / 2; break;
      case wtHamming: sum = 0.54 * N - 0.46; break;
      case wtBartlett: sum = length % 2 != 0 ? (N - 1) / 2 : N * (N - 2) / (2 * (N - 1)); break;
      case wtParzen: sum = (N + 1) / 2; break;
      case wtWelch: sum = 2 * N * (N - 2) / (3 * (N - 1)); break;
      case wtCosineTaper: sum = N / 2 + (N - 1) / 4; break;
      default: break;
    }
    // Two-point Bartlett and Welch windows sum to 0: left unscaled.
    const double scale = normalise && sum > 0 ? N / sum : 1.0;
    const double pi = std::numbers::pi;
    double *w = e.WindowTable.data();
    if (type == wtCosineTaper) {
      const double q = (N - 1) / 4;
      const int32_t quarter = static_cast<int32_t>(Round(N / 4));
      for (int32_t i = 0; i <= quarter; ++i) {
        const double v = 0.5 * (1 + std::cos(pi * (i - q) / q)) * scale;
        w[i] = v;
        w[length - 1 - i] = v;
      }
      const int32_t last = std::min<int32_t>(static_cast<int32_t>(Round(N - N / 4)), length - 1);
      for (int32_t i = quarter; i <= last; ++i) w[i] = scale;
    } else {
      const int32_t half = length / 2;
      for (int32_t i = 0; i < length; ++i) {
        const double c1 = std::cos(2 * pi * i / (N - 1));
        double v = 1;
        switch (type) {
          case wtBlackmanHarris:
            v = 0.35875 - 0.48829 * c1 + 0.14128 * std::cos(4 * pi * i / (N - 1)) -
                0.01168 * std::cos(6 * pi * i / (N - 1));
            break;
          case wtBlackman: v = 0.42 - 0.5 * c1 + 0.08 * std::cos(4 * pi * i / (N - 1)); break;
          case wtHanning: v = 0.5 - 0.5 * c1; break;
          case wtHamming: v = 0.54 - 0.46 * c1; break;
          case wtBartlett: v = i < half ? i * 2 / (N - 1) : 2 - i * 2 / (N - 1); break;
          case wtParzen: v = 1 - std::fabs((i - (N - 1) / 2) / ((N + 1) / 2)); break;
          case wtWelch: {
            const double x = (2.0 * i - (N - 1)) / (N - 1);
            v = 1 - x * x;
            break;
          }
          default: break;
        }
        w[i] = v * scale;
      }
    }
  }
  return e.WindowTable.data();
}


// Samples as -1..1, times the window: the same two roundings as one after
// the other.
TRAVUNE_INLINE void WindowedSamples(const uint16_t *samples, const double *w, int32_t count, double *in) {
  for (int32_t i = 0; i < count; ++i) in[i] = (static_cast<double>(samples[i]) - 32768.0) / 32768.0 * w[i];
}
void WindowedSamplesBase(const uint16_t *samples, const double *w, int32_t count, double *in) {
  WindowedSamples(samples, w, count, in);
}
TRAVUNE_WIDE void WindowedSamplesWide(const uint16_t *samples, const double *w, int32_t count, double *in) {
  WindowedSamples(samples, w, count, in);
}

// Each line's magnitude, its running mean and the (max-held) amplitude.
TRAVUNE_INLINE void Magnitudes(const fftw_complex *out, int32_t lines, double scale, int32_t averageCount,
                               bool replace, double *avg, double *amp) {
  const double c = averageCount;
  for (int32_t i = 0; i < lines; ++i) {
    const double re = out[i][0], im = out[i][1];
    const double m = std::sqrt(re * re + im * im) * scale;
    // The first spectrum of a run is its own mean (m / 1 + 0 = m).
    const double a = averageCount == 1 ? m : m / c + (c - 1) * avg[i] / c;
    avg[i] = a;
    const double v = a * 65535;
    amp[i] = replace || v > amp[i] ? v : amp[i];
  }
}
void MagnitudesBase(const fftw_complex *out, int32_t lines, double scale, int32_t averageCount, bool replace,
                    double *avg, double *amp) {
  Magnitudes(out, lines, scale, averageCount, replace, avg, amp);
}
TRAVUNE_WIDE void MagnitudesWide(const fftw_complex *out, int32_t lines, double scale, int32_t averageCount,
                                 bool replace, double *avg, double *amp) {
  Magnitudes(out, lines, scale, averageCount, replace, avg, amp);
}


constexpr int32_t LinearBlockLength = 256;

// A block of amplitudes rounded half to even; false (and nothing written)
// when one of them is too large for the quick rounding.
TRAVUNE_INLINE bool LinearBlock(const double *amp, int32_t n, int32_t *out) {
  constexpr double magic = 6755399441055744.0;  // 1.5 × 2^52, as in RoundEven
  double r[LinearBlockLength];
  double outside = 0;
  for (int32_t j = 0; j < n; ++j) {
    r[j] = (amp[j] + magic) - magic;
    outside = std::fabs(amp[j]) < 2147483647.0 ? outside : 1.0;
  }
  if (outside != 0) return false;
  for (int32_t j = 0; j < n; ++j) out[j] = static_cast<int32_t>(r[j]);
  return true;
}
bool LinearBlockBase(const double *amp, int32_t n, int32_t *out) { return LinearBlock(amp, n, out); }
TRAVUNE_WIDE bool LinearBlockWide(const double *amp, int32_t n, int32_t *out) { return LinearBlock(amp, n, out); }

}  // namespace

void TFFTEngine::ApplyWindowFunction(int32_t length, TWindowType type, double *re, bool normalise) {
  if (type == wtRectangle || length < 2) return;
  length = std::min(length, SpectrumArrayLength);
  const double *w = WindowFor(*this, length, type, normalise);
  for (int32_t i = 0; i < length; ++i) re[i] *= w[i];
}

void TFFTEngine::ComputeSpectrum(const uint16_t *samples, int32_t averageCount, int32_t first, int32_t count,
                                 std::vector<double> &amplitude, std::vector<double> &runningAverage) {
  Transform(FFTLength, FFTLineCount, samples, averageCount, first, count, amplitude, runningAverage);
}

void TFFTEngine::Transform(int32_t n, int32_t lines, const uint16_t *samples, int32_t averageCount, int32_t first,
                           int32_t count, std::vector<double> &amplitude, std::vector<double> &runningAverage) {
  TFFTWPlans::TPlan &p = plans_->Get(n);
  const double amplitude0 = amplitude[0];
  count = std::clamp(count, 0, n);
  const TWindowType type = setting_.wtWindowtype();
  if (type == wtRectangle || n < 2) {
    for (int32_t i = 0; i < count; ++i) p.in[i] = (static_cast<double>(samples[first + i]) - 32768.0) / 32768.0;
  } else {
    // Converted and windowed in one pass: the same two roundings as one
    // after the other.
    const double *w = WindowFor(*this, n, type, true);
    if (WideLoops())
      WindowedSamplesWide(samples + first, w, count, p.in);
    else
      WindowedSamplesBase(samples + first, w, count, p.in);
  }
  std::fill(p.in + count, p.in + n, 0.0);
  fftw_execute(p.plan);
  double *avg = runningAverage.data();
  double *amp = amplitude.data();
  // n is a power of two: × (2 / n) is exactly × 2 / n.
  if (WideLoops())
    MagnitudesWide(p.out, lines, 2.0 / n, averageCount, ReplaceSpectrumValues, avg, amp);
  else
    MagnitudesBase(p.out, lines, 2.0 / n, averageCount, ReplaceSpectrumValues, avg, amp);
  // The DC line is shown halved.
  if (lines > 0) {
    const double v = avg[0] * 65535 / 2;
    amp[0] = ReplaceSpectrumValues || v > amplitude0 ? v : amplitude0;
  }
}

void TFFTEngine::SpectrumToLinear(const std::vector<double> &amplitude, std::vector<int32_t> &linear,
                                  int32_t lines) const {
  for (int32_t start = 0; start <= lines; start += LinearBlockLength) {
    const int32_t n = std::min(LinearBlockLength, lines + 1 - start);
    const double *amp = amplitude.data() + start;
    int32_t *out = linear.data() + start;
    if (WideLoops() ? LinearBlockWide(amp, n, out) : LinearBlockBase(amp, n, out)) continue;
    // Anything of 2^31 or more in size (never seen from a transform) takes
    // the general rule for the whole block.
    for (int32_t j = 0; j < n; ++j) {
      const double v = RoundEven(amp[j]);
      if (v >= INT32_MIN && v <= INT32_MAX) out[j] = static_cast<int32_t>(v);
    }
  }
}

namespace {

// The dB display value of an amplitude ratio a (full range 1): its dB at
// 16384 per 10 dB above 65536, 32768 log10(a) + 65536. log2 is the quicker
// library call; the product keeps log10's value.
inline double DBDisplayValue(double a) { return 32768 * (std::log2(a) * std::numbers::log10e / std::numbers::log2e) + 65536; }

// The dB display value of a = amplitude / 65536 through the logarithm: the
// rule every line's integer must match.
inline int32_t DBByLogarithm(double a, int32_t floor) {
  if (a <= 1e-19) return floor;
  double v = DBDisplayValue(a);
  if (v < floor) v = floor;
  return static_cast<int32_t>(RoundEven(v));
}

}  // namespace

int32_t TFFTEngine::DBFloor() const {
  // The integer a line of one step of the converter (2^-bits of full range)
  // is shown at, by the lines' own rule: such a line is not raised above its
  // level.
  const int bits = Sources.bRealisticLogRange ? Sources.nAdcResolution : 160;
  return static_cast<int32_t>(RoundEven(DBDisplayValue(std::ldexp(1.0, -bits))));
}

namespace {

// 32768 log10(a) + 65536 from a's binary exponent and a short series on its
// mantissa m in [0.707, 1.414): log2 m = 2/ln 2 · atanh s, s = (m-1)/(m+1),
// |s| < 0.172; the terms up to s^9 leave < 1.1e-9, 1.1e-5 in the result.
// Integer adds, shifts and double arithmetic only (no compare, no branch), so
// a block of lines vectorises. Always finite, below 1e7 in size.
TRAVUNE_INLINE double DBValueApprox(double a) {
  constexpr uint64_t fraction = 0x000FFFFFFFFFFFFFull;
  constexpr uint64_t sqrt2Fraction = std::bit_cast<uint64_t>(std::numbers::sqrt2) & fraction;
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const uint64_t f = bits & fraction;
  // 1 when the mantissa is above sqrt 2: the carry out of the fraction.
  const uint64_t high = (f + (fraction - sqrt2Fraction)) >> 52;
  const double m = std::bit_cast<double>(f | ((1023 - high) << 52));
  // The exponent as a double: the bits of 2^52 + k, less 2^52 and the bias.
  const double e = std::bit_cast<double>((((bits >> 52) & 0x7FF) + high) | 0x4330000000000000ull) - (0x1p52 + 1023);
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  constexpr double k = 2 / std::numbers::ln2;
  const double s4 = s2 * s2;
  const double p = (k + s2 * (k / 3)) + s4 * ((k / 5 + s2 * (k / 7)) + s4 * (k / 9));
  constexpr double perOctave = 32768 * std::numbers::log10e / std::numbers::log2e;
  return perOctave * (e + s * p) + 65536;
}


// The value is rounded to an integer anyway: only a value near a half
// (where the series and the logarithm might round apart) takes the
// logarithm; every other line's integer is the same from the series.
constexpr int32_t DBBlockLength = 256;

// A block of lines' integers from the series, held at the floor; true when
// a line of it (marked in longWay) must take the logarithm instead.
TRAVUNE_INLINE bool DBBlock(const double *amp, int32_t n, int32_t floor, int32_t *out, double *longWay) {
  constexpr double nearHalf = 1e-3;
  constexpr double magic = 6755399441055744.0;  // 1.5 × 2^52, as in RoundEven
  double r[DBBlockLength];
  for (int32_t j = 0; j < n; ++j) {
    const double a = amp[j] / 65536;
    const double v = DBValueApprox(a);
    r[j] = (v + magic) - magic;
    // Tiny, huge and non-finite values, and values near a half, go the long way.
    const bool inRange = a > 1e-19 && a < 0x1p1000;
    longWay[j] = !inRange || std::fabs(std::fabs(v - r[j]) - 0.5) < nearHalf ? 1.0 : 0.0;
  }
  uint64_t anyLongWay = 0;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t i = static_cast<int32_t>(r[j]);
    out[j] = i < floor ? floor : i;
    anyLongWay |= std::bit_cast<uint64_t>(longWay[j]);
  }
  return anyLongWay != 0;
}
bool DBBlockBase(const double *amp, int32_t n, int32_t floor, int32_t *out, double *longWay) {
  return DBBlock(amp, n, floor, out, longWay);
}
TRAVUNE_WIDE bool DBBlockWide(const double *amp, int32_t n, int32_t floor, int32_t *out, double *longWay) {
  return DBBlock(amp, n, floor, out, longWay);
}

}  // namespace

void TFFTEngine::SpectrumToDB(const std::vector<double> &amplitude, std::vector<int32_t> &db, int32_t lines) const {
  const int32_t floor = DBFloor();
  double longWay[DBBlockLength];
  for (int32_t start = 0; start <= lines; start += DBBlockLength) {
    const int32_t n = std::min(DBBlockLength, lines + 1 - start);
    const double *amp = amplitude.data() + start;
    int32_t *out = db.data() + start;
    const bool anyLongWay = WideLoops() ? DBBlockWide(amp, n, floor, out, longWay) : DBBlockBase(amp, n, floor, out, longWay);
    if (!anyLongWay) continue;
    for (int32_t j = 0; j < n; ++j)
      if (longWay[j] != 0) out[j] = DBByLogarithm(amp[j] / 65536, floor);
  }
}

double TFFTEngine::DBDisplayToDBV(int32_t value, double rangeVolts) {
  return static_cast<double>(AmplitudeDB(rangeVolts)) + (value - 65536) * 10.0 / 16384;
}

double TFFTEngine::LineSpacing(int signal, double fs) const {
  const int32_t n = TransformLength[signal] > 0 ? TransformLength[signal] : FFTLength;
  return n > 0 ? fs / n : 0;
}

int32_t TFFTEngine::ShownPoints() const { return ArraysFromDFT && dftPoints_ > 0 ? dftPoints_ : FFTLength; }

double TFFTEngine::ShownLineSpacing() const {
  const int32_t n = ShownPoints();
  return n > 0 ? RecordSampleFrequency() / n : 0;
}

bool TFFTEngine::ShowsStageArray(int signal) const {
  return setting_.atSpectrumHorAxisType() != atLinear || (setting_.bIsolateHarmonics() && signal <= 4);
}

const std::vector<int32_t> &TFFTEngine::DisplayArray(int signal) const {
  if (ShowsStageArray(signal)) return SpectrumLogAxis[signal];
  return ShownLines(signal, ShownInDB(signal));
}

bool TFFTEngine::ShownInDB(int signal) const {
  return setting_.GetAxisType(signal <= 4 ? signal : signal - 4) == atLog;
}

void TFFTEngine::CalculateSpectra(int mask) {
  const auto inMask = [&](int k) { return (mask & (1 << (k - 1))) != 0 && Sources.Samples[k] != nullptr; };
  if (!setting_.bDFTMode) {
    const int32_t first = FirstSample();
    // Samples past the record (or past the longest record) count as 0.
    const int32_t count = std::min({RecordEnd() - first, FFTLength, Sources.lMaxRecordLength});
    if (FFTAverageCount >= Sources.AveragingTarget) {
      // Only lines 0..L-1 of the averages are ever read.
      for (int k = 1; k <= 8; ++k) std::fill_n(SpectrumRunningAverage[k].begin(), FFTLineCount + 1, 0.0);
      FFTAverageCount = 0;
    }
    for (int k = 1; k <= 4; ++k) {
      if (!inMask(k) || !TakeMeasured(k, first, first + count)) continue;
      ComputeSpectrum(Sources.Samples[k], FFTAverageCount + 1, first, count, SpectrumAmplitude[k],
                      SpectrumRunningAverage[k]);
      TakeLines(k, FFTLength, FFTLineCount, RecordSampleFrequency());
    }
    // References hold one spectrum of their own record each.
    for (int k = 5; k <= 8; ++k)
      if (inMask(k)) ComputeReference(k);
    ArraysFromDFT = false;
    ++FFTAverageCount;
  }
  ApplyDisplayStages(mask);
  ReplaceSpectrumValues = false;
  setting_.nCurrFFTAvgNumber = FFTAverageCount;
}

void TFFTEngine::RecomputeSpectra(int mask) {
  const int32_t first = FirstSample();
  const int32_t count = std::min({RecordEnd() - first, FFTLength, Sources.lMaxRecordLength});
  const bool replace = ReplaceSpectrumValues;
  ReplaceSpectrumValues = true;
  for (int k = 1; k <= 8; ++k) {
    if ((mask & (1 << (k - 1))) == 0 || !Sources.Samples[k]) continue;
    if (k >= 5) {
      ComputeReference(k);
      continue;
    }
    if (!TakeMeasured(k, first, first + count)) continue;
    ComputeSpectrum(Sources.Samples[k], 1, first, count, SpectrumAmplitude[k], scratchAverage_);
    TakeLines(k, FFTLength, FFTLineCount, RecordSampleFrequency());
  }
  ReplaceSpectrumValues = replace;
  ArraysFromDFT = false;
  ApplyDisplayStages(mask);
}

void TFFTEngine::TakeLines(int k, int32_t n, int32_t lines, double rate) {
  if (lines >= 1) SpectrumAmplitude[k][static_cast<size_t>(lines)] = SpectrumAmplitude[k][static_cast<size_t>(lines - 1)];
  SpectrumToLinear(SpectrumAmplitude[k], SpectrumLinear[k], lines);
  SpectrumToDB(SpectrumAmplitude[k], SpectrumDB[k], lines);
  TransformLength[k] = n;
  LineCount[k] = lines;
  LineRate[k] = rate;
}

int32_t TFFTEngine::SignalFirst(int k) const {
  if (k >= 5 && Sources.References[k - 4].First >= 0) return Sources.References[k - 4].First;
  return FirstSample();
}

int32_t TFFTEngine::SignalEnd(int k) const {
  if (k >= 5 && Sources.References[k - 4].End >= 0) return Sources.References[k - 4].End;
  return RecordEnd();
}

double TFFTEngine::SignalRate(int k) const {
  if (k >= 5 && Sources.References[k - 4].SampleFrequency > 0) return Sources.References[k - 4].SampleFrequency;
  return RecordSampleFrequency();
}

namespace {
// The buffers hold this many samples: no read goes past them.
constexpr int32_t BufferSamples = 132001;
}  // namespace

void TFFTEngine::ComputeReference(int k) {
  if (k < 5 || k > 8 || !Sources.Samples[k]) return;
  const int32_t first = std::clamp(SignalFirst(k), 0, BufferSamples);
  const int32_t end = std::clamp(SignalEnd(k), first, BufferSamples);
  const int32_t n = FFTLengthFor(end - first, Sources.lMaxRecordLength);
  if (n < 32) {
    // Too few samples for a spectrum, as for a record: no lines.
    TransformLength[k] = n;
    LineCount[k] = 0;
    LineRate[k] = SignalRate(k);
    ClearDFTTail(k, 0);
    return;
  }
  const int32_t count = std::min({end - first, n, Sources.lMaxRecordLength});
  if (!TakeMeasured(k, first, first + count)) {
    LineRate[k] = SignalRate(k);
    return;
  }
  const bool replace = ReplaceSpectrumValues;
  ReplaceSpectrumValues = true;
  Transform(n, n / 2, Sources.Samples[k], 1, first, count, SpectrumAmplitude[k], scratchAverage_);
  ReplaceSpectrumValues = replace;
  TakeLines(k, n, n / 2, SignalRate(k));
}

bool TFFTEngine::TakeMeasured(int k, int32_t from, int32_t to) {
  const std::span<const uint8_t> marks = Sources.NotMeasured[k];
  const auto size = static_cast<int32_t>(std::min<size_t>(marks.size(), size_t(BufferSamples)));
  from = std::clamp(from, 0, size);
  to = std::clamp(to, from, size);
  const int bit = 1 << (k - 1);
  if (std::all_of(marks.begin() + from, marks.begin() + to, [](uint8_t m) { return m == 0; })) {
    NotMeasuredMask &= ~bit;
    return true;
  }
  ClearSpectra(bit);
  NotMeasuredMask |= bit;
  return false;
}

void TFFTEngine::ClearSpectra(int mask) {
  const int32_t floor = DBFloor();
  const int32_t lines = std::clamp(FFTLineCount, 0, SpectrumArrayLength - 1);
  for (int k = 1; k <= 8; ++k) {
    if ((mask & (1 << (k - 1))) == 0) continue;
    NotMeasuredMask &= ~(1 << (k - 1));
    std::fill_n(SpectrumAmplitude[k].begin(), lines + 1, 0.0);
    std::fill_n(SpectrumLinear[k].begin(), lines + 1, 0);
    std::fill_n(SpectrumDB[k].begin(), lines + 1, floor);
    std::fill_n(SpectrumLogAxis[k].begin(), lines + 1, ShownInDB(k) ? floor : 0);
    TransformLength[k] = 0;
    LineCount[k] = 0;
  }
}

uint64_t TFFTEngine::SamplesKey(const uint16_t *samples, int32_t from, int32_t to) {
  from = std::clamp(from, 0, BufferSamples);
  to = std::clamp(to, from, BufferSamples);
  if (!samples) return 0;
  const std::string_view bytes(reinterpret_cast<const char *>(samples + from), sizeof(uint16_t) * size_t(to - from));
  return std::hash<std::string_view>{}(bytes) ^ (uint64_t(to - from) << 32);
}

uint64_t TFFTEngine::MarksKey(std::span<const uint8_t> marks, int32_t from, int32_t to) {
  const auto size = static_cast<int32_t>(std::min<size_t>(marks.size(), size_t(BufferSamples)));
  from = std::clamp(from, 0, size);
  to = std::clamp(to, from, size);
  if (std::all_of(marks.begin() + from, marks.begin() + to, [](uint8_t m) { return m == 0; })) return 0;
  const std::string_view bytes(reinterpret_cast<const char *>(marks.data() + from), size_t(to - from));
  return std::hash<std::string_view>{}(bytes) | 1;
}

bool TFFTEngine::ComputeDFT(const uint16_t *samples, int32_t start, int32_t end, std::vector<double> &amplitude,
                            IDFTProgress *progress, int64_t doneBefore) {
  const int32_t m = std::min(end - start, SpectrumArrayLength);
  if (progress) progress->UpdateProgress(doneBefore, 0, std::max(m, 0));
  if (m <= 0 || DFTAborted) return DFTAborted;
  TFFTWPlans::TPlan &p = plans_->Get(m);
  for (int32_t i = 0; i < m; ++i) p.in[i] = (static_cast<double>(samples[start + i]) - 32768.0) / 32768.0 / m;
  ApplyWindowFunction(m, setting_.wtWindowtype(), p.in, true);
  fftw_execute(p.plan);
  // A real input's bins above M/2 mirror those below.
  for (int32_t k = 0; k < m; ++k) {
    const int32_t b = k <= m / 2 ? k : m - k;
    const double re = p.out[b][0], im = p.out[b][1];
    double a = std::sqrt(re * re + im * im) * 131071;
    // Halved before max hold compares it with the stored (halved) line.
    if (k == 0) a /= 2;
    if (ReplaceSpectrumValues || a > amplitude[k]) amplitude[k] = a;
  }
  if (progress) progress->UpdateProgress(doneBefore, m, m);
  return DFTAborted;
}

void TFFTEngine::ClearDFTTail(int signal, int32_t from) {
  const int32_t floor = DBFloor();
  for (int32_t i = std::max(from, 0); i <= FFTLineCount && i < SpectrumArrayLength; ++i) {
    SpectrumAmplitude[signal][i] = 0;
    SpectrumLinear[signal][i] = 0;
    SpectrumDB[signal][i] = floor;
  }
}

bool TFFTEngine::DFTOfSignal(int k, IDFTProgress *progress, int64_t done) {
  // The periods are sought over the whole record: all of it must have been measured.
  if (!TakeMeasured(k, SignalFirst(k), SignalEnd(k))) {
    LineRate[k] = SignalRate(k);
    return false;
  }
  int32_t start = 0, end = 0;
  FindWholePeriods(k, start, end);
  const int32_t m = std::clamp(end - start, 0, SpectrumArrayLength);
  if (ComputeDFT(Sources.Samples[k], start, end, SpectrumAmplitude[k], progress, done)) return true;
  TransformLength[k] = m;
  LineCount[k] = m / 2;
  LineRate[k] = SignalRate(k);
  if (m == 0) NoPeriodMask |= 1 << (k - 1);
  SpectrumToLinear(SpectrumAmplitude[k], SpectrumLinear[k], m / 2);
  SpectrumToDB(SpectrumAmplitude[k], SpectrumDB[k], m / 2);
  return false;
}

void TFFTEngine::ReferenceDFT(int k) {
  if (k < 5 || k > 8 || !Sources.Samples[k]) return;
  NoPeriodMask &= ~(1 << (k - 1));
  const bool replace = ReplaceSpectrumValues;
  ReplaceSpectrumValues = true;
  DFTAborted = false;
  DFTOfSignal(k, nullptr, 0);
  ReplaceSpectrumValues = replace;
  if (TransformLength[k] == 0) ClearDFTTail(k, 0);
}

bool TFFTEngine::RunDFT(IDFTProgress *progress) {
  setting_.SetDFTMode(true);
  if (!setting_.bFFTMaxValues()) ReplaceSpectrumValues = true;
  // The measured channels, then the shown references, each over its own record.
  std::vector<int> signals;
  for (int c = 1; c <= std::min<int>(Sources.nChannels, 4); ++c)
    if (setting_.TraceActive[c] && Sources.Samples[c]) signals.push_back(c);
  const bool channels = !signals.empty();
  for (int k = 5; k <= 8; ++k)
    if (setting_.TraceActive[k] && Sources.Samples[k]) signals.push_back(k);
  const auto work = [this](int k) { return static_cast<int64_t>(std::max(SignalEnd(k) - SignalFirst(k), 0)); };
  int64_t total = 0;
  for (int k : signals) total += work(k);
  if (progress) progress->Begin(static_cast<int>(signals.size()), total);
  DFTAborted = false;
  NoPeriodMask = 0;
  bool aborted = false;
  int64_t done = 0;
  int transformed = 0;
  int32_t firstPoints = -1;
  for (int k : signals) {
    // No channel with a whole period: nothing is shown, the rest is spared.
    if (k >= 5 && channels && firstPoints < 0) break;
    if (progress) progress->SignalStarted(k);
    aborted = DFTOfSignal(k, progress, done);
    if (aborted) break;
    transformed |= 1 << (k - 1);
    // The screen shows the lines of the first channel with a whole period.
    if (k <= 4 && TransformLength[k] > 0 && firstPoints < 0) firstPoints = TransformLength[k];
    done += work(k);
  }
  // Aborted, or no channel with a whole period to show: the FFT is back.
  if (aborted || (channels && firstPoints < 0)) {
    FFTLength = RecordFFTLength();
    FFTLineCount = FFTLength / 2;
    setting_.SetDFTMode(false);
    return true;
  }
  ArraysFromDFT = true;
  dftPoints_ = std::max(firstPoints, 0);
  if (firstPoints > 0) FFTLineCount = firstPoints / 2;
  // A signal without a whole period shows nothing.
  for (int k = 1; k <= 8; ++k)
    if ((transformed & (1 << (k - 1))) && TransformLength[k] == 0) ClearDFTTail(k, 0);
  ApplyDisplayStages(transformed);
  return false;
}

bool TFFTEngine::OnShownLines(int k) const {
  // Lines put there by hand, or cleared: they are the screen's.
  if (TransformLength[k] == 0) return true;
  if (TransformLength[k] != ShownPoints() || LineCount[k] < FFTLineCount) return false;
  return k <= 4 || LineRate[k] == RecordSampleFrequency();
}

const std::vector<int32_t> &TFFTEngine::ShownLines(int k, bool db) const {
  if (OnShownLines(k)) return db ? SpectrumDB[k] : SpectrumLinear[k];
  return db ? placedDB_[k] : placedLinear_[k];
}

void TFFTEngine::PlaceOnShownLines(int k) {
  const int32_t lines = std::clamp(FFTLineCount, 0, SpectrumArrayLength - 1);
  const int32_t own = std::clamp(LineCount[k], 0, SpectrumArrayLength - 1);
  const double shown = ShownLineSpacing();
  const double spacing = TransformLength[k] > 0 ? LineRate[k] / TransformLength[k] : 0;
  // Screen lines per line of the signal.
  const double ratio = shown > 0 ? spacing / shown : 0;
  std::vector<uint8_t> hit(static_cast<size_t>(lines) + 1, 0);
  for (const bool db : {false, true}) {
    const std::vector<int32_t> &src = db ? SpectrumDB[k] : SpectrumLinear[k];
    std::vector<int32_t> &out = db ? placedDB_[k] : placedLinear_[k];
    out.assign(static_cast<size_t>(lines) + 1, db ? DBFloor() : 0);
    std::fill(hit.begin(), hit.end(), 0);
    if (own < 1 || !(ratio > 0)) continue;
    for (int32_t j = 0; j < own; ++j) {
      const double at = std::nearbyint(j * ratio);
      if (at >= lines) break;
      const auto i = static_cast<size_t>(at);
      out[i] = hit[i] ? std::max(out[i], src[static_cast<size_t>(j)]) : src[static_cast<size_t>(j)];
      hit[i] = 1;
    }
    // A signal coarser than the screen: the lines between its own on the
    // straight line from one to the next.
    const double last = (own - 1) * ratio;
    for (int32_t i = 0; i < lines && i <= last; ++i) {
      if (hit[static_cast<size_t>(i)]) continue;
      const double x = i / ratio;
      const int32_t j = std::min(static_cast<int32_t>(x), own - 2);
      if (j < 0) continue;
      const double a = src[static_cast<size_t>(j)], b = src[static_cast<size_t>(j + 1)];
      out[static_cast<size_t>(i)] = static_cast<int32_t>(std::nearbyint(a + (x - j) * (b - a)));
    }
    if (lines >= 1) out[static_cast<size_t>(lines)] = out[static_cast<size_t>(lines - 1)];
  }
}

long double TFFTEngine::ShownLevel(int k, int32_t line, bool db, long double range) const {
  const auto at = [line](const std::vector<int32_t> &v, int32_t none) {
    return line >= 0 && static_cast<size_t>(line) < v.size() ? v[static_cast<size_t>(line)] : none;
  };
  // The level drawn; a line of no amplitude at all is -1000 dBV on every
  // axis. Only no amplitude reaches the floor of the full dB range, so a
  // stage at that floor is none; over a realistic range the floor is
  // reached by a line too small to draw, which is the floor's level, on
  // either frequency axis.
  const int32_t floor = DBFloor();
  constexpr long double none = -1000;
  if (ShowsStageArray(k)) {
    const int32_t v = at(SpectrumLogAxis[k], db ? floor : 0);
    if (!db) return v * range / 65535;
    if (v <= floor && (!Sources.bRealisticLogRange || !StageHasAmplitude(k, line))) return none;
    return DBDisplayToDBV(v, static_cast<double>(range));
  }
  const int32_t linear = at(ShownLines(k, false), 0);
  if (!db) return linear * range / 65535;
  const int32_t v = at(ShownLines(k, true), floor);
  if (linear <= 0 && v <= floor) return none;
  return DBDisplayToDBV(v, static_cast<double>(range));
}

bool TFFTEngine::StageHasAmplitude(int k, int32_t x) const {
  const std::vector<int32_t> &linear = ShownLines(k, false);
  const int32_t lines = std::min<int32_t>(FFTLineCount, static_cast<int32_t>(linear.size()) - 1);
  const double spacing = ShownLineSpacing();
  if (lines < 1 || !(spacing > 0)) return false;
  // The lines position x stands for: from the previous position's end on the
  // logarithmic axis, the line nearest its centre in a band.
  const double end = LineFrequency(x) / spacing;
  const double from = setting_.atSpectrumHorAxisType() == atLogarithmic && x > 0 ? LineFrequency(x - 1) / spacing : end;
  const int32_t first = std::clamp<int32_t>(static_cast<int32_t>(std::floor(from)), 0, lines);
  const int32_t last = std::clamp<int32_t>(static_cast<int32_t>(std::ceil(end)), first, lines);
  for (int32_t j = first; j <= last; ++j)
    if (linear[static_cast<size_t>(j)] > 0) return true;
  return false;
}

double TFFTEngine::LineFrequency(int32_t x) const {
  const int32_t lines = FFTLineCount;
  if (lines < 1) return 0;
  const double spacing = ShownLineSpacing();
  switch (setting_.atSpectrumHorAxisType()) {
    // Position x shows the group of lines ending at L^((x+1)/L) (the log
    // axis' resampling).
    case atLogarithmic: return std::exp(std::log(static_cast<double>(lines)) * (x + 1) / lines) * spacing;
    case atOctaves: return OctaveBandCentre(x);
    case atThirdOctaves: return ThirdOctaveBandCentre(x);
    default: return x * spacing;
  }
}
