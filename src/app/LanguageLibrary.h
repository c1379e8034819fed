// A loaded language file: a shared object in the program directory, opened
// by absolute path only (never through the loader's search path), with its
// three exports fetched by name.
#pragma once

#include <memory>
#include <string>

#include "langfiles/LangExports.h"

class TLanguageLibrary {
 public:

  // Opens dir + fileName. fileName must be a bare name (no '/'), dir an
  // absolute directory. Returns null when the file does not load, or does not
  // pass CheckFile.
  static std::unique_ptr<TLanguageLibrary> Open(const std::string &dir, const std::string &fileName);
  // A shared library of this program's kind whose loadable segments all lie
  // inside the file; a damaged one (cut short) would kill the loader.
  static bool CheckFile(const std::string &path, std::string *why = nullptr);
  ~TLanguageLibrary();
  TLanguageLibrary(const TLanguageLibrary &) = delete;
  TLanguageLibrary &operator=(const TLanguageLibrary &) = delete;

  // All three exports are present.
  bool Complete() const { return retrieveName_ && copyApp_ && copyMenu_; }

  // The file's own name; *ok is the export's result. Missing export: ok false.
  std::string RetrieveDLLName(bool *ok) const;
  bool CopyAppStringsToRecord(void *record) const;
  bool CopyMenuStringsToRecord(void *record) const;

  const std::string &Path() const { return path_; }

 private:
  TLanguageLibrary() = default;
  void *handle_ = nullptr;
  std::string path_;
  // The exports' exact types: a call through any other type is undefined.
  TRetrieveDLLName retrieveName_ = nullptr;
  TCopyAppStringsToRecord copyApp_ = nullptr;
  TCopyMenuStringsToRecord copyMenu_ = nullptr;
};
