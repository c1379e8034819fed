/*
 * Finds the table entry for a section and key, reads the text from the INI file and holds numbers
 * to the entry's bounds. TKeyReader's public reads look the entry up first, so a key without one
 * throws before its text is used. Lookups use the section name without the prefix, while Read puts
 * the prefix in front for the file. Parsed numbers then go through Hold, which applies the entry's
 * rule for values out of range; Bool only tests for zero.
 */
#include "shared/KeyTable.h"

#include <cmath>
#include <stdexcept>

#include "shared/IniFile.h"
#include "shared/IniValues.h"

namespace {

bool InRun(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ' '; }

// Kept per thread, so lookups on several threads need no lock and do not mix their counts.
thread_local uint64_t fullMatches = 0;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A name's character where a pattern has p, a character other than '*'.
bool SameChar(char p, char n) {
  if (p == '#') return n >= '1' && n <= '4';
  return p == n || Folded(p) == Folded(n);
}

// Whether a pattern may start as a name whose first character is c ('\0'
// for none): a literal only as the same letter in either case, '#', '*' and
// other signs on a closer look.
bool FirstMayMatch(std::string_view pattern, char c) {
  if (pattern.empty()) return true;
  const char p = pattern.front();
  // Clearing bit 0x20 makes 'K' and 'k' equal. It also lets a few pairs of signs pass, which does
  // no harm because HeadMatch compares again. '#' and '*' sort below '0' and so are let through.
  return ((p ^ c) & ~0x20) == 0 || p < '0';
}

// How far a name matches a pattern on a first walk, which stops at the
// pattern's first '*': not at all, whole, or up to the runs.
enum class THeadMatch : uint8_t { No, Whole, UpToRuns };

// UpToRuns only says that the part before the '*' fits; NameMatches must still decide the rest.
// "Ch#" against "Ch3" is Whole, against "Ch5" or "Ch31" it is No.
THeadMatch HeadMatch(std::string_view pattern, std::string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return THeadMatch::UpToRuns;
    if (i >= name.size() || !SameChar(pattern[i], name[i])) return THeadMatch::No;
  }
  return pattern.size() == name.size() ? THeadMatch::Whole : THeadMatch::No;
}

// A default that is no number, such as an empty one or a word, counts as 0.
long double DefaultNumber(const TKeyEntry &entry) {
  Extended v = 0;
  return TryStrToFloat(entry.Default, v) ? v : 0;
}

// A name of the table against one of the file: '#' matches one digit 1..4,
// '*' any run (also none) of digits, points and blanks.
bool NameMatches(std::string_view pattern, std::string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') {
      // Every pattern character before the '*' used up one character of the name, so the run
      // starts at the same index i. The shortest run is tried first: for "A*B" and "A12B" the rest
      // "B" is compared with "12B", "2B" and then "B", which matches.
      for (std::size_t n = i;; ++n) {
        if (NameMatches(pattern.substr(i + 1), name.substr(n))) return true;
        if (n >= name.size() || !InRun(name[n])) return false;
      }
    }
    if (i >= name.size() || !SameChar(pattern[i], name[i])) return false;
  }
  return pattern.size() == name.size();
}

}  // namespace

// The sanitized fuzzing build traces each comparison, so a lookup costs what
// it compares: the first character rules out nearly every entry, a walk up to
// the first '*' nearly all the rest; the first entry that matches still wins.
const TKeyEntry *FindKeyEntry(TKeyTable table, std::string_view section, std::string_view key) {
  const char first = key.empty() ? '\0' : key.front();
  for (const TKeyEntry &s : table) {
    if (!FirstMayMatch(s.Key, first)) continue;
    const THeadMatch k = HeadMatch(s.Key, key);
    if (k == THeadMatch::No) continue;
    const THeadMatch n = HeadMatch(s.Section, section);
    if (n == THeadMatch::No) continue;
    // Counted once both heads fit, before the full comparison, so an entry that fails behind its
    // '*' is counted as well.
    ++fullMatches;
    if ((k == THeadMatch::Whole || NameMatches(s.Key, key)) && (n == THeadMatch::Whole || NameMatches(s.Section, section)))
      return &s;
  }
  return nullptr;
}

uint64_t KeyFullMatches() { return fullMatches; }

// The prefix is expected to end in a blank, as the section name is appended to it directly.
std::string PrefixInFile(const TIniFile &ini, const std::string &prefix, std::string_view first) {
  const std::size_t blank = prefix.find(' ');
  if (blank == std::string::npos || ini.SectionExists(prefix + std::string(first))) return prefix;
  // The lead keeps its blank and the tail starts with one, and the size test stops them from
  // sharing it. With "SCOPE " and " Common", the section "SCOPE Common" is too short, while "SCOPE
  // CURSORWERTE Common" fits and gives "SCOPE CURSORWERTE ".
  const std::string_view lead(prefix.data(), blank + 1);
  const std::string tail = " " + std::string(first);
  for (const std::string &section : ini.ReadSections()) {
    const std::string_view s(section);
    if (s.size() >= lead.size() + tail.size() && SameText(s.substr(0, lead.size()), lead) &&
        SameText(s.substr(s.size() - tail.size()), tail))
      return section.substr(0, section.size() - first.size());
  }
  return prefix;
}

std::vector<std::pair<std::string, std::string>> KeyNames(TKeyTable table) {
  std::vector<std::pair<std::string, std::string>> names;
  for (const TKeyEntry &entry : table) {
    const bool numbered = entry.Section.find('#') != std::string_view::npos || entry.Key.find('#') != std::string_view::npos;
    // Section and key get the same digit, so an entry with '#' in both gives 4 pairs, not 16.
    for (char n = '1'; n <= (numbered ? '4' : '1'); ++n) {
      std::string section(entry.Section), key(entry.Key);
      for (std::string *s : {&section, &key})
        for (char &c : *s)
          if (c == '#') c = n;
      names.emplace_back(std::move(section), std::move(key));
    }
  }
  return names;
}

namespace {

// With bounds 1 to 100 and NearestPositive, 0 gives def, 0.5 gives 1 and 500 gives 100. def is
// returned as it is, without a check against the bounds.
long double Hold(const TKeyEntry &entry, long double value, long double def) {
  if (value >= entry.Lowest && value <= entry.Highest) return value;
  // A nan fails both comparisons above and must be caught here, ahead of Refuse, or the last line
  // would turn it into the highest bound.
  if (std::isnan(value) || entry.Outside == TOutside::Default) return def;
  if (entry.Outside == TOutside::Refuse)
    throw std::out_of_range("[" + std::string(entry.Section) + "] " + std::string(entry.Key) + " out of range");
  if (entry.Outside == TOutside::NearestPositive && value <= 0) return def;
  return value < entry.Lowest ? entry.Lowest : entry.Highest;
}

}  // namespace

long double HoldToEntry(const TKeyEntry &entry, long double value) { return Hold(entry, value, DefaultNumber(entry)); }

const TKeyEntry &TKeyReader::Entry(std::string_view section, std::string_view key) const {
  if (const TKeyEntry *s = FindKeyEntry(table_, section, key)) return *s;
  throw std::logic_error("key without a table entry: [" + std::string(section) + "] " + std::string(key));
}

bool TKeyReader::Exists(std::string_view section, std::string_view key) const {
  // Called only for its exception, so that asking for a key the table lacks fails even when the
  // file has it.
  Entry(section, key);
  return ini_.ValueExists(prefix_ + std::string(section), key);
}

std::string TKeyReader::Read(std::string_view section, std::string_view key, std::string_view def) const {
  if (prefix_.empty()) return ini_.ReadString(section, key, def);
  return ini_.ReadString(prefix_ + std::string(section), key, def);
}

int32_t TKeyReader::Integer(std::string_view section, std::string_view key) const {
  return Integer(section, key, static_cast<int32_t>(DefaultNumber(Entry(section, key))));
}

int32_t TKeyReader::Integer(std::string_view section, std::string_view key, int32_t def) const {
  const TKeyEntry &entry = Entry(section, key);
  // A missing key reads as the text of def and is therefore held to the entry too, whereas text
  // that is no integer returns def unchecked.
  const std::string text = Read(section, key, std::to_string(def));
  if (entry.Kind == TKeyKind::WideInteger) {
    int64_t v = 0;
    if (!TryStrToWideInt(text, v)) return def;
    // The value is held before it is narrowed, so a number beyond 32 bits does not wrap; this
    // relies on the entry's bounds fitting int32_t.
    return static_cast<int32_t>(Hold(entry, static_cast<long double>(v), def));
  }
  int32_t v = 0;
  if (!TryStrToProfileInt(text, v)) return def;
  return static_cast<int32_t>(Hold(entry, v, def));
}

Extended TKeyReader::Float(std::string_view section, std::string_view key) const {
  const TKeyEntry &entry = Entry(section, key);
  Extended v = 0;
  if (!TryStrToFloat(Read(section, key, entry.Default), v)) return DefaultNumber(entry);
  return HoldToEntry(entry, v);
}

Extended TKeyReader::Float(std::string_view section, std::string_view key, Extended def) const {
  const TKeyEntry &entry = Entry(section, key);
  Extended v = 0;
  // The empty default is no number, so a missing key takes the same way out as unreadable text and
  // gives def unheld.
  if (!TryStrToFloat(Read(section, key, ""), v)) return def;
  return Hold(entry, v, def);
}

bool TKeyReader::Bool(std::string_view section, std::string_view key) const {
  const TKeyEntry &entry = Entry(section, key);
  int32_t v = 0;
  // The entry's bounds play no part: any integer other than 0 is true.
  if (!TryStrToProfileInt(Read(section, key, entry.Default), v)) return DefaultNumber(entry) != 0;
  return v != 0;
}

std::string TKeyReader::Text(std::string_view section, std::string_view key) const {
  return Read(section, key, Entry(section, key).Default);
}

std::string TKeyReader::Text(std::string_view section, std::string_view key, std::string_view def) const {
  Entry(section, key);
  return Read(section, key, def);
}

// When text is no number, value keeps what the caller had in it.
bool TKeyReader::TextAsFloat(std::string_view section, std::string_view key, const std::string &text,
                             Extended &value) const {
  const TKeyEntry &entry = Entry(section, key);
  Extended v = 0;
  if (!TryStrToFloat(text, v)) return false;
  value = HoldToEntry(entry, v);
  return true;
}
