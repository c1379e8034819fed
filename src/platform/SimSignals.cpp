/*
 * Computes test signals, reads their settings from text and makes the random noise to lay over
 * them. A signal is a pure function of time, so single values and blocks can start at any t. The
 * block routines trade a little rounding for speed by stepping the phase or using tables.
 */
#include "platform/SimSignals.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

double TSimSignal::Clean(double t) const {
  const double ph = Frequency * t - std::floor(Frequency * t);  // 0..1
  switch (Shape) {
    case ssSine: return Offset + Amplitude * std::sin(2 * std::numbers::pi * ph);
    case ssSquare: return Offset + (ph < Duty ? Amplitude : -Amplitude);
    case ssPulse: return Offset + (ph < Duty ? Amplitude : 0);
    // Starts at the bottom: phase 0 gives -Amplitude, 0.25 gives 0 and 0.5 gives +Amplitude.
    case ssTriangle:
      return Offset + Amplitude * (ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph);
    case ssDc: return Offset;
    case ssNoise: return Offset;
    case ssOff: break;
  }
  return 0;
}

// Overwrites out with the values at t0, t0 + dt and so on.
void TSimSignal::CleanBlock(double t0, double dt, int count, double *out) const {
  if (count <= 0) return;
  if (count == 1) {  // the converter's present value: no tables for one sample
    out[0] = Clean(t0);
    return;
  }
  if (Shape == ssOff || Shape == ssDc || Shape == ssNoise) {
    const double v = Shape == ssOff ? 0 : Offset;
    for (int i = 0; i < count; ++i) out[i] = v;
    return;
  }
  double ph = Frequency * t0;
  ph -= std::floor(ph);
  // Keeping just the fraction of a period makes one subtraction per sample enough to wrap, also
  // when dt spans several periods.
  double dph = Frequency * dt;
  dph -= std::floor(dph);
  if (Shape == ssSine) {
    // sin(a + i d) = sin a cos i d + cos a sin i d: a table of i d for a
    // stretch of 64, and a rotation by 64 d from one stretch to the next;
    // exact at the block's start, the rounding stays far below a converter
    // step over a block.
    constexpr int kStretch = 64;
    const double w = 2 * std::numbers::pi;
    double si[kStretch], ci[kStretch];
    for (int i = 0; i < kStretch; ++i) {
      // The amplitude sits in the tables, so sn and cs stay a plain unit vector through the
      // rotations.
      si[i] = Amplitude * std::sin(w * dph * i);
      ci[i] = Amplitude * std::cos(w * dph * i);
    }
    double sn = std::sin(w * ph), cs = std::cos(w * ph);
    const double ds = std::sin(w * dph * kStretch), dc = std::cos(w * dph * kStretch);
    for (int b = 0; b < count; b += kStretch) {
      const int n = count - b < kStretch ? count - b : kStretch;
      double *o = out + b;
      for (int i = 0; i < n; ++i) o[i] = Offset + sn * ci[i] + cs * si[i];
      // The new sine has to wait in s2 because the cosine's update still needs the old one.
      const double s2 = sn * dc + cs * ds;
      cs = cs * dc - sn * ds;
      sn = s2;
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    double v = 0;
    switch (Shape) {
      case ssSquare: v = ph < Duty ? Amplitude : -Amplitude; break;
      case ssPulse: v = ph < Duty ? Amplitude : 0; break;
      default: v = Amplitude * (ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph); break;
    }
    out[i] = Offset + v;
    ph += dph;
    if (ph >= 1) ph -= 1;
  }
}

double TSimSignal::Mean() const {
  switch (Shape) {
    case ssOff: return 0;
    // High for Duty of the period and low for the rest: a duty of 0.25 gives Offset - 0.5 ×
    // Amplitude.
    case ssSquare: return Offset + Amplitude * (2 * Duty - 1);
    case ssPulse: return Offset + Amplitude * Duty;
    default: return Offset;
  }
}

namespace {
// The whole text must be one finite number, so "5V", "inf" and an empty value fail.
bool ToDouble(std::string_view s, double *out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*out);
}
}  // namespace

// Reads comma-separated key=value items into a copy that starts from the present settings. Keys
// not named keep their values, a repeated key takes the last one, and a bad item leaves the signal
// untouched.
bool TSimSignal::Parse(const std::string &text, std::string *why) {
  TSimSignal s = *this;
  std::string_view rest(text);
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view key = item.substr(0, eq);
    std::string_view val = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
    double d = 0;
    if (key == "shape") {
      if (val == "sine") s.Shape = ssSine;
      else if (val == "square") s.Shape = ssSquare;
      else if (val == "triangle") s.Shape = ssTriangle;
      else if (val == "dc") s.Shape = ssDc;
      else if (val == "noise") s.Shape = ssNoise;
      else if (val == "pulse") s.Shape = ssPulse;
      else if (val == "off") s.Shape = ssOff;
      else { if (why) *why = "unknown shape \"" + std::string(val) + "\""; return false; }
    } else if (key == "duty" && ToDouble(val, &d) && d >= 0 && d <= 1) {
      s.Duty = d;
    } else if ((key == "freq" || key == "ampl" || key == "offset" || key == "noise") &&
               ToDouble(val, &d)) {
      if (key == "freq") s.Frequency = d;
      else if (key == "ampl") s.Amplitude = d;
      else if (key == "offset") s.Offset = d;
      else s.Noise = std::fabs(d);
    } else {
      // A duty outside 0..1 or an unreadable number ends here as well as an unknown key.
      if (why) *why = "bad signal item \"" + std::string(item) + "\"";
      return false;
    }
  }
  *this = s;
  return true;
}

// The polar method: a random point inside the unit circle yields two independent normal values,
// the second kept for the next call. A point at the exact centre is redrawn because its logarithm
// is infinite.
double TSimNoise::Gauss() {
  if (haveSpare_) { haveSpare_ = false; return spare_; }
  double u, v, r;
  do {
    u = 2 * Uniform() - 1;
    v = 2 * Uniform() - 1;
    r = u * u + v * v;
  } while (r >= 1 || r == 0);
  double f = std::sqrt(-2 * std::log(r) / r);
  spare_ = v * f;
  haveSpare_ = true;
  return u * f;
}

// Adds noise of standard deviation sd to what out already holds, first using up the bits left from
// an earlier draw.
void TSimNoise::AddGauss(double sd, int count, double *out) {
  const float *table = GaussTable();
  int i = 0;
  while (i < count && bitsLeft_ > 0) out[i++] += sd * FastGauss();
  // One 64-bit draw serves five samples, 12 bits each to index the 4096 entries; the top 4 bits go
  // unused.
  for (; i + 5 <= count; i += 5) {
    const uint64_t r = Next();
    for (int k = 0; k < 5; ++k) out[i + k] += sd * table[(r >> (12 * k)) & 0xFFF];
  }
  while (i < count) out[i++] += sd * FastGauss();
}

// Built once, on first use, from a generator of its own with a fixed seed, so the table is the
// same in each run and the caller's random sequence is not disturbed.
const float *TSimNoise::GaussTable() {
  static const std::vector<float> table = [] {
    std::vector<double> v(4096);
    TSimNoise rnd(0x5eed);
    double sum = 0;
    for (double &x : v) sum += (x = rnd.Gauss());
    const double mean = sum / v.size();
    double sq = 0;
    for (double &x : v) {
      x -= mean;
      sq += x * x;
    }
    // Forces the finite table to mean 0 and deviation 1, so that sd in AddGauss holds true.
    const double scale = 1 / std::sqrt(sq / v.size());
    std::vector<float> t(v.size());
    for (size_t i = 0; i < v.size(); ++i) t[i] = static_cast<float>(v[i] * scale);
    return t;
  }();
  return table.data();
}
