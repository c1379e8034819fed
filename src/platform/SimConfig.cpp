/*
 * Builds the simulated box's configuration by laying the TRAVUNE_SIM_* environment variables over
 * the defaults. An unset or empty variable leaves its default alone, and bad input is normally
 * collected in Warnings instead of stopping the program. Comma-separated variables are handled
 * item by item, so one unknown entry does not discard the others.
 */
#include "platform/SimConfig.h"

#include <charconv>
#include <cstdlib>

namespace {
// getenv returns null for an unset variable, which must not reach a std::string; unset and empty
// therefore look the same to callers.
std::string Env(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

// The end pointer check makes the whole text count: "12x" is refused although 12 parses. Empty
// text, a leading blank or plus sign, and overflow fail too.
bool ToLong(const std::string &s, long *out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

int LptNumber(const std::string &s) {
  if (s == "LPT1" || s == "lpt1") return 1;
  if (s == "LPT2" || s == "lpt2") return 2;
  if (s == "LPT3" || s == "lpt3") return 3;
  return -1;
}

// Empty items are skipped, so "a,,b," yields a and b. After a trailing comma start equals the
// size, which find and substr still accept.
template <class F>
void ForEachItem(const std::string &list, F f) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) f(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}
}  // namespace

// Names are compared before numbers, so "2050" gives 67 as a name, while "66" falls through to the
// numeric branch and gives 66.
int TSimConfig::ModelCodeFor(const std::string &text) {
  if (text == "VRK336") return 64;
  if (text == "Model 3907" || text == "3907") return 65;
  if (text == "KV520") return 66;
  if (text == "Trelmo 2050" || text == "2050") return 67;
  if (text == "GN447") return 68;
  long v = 0;
  if (ToLong(text, &v) && v >= 0 && v <= 255) return static_cast<int>(v);
  return -1;
}

TSimConfig TSimConfig::FromEnvironment() {
  TSimConfig c;
  // Channel 1's default signal is set before TRAVUNE_SIM_CH1 is read, so that the variable can
  // replace it.
  c.Signals[0].Shape = ssSine;
  c.Signals[0].Amplitude = 0.5;
  std::string v;
  if (!(v = Env("TRAVUNE_SIM_PORT")).empty()) {
    if (v == "none") c.Port = 0;
    else if (int n = LptNumber(v); n > 0) c.Port = n;
    else c.Warnings.push_back("TRAVUNE_SIM_PORT: expected LPT1, LPT2, LPT3 or none");
  }
  ForEachItem(Env("TRAVUNE_SIM_BUSY"), [&](const std::string &item) {
    // Ports accumulate as bits: LPT1 and LPT3 together give 1 | 4 = 5, and naming a port twice
    // changes nothing.
    if (int n = LptNumber(item); n > 0) c.BusyPorts |= 1 << (n - 1);
    else c.Warnings.push_back("TRAVUNE_SIM_BUSY: unknown port " + item);
  });
  if (!(v = Env("TRAVUNE_SIM_MODEL")).empty()) {
    int code = ModelCodeFor(v);
    if (code >= 0) c.ModelCode = static_cast<uint8_t>(code);
    else c.Warnings.push_back("TRAVUNE_SIM_MODEL: unknown model " + v);
  }
  if (!(v = Env("TRAVUNE_SIM_EEPROM")).empty()) {
    if (v == "small") c.SmallEeprom = true;
    else if (v == "large") c.SmallEeprom = false;
    else c.Warnings.push_back("TRAVUNE_SIM_EEPROM: expected small or large");
  }
  long n = 0;
  if (!(v = Env("TRAVUNE_SIM_SERIAL")).empty()) {
    if (ToLong(v, &n) && n >= 0 && n <= 65535) c.SerialNumber = static_cast<uint16_t>(n);
    else c.Warnings.push_back("TRAVUNE_SIM_SERIAL: expected 0..65535");
  }
  if (!(v = Env("TRAVUNE_SIM_AWG")).empty()) c.GeneratorFitted = v != "0";
  ForEachItem(Env("TRAVUNE_SIM_FAULT"), [&](const std::string &item) {
    if (item == "unplugged") c.FaultUnplugged = true;
    else if (item == "notrigger") c.FaultNoTrigger = true;
    else if (item == "eeprom") c.FaultCorruptEeprom = true;
    else c.Warnings.push_back("TRAVUNE_SIM_FAULT: unknown fault " + item);
  });
  const char *names[2] = {"TRAVUNE_SIM_CH1", "TRAVUNE_SIM_CH2"};
  for (int ch = 0; ch < 2; ++ch) {
    std::string why;
    if (!(v = Env(names[ch])).empty() && !c.Signals[ch].Parse(v, &why))
      c.Warnings.push_back(std::string(names[ch]) + ": " + why);
  }
  if (!(v = Env("TRAVUNE_SIM_LOOPBACK")).empty()) {
    if (ToLong(v, &n) && n >= 0 && n <= 2) c.Loopback = static_cast<int>(n);
    else c.Warnings.push_back("TRAVUNE_SIM_LOOPBACK: expected 0, 1 or 2");
  }
  double d = 0;
  // Both limits are inclusive and the target is written only when the whole text is a number in
  // range; "nan" fails the comparisons and is refused. The lambda reuses v and d of the enclosing
  // function.
  auto real = [&](const char *name, double lo, double hi, double *out) {
    if ((v = Env(name)).empty()) return;
    auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    if (r.ec == std::errc() && r.ptr == v.data() + v.size() && d >= lo && d <= hi) *out = d;
    else c.Warnings.push_back(std::string(name) + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  };
  real("TRAVUNE_SIM_OHM", 0, 1e9, &c.Resistance);
  real("TRAVUNE_SIM_AMP", -10, 10, &c.Current);
  // A negative seed wraps to a large unsigned value: -1 becomes 2^64 - 1.
  if (!(v = Env("TRAVUNE_SIM_SEED")).empty() && ToLong(v, &n)) c.Seed = static_cast<uint64_t>(n);
  return c;
}
