#include "shared/KeyTable.h"

#include <cmath>
#include <stdexcept>

#include "shared/IniFile.h"
#include "shared/IniValues.h"

namespace {

// A name of the table against one of the file: '#' matches one digit 1..4.
bool NameMatches(std::string_view pattern, std::string_view name) {
  if (pattern.size() != name.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i], n = name[i];
    if (p == '#') {
      if (n < '1' || n > '4') return false;
    } else if (!SameText(std::string_view(&p, 1), std::string_view(&n, 1))) {
      return false;
    }
  }
  return true;
}

long double DefaultNumber(const TKeySpec &spec) {
  Extended v = 0;
  return TryStrToFloat(spec.Default, v) ? v : 0;
}

}  // namespace

const TKeySpec *FindKeySpec(TKeyTable table, std::string_view section, std::string_view key) {
  for (const TKeySpec &s : table)
    if (NameMatches(s.Key, key) && NameMatches(s.Section, section)) return &s;
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> KeyNames(TKeyTable table) {
  std::vector<std::pair<std::string, std::string>> names;
  for (const TKeySpec &spec : table) {
    const bool numbered = spec.Section.find('#') != std::string_view::npos || spec.Key.find('#') != std::string_view::npos;
    for (char n = '1'; n <= (numbered ? '4' : '1'); ++n) {
      std::string section(spec.Section), key(spec.Key);
      for (std::string *s : {&section, &key})
        for (char &c : *s)
          if (c == '#') c = n;
      names.emplace_back(std::move(section), std::move(key));
    }
  }
  return names;
}

namespace {

long double Hold(const TKeySpec &spec, long double value, long double def) {
  if (value >= spec.Lowest && value <= spec.Highest) return value;
  if (std::isnan(value) || spec.Outside == TOutside::Default) return def;
  if (spec.Outside == TOutside::Refuse)
    throw std::out_of_range("[" + std::string(spec.Section) + "] " + std::string(spec.Key) + " out of range");
  if (spec.Outside == TOutside::NearestPositive && value <= 0) return def;
  return value < spec.Lowest ? spec.Lowest : spec.Highest;
}

}  // namespace

long double HoldToSpec(const TKeySpec &spec, long double value) { return Hold(spec, value, DefaultNumber(spec)); }

const TKeySpec &TKeyReader::Spec(std::string_view section, std::string_view key) const {
  if (const TKeySpec *s = FindKeySpec(table_, section, key)) return *s;
  throw std::logic_error("key without a table entry: [" + std::string(section) + "] " + std::string(key));
}

bool TKeyReader::Exists(std::string_view section, std::string_view key) const {
  Spec(section, key);
  return ini_.ValueExists(prefix_ + std::string(section), key);
}

std::string TKeyReader::Read(std::string_view section, std::string_view key, std::string_view def) const {
  if (prefix_.empty()) return ini_.ReadString(section, key, def);
  return ini_.ReadString(prefix_ + std::string(section), key, def);
}

int32_t TKeyReader::Integer(std::string_view section, std::string_view key) const {
  return Integer(section, key, static_cast<int32_t>(DefaultNumber(Spec(section, key))));
}

int32_t TKeyReader::Integer(std::string_view section, std::string_view key, int32_t def) const {
  const TKeySpec &spec = Spec(section, key);
  int32_t v = 0;
  if (!TryStrToProfileInt(Read(section, key, std::to_string(def)), v)) return def;
  return static_cast<int32_t>(Hold(spec, v, def));
}

Extended TKeyReader::Float(std::string_view section, std::string_view key) const {
  const TKeySpec &spec = Spec(section, key);
  Extended v = 0;
  if (!TryStrToFloat(Read(section, key, spec.Default), v)) return DefaultNumber(spec);
  return HoldToSpec(spec, v);
}

Extended TKeyReader::Float(std::string_view section, std::string_view key, Extended def) const {
  const TKeySpec &spec = Spec(section, key);
  Extended v = 0;
  if (!TryStrToFloat(Read(section, key, ""), v)) return def;
  return Hold(spec, v, def);
}

bool TKeyReader::Bool(std::string_view section, std::string_view key) const {
  const TKeySpec &spec = Spec(section, key);
  int32_t v = 0;
  if (!TryStrToProfileInt(Read(section, key, spec.Default), v)) return DefaultNumber(spec) != 0;
  return v != 0;
}

std::string TKeyReader::Text(std::string_view section, std::string_view key) const {
  return Read(section, key, Spec(section, key).Default);
}

std::string TKeyReader::Text(std::string_view section, std::string_view key, std::string_view def) const {
  Spec(section, key);
  return Read(section, key, def);
}

bool TKeyReader::TextAsFloat(std::string_view section, std::string_view key, const std::string &text,
                             Extended &value) const {
  const TKeySpec &spec = Spec(section, key);
  Extended v = 0;
  if (!TryStrToFloat(text, v)) return false;
  value = HoldToSpec(spec, v);
  return true;
}
