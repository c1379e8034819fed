// Free and total bytes of the file system that holds a path. An interface so
// that a full disk can be shown without filling one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TDiskSpace {
  uint64_t FreeBytes = 0;   // available to this process
  uint64_t TotalBytes = 0;
};

class IDiskSpaceQuery {
 public:
  virtual ~IDiskSpaceQuery() = default;
  // Nothing when the file system does not answer (errno tells why).
  virtual std::optional<TDiskSpace> Query(const std::string &path) const = 0;
};

// statvfs on the path itself, or on its directory when the path does not exist.
class TStatvfsDiskSpace : public IDiskSpaceQuery {
 public:
  std::optional<TDiskSpace> Query(const std::string &path) const override;
};

const IDiskSpaceQuery &DefaultDiskSpaceQuery();
