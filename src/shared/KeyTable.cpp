#include "shared/KeyTable.h"

#include <cmath>
#include <stdexcept>

#include "shared/IniFile.h"
#include "shared/IniValues.h"

namespace {

bool InRun(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ' '; }

thread_local uint64_t fullMatches = 0;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a name's character may stand where a pattern has p, a character
// other than '*'.
bool FixedMatches(char p, char n) { return p == '#' ? n >= '1' && n <= '4' : Folded(p) == Folded(n); }

// What a name needs to match a pattern, looked at cheaply so that a lookup
// matches only a few entries in full: the pattern's characters before its
// first '*' stand for the name's first ones, and without a '*' both are
// equally long.
bool MayMatch(std::string_view pattern, std::string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (i >= name.size() || !FixedMatches(pattern[i], name[i])) return false;
  }
  return pattern.size() == name.size();
}

long double DefaultNumber(const TKeyEntry &entry) {
  Extended v = 0;
  return TryStrToFloat(entry.Default, v) ? v : 0;
}

}  // namespace

bool KeyNameMatches(std::string_view pattern, std::string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') {
      for (std::size_t n = i;; ++n) {
        if (KeyNameMatches(pattern.substr(i + 1), name.substr(n))) return true;
        if (n >= name.size() || !InRun(name[n])) return false;
      }
    }
    if (i >= name.size()) return false;
    const char n = name[i];
    if (p == '#') {
      if (n < '1' || n > '4') return false;
    } else if (!SameText(std::string_view(&p, 1), std::string_view(&n, 1))) {
      return false;
    }
  }
  return pattern.size() == name.size();
}

const TKeyEntry *FindKeyEntry(TKeyTable table, std::string_view section, std::string_view key) {
  for (const TKeyEntry &s : table) {
    if (!MayMatch(s.Key, key) || !MayMatch(s.Section, section)) continue;
    ++fullMatches;
    if (!KeyNameMatches(s.Key, key)) continue;
    ++fullMatches;
    if (KeyNameMatches(s.Section, section)) return &s;
  }
  return nullptr;
}

uint64_t KeyFullMatches() { return fullMatches; }

std::vector<std::pair<std::string, std::string>> KeyNames(TKeyTable table) {
  std::vector<std::pair<std::string, std::string>> names;
  for (const TKeyEntry &entry : table) {
    const bool numbered = entry.Section.find('#') != std::string_view::npos || entry.Key.find('#') != std::string_view::npos;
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

long double Hold(const TKeyEntry &entry, long double value, long double def) {
  if (value >= entry.Lowest && value <= entry.Highest) return value;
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
  const std::string text = Read(section, key, std::to_string(def));
  if (entry.Kind == TKeyKind::WideInteger) {
    int64_t v = 0;
    if (!TryStrToWideInt(text, v)) return def;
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
  if (!TryStrToFloat(Read(section, key, ""), v)) return def;
  return Hold(entry, v, def);
}

bool TKeyReader::Bool(std::string_view section, std::string_view key) const {
  const TKeyEntry &entry = Entry(section, key);
  int32_t v = 0;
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

bool TKeyReader::TextAsFloat(std::string_view section, std::string_view key, const std::string &text,
                             Extended &value) const {
  const TKeyEntry &entry = Entry(section, key);
  Extended v = 0;
  if (!TryStrToFloat(text, v)) return false;
  value = HoldToEntry(entry, v);
  return true;
}
