// Full-disk fixtures any test group may use: a file-size limit of the
// process, a small tmpfs, and a filler file that leaves a given free space.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

// Leaves the disk as it was: a limit or a filler file goes again.
using TConstraint = std::unique_ptr<void, std::function<void(void *)>>;
// Constrains the disk to the given number of KiB (free space or file size).
using TConstrain = std::function<TConstraint(const std::string &dir, int kib)>;

// The largest file may have `kib` KiB: the kernel refuses more with EFBIG,
// for root too. Needs no mount.
inline TConstraint LimitFileSize(const std::string &, int kib) {
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = static_cast<rlim_t>(kib) * 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  return TConstraint(reinterpret_cast<void *>(1), [saved, previous](void *) {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  });
}

inline uint64_t FreeBytes(const std::string &dir) {
  struct statvfs st {};
  ::statvfs(dir.c_str(), &st);
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

// Fills the file system with a filler file until `kib` KiB are free.
inline TConstraint FillDisk(const std::string &dir, int kib) {
  const std::string filler = dir + "/filler";
  const uint64_t want = static_cast<uint64_t>(kib) * 1024, now = FreeBytes(dir);
  if (now > want) {
    std::ofstream f(filler, std::ios::binary);
    const std::string page(4096, 'f');
    for (uint64_t n = 0; n < (now - want) / page.size(); ++n) f << page;
  }
  EXPECT_EQ(FreeBytes(dir), want) << "the filler did not leave the free space asked for";
  return TConstraint(reinterpret_cast<void *>(1), [filler](void *) { std::remove(filler.c_str()); });
}

// A tmpfs of a few pages, mounted in the test process's own mount namespace
// only (tests/TestEnvironment.cpp), never in the machine's: a test killed
// while it is mounted leaves no mount, and its folder goes with the
// process's. Where there is none (not root) the test says why and skips.
class TSmallDisk {
 public:
  explicit TSmallDisk(const std::string &dir, int kib) : dir_(dir) {
    const std::string size = "size=" + std::to_string(kib) + "k";
    if (!InOwnMountNamespace())
      error_ = "cannot mount a small tmpfs here: the test process has no mount namespace of its own (as root only)";
    else if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0)
      error_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + ")";
  }
  ~TSmallDisk() {
    if (error_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk &) = delete;
  TSmallDisk &operator=(const TSmallDisk &) = delete;
  const std::string &Error() const { return error_; }

 private:
  std::string dir_, error_;
};
