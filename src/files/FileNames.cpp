/*
 * Splits and joins path names as plain text and asks the file system about the results.
 * FindFileNoCase brings both together: it takes a name apart, scans its directory and checks each
 * match with FileExists. The text helpers use '/' alone as separator, except
 * ExtractForeignFileName.
 */
#include "files/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "shared/FileReplace.h"

namespace tfiles {

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  std::string result;
  // A dot before the last slash belongs to a directory: "run.1/data" with ".GEG" gives
  // "run.1/data.GEG".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
    result.assign(name.substr(0, dot));
  else
    result.assign(name);
  result.append(ext);
  return result;
}

std::string ExtractFileDir(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {};
  // For "/data" the general case would give "", which means no directory, instead of the root.
  if (slash == 0) return "/";
  return std::string(name.substr(0, slash));
}

std::string ExtractFileName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string ExtractForeignFileName(std::string_view name) {
  const std::size_t sep = name.find_last_of("/\\");
  return std::string(sep == std::string_view::npos ? name : name.substr(sep + 1));
}

std::string IncludeTrailingPathDelimiter(std::string_view dir) {
  std::string d(dir);
  // An empty dir becomes "/", the root, so callers must handle "no directory" themselves, as
  // FindFileNoCase does.
  if (d.empty() || d.back() != '/') d.push_back('/');
  return d;
}

static char LowerChar(char c) {
  // tolower is undefined for negative values other than EOF, which bytes above 127 can be where
  // char is signed.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool ContainsText(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char x, char y) { return LowerChar(x) == LowerChar(y); });
  return it != text.end();
}

bool FileExists(const std::string &name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string &name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> FindFileNoCase(const std::string &name) {
  if (FileExists(name)) return name;
  const std::string dir = ExtractFileDir(name);
  const std::string base = ExtractFileName(name);
  // A name that ends in '/' has no file part to look for.
  if (base.empty()) return std::nullopt;
  // The pointer closes the directory on each way out, exceptions included.
  std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d) return std::nullopt;
  // Sorted so that the choice among several matches does not depend on the directory order.
  std::optional<std::string> best;
  while (dirent *e = ::readdir(d.get())) {
    std::string_view entry(e->d_name);
    if (!SameText(entry, base)) continue;
    std::string full = dir.empty() ? std::string(entry) : IncludeTrailingPathDelimiter(dir) + std::string(entry);
    if (!FileExists(full)) continue;
    // The smallest name in byte order wins, so "DATA.REF" comes before "data.ref".
    if (!best || full < *best) best = full;
  }
  return best;
}

bool IsReadOnlyFile(const std::string &name) { return FileReplace::IsReadOnly(name); }

bool IsPlainFileNameComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A NUL would end the name early once it is passed on as a C string.
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace tfiles
