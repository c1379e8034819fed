#include "shared/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

TStatus Fail(TFileFault *why, TFileFault fault) {
  if (why) *why = std::move(fault);
  return rfFailed;
}

TStatus Fail(TFileFault *why, int err) { return Fail(why, TFileFault::FromErrno(err)); }

TStatus CheckStat(const struct stat &st, std::uint64_t maxBytes, TFileFault *why) {
  if (!S_ISREG(st.st_mode)) return Fail(why, TFileFault::Of(TFileFaultCode::NotRegular));
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    TFileFault f = TFileFault::Of(TFileFaultCode::TooLarge);
    f.Size = static_cast<std::uint64_t>(st.st_size);
    f.Max = maxBytes;
    return Fail(why, f);
  }
  return rfOk;
}

}  // namespace

TStatus Check(const std::string &name, std::uint64_t maxBytes, TFileFault *why) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) return rfMissing;
    return Fail(why, errno);
  }
  return CheckStat(st, maxBytes, why);
}

TStatus Read(const std::string &name, std::uint64_t maxBytes, std::string &data, TFileFault *why) {
  data.clear();
  if (const TStatus s = Check(name, maxBytes, why); s != rfOk) return s;
  // O_NONBLOCK: a FIFO swapped in after the check must not hang the open.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return rfMissing;
    return Fail(why, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(why, err);
  }
  if (const TStatus s = CheckStat(st, maxBytes, why); s != rfOk) {
    ::close(fd);
    return s;
  }
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      data.clear();
      return Fail(why, err);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same cap.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      data.clear();
      TFileFault f = TFileFault::Of(TFileFaultCode::GrewTooLarge);
      f.Max = maxBytes;
      return Fail(why, f);
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return rfOk;
}

}  // namespace RegularFile
