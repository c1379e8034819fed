// The constant data of one language file: its own name and the fields it writes into its
// text records, laid out as plain bytes without a pointer in them, so that the program
// reads them straight from the file and never needs the file loaded or its code run. Also
// the rule by which the converter cuts a composed text to its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The export that holds the data, beside the three functions of LangExports.h.
inline constexpr const char *kLanguageTextRecordsExport = "LanguageTextRecords";
// The export that holds the texts this program adds (TOwnStrings), beside the function
// CopyOwnStringsToRecord. A file without it leaves those texts in English.
inline constexpr const char *kLanguageOwnTextsExport = "LanguageOwnTexts";

// Layout, all numbers little-endian:
//   8 bytes    kLangRecordsMagic
//   12 bytes   the file's own name: length byte 11 and 11 characters
//   then the application texts and the menu texts, each a field list:
//     4 bytes  the number of fields written
//     per field, in rising order of offset: 2 bytes its offset in the record, then its
//              bytes as the record holds them (length byte and text)
// The own texts: 8 bytes kLangOwnTextsMagic, then one field list.
inline constexpr unsigned char kLangRecordsMagic[8] = {'L', 'E', 'X', 'I', 'T', 'X', 'T', '1'};
inline constexpr unsigned char kLangOwnTextsMagic[8] = {'L', 'E', 'X', 'I', 'O', 'W', 'N', '1'};
inline constexpr std::size_t kLangRecordsNameSize = 12;

// One record's field list within the data; WriteLangFields writes its fields.
struct LangFieldList {
  const unsigned char *begin = nullptr;
  const unsigned char *end = nullptr;
  bool empty() const { return begin == end; }
};

// Reads the field list at p (up to end) of a record of recordSize bytes, each field within
// the record and accepted by fieldOk(offset, length); p ends behind the list. False for
// anything else than such a list.
template <typename FieldOk>
bool SplitLangFieldList(const unsigned char *&p, const unsigned char *end, std::size_t recordSize,
                        LangFieldList &list, FieldOk fieldOk) {
  if (end - p < 4) return false;
  const uint32_t count = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  p += 4;
  list.begin = p;
  long previous = -1;
  for (uint32_t i = 0; i < count; ++i) {
    if (end - p < 3) return false;
    const std::size_t offset = std::size_t(p[0]) | std::size_t(p[1]) << 8, length = p[2];
    if (long(offset) <= previous || offset + 1 + length > recordSize || std::size_t(end - p) < 3 + length ||
        !fieldOk(offset, length))
      return false;
    previous = long(offset);
    p += 3 + length;
  }
  list.end = p;
  return true;
}

// Splits the data into the name and the two field lists, each list checked to lie within
// the data and each field within the record of recordSize[r] bytes. fieldOk(r, offset,
// length) may refuse a field. False for anything else than such data.
template <typename FieldOk>
bool SplitLangRecords(const unsigned char *data, std::size_t size, const std::size_t recordSize[2],
                      const unsigned char *&name, LangFieldList lists[2], FieldOk fieldOk) {
  const unsigned char *p = data, *const end = data + size;
  if (size < sizeof kLangRecordsMagic + kLangRecordsNameSize ||
      std::memcmp(p, kLangRecordsMagic, sizeof kLangRecordsMagic) != 0)
    return false;
  p += sizeof kLangRecordsMagic;
  name = p;
  p += kLangRecordsNameSize;
  for (int r = 0; r < 2; ++r)
    if (!SplitLangFieldList(p, end, recordSize[r], lists[r],
                            [&](std::size_t offset, std::size_t length) { return fieldOk(r, offset, length); }))
      return false;
  // Bytes may follow the lists: a sanitizing build pads the export.
  return true;
}

// The own texts' field list of that data; the same checks.
template <typename FieldOk>
bool SplitLangOwnTexts(const unsigned char *data, std::size_t size, std::size_t recordSize, LangFieldList &list,
                       FieldOk fieldOk) {
  const unsigned char *p = data;
  if (size < sizeof kLangOwnTextsMagic || std::memcmp(p, kLangOwnTextsMagic, sizeof kLangOwnTextsMagic) != 0)
    return false;
  p += sizeof kLangOwnTextsMagic;
  return SplitLangFieldList(p, data + size, recordSize, list, fieldOk);
}

// Writes each field of a list that SplitLangRecords accepted into its record; the bytes
// of other fields, and those past each text, stay as they are.
inline void WriteLangFields(const LangFieldList &list, unsigned char *record) {
  for (const unsigned char *p = list.begin; p < list.end; p += 3 + p[2]) {
    const std::size_t offset = std::size_t(p[0]) | std::size_t(p[1]) << 8;
    std::memcpy(record + offset, p + 2, 1 + std::size_t(p[2]));
  }
}

// Length of the longest prefix of 'length' bytes that fits 'capacity' without cutting a
// double-byte character in two (a stray lead byte would swallow the next character).
inline std::size_t LangCutLength(const unsigned char *text, std::size_t length, std::size_t capacity,
                                 const unsigned char *leadBytes) {
  if (length <= capacity) return length;
  if (!leadBytes) return capacity;
  std::size_t i = 0;
  while (i < capacity) {
    const std::size_t step = leadBytes[text[i]] && i + 1 < length ? 2 : 1;
    if (i + step > capacity) break;
    i += step;
  }
  return i;
}
