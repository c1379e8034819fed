/*
 * Extracts translated texts from an ELF shared library by parsing its bytes. Open checks the name
 * and reads the file; FromBytes finds the exports with ExportedData, has them split into field
 * lists and checks the fields against the program's records; the Copy methods later write the
 * stored lists into a record. Every failure gives a null pointer with a reason, so an object
 * exists only after all checks have passed.
 */
#include "app/LanguageLibrary.h"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "langfiles/LangData.h"
#include "shared/RegularFile.h"
#include "texts/TextRecords.h"

namespace {

// A structure of type T at offset `at` of the file; nothing when it does not lie
// within the file.
template <typename T>
std::optional<T> ElfAt(std::string_view file, uint64_t at) {
  // The first test keeps the unsigned subtraction from wrapping. memcpy is used because the offset
  // need not be aligned for T.
  if (at > file.size() || file.size() - at < sizeof(T)) return std::nullopt;
  T t;
  std::memcpy(&t, file.data() + at, sizeof t);
  return t;
}

// The bytes of a section within the file.
std::optional<std::string_view> SectionBytes(std::string_view file, const ElfW(Shdr) &s) {
  // A SHT_NOBITS section occupies no bytes in the file, so it has no contents to return. The size
  // is compared with what remains after the offset, since adding the two could overflow.
  if (s.sh_type == SHT_NOBITS || s.sh_offset > file.size() || s.sh_size > file.size() - s.sh_offset)
    return std::nullopt;
  return file.substr(s.sh_offset, s.sh_size);
}

// The contents of the defined data symbol `name` of the dynamic symbol table. `absent`
// tells a file without the symbol from a damaged one.
std::optional<std::string_view> ExportedData(std::string_view file, std::string_view name, std::string &why,
                                             bool *absent = nullptr) {
  const auto h = ElfAt<ElfW(Ehdr)>(file, 0);
  if (!h || std::memcmp(h->e_ident, ELFMAG, SELFMAG) != 0) {
    why = "not a language file";
    return std::nullopt;
  }
  // Built for this machine: the same word size, byte order and architecture.
  constexpr unsigned char ownClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
  constexpr unsigned char ownData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
#if defined(__x86_64__)
  constexpr uint16_t ownMachine = EM_X86_64;
#elif defined(__aarch64__)
  constexpr uint16_t ownMachine = EM_AARCH64;
#elif defined(__i386__)
  constexpr uint16_t ownMachine = EM_386;
#else
  constexpr uint16_t ownMachine = 0;  // any
#endif
  if (h->e_ident[EI_CLASS] != ownClass || h->e_ident[EI_DATA] != ownData || h->e_type != ET_DYN ||
      (ownMachine != 0 && h->e_machine != ownMachine)) {
    why = "a library of another kind than this program's";
    return std::nullopt;
  }
  // Set in advance: this reason holds for the returns below until a later step replaces it.
  why = "damaged (no readable table of exports)";
  if (h->e_shentsize != sizeof(ElfW(Shdr)) || h->e_shnum == 0) return std::nullopt;
  auto section = [&](uint64_t i) -> std::optional<ElfW(Shdr)> {
    if (i >= h->e_shnum) return std::nullopt;
    return ElfAt<ElfW(Shdr)>(file, h->e_shoff + i * sizeof(ElfW(Shdr)));
  };
  if (!section(h->e_shnum - 1u)) return std::nullopt;  // the whole table lies within the file
  for (uint64_t i = 0; i < h->e_shnum; ++i) {
    const auto symtab = section(i);
    if (!symtab || symtab->sh_type != SHT_DYNSYM || symtab->sh_entsize != sizeof(ElfW(Sym))) continue;
    // The sh_link of a symbol table is the index of the string table that holds its names.
    const auto strtab = section(symtab->sh_link);
    const auto symbols = SectionBytes(file, *symtab);
    const auto strings = strtab && strtab->sh_type == SHT_STRTAB ? SectionBytes(file, *strtab) : std::nullopt;
    if (!symbols || !strings) return std::nullopt;
    for (uint64_t at = 0; at + sizeof(ElfW(Sym)) <= symbols->size(); at += sizeof(ElfW(Sym))) {
      const auto sym = ElfAt<ElfW(Sym)>(*symbols, at);
      // A symbol whose name lies outside the string table is skipped; it does not fail the whole
      // file.
      if (sym->st_name >= strings->size()) continue;
      const std::string_view rest = strings->substr(sym->st_name);
      if (rest.substr(0, rest.find('\0')) != name) continue;
      why = "damaged (its texts lie outside the file)";
      // Only a data object in an ordinary section qualifies; undefined symbols and reserved
      // indexes, such as that of absolute symbols, have no section to look up.
      const auto holder = (sym->st_info & 0xF) == STT_OBJECT && sym->st_shndx != SHN_UNDEF &&
                                  sym->st_shndx < SHN_LORESERVE
                              ? section(sym->st_shndx)
                              : std::nullopt;
      const auto bytes = holder && holder->sh_type == SHT_PROGBITS ? SectionBytes(file, *holder) : std::nullopt;
      // st_value is an address, so the section's own address is subtracted to get an offset:
      // 0x4020 in a section at 0x4000 is offset 0x20, and if the section has 0x100 bytes the
      // symbol may span at most 0xE0.
      if (!bytes || sym->st_value < holder->sh_addr || sym->st_value - holder->sh_addr > bytes->size() ||
          sym->st_size > bytes->size() - (sym->st_value - holder->sh_addr))
        return std::nullopt;
      return bytes->substr(sym->st_value - holder->sh_addr, sym->st_size);
    }
    why = "not a language file of this program (no texts in it)";
    // Set only after a readable symbol table was searched to its end; a file without such a table
    // counts as damaged instead.
    if (absent) *absent = true;
    return std::nullopt;
  }
  return std::nullopt;
}

std::unique_ptr<TLanguageLibrary> Refused(const std::string &label, const std::string &text, std::string *why) {
  if (why) *why = text;
  std::fprintf(stderr, "travune: %s ignored: %s\n", label.c_str(), text.c_str());
  return nullptr;
}

}  // namespace

std::unique_ptr<TLanguageLibrary> TLanguageLibrary::FromBytes(const std::string &bytes, std::string *why) {
  std::string reason;
  const auto data = ExportedData(bytes, kLanguageTextRecordsExport, reason);
  if (!data) {
    if (why) *why = reason;
    return nullptr;
  }
  const std::size_t sizes[2] = {kAppStringsSize, kMenuStringsSize};
  const unsigned char *name = nullptr;
  LangFieldList lists[3];
  // Each field one of the record's own, its text within the field.
  const auto field = [](int r, std::size_t offset, std::size_t length) {
    const TextFieldInfo *f = r == 0 ? FindAppField(offset) : FindMenuField(offset);
    return f && length <= f->capacity;
  };
  // The split sets name and the first two lists. name starts with a length byte, which is read
  // only once the split has succeeded.
  if (!SplitLangRecords(reinterpret_cast<const unsigned char *>(data->data()), data->size(), sizes, name, lists,
                        field) ||
      name[0] > kLangRecordsNameSize - 1) {
    if (why) *why = "damaged (its texts do not fit the program's records)";
    return nullptr;
  }
  // A file that writes no text would leave every text of the program blank.
  if (lists[0].empty() && lists[1].empty()) {
    if (why) *why = "not a language file of this program (it writes no text)";
    return nullptr;
  }
  // The program's own texts are optional: without them they stay in English.
  bool absent = false;
  const auto own = ExportedData(bytes, kLanguageOwnTextsExport, reason, &absent);
  // A missing export is accepted, a damaged one is not: absent tells them apart.
  if (!own && !absent) {
    if (why) *why = reason;
    return nullptr;
  }
  if (own && !SplitLangOwnTexts(reinterpret_cast<const unsigned char *>(own->data()), own->size(), kOwnStringsSize,
                                lists[2], [](std::size_t offset, std::size_t length) {
                                  const TextFieldInfo *f = FindOwnField(offset);
                                  return f && length <= f->capacity;
                                })) {
    if (why) *why = "damaged (its own texts do not fit the program's record)";
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot be used.
  std::unique_ptr<TLanguageLibrary> lib(new TLanguageLibrary);
  lib->name_.assign(reinterpret_cast<const char *>(name + 1), name[0]);
  // The lists are copied into the object, which then no longer depends on the caller's bytes.
  for (int r = 0; r < 3; ++r) lib->fields_[r].assign(lists[r].begin, lists[r].end);
  lib->hasOwn_ = own.has_value();
  return lib;
}

std::unique_ptr<TLanguageLibrary> TLanguageLibrary::Open(const std::string &dir, const std::string &fileName,
                                                         std::string *why) {
  // The emptiness test comes before front(), which needs a character. Refusing slashes, "." and
  // ".." keeps the path directly inside dir.
  if (dir.empty() || dir.front() != '/' || fileName.empty() || fileName.find('/') != std::string::npos ||
      fileName == "." || fileName == "..") {
    if (why) *why = "not a file name in the program directory";
    return nullptr;
  }
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += fileName;
  std::string bytes, reason;
  TFileFault fault;
  switch (RegularFile::Read(path, RegularFile::MaxLanguageFile, bytes, &fault)) {
    // A missing file is reported through why alone; the failures after this one also go to stderr.
    case RegularFile::rfMissing:
      if (why) *why = "no such file";
      return nullptr;
    case RegularFile::rfFailed:
      return Refused(path, EnglishText(fault), why);
    case RegularFile::rfOk:
      break;
  }
  auto lib = FromBytes(bytes, &reason);
  if (!lib) return Refused(path, reason, why);
  // Only Open knows a path; an object made by FromBytes alone keeps it empty.
  lib->path_ = path;
  return lib;
}

// The record needs room for kAppStringsSize bytes, the size given to the split in FromBytes, since
// no size is passed on here.
void TLanguageLibrary::CopyAppStringsToRecord(void *record) const {
  WriteLangFields({fields_[0].data(), fields_[0].data() + fields_[0].size()}, static_cast<unsigned char *>(record));
}

void TLanguageLibrary::CopyMenuStringsToRecord(void *record) const {
  WriteLangFields({fields_[1].data(), fields_[1].data() + fields_[1].size()}, static_cast<unsigned char *>(record));
}

bool TLanguageLibrary::CopyOwnStringsToRecord(void *record) const {
  if (!hasOwn_) return false;
  WriteLangFields({fields_[2].data(), fields_[2].data() + fields_[2].size()}, static_cast<unsigned char *>(record));
  return true;
}
