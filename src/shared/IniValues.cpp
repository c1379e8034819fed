/*
 * Converts INI value texts to integers and font style flags, and switches and flags back to text;
 * both integer parsers return false for text they refuse.
 */
#include "shared/IniValues.h"

#include <charconv>

#include "shared/IniFile.h"
#include "shared/Rtl.h"

bool TryStrToProfileInt(std::string_view text, int32_t &value) {
  const std::string_view s = TrimBlanks(text);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    std::string_view hex = s.substr(2);
    if (hex.size() > 8) return false;
    uint32_t v = 0;
    auto res = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // from_chars stops at the first character that is no hex digit, so the end is checked too:
    // 0x1G is refused.
    if (res.ec != std::errc() || res.ptr != hex.data() + hex.size()) return false;
    // Eight digits fill all 32 bits, so 0xFFFFFFFF gives -1.
    value = static_cast<int32_t>(v);
    return true;
  }
  return TryStrToInt(s, value);
}

bool TryStrToWideInt(std::string_view text, int64_t &value) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  int base = 10;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  // Sign and prefix are not counted; twelve hex digits stay below 2^48, so neither the loop nor
  // the negation can overflow. A bare 0x or $ is empty here.
  if (s.empty() || s.size() > 12) return false;
  int64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
  }
  value = negative ? -v : v;
  return true;
}

std::string_view OnOff(bool on) { return on ? "On" : "Off"; }

TFontStyleFlags ParseFontStyle(const std::string &words) {
  std::string w = words;
  for (char &ch : w)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  // Matches substrings, so order and separators do not matter: "bolditalic" has both.
  const auto has = [&](const char *word) { return w.find(word) != std::string::npos; };
  return {has("BOLD"), has("ITALIC"), has("UNDERLINE"), has("STRIKEOUT")};
}

std::string FontStyleWords(const TFontStyleFlags &f) {
  std::string s;
  // Each word brings its own leading space; no style gives an empty string.
  if (f.Bold) s += " BOLD";
  if (f.Italic) s += " ITALIC";
  if (f.Underline) s += " UNDERLINE";
  if (f.StrikeOut) s += " STRIKEOUT";
  return s;
}
