// The text records a language file fills, and access to their fields by byte offset
// ("application text N", "menu text N"): the two fixed records, whose layout is the language
// files' interface byte for byte, and the record of the texts this program adds.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"
#include "texts/TOwnStrings.h"

namespace texts_detail {
constexpr const TextFieldInfo *Find(std::span<const TextFieldInfo> fields, std::size_t offset) {
  std::size_t lo = 0, hi = fields.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (fields[mid].offset < offset) lo = mid + 1; else hi = mid;
  }
  return lo < fields.size() && fields[lo].offset == offset ? &fields[lo] : nullptr;
}
constexpr std::size_t CapacityAt(std::span<const TextFieldInfo> fields, std::size_t offset) {
  const TextFieldInfo *f = Find(fields, offset);
  return f ? f->capacity : 0;
}
}  // namespace texts_detail

// Field description at a byte offset, nullptr when no field starts there.
constexpr const TextFieldInfo *FindAppField(std::size_t offset) { return texts_detail::Find(kAppStringsFields, offset); }
constexpr const TextFieldInfo *FindMenuField(std::size_t offset) { return texts_detail::Find(kMenuStringsFields, offset); }
constexpr const TextFieldInfo *FindOwnField(std::size_t offset) { return texts_detail::Find(kOwnStringsFields, offset); }

// Compile-time access: AppField<240>(rec) is the field at offset 240 with its own capacity.
template <std::size_t Offset>
auto &AppField(TAppStrings &r) {
  constexpr std::size_t n = texts_detail::CapacityAt(kAppStringsFields, Offset);
  static_assert(n != 0, "no application text starts at this offset");
  return *reinterpret_cast<ShortString<n> *>(reinterpret_cast<unsigned char *>(&r) + Offset);
}
template <std::size_t Offset>
const auto &AppField(const TAppStrings &r) { return AppField<Offset>(const_cast<TAppStrings &>(r)); }
template <std::size_t Offset>
auto &MenuField(TMenuStrings &r) {
  constexpr std::size_t n = texts_detail::CapacityAt(kMenuStringsFields, Offset);
  static_assert(n != 0, "no menu text starts at this offset");
  return *reinterpret_cast<ShortString<n> *>(reinterpret_cast<unsigned char *>(&r) + Offset);
}
template <std::size_t Offset>
const auto &MenuField(const TMenuStrings &r) { return MenuField<Offset>(const_cast<TMenuStrings &>(r)); }

// Run-time access for computed offsets (tables such as 39451 + 31 * k): the text bytes
// in the language's code page. Throws std::out_of_range when no field starts at offset.
std::string_view AppText(const TAppStrings &r, std::size_t offset);
std::string_view MenuText(const TMenuStrings &r, std::size_t offset);
std::string_view OwnText(const TOwnStrings &r, std::size_t offset);
