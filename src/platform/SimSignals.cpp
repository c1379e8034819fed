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
    case ssTriangle:
      return Offset + Amplitude * (ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph);
    case ssDc: return Offset;
    case ssNoise: return Offset;
    case ssOff: break;
  }
  return 0;
}

double TSimSignal::Mean() const {
  switch (Shape) {
    case ssOff: return 0;
    case ssSquare: return Offset + Amplitude * (2 * Duty - 1);
    case ssPulse: return Offset + Amplitude * Duty;
    default: return Offset;
  }
}

namespace {
bool ToDouble(std::string_view s, double *out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*out);
}
}  // namespace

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
      if (why) *why = "bad signal item \"" + std::string(item) + "\"";
      return false;
    }
  }
  *this = s;
  return true;
}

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
