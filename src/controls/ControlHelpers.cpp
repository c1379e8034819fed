#include "controls/ControlHelpers.h"

#include <QDate>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ctl {

Extended MaxAxisGain = 4;
const Extended MinAxisGain = 0.25L;
std::string MicroSign = "\xB5";

std::string FormatWithSIPrefix(Extended value, int decimals, int *exponent) {
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;
  Extended m = std::fabs(value);
  int exp = 0;
  if (m != 0) {
    for (int guard = 0; guard < 64; ++guard) {
      if (m >= 1000) { m /= 1000; exp += 3; }
      else if (m < 1) { m *= 1000; exp -= 3; }
      if ((m > 1 && m < 1000) || std::fabs(m - 1) < 1e-9L) break;
    }
  }
  if (exponent) *exponent = exp;
  for (int i = 0; i < decimals; ++i) m *= 10;
  const Extended rounded = std::nearbyint(m);
  if (rounded > 2147483647.0L) return {};
  const int64_t n = static_cast<int64_t>(rounded);
  std::string text;
  if (n == 0) {
    text = "0";
  } else {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) <= decimals)
      digits.insert(0, static_cast<size_t>(decimals) - digits.size() + 1, '0');
    if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    text = (negative ? "-" : "") + digits;
  }
  switch (exp) {
    case -18: return text + "a";
    case -15: return text + "f";
    case -12: return text + "p";
    case -9: return text + "n";
    case -6: return text + MicroSign;
    case -3: return text + "m";
    case 0: return text;
    case 3: return text + "k";
    case 6: return text + "M";
    case 9: return text + "G";
    case 12: return text + "T";
    default: return "0";
  }
}

std::string FormatFixedPrecision(Extended value, int precision, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (!std::isfinite(static_cast<double>(value))) return "0";
  char buf[128];
  // Round to `precision` significant digits first.
  std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, value);
  const Extended r = std::strtold(buf, nullptr);
  if (std::fabs(r) >= std::pow(10.0L, precision)) {
    // Integer part longer than the precision: scientific, as d.ddddE+xxx.
    int e = 0;
    Extended mant = r;
    std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, r);
    std::string s(buf);
    const auto epos = s.find('e');
    e = std::atoi(s.c_str() + epos + 1);
    (void)mant;
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return s.substr(0, epos) + eb;
  }
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, r);
  std::string s(buf);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

namespace {

const char *const kShortMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
const char *const kDateFormats[13] = {"d/m/yy",   "d/m/yyyy",   "dd/mm/yy", "dd/mm/yyyy", "m/d/yy",
                                      "m/d/yyyy", "mm/dd/yy",   "mm/dd/yyyy", "d mmm yy", "d mmm yyyy",
                                      "mmm d yy", "mmm d yyyy", "yyyy/mm/dd"};
const char *const kTimeFormats[4] = {"h:mm:ss", "hh:mm:ss", "h:mm:ss ampm", "hh:mm:ss ampm"};

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string Expand(const std::string &pat, int y, int mo, int d, int h, int mi, int s) {
  const bool ampm = pat.find("ampm") != std::string::npos;
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < pat.size();) {
    auto run = [&](char c) { size_t n = 0; while (i + n < pat.size() && pat[i + n] == c) ++n; return n; };
    const char c = pat[i];
    if (pat.compare(i, 4, "ampm") == 0) { out += h < 12 ? "AM" : "PM"; i += 4; continue; }
    if (c == 'd') { size_t n = run('d'); out += n >= 2 ? Two(d) : std::to_string(d); i += n; afterHour = false; continue; }
    if (c == 'y') { size_t n = run('y'); out += n >= 4 ? std::to_string(y) : Two(y % 100); i += n; continue; }
    if (c == 'h') {
      size_t n = run('h');
      int hh = h;
      if (ampm) { hh = h % 12; if (hh == 0) hh = 12; }
      out += n >= 2 ? Two(hh) : std::to_string(hh);
      i += n; afterHour = true; continue;
    }
    if (c == 'm') {
      size_t n = run('m');
      if (afterHour) out += Two(mi);
      else if (n >= 3) out += kShortMonths[mo - 1];
      else out += n >= 2 ? Two(mo) : std::to_string(mo);
      i += n; afterHour = false; continue;
    }
    if (c == 's') { size_t n = run('s'); out += Two(s); i += n; afterHour = false; continue; }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

std::string FormatDateTimeByIndex(uint16_t index, double dateTime) {
  const int di = index >> 8, ti = index & 0xFF;
  if (di > 12 || ti > 3) throw std::out_of_range("date-time format index");
  const double days = std::floor(dateTime);
  double frac = dateTime - days;
  int64_t ms = static_cast<int64_t>(std::nearbyint(frac * 86400000.0));
  int64_t dayAdd = ms / 86400000;
  ms %= 86400000;
  const QDate date = QDate::fromJulianDay(2415019 + static_cast<qint64>(days) + dayAdd);
  const int h = int(ms / 3600000), mi = int(ms / 60000 % 60), s = int(ms / 1000 % 60);
  std::string text = Expand(kDateFormats[di], date.year(), date.month(), date.day(), h, mi, s) + " ";
  std::string t = Expand(kTimeFormats[ti], date.year(), date.month(), date.day(), h, mi, s);
  const double secFrac = frac * 86400.0;
  const int hund = static_cast<int>(std::nearbyint((secFrac - std::floor(secFrac)) * 100)) % 100;
  const std::string S = "." + Two(hund);
  size_t marker = t.find("AM");
  if (marker == std::string::npos) marker = t.find("PM");
  if (marker != std::string::npos && marker > 0)
    t.insert(marker - 1, S);
  else
    t += S;
  return text + t;
}

Extended DecadeBelow(Extended x) {
  for (int k = 9; k >= -5; --k) {
    const Extended d = std::pow(10.0L, k);
    if (x >= d && x < d * 10) return d;
  }
  return 1e-6L;
}

void CalcLogGridPositions(uint16_t width, int32_t positions[70], Extended lo, Extended hi) {
  if (std::fabs(hi - lo) < 1e-5L) return;
  for (int i = 0; i < 70; ++i) positions[i] = 0;
  const Extended dLo = DecadeBelow(lo), dHi = DecadeBelow(hi);
  const Extended fLo = std::log10(lo / dLo), fHi = std::log10(hi / dHi);
  const int64_t n = Round(std::log10(dHi / dLo));
  const Extended g = width / ((1 - fLo) + (std::log10(dHi / dLo) - 1) + fHi);
  if (n < 0) return;
  int index = 0;
  for (int64_t j = 0; j <= n; ++j) {
    const Extended m = static_cast<Extended>(Round(std::pow(10.0L, static_cast<Extended>(j))));
    for (int k = 1; k <= 9; ++k) {
      if (index < 70)
        positions[index] = static_cast<int32_t>(Round(g * std::log10(m * k) - g + (1 - fLo) * g + 0.5L));
      ++index;
    }
  }
}

int ScreenPixelsPerInch() {
  if (auto *s = QGuiApplication::primaryScreen()) {
    const int dpi = static_cast<int>(std::lround(s->logicalDotsPerInch()));
    if (dpi > 0) return dpi;
  }
  return 96;
}

int ScaledFontSize(int designSize) {
  const int v = static_cast<int>(Round(static_cast<Extended>(designSize) * 96 / ScreenPixelsPerInch()));
  return v < 1 ? 1 : v;
}

QRect ScreenArea() {
  if (auto *s = QGuiApplication::primaryScreen()) return s->geometry();
  return QRect(0, 0, 1024, 768);
}

namespace {
TCursor gScreenCursor = crDefault;
}

void SetScreenCursor(TCursor c) {
  if (c == gScreenCursor) return;
  if (c == crDefault) {
    QGuiApplication::restoreOverrideCursor();
  } else if (gScreenCursor == crDefault) {
    QGuiApplication::setOverrideCursor(QCursor(CursorShape(c)));
  } else {
    QGuiApplication::changeOverrideCursor(QCursor(CursorShape(c)));
  }
  gScreenCursor = c;
}

TCursor GetScreenCursor() { return gScreenCursor; }

bool VisibleProperty(const QWidget *w) {
  return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

}  // namespace ctl
