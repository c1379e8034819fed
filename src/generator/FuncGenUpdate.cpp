/*
 * Computes what the generator window shows without keeping any state. Frequencies are turned into
 * slider positions and ranges, values into scaled readouts, keystrokes into entry text and that
 * text into numbers. The preview builds one trace of 130 heights from its input, taking randomness
 * from the caller's engine. FrequencyPosition and FrequencyAt are inverses apart from rounding and
 * must change together.
 */
#include "generator/FuncGenUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "shared/Rtl.h"

namespace FuncGen {

namespace {
// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int Round(Extended x) { return static_cast<int>(std::nearbyint(x)); }
}  // namespace

// The second member is the end frequency when f lies at or past an end of the sliders, and 0 when
// f fits a range.
TFreqRange FullLayoutRange(Extended f, int current) {
  auto p = [f](int i) { return FrequencyPosition(f, i); };
  if (p(0) <= FullSliderMin) return {0, 0.2L};
  if (p(6) >= FullSliderMax) return {6, 2000000};
  // Ranges can overlap; the loop runs on, so the highest index that strictly holds f wins.
  int best = -1;
  for (int i = 0; i <= 6; ++i)
    if (p(i) > FullSliderMin && p(i) < FullSliderMax) best = i;
  if (best >= 0) return {best, 0};
  // On a range boundary: a range whose bounds include f, so the slider
  // never limits it to another frequency.
  auto includes = [&](int i) { return p(i) >= FullSliderMin && p(i) <= FullSliderMax; };
  // The current range is tried first so that a boundary value does not switch ranges needlessly.
  if (current >= 0 && current <= 6 && includes(current)) return {current, 0};
  for (int i = 6; i >= 0; --i)
    if (includes(i)) return {i, 0};
  return {current, 0};
}

// 1000 and 10000 each belong to two decades, so the current one is kept if it fits: 1000 stays at
// 3 or 4, but from 5 it goes to 4. Outside 100 to 100000 nothing changes.
int SquareOnlyMultiplier(Extended f, int current) {
  if (f >= 100 && f < 1000) return 3;
  if (f > 1000 && f < 10000) return 4;
  if (f > 10000 && f <= 100000) return 5;
  if (f == 1000) return current == 3 || current == 4 ? current : 4;
  if (f == 10000) return current == 4 || current == 5 ? current : 5;
  return current;
}

// Position 16000 stands for the multiplier's own value. The limits keep the conversion within int,
// where overflow would be undefined.
int FrequencyPosition(Extended f, int multiplier) {
  const Extended x = f * 16000 / FreqMultipliers[std::clamp(multiplier, 0, 6)];
  if (!(x > -2e9L)) return -2000000000;  // NaN too
  if (x > 2e9L) return 2000000000;
  return Round(x);
}

Extended FrequencyAt(int position, int multiplier) {
  return position / 16000.0L * FreqMultipliers[std::clamp(multiplier, 0, 6)];
}

// Gives the first rate not below f, or the last index when f exceeds them all.
int ArbRateIndex(Extended f) {
  for (int i = 0; i < 15; ++i)
    if (ArbSampleRates[i] >= f) return i;
  return 14;
}

TReadout DriverFrequencyReadout(Extended f) {
  if (f >= 200000) return {f / 1000000, 4, "M"};
  if (f >= 2000) return {f / 1000, 3, "k"};
  return {f, 3, ""};
}

// The unit follows the range, not the value: 1500 Hz reads 1.5 k at multiplier 4 but 1500 at 3.
TReadout SettingsFrequencyReadout(Extended f, int multiplier) {
  if (multiplier >= 6) return {f / 1000000, 4, "M"};
  if (multiplier >= 4) return {f / 1000, 3, "k"};
  return {f, 3, ""};
}

TReadout AmplitudeReadout(Extended amplitude, uint8_t attenuator) {
  if (attenuator == 2) return {amplitude * 1000, 2, "m"};
  if (attenuator == 1) return {amplitude, 4, ""};
  return {amplitude, 3, ""};
}

std::string EditEntryText(const std::string &text, int key) {
  std::string t = text;
  int digit = -1;
  // Two code ranges give the digits, so 99 and 51 both type 3.
  if (key >= 96 && key <= 105) digit = key - 96;
  else if (key >= 48 && key <= 57) digit = key - 48;
  if (digit >= 0) {
    const char c = static_cast<char>('0' + digit);
    if (t == "0") t = std::string(1, c);
    else t += c;
  } else if (key == 110 || key == 46 || key == 190) {
    if (t.find('.') == std::string::npos) t += '.';
  } else if (key == 109 || key == 45) {
    if (!t.empty() && t[0] == '-') t.erase(0, 1);
    else t.insert(0, "-");
  } else if (key == 8) {
    // "7" becomes "0", while "-5" becomes "-", which EntryValue reads as 0.
    if (!t.empty()) t.pop_back();
    if (t.empty()) t = "0";
  }
  return t;
}

Extended EntryValue(const std::string &text) {
  if (text.empty()) return 0;
  Extended v = 0;
  if (!TryStrToFloat(text, v) || !std::isfinite(v)) return 0;
  return v;
}

// "1.2345" gives 3, "5." gives 0.
int EntryDecimals(const std::string &text) {
  const auto dot = text.find('.');
  if (dot == std::string::npos) return 0;
  return std::min<int>(3, static_cast<int>(text.size() - dot - 1));
}

std::string GeneralText(Extended v) { return FloatToStr(v); }

TAmpEntry AmplitudeEntry(Extended v, Extended maxAmplitude, int ampSteps) {
  v = std::fabs(v);
  if (v > maxAmplitude / 10) return {0, Round(v / maxAmplitude * ampSteps)};
  if (v > maxAmplitude / 100) return {1, Round(v / (maxAmplitude / 10) * ampSteps)};
  return {2, Round(v / (maxAmplitude / 100) * ampSteps)};
}

Extended PreviewAmplitude(Extended volts) { return volts * 341.3333L / 4096 * 128; }
Extended PreviewOffset(int sliderMax, int sliderPosition) { return (sliderMax - sliderPosition) / 16.0L; }

std::array<int, 130> ComputeWavePreview(const TPreviewInput &in, std::mt19937 &noise) {
  constexpr int n = 130;
  const uint8_t a = std::min<uint8_t>(in.Attenuator, 2);
  // Each attenuator step multiplies by ten, so an amplitude of 128 at 0 and 12.8 at 1 both give a
  // half-height of 64.
  Extended scale = a == 0 ? 0.5L : a == 1 ? 5 : 50;
  int upper = a == 0 ? 78 : 103, lower = a == 0 ? 25 : 0;
  if (a == 0 && in.SquareOnly) {
    scale = 5;
    upper = 103;
    lower = 0;
  }
  const Extended O = in.SignalType == 3 ? 0 : in.Offset;
  const int s = Round((O - 150) / 2 + 128);
  const int p = Round(in.Amplitude * scale);
  // Both parts of the period need at least one sample, since w and e are divisors below. A duty
  // cycle of 100 gives w = 129 and e = 1.
  int w = Round(n * in.DutyCycle / 100);
  if (w <= 1) w = 2;
  if (w >= n) w = n - 1;
  const int e = n - w;
  const Extended pi = std::numbers::pi_v<long double>;
  std::array<int, n> v{};
  for (int k = 0; k < n; ++k) {
    switch (in.SignalType) {
      case 0:
        // Falls from s + p to s - p over w samples, then climbs back over e; the triangle does the
        // same in straight lines.
        v[k] = k < w ? Round(s + std::cos(k * pi / w) * p) : Round(s + std::cos((k - w + e) * pi / e) * p);
        break;
      case 1:
        v[k] = k < w ? (s + p) - Round(k * 2.0L * p / w) : (s - p) + Round((k - w) * 2.0L * p / e);
        break;
      case 2:
        v[k] = (k < 2 || k == n - 1) ? s : (k < w ? s - p : s + p);
        break;
      case 3:
        v[k] = in.PositivePolarity ? 127 - p : 127 + p;
        break;
      case 4:
        // A flat line where the noise band has no width.
        if (p <= 0) v[k] = s;
        else v[k] = (s - p) + std::uniform_int_distribution<int>(0, 2 * p - 1)(noise);
        break;
      default: v[k] = s; break;
    }
  }
  // Rotates the trace to start at the last sample before it first reaches the centre. At 50 % duty
  // and p = 50 that is sample 32. A trace that starts at the centre, or never reaches it, stays
  // put.
  if (in.SignalType == 0 || in.SignalType == 1) {
    int K = 0;
    while (K < n && v[K] > s) ++K;
    if (K == n) K = 0;
    if (K != 0) --K;
    std::array<int, n> r{};
    for (int i = 0; i < n; ++i) r[(i - K + n) % n] = v[i];
    v = r;
  }
  if (in.Scale) {
    // A height of 266 gives a factor of 1. Limiting to lower and upper happens only when scaling.
    const Extended f = ((in.ImageHeight - 12) / 2.0L) / 127;
    for (int &x : v) x = std::clamp(Round(x * f), lower, upper);
  }
  return v;
}

}  // namespace FuncGen
