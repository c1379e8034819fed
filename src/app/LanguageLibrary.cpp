#include "app/LanguageLibrary.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

#include "shared/RegularFile.h"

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
