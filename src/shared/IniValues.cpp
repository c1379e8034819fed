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
    if (res.ec != std::errc() || res.ptr != hex.data() + hex.size()) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  return TryStrToInt(s, value);
}

int32_t ReadProfileInt(const TIniFile &ini, std::string_view section, std::string_view key,
                       int32_t def) {
  if (!ini.ValueExists(section, key)) return def;
  int32_t v = 0;
  return TryStrToProfileInt(ini.ReadString(section, key, ""), v) ? v : def;
}

bool ReadProfileBool(const TIniFile &ini, std::string_view section, std::string_view key,
                     bool def) {
  if (!ini.ValueExists(section, key)) return def;
  int32_t v = 0;
  return TryStrToProfileInt(ini.ReadString(section, key, ""), v) ? v != 0 : def;
}

std::string_view OnOff(bool on) { return on ? "On" : "Off"; }

bool IsNotOff(const TIniFile &ini, std::string_view section, std::string_view key,
              std::string_view def) {
  return !SameText(ini.ReadString(section, key, def), "Off");
}

TFontStyleFlags ParseFontStyle(const std::string &words) {
  std::string w = words;
  for (char &ch : w)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  const auto has = [&](const char *word) { return w.find(word) != std::string::npos; };
  return {has("BOLD"), has("ITALIC"), has("UNDERLINE"), has("STRIKEOUT")};
}

std::string FontStyleWords(const TFontStyleFlags &f) {
  std::string s;
  if (f.Bold) s += " BOLD";
  if (f.Italic) s += " ITALIC";
  if (f.Underline) s += " UNDERLINE";
  if (f.StrikeOut) s += " STRIKEOUT";
  return s;
}
