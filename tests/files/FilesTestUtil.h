// Helpers shared by the file tests: scratch directories and fixtures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/AtomicFile.h"

class TScratchDir {
 public:
  TScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "travune-files-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  const std::string &Path() const { return path_; }

 private:
  std::string path_;
};

inline std::string TestData(const std::string &name) {
  return std::string(TRAVUNE_FILES_TESTDATA) + "/" + name;
}

inline std::vector<std::string> DirEntries(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
