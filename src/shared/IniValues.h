// Value readers shared by the settings files and the program INI file, for
// the rules the INI class itself leaves to its callers: integers may also
// be written in hexadecimal ("0x1F"), and enumerations are fixed English
// words compared without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
// Position of the first word equal to `text` without regard to case.
std::optional<int> MatchWord(std::span<const std::string_view> words, std::string_view text);
