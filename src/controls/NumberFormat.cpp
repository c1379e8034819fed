/*
 * Turns floating-point values into text and parses such text back. Both formatters first reduce
 * the value to rounded decimal digits and an exponent, and then only place the sign, zeros and
 * point around those digits. The fixed format hands NaN, infinities and values too large for its
 * precision to the general one. The parser checks the whole syntax by hand before from_chars
 * computes the value, so trailing garbage is refused.
 */
#include "controls/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Decimal digits of |x| rounded half away from zero to `sig` significant
// digits (and no further right than `maxDecimals` after the point when that
// is >= 0). value = 0.digits * 10^exp. Empty digits mean zero.
struct Decimal {
  std::string digits;
  int exp = 0;
  bool negative = false;
};

Decimal ToDecimal(Extended x, int sig, int maxDecimals) {
  Decimal d;
  d.negative = std::signbit(x);
  if (x == 0) return d;
  char buf[128];
  // Rounding works on these 41 printed digits. The loop below collects digits only, so the
  // separator of the process locale drops out.
  std::snprintf(buf, sizeof buf, "%.40Le", std::fabs(x));
  std::string all;
  const char *p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') all.push_back(*p);
  }
  int e10 = std::atoi(p + 1);
  // 1.25e2 is 0.125 * 10^3, hence one more than the printed exponent.
  d.exp = e10 + 1;
  int keep = sig;
  // 0.07 at one decimal has exp -1, so keep is 0 and the 7 still rounds up to 0.1. A negative keep
  // puts even the first digit beyond the rounding place, so the result is zero.
  if (maxDecimals >= 0) keep = std::min(keep, d.exp + maxDecimals);
  if (keep < 0) {
    d.digits.clear();
    return d;
  }
  bool up = keep < int(all.size()) && all[keep] >= '5';
  std::string kept = all.substr(0, keep);
  if (up) {
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      kept[i]++;
    } else {
      // Every kept digit was 9: 9.99 at one decimal leaves "00", which becomes "100" with exp 2,
      // and dropping the zeros gives "1", that is 10.
      kept.insert(kept.begin(), '1');
      d.exp++;
      if (int(kept.size()) > sig) kept.pop_back();
    }
  }
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  d.digits = kept;
  return d;
}

// Reads digits[0], so the caller must have dealt with zero before.
std::string Scientific(const Decimal &d) {
  std::string s = d.negative ? "-" : "";
  s += d.digits[0];
  if (d.digits.size() > 1) {
    s += '.';
    s += d.digits.substr(1);
  }
  s += 'E';
  s += std::to_string(d.exp - 1);
  return s;
}

}  // namespace

std::string FloatToStrGeneral(Extended x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  Decimal d = ToDecimal(x, 15, -1);
  if (d.digits.empty()) return "0";
  // 999999999999999 (exp 15) and 0.0001 (exp -3) are still written out; 1E15 and 1E-5 are not.
  if (d.exp > 15 || d.exp < -3) return Scientific(d);
  std::string s = d.negative ? "-" : "";
  if (d.exp <= 0) {
    s += "0.";
    s.append(size_t(-d.exp), '0');
    s += d.digits;
    return s;
  }
  if (int(d.digits.size()) <= d.exp) {
    s += d.digits;
    s.append(size_t(d.exp - int(d.digits.size())), '0');
    return s;
  }
  s += d.digits.substr(0, size_t(d.exp));
  s += '.';
  s += d.digits.substr(size_t(d.exp));
  return s;
}

std::string FloatToStrFixed(Extended x, int precision, int digits) {
  if (std::isnan(x) || std::isinf(x)) return FloatToStrGeneral(x);
  if (digits < 0) digits = 0;
  Decimal d = ToDecimal(x, precision, digits);
  if (d.exp > precision && !d.digits.empty()) return FloatToStrGeneral(x);
  std::string intPart, frac;
  auto digitAt = [&](int pos) -> char {  // pos 0 = first digit after "0."
    // Positions outside the digits read as 0. 0.05 has exp -1, so its first decimal is position
    // -1; 123.456 with precision 4 and three decimals gives 123.500.
    return pos >= 0 && pos < int(d.digits.size()) ? d.digits[pos] : '0';
  };
  if (d.digits.empty() || d.exp <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < d.exp; ++i) intPart += digitAt(i);
  }
  for (int i = 0; i < digits; ++i) frac += d.digits.empty() ? '0' : digitAt(d.exp + i);
  // A value rounded away to nothing loses its minus: -0.004 at two decimals gives 0.00.
  std::string s = (d.negative && !d.digits.empty()) ? "-" : "";
  s += intPart;
  if (digits > 0) {
    s += '.';
    s += frac;
  }
  return s;
}

bool TextToFloat(std::string_view text, Extended &x) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string s(text.substr(b, e - b));
  size_t i = 0;
  bool neg = false;
  // from_chars accepts no leading plus, so the sign is taken off here and applied at the end.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  size_t mantStart = i;
  int nd = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++nd;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++nd;
  }
  // "5." and ".5" pass, a lone "." does not.
  if (nd == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t ds = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j == ds) return false;
    i = j;
  }
  if (i != s.size()) return false;
  std::string body = s.substr(mantStart);
  if (!body.empty() && body[0] == '.') body.insert(body.begin(), '0');
  Extended v = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v);
  // from_chars leaves v alone on this error, so the result is chosen here and the call still
  // succeeds: 1E9999 gives infinity, 1E-9999 gives 0.
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: the magnitude tells which.
    v = (body.find_first_of("123456789") == std::string::npos) ? 0 : HUGE_VALL;
    size_t ep = body.find_first_of("eE");
    if (ep != std::string::npos && body[ep + 1] == '-') v = 0;
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    return false;
  }
  x = neg ? -v : v;
  return true;
}
