// A language file read as data: "lexiNNN.dll" in the program directory, a shared
// library whose export "LanguageTextRecords" holds its name and the fields it writes into
// the two text records, and whose export "LanguageOwnTexts" (optional) those it writes
// into the program's own record. The file is never loaded and none of its code runs: its symbol
// table is read to find the export, and every size and offset on the way is checked
// against the file and the records, so that no damaged, cut or foreign file can do more
// than be refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/GlobalTypes.h"

struct TOwnStrings;

// The program's own texts in English (the build's copy of those of lexi001.txt), in the
// code page of `language`: what they read before a language loads, and in a language
// file without them.
void FillOwnTextsInEnglish(TOwnStrings &record, TLanguage language);

class TLanguageLibrary {
 public:
  // Reads dir + fileName. fileName must be a bare name (no '/'), dir an absolute
  // directory. Null when the file is missing or is no language file of this program,
  // such as one that writes no text at all (why says which, also on stderr).
  static std::unique_ptr<TLanguageLibrary> Open(const std::string &dir, const std::string &fileName,
                                                std::string *why = nullptr);
  // The same on the file's bytes.
  static std::unique_ptr<TLanguageLibrary> FromBytes(const std::string &bytes, std::string *why = nullptr);

  // The file's own name, as its exporting function gives it.
  std::string RetrieveDLLName() const { return name_; }
  // Write the fields the language writes; other bytes of the record stay as they are.
  void CopyAppStringsToRecord(void *record) const;
  void CopyMenuStringsToRecord(void *record) const;
  // False, the record untouched, for a file without the program's own texts.
  bool CopyOwnStringsToRecord(void *record) const;

  const std::string &Path() const { return path_; }

 private:
  TLanguageLibrary() = default;
  std::string path_;
  std::string name_;
  std::vector<unsigned char> fields_[3];  // the field lists of the data, as the file holds them
  bool hasOwn_ = false;
};
