#include "app/ProgramPaths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

std::string gProgramDirOverride;
std::string gConfigDirOverride;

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

bool MakeDirs(const std::string &dir) {
  std::string part;
  for (size_t i = 0; i < dir.size(); ++i) {
    part += dir[i];
    if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

namespace ProgramPaths {

std::string ProgramDir() {
  if (!gProgramDirOverride.empty()) return gProgramDirOverride;
  static const std::string dir = ExecutableDir();
  return dir;
}

std::string ConfigDir() {
  if (!gConfigDirOverride.empty()) return gConfigDirOverride;
  const std::string prog = ProgramDir();
  if (access(prog.c_str(), W_OK) == 0) return prog;
  std::string base;
  if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    base = x;
  } else if (const char *h = std::getenv("HOME"); h && *h == '/') {
    base = std::string(h) + "/.config";
  } else {
    return prog;  // nowhere better: the write will fail and say so
  }
  std::string dir = WithSlash(base) + "travune/";
  MakeDirs(dir);
  return dir;
}

std::string IniFileName() { return ConfigDir() + "Quorel.ini"; }

void OverrideProgramDir(const std::string &dir) { gProgramDirOverride = dir.empty() ? dir : WithSlash(dir); }
void OverrideConfigDir(const std::string &dir) { gConfigDirOverride = dir.empty() ? dir : WithSlash(dir); }
void ClearOverrides() {
  gProgramDirOverride.clear();
  gConfigDirOverride.clear();
}

}  // namespace ProgramPaths
