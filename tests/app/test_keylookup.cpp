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

// The first entry both of whose names match, trying every entry in full.
const TKeyEntry *ScanTable(TKeyTable table, std::string_view section, std::string_view key) {
  for (const TKeyEntry &e : table)
    if (KeyNameMatches(e.Key, key) && KeyNameMatches(e.Section, section)) return &e;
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
  const TTable tables[] = {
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
    EXPECT_LE(most, 4u) << mostAt;
  }
}
