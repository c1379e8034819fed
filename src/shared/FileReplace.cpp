#include "shared/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <random>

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

TCreateWatch &Watch() {
  static TCreateWatch watch;
  return watch;
}

// TargetFault, but for what the user agreed to have replaced: a link (never
// its file) or a FIFO or device at the name; never a folder.
TFileFault Refusal(const std::string &name, bool replaceOdd) {
  TFileFault f = TargetFault(name);
  struct stat st {};
  if (replaceOdd && (f.Code == TFileFaultCode::Link || f.Code == TFileFaultCode::NotRegular) &&
      ::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    return {};
  return f;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool IsReadOnly(const std::string &name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(name.c_str(), W_OK) != 0;
}

std::string ReadOnlyText(const std::string &name) { return name + " is read only"; }

TFileFault TargetFault(const std::string &name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? TFileFault{} : TFileFault::FromErrno(errno);
  if (S_ISLNK(st.st_mode)) return TFileFault::Of(TFileFaultCode::Link);
  if (!S_ISREG(st.st_mode)) return TFileFault::Of(TFileFaultCode::NotRegular);
  if (IsReadOnly(name)) return TFileFault::Of(TFileFaultCode::ReadOnly);
  return {};
}

int CreateExclusive(const char *path, mode_t mode) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
}

int CreateExclusive(const std::string &path, mode_t mode) {
  if (const TCreateWatch &w = Watch()) w(path);
  return CreateExclusive(path.c_str(), mode);
}

int CreateUnique(std::string &templ, mode_t mode) {
  constexpr std::string_view kX = "XXXXXX";
  if (!templ.ends_with(kX)) {
    errno = EINVAL;
    return -1;
  }
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random = [] {
    uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
      seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<uint64_t>(::getpid()) << 32);
    return std::mt19937_64(seed);
  }();
  const std::size_t at = templ.size() - kX.size();
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = 0; i < kX.size(); ++i) templ[at + i] = kLetters[random() % (sizeof kLetters - 1)];
    const int fd = CreateExclusive(templ, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string TempTemplate(const std::string &target) {
  const TSplitName n = Split(target);
  return n.dir + "." + n.base + std::string(kMark) + std::to_string(::getpid()) + "-XXXXXX";
}

namespace {

// The letters of a temporary's name are tied to the file itself (its inode
// number), so that a file somebody else named that way is never taken for
// one; a few tries give another name where something took the first.
constexpr int kTokenTries = 16;
std::string Token(ino_t ino, int attempt) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t h = static_cast<uint64_t>(ino) ^ (0x74726176756e6531ull + static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  std::string token(6, 'A');
  for (char &c : token) {
    c = kLetters[h % (sizeof kLetters - 1)];
    h /= sizeof kLetters - 1;
  }
  return token;
}

bool MarkedAsOurs(std::string_view token, ino_t ino) {
  for (int attempt = 0; attempt < kTokenTries; ++attempt)
    if (token == Token(ino, attempt)) return true;
  return false;
}

}  // namespace

int CreateTemporary(const std::string &target, std::string &name) {
  const TSplitName n = Split(target);
  const std::string prefix = n.dir + "." + n.base + std::string(kMark) + std::to_string(::getpid()) + "-";
  // Made without a name, locked, and named after itself: from the moment it
  // can be seen it is locked and known as a temporary of this program.
  const int fd = ::open(n.dir.empty() ? "." : n.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  struct stat st {};
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kTokenTries; ++attempt) {
      name = prefix + Token(st.st_ino, attempt);
      if (const TCreateWatch &w = Watch()) w(name);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0))
        return fd;
      if (errno != EEXIST) break;
    }
    if (errno == EEXIST) {
      ::close(fd);
      return -1;
    }
  }
  if (fd >= 0) ::close(fd);
  // A file system without such files or locks: a name of the usual form,
  // which no sweep takes for a dead writer's (nothing ties it to the file).
  name = prefix + "XXXXXX";
  const int named = CreateUnique(name, 0600);
  if (named >= 0) ::flock(named, LOCK_EX | LOCK_NB);
  return named;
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
    // Only a file this user's writer made, named after itself (a link, a
    // FIFO, another's file, or a file a user named so, is none), and only
    // when no writer holds its lock: the process number says nothing of a
    // writer in another process namespace or on another machine.
    const std::string path = n.dir + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {}, now {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        MarkedAsOurs(rest.substr(dash + 1), st.st_ino) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

TFileFault RenameOver(const std::string &temp, const std::string &target, bool replaceOdd) {
  if (const TFileFault f = Refusal(target, replaceOdd);
      f.Code == TFileFaultCode::Link || f.Code == TFileFaultCode::NotRegular)
    return f;
  if (::rename(temp.c_str(), target.c_str()) != 0) return TFileFault::FromErrno(errno);
  return {};
}

bool RenameOverInHandler(const char *temp, const char *target) {
  struct stat st {};
  if (::lstat(target, &st) == 0 && !S_ISREG(st.st_mode)) return false;
  return ::rename(temp, target) == 0;
}

void SyncDirectoryOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

TNewFile::TNewFile(std::string target, bool replaceOdd) : target_(std::move(target)), replaceOdd_(replaceOdd) {
  if (target_.empty()) {
    fault_ = TFileFault::FromErrno(ENOENT);
    return;
  }
  if ((fault_ = Refusal(target_, replaceOdd_))) return;
  RemoveStaleTemporaries(target_);
  std::string temp;
  fd_ = CreateTemporary(target_, temp);
  if (fd_ < 0) {
    fault_ = TFileFault::FromErrno(errno);
    return;
  }
  temp_ = std::move(temp);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    Fail(TFileFault::FromErrno(errno));
    return;
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
}

TNewFile::~TNewFile() {
  if (!done_) Discard();
  if (fd_ >= 0) ::close(fd_);
}

std::string TNewFile::DescriptorPath() const {
  if (fd_ < 0) return {};
  const std::string own = "/proc/self/fd/" + std::to_string(fd_);
  struct stat held {}, seen {};
  // Where the system offers no such names, the temporary's own.
  if (::fstat(fd_, &held) == 0 && ::stat(own.c_str(), &seen) == 0 && held.st_dev == seen.st_dev && held.st_ino == seen.st_ino)
    return own;
  return temp_;
}

bool TNewFile::Fail(TFileFault fault) {
  fault_ = std::move(fault);
  Discard();
  return false;
}

bool TNewFile::Write(std::string_view data) {
  if (fault_ || fd_ < 0 || done_) return false;
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(TFileFault::FromErrno(errno));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool TNewFile::Commit(bool keepOpen) {
  if (fault_ || fd_ < 0 || done_) return false;
  if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(TFileFault::FromErrno(errno));
  // Whatever took the target's place while the file was written (a link, a
  // FIFO, a read-only file) is refused now as it would have been at first.
  if (TFileFault f = Refusal(target_, replaceOdd_)) return Fail(std::move(f));
  struct stat st {};
  mode_t mode = NewFileMode();
  if (::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
    // Only root may hand a file to another user; otherwise it is ours already.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
    }
  }
  if (::fchmod(fd_, mode) != 0) return Fail(TFileFault::FromErrno(errno));
  // The temporary's name must still be this file: what another put there
  // is neither renamed nor removed.
  struct stat now {};
  if (::lstat(temp_.c_str(), &now) != 0 || now.st_dev != dev_ || now.st_ino != ino_) {
    temp_.clear();
    return Fail(TFileFault::FromErrno(EEXIST));
  }
  // Renamed while its descriptor, and with it the lock that marks it live,
  // is still held: another writer's sweep cannot take it in between.
  if (TFileFault f = RenameOver(temp_, target_, replaceOdd_)) return Fail(std::move(f));
  temp_.clear();
  done_ = true;
  if (!keepOpen) {
    // Flushed by fsync above: a late error of close changes nothing of the
    // file now in place.
    ::close(fd_);
    fd_ = -1;
  }
  SyncDirectoryOf(target_);
  return true;
}

int TNewFile::ReleaseDescriptor() {
  if (!done_) return -1;
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void TNewFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  done_ = true;
}

void RemoveIfRegular(const std::string &name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(name.c_str());
}

TFileFault WriteWhole(const std::string &name, std::string_view data) {
  TNewFile f(name);
  if (f.Fault()) return f.Fault();
  if (!f.Write(data) || !f.Commit()) return f.Fault();
  return {};
}

void SetCreateWatch(TCreateWatch watch) { Watch() = std::move(watch); }

}  // namespace FileReplace
