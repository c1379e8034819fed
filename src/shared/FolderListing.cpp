/*
 * Reads one folder into a sorted list and answers small questions about paths, by string work or
 * by asking the system with stat. Names stay raw bytes; a QString is made of them only for sorting
 * and showing. ParentFolder and MountRootOf go through CleanFolder first, so closing slashes do
 * not change their answers.
 */
#include "shared/FolderListing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

bool ListFolder(const std::string &folder, std::vector<TFolderEntry> &entries, std::string *why) {
  entries.clear();
  std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  while (const dirent *e = readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = e->d_type == DT_DIR;
    // A link, or a file system that gives no type, needs a stat; flags 0 follow the link, and one
    // that leads nowhere is listed as a file.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isFolder = fstatat(dirfd(dir.get()), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({name, isFolder});
  }
  std::sort(entries.begin(), entries.end(), [](const TFolderEntry &a, const TFolderEntry &b) {
    if (a.Folder != b.Folder) return a.Folder;
    const int c = ShownFileName(a.Name).compare(ShownFileName(b.Name), Qt::CaseInsensitive);
    // Names that differ only in case or in invalid bytes can compare equal as shown; their bytes
    // then settle the order.
    return c != 0 ? c < 0 : a.Name < b.Name;
  });
  return true;
}

QString ShownFileName(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

std::string JoinFileName(const std::string &folder, const std::string &name) {
  if (!name.empty() && name.front() == '/') return name;
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::string CleanFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ParentFolder(const std::string &path) {
  const std::string clean = CleanFolder(path);
  const size_t slash = clean.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : clean.substr(0, slash);
}

std::string MountRootOf(const std::string &path) {
  struct stat st {};
  std::string p = CleanFolder(path);
  if (p.empty() || p.front() != '/' || stat(p.c_str(), &st) != 0) return "/";
  const dev_t dev = st.st_dev;
  // Climbs while the parent is on the same device: with /mnt on another device than /mnt/disk,
  // "/mnt/disk/a" gives "/mnt/disk".
  while (p != "/") {
    const std::string up = ParentFolder(p);
    struct stat above {};
    if (stat(up.c_str(), &above) != 0 || above.st_dev != dev) return p;
    p = up;
  }
  return p;
}

bool IsFolder(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Anything that exists and is no folder counts, a FIFO or device too.
bool IsFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool MatchesFilePatterns(const std::string &name, const std::string &patterns) {
  size_t i = 0;
  bool any = false;
  while (i < patterns.size()) {
    const size_t end = patterns.find_first_of(" ;", i);
    const std::string p = patterns.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? patterns.size() : end + 1;
    if (p.empty()) continue;
    any = true;
    if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  // An empty filter, or one of separators alone, lets every name through.
  return !any;
}
