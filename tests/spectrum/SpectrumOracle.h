// Independent evaluation of the spectrum formulas for the engine's tests: the
// window coefficients and sums from their definitions, a direct O(N²) DFT in
// long double with exact twiddle indices, and the display integers.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "shared/GlobalTypes.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

namespace oracle {

using LD = long double;
constexpr LD Pi = std::numbers::pi_v<long double>;

// Window coefficient i of length n, with the normalising scale n / S.
inline std::vector<LD> Window(TWindowType t, int n, bool normalise) {
  std::vector<LD> w(n, 1.0L);
  const LD N = n;
  if (t == wtRectangle) return w;
  LD sum = N;
  for (int i = 0; i < n; ++i) {
    const LD c1 = std::cos(2 * Pi * i / (N - 1)), c2 = std::cos(4 * Pi * i / (N - 1)),
             c3 = std::cos(6 * Pi * i / (N - 1));
    switch (t) {
      case wtBlackmanHarris: w[i] = 0.35875L - 0.48829L * c1 + 0.14128L * c2 - 0.01168L * c3; break;
      case wtBlackman: w[i] = 0.42L - 0.5L * c1 + 0.08L * c2; break;
      case wtHanning: w[i] = 0.5L - 0.5L * c1; break;
      case wtHamming: w[i] = 0.54L - 0.46L * c1; break;
      case wtBartlett: w[i] = i < n / 2 ? i * 2 / (N - 1) : 2 - i * 2 / (N - 1); break;
      case wtParzen: w[i] = 1 - std::fabs((i - (N - 1) / 2) / ((N + 1) / 2)); break;
      case wtWelch: w[i] = 1 - std::pow((2 * i - (N - 1)) / (N - 1), 2); break;
      default: break;
    }
  }
  if (t == wtCosineTaper) {
    // Tapered quarters at both ends, flat middle.
    const LD q = (N - 1) / 4;
    for (int i = 0; i < n; ++i) {
      const int k = i < n / 2 ? i : n - 1 - i;
      w[i] = k <= std::nearbyint(N / 4) && !(i >= std::nearbyint(N / 4) && i <= std::nearbyint(N - N / 4))
                 ? 0.5L * (1 + std::cos(Pi * (k - q) / q))
                 : 1.0L;
    }
  }
  switch (t) {
    case wtBlackmanHarris: sum = 0.3584L * N; break;
    case wtBlackman: sum = 0.42L * (N - 1); break;
    case wtHanning: sum = (N - 1) / 2; break;
    case wtHamming: sum = 0.54L * N - 0.46L; break;
    case wtBartlett: sum = n % 2 ? (N - 1) / 2 : N * (N - 2) / (2 * (N - 1)); break;
    case wtParzen: sum = (N + 1) / 2; break;
    case wtWelch: sum = 2 * N * (N - 2) / (3 * (N - 1)); break;
    case wtCosineTaper: sum = N / 2 + (N - 1) / 4; break;
    default: break;
  }
  if (normalise)
    for (LD &v : w) v *= N / sum;
  return w;
}

// |X[k]| for k = 0..bins-1 of the direct DFT of x.
inline std::vector<LD> DirectMagnitudes(const std::vector<LD> &x, int bins) {
  const int n = static_cast<int>(x.size());
  std::vector<LD> cosT(n), sinT(n);
  for (int i = 0; i < n; ++i) {
    cosT[i] = std::cos(2 * Pi * i / n);
    sinT[i] = std::sin(2 * Pi * i / n);
  }
  std::vector<LD> mag(bins);
  for (int k = 0; k < bins; ++k) {
    LD re = 0, im = 0;
    for (int j = 0; j < n; ++j) {
      const int idx = static_cast<int>((static_cast<int64_t>(j) * k) % n);
      re += x[j] * cosT[idx];
      im -= x[j] * sinT[idx];
    }
    mag[k] = std::sqrt(re * re + im * im);
  }
  return mag;
}

// FFT amplitudes of n samples (single spectrum, no averaging): lines 0..n/2-1.
inline std::vector<LD> FFTAmplitudes(const uint16_t *s, int n, int count, TWindowType t) {
  const std::vector<LD> w = Window(t, n, true);
  std::vector<LD> x(n, 0.0L);
  for (int i = 0; i < count; ++i) x[i] = (s[i] - 32768.0L) / 32768.0L * w[i];
  std::vector<LD> mag = DirectMagnitudes(x, n / 2);
  for (int i = 0; i < n / 2; ++i) mag[i] = mag[i] * 2 / n * 65535 / (i == 0 ? 2 : 1);
  return mag;
}

// DFT amplitudes of the stretch s[0..m-1]: bins 0..m/2.
inline std::vector<LD> DFTAmplitudes(const uint16_t *s, int m, TWindowType t) {
  const std::vector<LD> w = Window(t, m, true);
  std::vector<LD> x(m);
  for (int i = 0; i < m; ++i) x[i] = (s[i] - 32768.0L) / 32768.0L / m * (m >= 2 ? w[i] : 1.0L);
  std::vector<LD> mag = DirectMagnitudes(x, m / 2 + 1);
  for (int k = 0; k <= m / 2; ++k) mag[k] = mag[k] * 131071 / (k == 0 ? 2 : 1);
  return mag;
}

inline int32_t Linear(LD a) { return static_cast<int32_t>(std::nearbyint(a)); }

// dB display integer: 16384 per 10 dB, 65536 full range, floor that of a
// line of 2^-bits of full range.
inline int32_t DB(LD amplitude, int bits) {
  const LD floor = std::nearbyint(-bits * 20 * std::log10(2.0L) * 16384 / 10 + 65536);
  const LD a = amplitude / 65536;
  if (a <= 1e-19L) return static_cast<int32_t>(floor);
  return static_cast<int32_t>(std::nearbyint(std::max(32768 * std::log10(a) + 65536, floor)));
}

}  // namespace oracle

// An engine over fresh settings, with one 132001-sample buffer per signal.
struct TEngineFixture {
  TSettings setting, measured;
  TFFTEngine engine{setting, measured};
  std::vector<std::vector<uint16_t>> buffers = std::vector<std::vector<uint16_t>>(9, std::vector<uint16_t>(132001, 32768));

  TEngineFixture() {
    for (int k = 1; k <= 8; ++k) engine.Sources.Samples[k] = buffers[k].data();
    ReplaceSpectrumValues = true;
    FFTAverageCount = 0;
    engine.Sources.AveragingTarget = 1;
  }
  // Post-trigger record of n samples (no pre-trigger part).
  void Record(int32_t length, int32_t pre = 0) {
    setting.SetRecordLength(length);
    setting.SetPostSamples(length - pre);
  }
};
