/*
 * Opens and reads files under a size cap, refusing whatever is not a regular file. Check looks at
 * the name, then TReader opens it and repeats the test on the descriptor, which can no longer be
 * swapped. Read collects a whole file through a TReader, and TStream puts one behind a stream
 * buffer. Once a TReader fails it stays failed and keeps the reason.
 */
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

// Shared by the test on the name and the one on the open file, so both apply the same rules.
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
  // The name itself: a link's file is never sized, typed or read through it.
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) return rfMissing;
    return Fail(why, errno);
  }
  if (S_ISLNK(st.st_mode)) return Fail(why, TFileFault::Of(TFileFaultCode::Link));
  return CheckStat(st, maxBytes, why);
}

TReader::TReader(const std::string &name, std::uint64_t maxBytes) : max_(maxBytes) {
  if ((status_ = Check(name, maxBytes, &why_)) != rfOk) return;
  // O_NONBLOCK: a FIFO swapped in after the check must not hang the open;
  // O_NOFOLLOW: nor a link be followed.
  fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    const int err = errno;
    // ENOENT here means that the file went away after Check; ELOOP is how O_NOFOLLOW reports a
    // link.
    status_ = err == ENOENT ? rfMissing : err == ELOOP ? Fail(&why_, TFileFault::Of(TFileFaultCode::Link)) : Fail(&why_, err);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    status_ = Fail(&why_, errno);
  } else {
    status_ = CheckStat(st, maxBytes, &why_);
    size_ = static_cast<std::uint64_t>(st.st_size);
  }
  if (status_ != rfOk) {
    ::close(fd_);
    fd_ = -1;
  }
}

TReader::~TReader() {
  if (fd_ >= 0) ::close(fd_);
}

long TReader::Read(char *buf, std::size_t size) {
  // After a failure the descriptor is closed, so further calls land here and give -1 again.
  if (fd_ < 0) return status_ == rfOk ? 0 : -1;
  for (;;) {
    const ssize_t n = ::read(fd_, buf, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is read before close, which could change it.
      status_ = Fail(&why_, errno);
    } else if (done_ + static_cast<std::uint64_t>(n) > max_) {
      // A file that grows while it is read is held to the same cap.
      TFileFault f = TFileFault::Of(TFileFaultCode::GrewTooLarge);
      // The piece that crosses the cap is not handed out: with a cap of 10 and 8 bytes done, a
      // read of 4 fails.
      f.Max = max_;
      status_ = Fail(&why_, f);
    } else {
      done_ += static_cast<std::uint64_t>(n);
      return static_cast<long>(n);
    }
    ::close(fd_);
    fd_ = -1;
    return -1;
  }
}

TStatus Read(const std::string &name, std::uint64_t maxBytes, std::string &data, TFileFault *why) {
  data.clear();
  TReader in(name, maxBytes);
  if (in.Status() != rfOk) {
    if (why && in.Status() == rfFailed) *why = in.Why();
    return in.Status();
  }
  data.reserve(static_cast<std::size_t>(in.Size()));
  char buf[1 << 16];
  for (long n; (n = in.Read(buf, sizeof buf)) != 0;) {
    if (n < 0) {
      // Pieces already appended are dropped, so a caller never sees half a file as data.
      data.clear();
      if (why) *why = in.Why();
      return rfFailed;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  return rfOk;
}

class TStream::TBuffer : public std::streambuf {
 public:
  TBuffer(const std::string &name, std::uint64_t maxBytes) : in_(name, maxBytes) {}
  TReader in_;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const long n = in_.Read(buf_, sizeof buf_);
    // An error looks like the end to the stream; the reader's status tells them apart.
    if (n <= 0) return traits_type::eof();
    setg(buf_, buf_, buf_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char buf_[1 << 16];
};

TStream::TStream(const std::string &name, std::uint64_t maxBytes)
    : std::istream(nullptr), buffer_(std::make_unique<TBuffer>(name, maxBytes)) {
  // The base is built before buffer_ exists and so starts with a null buffer and badbit. rdbuf()
  // clears that state, which is why failbit is set only afterwards.
  rdbuf(buffer_.get());
  if (buffer_->in_.Status() != rfOk) setstate(std::ios::failbit);
}

// Defined here because the unique_ptr needs the complete TBuffer to delete it.
TStream::~TStream() = default;

TStatus TStream::Status() const { return buffer_->in_.Status(); }
const TFileFault &TStream::Why() const { return buffer_->in_.Why(); }

}  // namespace RegularFile
