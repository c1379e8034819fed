#include "shared/FileReplace.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace FileReplace {
namespace {

constexpr std::string_view kMark = ".~tv";

struct TSplitName {
  std::string dir, base;
};
TSplitName Split(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

bool IsReadOnly(const std::string &name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(name.c_str(), W_OK) != 0;
}

std::string ReadOnlyText(const std::string &name) { return name + " is read only"; }

std::string TempTemplate(const std::string &target) {
  const TSplitName n = Split(target);
  return n.dir + "." + n.base + std::string(kMark) + std::to_string(::getpid()) + "-XXXXXX";
}

void RemoveStaleTemporaries(const std::string &target) {
  const TSplitName n = Split(target);
  // The temporaries of a temporary are its writer's own business.
  if (n.base.find(kMark) != std::string::npos) return;
  // Every save goes to a new name during automatic saving, so a killed save's
  // temporaries are swept from the whole directory, not only beside this name.
  DIR *dir = ::opendir(n.dir.empty() ? "." : n.dir.c_str());
  if (!dir) return;
  while (const dirent *e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    const std::size_t mark = name.rfind(kMark);
    if (!name.starts_with('.') || mark == std::string_view::npos) continue;
    if (name.find(SetMark) != std::string_view::npos) continue;
    const std::string_view rest = name.substr(mark + kMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || rest.size() - dash != 7) continue;
    long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (ec != std::errc() || end != rest.data() + dash || pid <= 0) continue;
    // A writer that still runs may be in the middle of its save.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink((n.dir + std::string(name)).c_str());
  }
  ::closedir(dir);
}

std::string ResolveLinks(const std::string &name) {
  std::string path = name;
  // As the kernel does: a chain of more than 40 links is a loop, and the
  // save then replaces the name itself.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link.starts_with('/') ? link : Split(path).dir + link;
  }
  return name;
}

}  // namespace FileReplace
