// Value parsers shared by the settings files and the program INI file, for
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
// Decimal, or hexadecimal behind "0x" or "$", up to 12 digits, with an
// optional sign (the calibration files' integers).
bool TryStrToWideInt(std::string_view text, int64_t &value);

// The "On"/"Off" switch words: written as either, read as on unless "Off".
std::string_view OnOff(bool on);

// The style words of a font in the files (" BOLD ITALIC UNDERLINE STRIKEOUT",
// read in any case and order) as flags, and back in that order.
struct TFontStyleFlags {
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
TFontStyleFlags ParseFontStyle(const std::string &words);
std::string FontStyleWords(const TFontStyleFlags &f);
