#include "app/ProgramPaths.h"

#include "app/OutsideMessages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include <climits>

namespace {

std::string gProgramDirOverride;
std::string gConfigDirOverride;
ProgramPaths::TFolderProblem gConfigProblem;
std::string gConfigNote;

std::string WithSlash(std::string d) {
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

std::string ExecutableDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string FolderAbove(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 ? std::string("/") : slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A missing folder this user may make: the nearest folder above it that
// stands takes this user's files.
bool MayMake(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (;;) {
    path = FolderAbove(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
    if (errno != ENOENT || path == "/") return false;
  }
}

}  // namespace

namespace ProgramPaths {

TFolderProblem MakeFolder(const std::string &dir) {
  std::string part;
  for (size_t i = 0; i < dir.size(); ++i) {
    part += dir[i];
    if ((dir[i] != '/' || i == 0) && i + 1 != dir.size()) continue;
    const std::string folder = part.size() > 1 && part.back() == '/' ? part.substr(0, part.size() - 1) : part;
    if (mkdir(folder.c_str(), 0755) == 0) continue;
    const int err = errno;
    struct stat st {};
    // Something that is not a folder stands on the way: it is the cause.
    if (err == EEXIST || err == ENOTDIR) {
      if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      if (lstat(folder.c_str(), &st) == 0) return {folder, TFileFault::FromErrno(ENOTDIR)};
      continue;
    }
    // No right to make it: the folder that refuses is the one to name.
    if (err == EACCES || err == EPERM || err == EROFS) return {FolderAbove(folder), TFileFault::FromErrno(err)};
    return {folder, TFileFault::FromErrno(err)};
  }
  return {};
}

}  // namespace ProgramPaths

namespace {

}  // namespace

namespace ProgramPaths {

std::string ProgramDir() {
  if (!gProgramDirOverride.empty()) return gProgramDirOverride;
  static const std::string dir = ExecutableDir();
  return dir;
}

std::string ConfigDir() {
  gConfigNote.clear();
  if (!gConfigDirOverride.empty()) return gConfigDirOverride;
  const std::string prog = ProgramDir();
  if (access(prog.c_str(), W_OK) == 0) return prog;
  // The home the program lock and its socket are in: a HOME or a
  // XDG_CONFIG_HOME that names another user's folder (su -m, sudo) is not
  // this user's place for settings. One that is no folder, or missing where
  // the user may make it, is still where the user asked: the settings folder
  // then names its cause. One that cannot be looked at (a folder on the way
  // refuses a look, a loop of links) may be anybody's: the home's is used,
  // and the start says why.
  std::string base = OutsideMessages::HomeFolder() + "/.config";
  if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    struct stat st {};
    if (stat(x, &st) == 0) {
      if (st.st_uid == getuid()) base = x;
    } else if (const int err = errno; err == ENOTDIR || (err == ENOENT && MayMake(x))) {
      base = x;
    } else if (err != ENOENT) {
      gConfigNote = std::string("XDG_CONFIG_HOME ") + x + " cannot be looked at (" + std::strerror(err) + ")";
    }
  }
  if (base.rfind("//", 0) == 0) base.erase(0, 1);
  std::string dir = WithSlash(base) + "travune/";
  gConfigProblem = MakeFolder(dir);
  return dir;
}

std::string IniFileName() { return ThroughOwnLink(ConfigDir() + "Quorel.ini"); }

std::string ThroughOwnLink(const std::string &name) {
  struct stat link {};
  if (lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid != getuid()) return name;
  char *real = realpath(name.c_str(), nullptr);
  if (!real) return name;
  const std::string target = real;
  std::free(real);
  // Only this user can change the folders on the way to the link and to its
  // file, or what is read and written could be swapped under the user.
  struct stat file {};
  if (lstat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != getuid() ||
      !OutsideMessages::ForeignAbove(name).empty() || !OutsideMessages::ForeignAbove(target).empty())
    return name;
  return target;
}

std::string ConfigNote() {
  ConfigDir();
  return gConfigNote;
}

bool MayOwn(const std::string &folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0) return st.st_uid == getuid();
  return errno == ENOENT && MayMake(folder);
}

TFolderProblem ConfigDirProblem() {
  gConfigProblem = {};
  ConfigDir();
  return gConfigProblem;
}

void OverrideProgramDir(const std::string &dir) { gProgramDirOverride = dir.empty() ? dir : WithSlash(dir); }
void OverrideConfigDir(const std::string &dir) { gConfigDirOverride = dir.empty() ? dir : WithSlash(dir); }
void ClearOverrides() {
  gProgramDirOverride.clear();
  gConfigDirOverride.clear();
}

}  // namespace ProgramPaths
