// The language file: exports that copy this language's texts into the caller's records
// (the two fixed ones and the program's own). One source for every language; the texts are the converter's data for the
// language (LangData.h), which the program itself reads from the file without loading it.
#include <cstring>

#include "langfiles/LangData.h"
#include "texts/TextRecords.h"

// Defined by the converter's output for this language.
extern "C" const unsigned char LanguageTextRecords[];
extern const std::size_t kLanguageTextRecordsSize;
extern "C" const unsigned char LanguageOwnTexts[];
extern const std::size_t kLanguageOwnTextsSize;

namespace {

bool Split(const unsigned char *&name, LangFieldList lists[2]) {
  const std::size_t sizes[2] = {sizeof(TAppStrings), sizeof(TMenuStrings)};
  return SplitLangRecords(LanguageTextRecords, kLanguageTextRecordsSize, sizes, name, lists,
                          [](int, std::size_t, std::size_t) { return true; });
}

bool Write(int record, void *to) {
  const unsigned char *name = nullptr;
  LangFieldList lists[2];
  if (!Split(name, lists)) return false;
  WriteLangFields(lists[record], static_cast<unsigned char *>(to));
  return true;
}

}  // namespace

#define LANGFILE_EXPORT extern "C" __attribute__((visibility("default")))

LANGFILE_EXPORT bool RetrieveDLLName(ShortString<11> *name) {
  const unsigned char *own = nullptr;
  LangFieldList lists[2];
  if (!Split(own, lists)) return false;
  std::memcpy(name, own, kLangRecordsNameSize);
  return true;
}

LANGFILE_EXPORT bool CopyAppStringsToRecord(TAppStrings *record) { return Write(0, record); }

LANGFILE_EXPORT bool CopyMenuStringsToRecord(TMenuStrings *record) { return Write(1, record); }

LANGFILE_EXPORT bool CopyOwnStringsToRecord(TOwnStrings *record) {
  LangFieldList list;
  if (!SplitLangOwnTexts(LanguageOwnTexts, kLanguageOwnTextsSize, sizeof(TOwnStrings), list,
                         [](std::size_t, std::size_t) { return true; }))
    return false;
  WriteLangFields(list, reinterpret_cast<unsigned char *>(record));
  return true;
}
