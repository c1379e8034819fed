// The language file: three exports that copy this language's texts into the caller's
// records. One source for every language; the texts come from the generated data.
#include <cstring>

#include "langfiles/LangData.h"
#include "texts/TextRecords.h"

extern const LangData kLanguage;  // defined by the converter's output for this language

namespace {

// Writes each known field: literal, then the current text of its source fields, which
// come earlier in the same call. Bytes past the text are left as they are.
void WriteTexts(unsigned char *record, const LangText *texts, std::size_t count) {
  unsigned char buffer[3 * 256];
  for (std::size_t i = 0; i < count; ++i) {
    const LangText &t = texts[i];
    std::size_t n = t.length;
    std::memcpy(buffer, t.text, n);
    for (int32_t source : t.sources) {
      if (source < 0) continue;
      const unsigned char *s = record + source;
      std::memcpy(buffer + n, s + 1, s[0]);
      n += s[0];
    }
    n = LangCutLength(buffer, n, t.capacity, kLanguage.leadBytes);
    record[t.offset] = static_cast<unsigned char>(n);
    std::memcpy(record + t.offset + 1, buffer, n);
  }
}

}  // namespace

#define LANGFILE_EXPORT extern "C" __attribute__((visibility("default")))

LANGFILE_EXPORT bool RetrieveDLLName(ShortString<11> *name) {
  std::memcpy(name, kLanguage.name, sizeof kLanguage.name);
  return true;
}

LANGFILE_EXPORT bool CopyAppStringsToRecord(TAppStrings *record) {
  WriteTexts(reinterpret_cast<unsigned char *>(record), kLanguage.appTexts, kLanguage.appCount);
  return true;
}

LANGFILE_EXPORT bool CopyMenuStringsToRecord(TMenuStrings *record) {
  WriteTexts(reinterpret_cast<unsigned char *>(record), kLanguage.menuTexts, kLanguage.menuCount);
  return true;
}
