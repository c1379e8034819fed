#include "app/ProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/OutsideMessages.h"

namespace {

// Makes dir (0700) when asked, and accepts it when it is this user's own and
// closed to others; one whose mode was opened is closed again through a
// descriptor of that very folder, never through a link put in its place.
bool PrivateFolder(const std::string &dir, bool create, std::string *why) {
  auto refuse = [&](const std::string &text) {
    if (why) *why = text;
    return false;
  };
  if (create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return refuse(dir + ": " + std::strerror(errno));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return refuse(!create && errno == ENOENT ? std::string() : dir + ": " + std::strerror(errno));
  struct stat st {};
  const bool own = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() &&
                   ((st.st_mode & 077) == 0 || (create && ::fchmod(fd, 0700) == 0));
  ::close(fd);
  return own || refuse(dir + ": not a private folder of this user");
}

}  // namespace

TProgramLock::~TProgramLock() {
  if (listener_ >= 0) ::close(listener_);
  if (fd_ >= 0) ::close(fd_);
}

std::string TProgramLock::SystemKey() {
  static const std::string key = [] {
    std::string id;
    if (FILE *f = std::fopen("/proc/sys/kernel/random/boot_id", "re")) {
      for (int c; (c = std::fgetc(f)) != EOF && id.size() < 64;)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) id += static_cast<char>(c);
      std::fclose(f);
    }
    return id.empty() ? std::string("0") : id;
  }();
  return key;
}

std::string TProgramLock::Folder(std::string *why, bool create) {
  if (why) why->clear();
  const std::string home = OutsideMessages::HomeFolder();
  const std::string cache = (home == "/" ? std::string() : home) + "/.cache";
  const std::string dir = cache + "/travune";
  // A folder on the way that another user may change could put another
  // folder, or another user's lock, in its place at any moment.
  if (const std::string foreign = OutsideMessages::ForeignAbove(dir); !foreign.empty()) {
    if (why)
      *why = dir + " cannot hold the program lock: another user may change " + foreign +
             " (make it writable only by you, e.g. chmod go-w " + foreign + ")";
    return {};
  }
  if (create && ::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) {
    if (why) *why = cache + ": " + std::strerror(errno);
    return {};
  }
  return PrivateFolder(dir, create, why) ? dir : std::string();
}

bool TProgramLock::ProgramListens(const std::string &socketPath) {
  const OutsideMessages::TSocketAddress address(socketPath);
  if (!address.Valid()) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // A full queue of waiting connections still means somebody listens.
  const bool connected = ::connect(fd, address.Address(), address.Length()) == 0;
  const bool there = (connected && OutsideMessages::PeerIsUser(fd, ::getuid())) || (!connected && errno == EAGAIN);
  ::close(fd);
  return there;
}

int TProgramLock::BindSocket(std::string *why) {
  const std::string folder = Folder(why, true);
  if (folder.empty()) return -1;
  const std::string path = SocketPath(folder);
  auto fail = [&](int fd, const char *what) {
    if (why) *why = path + ": " + what + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  };
  const OutsideMessages::TSocketAddress address(path);
  if (!address.Valid()) return fail(-1, "socket address");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(fd, "socket");
  // The folder is this user's own: whatever took the name (a stale socket, a
  // file) goes, a folder stays.
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) ::unlink(path.c_str());
  if (::bind(fd, address.Address(), address.Length()) != 0) return fail(fd, "bind");
  // A long queue: a burst of connections waits there instead of being turned away.
  if (::listen(fd, SOMAXCONN) != 0) return fail(fd, "listen");
  return fd;
}

TProgramLock::TResult TProgramLock::TakeFile(const std::string &folder, std::string *why) {
  const std::string path = LockPath(folder);
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    struct stat st {}, held {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
      if (why) *why = path + ": " + (fd < 0 ? std::strerror(errno) : "not a lock file of this user");
      if (fd >= 0) ::close(fd);
      return plFailed;
    }
    // The file this program holds, found again (its folder renamed away and
    // back): kept.
    if (fd_ >= 0 && ::fstat(fd_, &held) == 0 && held.st_ino == st.st_ino && held.st_dev == st.st_dev) {
      ::close(fd);
      path_ = path;
      return plTaken;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return plHeldByOther;
      if (why) *why = path + ": " + std::strerror(err);
      return plFailed;
    }
    // Locked, unless the name was removed or replaced meanwhile: then the
    // file now at the name is tried.
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = fd;
      path_ = path;
      return plTaken;
    }
    ::close(fd);
  }
}

TProgramLock::TResult TProgramLock::TakeHome(std::string *why) {
  const std::string home = OutsideMessages::HomeFolder();
  // A home another user could rename away and replace is no place to decide in.
  if (!LockHomeFolder || !OutsideMessages::ForeignAbove(home + "/.").empty()) return plFailed;
  const int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::getuid()) {
    if (fd >= 0) ::close(fd);
    return plFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    onHome_ = true;
    path_ = home;
    return plTaken;
  }
  const int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) {
    if (why) *why = home + ": locked by another process";
    return plHeldByOther;
  }
  // A file system that locks no folder (a network one): the lock file stands in.
  return plFailed;
}

TProgramLock::TResult TProgramLock::Take(std::string *why) {
  if (why) why->clear();
  if (fd_ >= 0) return plTaken;
  std::string error;
  const std::string folder = Folder(&error, true);
  TResult r = TakeHome(why);
  if (r == plFailed) {
    if (folder.empty()) {
      if (why) *why = error;
      return plFailed;
    }
    r = TakeFile(folder, why);
  }
  if (r != plTaken) return r;
  if (folder.empty()) {
    // The lock is held: this is the program, though nobody can reach it yet.
    if (why) *why = error;
    return plTaken;
  }
  // A program whose lock file was removed under it still listens: it is the
  // program, and this start is not.
  if (!onHome_ && ProgramListens(SocketPath(folder))) {
    ::close(fd_);
    fd_ = -1;
    return plHeldByOther;
  }
  listener_ = BindSocket(why);
  return plTaken;
}

void TProgramLock::Keep(std::string *why) {
  if (why) why->clear();
  // Nothing removes the lock on the home folder.
  if (onHome_ && fd_ >= 0) return;
  std::string error;
  const std::string folder = Folder(&error, true);
  struct stat held {}, now {};
  if (fd_ >= 0 && !folder.empty() && path_ == LockPath(folder) && ::fstat(fd_, &held) == 0 &&
      ::lstat(path_.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev)
    return;
  if (folder.empty()) {
    if (why) *why = error;
    return;
  }
  // Removed, or its folder with it: locked again at its name, so that a later
  // start still meets this program (the file it holds, found again, is kept).
  const TResult r = TakeFile(folder, &error);
  if (r == plTaken) return;
  // Another process locked the file now at the name: this program no longer
  // holds it (the lock of a removed file is no one's to meet).
  if (r == plHeldByOther && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (why) *why = r == plHeldByOther ? LockPath(folder) + ": held by another process" : error;
}

int TProgramLock::TakeListener() {
  const int fd = listener_;
  listener_ = -1;
  return fd;
}
