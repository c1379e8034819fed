// Helpers shared by the file tests: scratch directories and fixtures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/AtomicFile.h"
#include "shared/IniFile.h"

inline std::string TestData(const std::string &name) {
  return SourceDirFile("tests/files/data/" + name);
}

inline std::vector<std::string> DirEntries(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The GEG file as saved before it held a check of its DAT and REF.
inline void DropDataSetCheck(const std::string &geg) {
  TIniFile ini(geg);
  ini.EraseSection("Data file check");
  ini.UpdateFile();
}
