// Looking a key up in the table of its file kind: every table of the program,
// every name its files may hold, the same entry as a plain walk of the table
// finds, with only a few full name matches per lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "controls/CommentMemo.h"
#include "driver/CalFile.h"
#include "files/DataSetCheck.h"
#include "files/ParameterFile.h"
#include "files/ReferenceFrames.h"
#include "files/VoltDataFile.h"
#include "generator/FuncGenSettings.h"
#include "scope/ValuesWindow.h"
#include "shared/AppSet.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"
#include "spectrum/SpectrumValues.h"
#include "voltmeter/VoltSettingsFile.h"

namespace {

// The rule written out plainly: a letter in either case, '#' one digit 1 to
// 4, '*' a run (also none) of digits, points and blanks.
bool Matches(std::string_view pattern, std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*')
    return Matches(pattern.substr(1), name) ||
           (!name.empty() && std::string_view("0123456789. ").find(name[0]) != std::string_view::npos &&
            Matches(pattern, name.substr(1)));
  if (name.empty()) return false;
  const bool same = pattern[0] == '#' ? name[0] >= '1' && name[0] <= '4' : lower(pattern[0]) == lower(name[0]);
  return same && Matches(pattern.substr(1), name.substr(1));
}

// The first entry both of whose names match, trying every entry in full.
const TKeyEntry *ScanTable(TKeyTable table, std::string_view section, std::string_view key) {
  for (const TKeyEntry &e : table)
    if (Matches(e.Key, key) && Matches(e.Section, section)) return &e;
  return nullptr;
}

std::string WithRuns(std::string name, const std::string &run) {
  for (std::size_t at; (at = name.find('*')) != std::string::npos;) name.replace(at, 1, run);
  return name;
}

// A name as files may hold it: each '*' as runs (and as a text no run is),
// in other cases, and near misses: a character dropped, added or changed, a
// number out of range.
std::set<std::string> Variants(const std::string &name) {
  std::set<std::string> v;
  for (const char *run : {"", "1", "12", "0.200", "1 2.5", "x"}) {
    const std::string base = WithRuns(name, run);
    std::string upper = base, lower = base;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    v.insert({base, upper, lower, base + "1", base + "x", " " + base});
    if (base.empty()) continue;
    v.insert({base.substr(0, base.size() - 1), base.substr(1), "x" + base.substr(1), base.substr(0, base.size() - 1) + "x"});
    for (std::size_t i = 0; i < base.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(base[i]))) continue;
      for (const char *digit : {"0", "5", "11"}) v.insert(std::string(base).replace(i, 1, digit));
    }
  }
  return v;
}

}  // namespace

TEST(KeyTableLookup, EveryTableFindsTheFirstMatchingEntryWithFewFullMatches) {
  struct TTable {
    const char *name;
    TKeyTable table;
  };
  // Names no table has yet: runs and numbers first, fixed text after a run, none.
  constexpr TKeyEntry kOthers[] = {{"#", "*Level", TKeyKind::Float},
                                   {"*", "# Gain*x", TKeyKind::Float},
                                   {"", "Line", TKeyKind::Text},
                                   {"Ch#", "", TKeyKind::Text}};
  const TTable tables[] = {
      {"names no table has yet", kOthers},
      {"settings file", SettingsFileKeys()},
      {"program ini", ProgramIniKeys()},
      {"calibration general", CalibrationFileGeneralKeys()},
      {"calibration small", CalibrationFileKeys(true)},
      {"calibration large", CalibrationFileKeys(false)},
      {"generator", GeneratorSectionKeys()},
      {"generator presets", GenPresetKeys()},
      {"comment memos", CommentMemoKeys()},
      {"reference frames", ReferenceFrameKeys()},
      {"data set check", DataSetCheckKeys()},
      {"voltmeter log header", VoltLogHeaderKeys()},
      {"settings file targets", SettingsFileTargetKeys()},
      {"values windows", ValuesWindowKeys()},
      {"spectrum values", SpectrumValuesKeys()},
      {"voltmeter", VoltmeterSectionKeys()},
  };
  for (const TTable &t : tables) {
    SCOPED_TRACE(t.name);
    std::set<std::pair<std::string, std::string>> lookups;
    std::set<std::string> sections, keys;
    for (const auto &[section, key] : KeyNames(t.table)) {
      for (const std::string &s : Variants(section)) lookups.emplace(s, key);
      for (const std::string &k : Variants(key)) lookups.emplace(section, k);
      sections.insert(WithRuns(section, "1"));
      keys.insert(WithRuns(key, "1"));
    }
    // Each key in the sections of other entries.
    for (const std::string &s : sections)
      for (const std::string &k : keys) lookups.emplace(s, k);
    // A lookup matches in full the names of at most two entries, however
    // long the table: the entry found and one whose names start alike.
    uint64_t most = 0;
    std::string mostAt;
    for (const auto &[section, key] : lookups) {
      const uint64_t before = KeyFullMatches();
      const TKeyEntry *entry = FindKeyEntry(t.table, section, key);
      if (KeyFullMatches() - before > most) {
        most = KeyFullMatches() - before;
        mostAt = "[" + section + "] " + key;
      }
      ASSERT_EQ(entry, ScanTable(t.table, section, key)) << "[" << section << "] " << key;
    }
    EXPECT_LE(most, 2u) << mostAt;
  }
}
