/*
 * Answers free and total space through statvfs, with one shared query object as the default.
 */
#include "files/DiskSpace.h"

#include <sys/statvfs.h>

#include "files/FileNames.h"

using namespace tfiles;

std::optional<TDiskSpace> TStatvfsDiskSpace::Query(const std::string &path) const {
  struct statvfs vfs {};
  std::string p = path.empty() ? std::string(".") : path;
  if (::statvfs(p.c_str(), &vfs) != 0) {
    const std::string dir = ExtractFileDir(p);
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &vfs) != 0) return std::nullopt;
  }
  TDiskSpace s;
  // Widened before multiplying, so that the product is formed in 64 bits. f_bavail leaves out
  // blocks reserved for privileged users.
  s.FreeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  s.TotalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return s;
}

const IDiskSpaceQuery &DefaultDiskSpaceQuery() {
  static const TStatvfsDiskSpace q;
  return q;
}
