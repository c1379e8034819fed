// The constant data of one language file, as the converter emits it from the language's
// table, and the rule by which a composed text is cut to its field.
#pragma once

#include <cstddef>
#include <cstdint>

struct LangText {
  uint16_t offset;      // field's byte offset in its record
  uint8_t capacity;
  uint8_t length;       // bytes of the literal
  int32_t sources[2];   // fields appended after the literal, -1 for none
  const char *text;     // literal in the language's code page
};

struct LangData {
  unsigned char name[12];          // the file's own name with its length byte
  const LangText *appTexts;
  std::size_t appCount;
  const LangText *menuTexts;
  std::size_t menuCount;
  const unsigned char *leadBytes;  // 256 flags for double-byte code pages, else nullptr
};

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
