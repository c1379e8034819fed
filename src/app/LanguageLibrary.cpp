#include "app/LanguageLibrary.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/RegularFile.h"

namespace {

bool ReadAt(int fd, void *to, size_t bytes, off_t at) {
  return ::pread(fd, to, bytes, at) == static_cast<ssize_t>(bytes);
}

// The ELF header of this program: a language file must be built for the same
// machine, word size and byte order.
const ElfW(Ehdr) *OwnHeader() {
  static const ElfW(Ehdr) header = [] {
    ElfW(Ehdr) h{};
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      if (!ReadAt(fd, &h, sizeof h, 0)) h = {};
      ::close(fd);
    }
    return h;
  }();
  return &header;
}

}  // namespace

bool TLanguageLibrary::CheckFile(const std::string &path, std::string *why) {
  auto refuse = [why](const std::string &text) {
    if (why) *why = text;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct TClose {
    int fd;
    ~TClose() { ::close(fd); }
  } closing{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse("not a regular file");
  const auto size = static_cast<uint64_t>(st.st_size);
  ElfW(Ehdr) h{};
  if (!ReadAt(fd, &h, sizeof h, 0) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0)
    return refuse("not a shared library");
  const ElfW(Ehdr) &own = *OwnHeader();
  constexpr unsigned char ownClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
  if (h.e_ident[EI_CLASS] != ownClass || h.e_type != ET_DYN ||
      (own.e_machine != 0 && (h.e_machine != own.e_machine || h.e_ident[EI_DATA] != own.e_ident[EI_DATA])))
    return refuse("a shared library of another kind than this program's");
  if (h.e_phentsize != sizeof(ElfW(Phdr)) || h.e_phnum == 0 ||
      h.e_phoff > size || uint64_t(h.e_phnum) * sizeof(ElfW(Phdr)) > size - h.e_phoff)
    return refuse("damaged (its segment table lies outside the file)");
  // Every segment the loader maps must lie inside the file: a page past its
  // end would kill the program when touched.
  for (int i = 0; i < h.e_phnum; ++i) {
    ElfW(Phdr) ph{};
    if (!ReadAt(fd, &ph, sizeof ph, static_cast<off_t>(h.e_phoff + uint64_t(i) * sizeof ph)))
      return refuse("damaged (cannot read its segment table)");
    if (ph.p_type != PT_LOAD && ph.p_type != PT_DYNAMIC) continue;
    if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset || ph.p_filesz > ph.p_memsz)
      return refuse("damaged (cut short: a segment ends past the end of the file)");
  }
  return true;
}

std::unique_ptr<TLanguageLibrary> TLanguageLibrary::Open(const std::string &dir,
                                                         const std::string &fileName) {
  if (dir.empty() || dir.front() != '/' || fileName.empty() ||
      fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
    return nullptr;
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += fileName;
  // A FIFO or device of that name would hang dlopen.
  std::string why;
  if (const auto status = RegularFile::Check(path, RegularFile::MaxLanguageFile, &why); status != RegularFile::rfOk) {
    if (status == RegularFile::rfFailed) std::fprintf(stderr, "travune: %s ignored: %s\n", path.c_str(), why.c_str());
    return nullptr;
  }
  if (!CheckFile(path, &why)) {
    std::fprintf(stderr, "travune: %s ignored: %s\n", path.c_str(), why.c_str());
    return nullptr;
  }
  void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return nullptr;
  std::unique_ptr<TLanguageLibrary> lib(new TLanguageLibrary);
  lib->handle_ = h;
  lib->path_ = path;
  lib->retrieveName_ = reinterpret_cast<TRetrieveDLLName>(dlsym(h, kRetrieveDLLNameExport));
  lib->copyApp_ = reinterpret_cast<TCopyAppStringsToRecord>(dlsym(h, kCopyAppStringsExport));
  lib->copyMenu_ = reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(h, kCopyMenuStringsExport));
  return lib;
}

TLanguageLibrary::~TLanguageLibrary() {
  if (handle_) dlclose(handle_);
}

std::string TLanguageLibrary::RetrieveDLLName(bool *ok) const {
  if (!retrieveName_) {
    if (ok) *ok = false;
    return {};
  }
  ShortString<11> name{};
  bool r = retrieveName_(&name);
  unsigned char buf[sizeof name];
  std::memcpy(buf, &name, sizeof buf);
  if (ok) *ok = r;
  size_t len = buf[0] <= 11 ? buf[0] : 11;
  return std::string(reinterpret_cast<const char *>(buf + 1), len);
}

bool TLanguageLibrary::CopyAppStringsToRecord(void *record) const {
  return copyApp_ && copyApp_(static_cast<TAppStrings *>(record));
}

bool TLanguageLibrary::CopyMenuStringsToRecord(void *record) const {
  return copyMenu_ && copyMenu_(static_cast<TMenuStrings *>(record));
}
