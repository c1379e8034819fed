#include "shared/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

TStatus Fail(std::string *why, std::string text) {
  if (why) *why = std::move(text);
  return rfFailed;
}

TStatus CheckStat(const struct stat &st, std::uint64_t maxBytes, std::string *why) {
  if (!S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return Fail(why, "too large (" + std::to_string(st.st_size) + " bytes; a file of this kind holds at most " +
                         std::to_string(maxBytes) + ")");
  return rfOk;
}

}  // namespace

TStatus Check(const std::string &name, std::uint64_t maxBytes, std::string *why) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) return rfMissing;
    return Fail(why, std::strerror(errno));
  }
  return CheckStat(st, maxBytes, why);
}

TStatus Read(const std::string &name, std::uint64_t maxBytes, std::string &data, std::string *why) {
  data.clear();
  if (const TStatus s = Check(name, maxBytes, why); s != rfOk) return s;
  // O_NONBLOCK: a FIFO swapped in after the check must not hang the open.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return rfMissing;
    return Fail(why, std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(why, std::strerror(err));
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
      return Fail(why, std::strerror(err));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same cap.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      data.clear();
      return Fail(why, "too large (a file of this kind holds at most " + std::to_string(maxBytes) + " bytes)");
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return rfOk;
}

}  // namespace RegularFile
