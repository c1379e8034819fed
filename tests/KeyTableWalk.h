// What the key table tests of every file kind share: the limit values each
// key is tried with, and a record of every key a reader looks up.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shared/IniFile.h"
#include "shared/KeyTable.h"

// The limit values every key that holds a number is tried with.
inline const std::vector<std::string> kLimitValues = {"0",   "-1",  "-2147483648", "2147483647", "1e308", "-1e308",
                                                      "nan", "inf", "1e-4000",     "",           "garbage"};

// Every key looked up in any file while it lives.
class TReadRecorder {
 public:
  TReadRecorder() {
    TIniFile::SetReadObserver([this](std::string_view s, std::string_view k) {
      read.emplace(std::string(s), std::string(k));
    });
  }
  ~TReadRecorder() { TIniFile::SetReadObserver({}); }
  TReadRecorder(const TReadRecorder &) = delete;
  TReadRecorder &operator=(const TReadRecorder &) = delete;
  std::set<std::pair<std::string, std::string>> read;
};

// Every key read (in sections starting with the prefix) has an entry in the
// table, and every entry is read.
inline void ExpectReadKeysMatchTable(const std::set<std::pair<std::string, std::string>> &read, TKeyTable table,
                                     const std::string &prefix = "") {
  std::set<std::pair<std::string, std::string>> own;
  for (const auto &[section, key] : read)
    if (section.compare(0, prefix.size(), prefix) == 0) own.emplace(section.substr(prefix.size()), key);
  for (const auto &[section, key] : own)
    EXPECT_NE(FindKeyEntry(table, section, key), nullptr) << "[" << prefix << section << "] " << key;
  for (const TKeyEntry &entry : table) {
    const TKeyEntry one[] = {entry};
    EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&](const auto &r) { return FindKeyEntry(one, r.first, r.second); }))
        << "never read: [" << entry.Section << "] " << entry.Key;
  }
}
