/*
 * Looks up a run-time byte offset in the record's field table and returns the text stored there as
 * a view into the record itself, valid only while the record lives.
 */
#include "texts/TextRecords.h"

#include <stdexcept>
#include <string>

namespace {
// A length byte beyond the capacity (a damaged record) reads as the full capacity.
std::string_view TextAt(const void *record, const TextFieldInfo *f, std::size_t offset, const char *kind) {
  if (!f) throw std::out_of_range(std::string("no ") + kind + " text at offset " + std::to_string(offset));
  const auto *p = static_cast<const unsigned char *>(record) + f->offset;
  const std::size_t len = p[0] <= f->capacity ? p[0] : f->capacity;
  // The text begins one byte past the length: a field at offset 240 has its characters from 241.
  return {reinterpret_cast<const char *>(p + 1), len};
}
}  // namespace

std::string_view AppText(const TAppStrings &r, std::size_t offset) {
  return TextAt(&r, FindAppField(offset), offset, "application");
}

std::string_view MenuText(const TMenuStrings &r, std::size_t offset) {
  return TextAt(&r, FindMenuField(offset), offset, "menu");
}

std::string_view OwnText(const TOwnStrings &r, std::size_t offset) {
  return TextAt(&r, FindOwnField(offset), offset, "own");
}
