// Users' locales for the tests of the program's files: the application object
// switches the C library to the user's locale, so a writer or reader that
// follows it writes "0,200" in Germany. The locales are made once per process
// with localedef into a folder of the tests' own (nothing of the system
// changes) and reached through LOCPATH.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "TestSupport.h"

// Locales whose decimal separator is a comma (ru_RU and fr_FR also group
// thousands with a space).
inline const std::vector<std::string> kCommaLocales = {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"};

// The folder that holds kCommaLocales, made on first use; empty with the
// reason in *error when they could not be made (the `locales` package, which
// scripts/install-deps.sh installs, brings localedef's sources).
inline std::string TestLocaleDir(std::string *error = nullptr) {
  static std::string reason;
  static const std::string dir = [] {
    static TScratchDir made;
    std::string tool;
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/bin:/bin:/usr/sbin:/sbin";
    for (std::size_t from = 0; tool.empty() && from <= path.size();) {
      const std::size_t colon = std::min(path.find(':', from), path.size());
      const std::string candidate = path.substr(from, colon - from) + "/localedef";
      if (colon > from && ::access(candidate.c_str(), X_OK) == 0) tool = candidate;
      from = colon + 1;
    }
    if (tool.empty()) {
      reason = "no localedef in PATH or the system's folders";
      return std::string();
    }
    for (const std::string &name : kCommaLocales) {
      const std::string language = name.substr(0, name.find('.'));
      RunProgram({tool, "-i", language, "-f", "UTF-8", made / name}, made / "localedef.err");
      // localedef exits non-zero on mere warnings: the made locale is what counts.
      std::error_code ec;
      if (!std::filesystem::exists(made / name + "/LC_NUMERIC", ec)) {
        reason = "localedef could not make " + name + ": " + ReadWholeFile(made / "localedef.err");
        return std::string();
      }
    }
    return made.Path();
  }();
  if (error) *error = reason;
  return dir;
}

// While it lives, every category of the C library follows the named locale of
// TestLocaleDir, as after the application object's start in that user's
// locale; the locale and LOCPATH before are restored afterwards.
class TUserLocale {
 public:
  explicit TUserLocale(const std::string &name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    const char *old = std::getenv("LOCPATH");
    hadPath_ = old != nullptr;
    oldPath_ = old ? old : "";
    const std::string dir = TestLocaleDir(&error_);
    if (dir.empty()) return;
    ::setenv("LOCPATH", (dir + (oldPath_.empty() ? "" : ":" + oldPath_)).c_str(), 1);
    if (!std::setlocale(LC_ALL, name.c_str())) error_ = "the C library did not take " + name;
  }
  ~TUserLocale() {
    std::setlocale(LC_ALL, saved_.c_str());
    if (hadPath_) ::setenv("LOCPATH", oldPath_.c_str(), 1);
    else ::unsetenv("LOCPATH");
  }
  TUserLocale(const TUserLocale &) = delete;
  TUserLocale &operator=(const TUserLocale &) = delete;
  // Empty once the locale is in force.
  const std::string &Error() const { return error_; }

 private:
  std::string saved_;
  bool hadPath_ = false;
  std::string oldPath_;
  std::string error_;
};

// A number of a file or table as the C locale reads it, whatever locale the
// test runs in (std::stod follows the user's): leading blanks skipped, the
// longest number taken; throws std::invalid_argument where none starts.
template <class T = double>
T CNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  T v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::invalid_argument || (plus && !text.empty() && text.front() == '-'))
    throw std::invalid_argument("no number at the start of '" + std::string(text) + "'");
  return v;
}

// Whether the whole word (a CR at its end aside) is a number as the C locale
// reads it, with its value in v.
inline bool CWholeNumber(std::string_view word, double &v) {
  if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
  if (!word.empty() && word.front() == '+' && (word.size() < 2 || word[1] != '-')) word.remove_prefix(1);
  const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// printf's "%<width>.<decimals>f" as the C locale writes it (a negative
// width aligns left, as "%-11.4f").
inline std::string CFixed(double v, int decimals, int width = 0) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  const std::size_t w = static_cast<std::size_t>(width < 0 ? -width : width);
  if (s.size() < w) width < 0 ? s.append(w - s.size(), ' ') : s.insert(0, w - s.size(), ' ');
  return s;
}
