// Description of one field of a text record: where it lies and how much it holds.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextFieldInfo {
  uint16_t offset;    // byte offset of the length byte
  uint8_t capacity;   // text bytes after the length byte
  const char *name;   // member name ("LongMonthNames[3]" for array elements)
};
