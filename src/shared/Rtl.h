// Habits of the original run time that stored results depend on.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// 80-bit real of the original; g++ on x86-64 gives long double that width.
using Extended = long double;

// Round: halves to even, as the original run time rounds.
inline int64_t Round(Extended x) { return static_cast<int64_t>(std::nearbyint(x)); }
inline int64_t Trunc(Extended x) { return static_cast<int64_t>(std::trunc(x)); }

// Length-prefixed single-byte string of fixed capacity, no terminator.
// Layout is byte-exact (N + 1 bytes) so records of them keep their offsets.
template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  uint8_t len;
  char data[N];

  static constexpr std::size_t capacity() { return N; }
  std::string_view view() const { return {data, len <= N ? len : N}; }
  std::string str() const { return std::string(view()); }
  // Longer texts are cut to capacity, as an assignment to a short string does.
  void assign(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    std::memcpy(data, s.data(), n);
    len = static_cast<uint8_t>(n);
  }
  ShortString &operator=(std::string_view s) { assign(s); return *this; }
};
static_assert(sizeof(ShortString<12>) == 13);

// Number text, locale-free: '.' is the decimal separator whatever the locale.
// General form with at most 15 significant digits, trailing zeros removed;
// scientific ("1.5E-7", "1E20") when the value is below 1E-5 or needs more
// than 15 digits before the point. NaN and infinities give "NAN", "INF", "-INF".
std::string FloatToStr(Extended value);
// Accepts optional blanks around, an optional sign, digits with an optional
// '.', and an optional exponent; nothing else (no "nan", no hex, no ',').
bool TryStrToFloat(std::string_view text, Extended &value);
// Throws std::invalid_argument on text that is not a number.
Extended StrToFloat(std::string_view text);
std::string IntToStr(int64_t value);
// Decimal integer with optional blanks around and an optional sign; fails
// on anything else and on values outside int32.
bool TryStrToInt(std::string_view text, int32_t &value);
int32_t StrToIntDef(std::string_view text, int32_t def);
