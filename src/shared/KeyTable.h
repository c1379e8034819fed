// What a file kind's keys may hold. Each file kind has one table of every key
// the program reads from it; a reader goes through TKeyReader, which holds
// each value to its entry, so no number a file gives can be more than the
// program can use. Adding a key is one line in the table of its file kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/Rtl.h"

class TIniFile;

enum class TKeyKind : uint8_t {
  Integer,  // decimal or "0x" hexadecimal, 32 bits
  // Decimal, or hexadecimal behind "0x" or "$", up to 12 digits: a number
  // beyond 32 bits is held to the entry like any other.
  WideInteger,
  Float,    // '.' as separator
  Bool,     // an integer, 0 is false
  Word,     // one of a fixed set of words; the reader looks it up
  Text,     // a user's text or a path, taken as it is
  Moment,   // a date and time text
};

// What a number outside Lowest..Highest (or no number at all) becomes.
enum class TOutside : uint8_t {
  Default,          // the key's default
  Nearest,          // the nearest bound; no number or nan gives the default
  NearestPositive,  // as Nearest, but 0 and below give the default
  Refuse,           // the file is refused (std::out_of_range); no number gives the default
};

struct TKeyEntry {
  // '#' stands for a channel or reference number (1 to 4); '*' for any
  // run of digits, points and blanks (a row, a range label, a line number).
  std::string_view Section;
  std::string_view Key;
  TKeyKind Kind;
  long double Lowest = 0;
  long double Highest = 0;
  // As the file writes it; also for numbers ("0.2"), so one column serves all kinds.
  std::string_view Default = {};
  TOutside Outside = TOutside::Default;
};

using TKeyTable = std::span<const TKeyEntry>;

// The first entry of a key ('#' in the table matching the digits 1 to 4,
// '*' a run of digits, points and blanks), or null.
const TKeyEntry *FindKeyEntry(TKeyTable table, std::string_view section, std::string_view key);

// Entries whose names lookups on the calling thread have matched in full so
// far: a lookup passes over the others on a first look at their names.
uint64_t KeyFullMatches();

// The section and key names a table stands for, each '#' as 1 to 4 ('*' is
// left as it is: its walks name the sections themselves).
std::vector<std::pair<std::string, std::string>> KeyNames(TKeyTable table);

// A number held to its entry: within Lowest..Highest, as the entry says.
long double HoldToEntry(const TKeyEntry &entry, long double value);

// The prefix an owner's sections carry in a file: `prefix` where the file has
// the section `prefix + first`; else the one of a section the program wrote in
// another language, which kept the prefix's leading word and translated the
// rest ("SCOPE CURSORWERTE " for "SCOPE CURSOR READOUT "); else `prefix`.
std::string PrefixInFile(const TIniFile &ini, const std::string &prefix, std::string_view first);

// Reads keys of one file kind; a key without an entry in the table is a
// fault of the program and throws std::logic_error.
class TKeyReader {
 public:
  TKeyReader(const TIniFile &ini, TKeyTable table) : ini_(ini), table_(table) {}
  // For sections named after a translated prefix: the table names them
  // without it ("Common", "Channel #"), the file with it.
  TKeyReader(const TIniFile &ini, TKeyTable table, std::string prefix)
      : ini_(ini), table_(table), prefix_(std::move(prefix)) {}
  const TKeyEntry &Entry(std::string_view section, std::string_view key) const;
  bool Exists(std::string_view section, std::string_view key) const;
  int32_t Integer(std::string_view section, std::string_view key) const;
  // The same where the default depends on the reader (a font size scaled to the
  // screen, a value another key gives): def stands for the entry's default.
  int32_t Integer(std::string_view section, std::string_view key, int32_t def) const;
  Extended Float(std::string_view section, std::string_view key) const;
  // The same where the default depends on the reader (a value another key
  // gives): def stands for the entry's default.
  Extended Float(std::string_view section, std::string_view key, Extended def) const;
  bool Bool(std::string_view section, std::string_view key) const;
  // Words, texts and moments as the file has them (the default when missing).
  std::string Text(std::string_view section, std::string_view key) const;
  // The same where the default depends on the reader (a channel's colour, a folder).
  std::string Text(std::string_view section, std::string_view key, std::string_view def) const;
  // A text that may also be a number (a trigger level or an automatic mode):
  // true with the number held to the entry when it is one.
  bool TextAsFloat(std::string_view section, std::string_view key, const std::string &text,
                   Extended &value) const;
  const TIniFile &Ini() const { return ini_; }

 private:
  std::string Read(std::string_view section, std::string_view key, std::string_view def) const;

  const TIniFile &ini_;
  TKeyTable table_;
  std::string prefix_;
};
