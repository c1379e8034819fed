// Value readers shared by the settings files and the program INI file, for
// the rule the INI class itself leaves to its callers: integers may also be
// written in hexadecimal ("0x1F"). Enumeration words are looked up with
// FindIniWord (Iniconst.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TIniFile;

// Decimal with optional sign, or "0x" followed by up to eight hex digits
// (taken as the 32-bit pattern); blanks around are allowed.
bool TryStrToProfileInt(std::string_view text, int32_t &value);
// The key's integer; missing or not an integer gives the default.
int32_t ReadProfileInt(const TIniFile &ini, std::string_view section, std::string_view key,
                       int32_t def);
// Any integer other than 0 is true; missing or not an integer gives the default.
bool ReadProfileBool(const TIniFile &ini, std::string_view section, std::string_view key,
                     bool def);

// The "On"/"Off" switch words: written as either, read as on unless "Off".
std::string_view OnOff(bool on);
bool IsNotOff(const TIniFile &ini, std::string_view section, std::string_view key,
              std::string_view def);

// The style words of a font in the files (" BOLD ITALIC UNDERLINE STRIKEOUT",
// read in any case and order) as flags, and back in that order.
struct TFontStyleFlags {
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
TFontStyleFlags ParseFontStyle(const std::string &words);
std::string FontStyleWords(const TFontStyleFlags &f);
