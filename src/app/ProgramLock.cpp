#include "app/ProgramLock.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>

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
  if (marker_ >= 0) ::close(marker_);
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

TProgramLock::TPlaced TProgramLock::PlaceSocket(int &fd, bool replace, std::string *why) {
  fd = -1;
  const std::string folder = Folder(why, true);
  if (folder.empty()) return psFailed;
  const std::string path = SocketPath(folder);
  const std::string pid = std::to_string(::getpid());
  const std::string fresh = folder + "/.control-" + pid, guard = folder + "/.removing";
  int s = -1;
  auto fail = [&](const std::string &what) {
    if (why) *why = path + ": " + what;
    if (s >= 0) ::close(s);
    ::unlink(fresh.c_str());
    return psFailed;
  };
  // The socket listens before it has its name: nobody finds it half made.
  ::unlink(fresh.c_str());
  {
    const OutsideMessages::TSocketAddress address(fresh);
    if (!address.Valid()) return fail("socket address");
    s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return fail(std::string("socket: ") + std::strerror(errno));
    if (::bind(s, address.Address(), address.Length()) != 0) return fail(std::string("bind: ") + std::strerror(errno));
    // A long queue: a burst of connections waits there instead of being turned away.
    if (::listen(s, SOMAXCONN) != 0) return fail(std::string("listen: ") + std::strerror(errno));
  }
  for (int attempt = 0; attempt < 5000; ++attempt) {
    // One step that fails when anything stands at the name.
    int err = ::link(fresh.c_str(), path.c_str()) == 0 ? 0 : errno;
    if (err != 0 && err != EEXIST)
      err = ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (err == 0) {
      ::unlink(fresh.c_str());
      fd = s;
      return psPlaced;
    }
    if (err != EEXIST) return fail(std::strerror(err));
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail("a folder stands at its name");
    if (!replace && ProgramListens(path)) {
      s = (::close(s), -1);
      ::unlink(fresh.c_str());
      return psProgramThere;
    }
    // What stands there is taken away by one start at a time (a folder made
    // for the moment is the token, on any file system): so nobody takes away
    // the socket of a program that put it there after it was looked at.
    if (::mkdir(guard.c_str(), 0700) != 0) {
      struct stat g {};
      // Left by a start that was killed in that moment.
      if (errno == EEXIST && ::lstat(guard.c_str(), &g) == 0 && ::time(nullptr) - g.st_mtime > 10) ::rmdir(guard.c_str());
      ::usleep(1000);
      continue;
    }
    const bool program = !replace && ProgramListens(path);
    if (!program) ::unlink(path.c_str());
    ::rmdir(guard.c_str());
    if (program) {
      s = (::close(s), -1);
      ::unlink(fresh.c_str());
      return psProgramThere;
    }
  }
  return fail("its name keeps being taken");
}

TProgramLock::TResult TProgramLock::TakeFile(const std::string &folder, std::string *why, bool *unlockable) {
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
    if (!FileLocks || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = FileLocks ? errno : ENOLCK;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        if (why) *why = path + ": locked by another process of yours";
        return plHeldByOther;
      }
      // A file system that locks no file: the socket alone decides.
      if (unlockable) *unlockable = err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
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

TProgramLock::TResult TProgramLock::Take(std::string *why) {
  if (why) why->clear();
  if (program_) return plTaken;
  std::string error;
  const std::string folder = Folder(&error, true);
  if (folder.empty()) {
    if (why) *why = error;
    return plFailed;
  }
  bool unlockable = false;
  const TResult file = TakeFile(folder, why, &unlockable);
  if (file == plHeldByOther || (file == plFailed && !unlockable)) return file;
  if (why) why->clear();
  int fd = -1;
  switch (PlaceSocket(fd, false, why)) {
    case psPlaced: {
      // A program whose folder was removed under it has not put its socket
      // back yet: it is still the program.
      struct stat placed {};
      const std::string path = SocketPath(folder);
      const bool known = ::lstat(path.c_str(), &placed) == 0;
      // Binding the mark is the one step two starts cannot both pass: a
      // look first and a bind after would let both through between them.
      if (Mark() == mkOthers) {
        struct stat now {};
        if (known && ::lstat(path.c_str(), &now) == 0 && now.st_ino == placed.st_ino && now.st_dev == placed.st_dev)
          ::unlink(path.c_str());
        ::close(fd);
        if (fd_ >= 0) fd_ = (::close(fd_), -1);
        return plHeldByOther;
      }
      listener_ = fd;
      program_ = true;
      OutsideMessages::KeepStandIn();
      return plTaken;
    }
    case psProgramThere:
      if (fd_ >= 0) fd_ = (::close(fd_), -1);
      return plHeldByOther;
    case psFailed:
      break;
  }
  // No socket could be had: the lock file alone decides (nobody reaches
  // this program until its socket is made; why says so).
  if (fd_ < 0) return plFailed;
  program_ = true;
  OutsideMessages::KeepStandIn();
  return plTaken;
}

namespace {

sockaddr_un MarkerAddress(socklen_t &length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string name = TProgramLock::MarkerName();
  std::memcpy(a.sun_path + 1, name.data(), std::min(name.size(), sizeof a.sun_path - 2));
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof a.sun_path - 2));
  return a;
}

}  // namespace

std::string TProgramLock::MarkerName() {
  // The home's identity, not its name: one program per home, however named.
  struct stat home {};
  ::stat(OutsideMessages::HomeFolder().c_str(), &home);
  return "travune-" + std::to_string(::getuid()) + "-" + std::to_string(home.st_dev) + "-" +
         std::to_string(home.st_ino) + "-" + TProgramLock::SystemKey();
}

bool TProgramLock::MarkedRunning() {
  socklen_t length = 0;
  const sockaddr_un a = MarkerAddress(length);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // Only a peer of this user counts: a full queue tells nothing.
  const bool ours = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), length) == 0 &&
                    OutsideMessages::PeerIsUser(fd, ::getuid());
  ::close(fd);
  return ours;
}

TProgramLock::TMark TProgramLock::Mark() {
  if (marker_ >= 0) return mkOurs;
  socklen_t length = 0;
  const sockaddr_un a = MarkerAddress(length);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return mkNone;
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&a), length) != 0) {
    const bool taken = errno == EADDRINUSE;
    ::close(fd);
    // Another user may hold the name: only a program of this user counts.
    return taken && MarkedRunning() ? mkOthers : mkNone;
  }
  if (::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return mkNone;
  }
  marker_ = fd;
  return mkOurs;
}

void TProgramLock::Keep(std::string *why) {
  if (why) why->clear();
  if (!program_) return;
  // Those who asked the abstract name are let go, a few each turn: anybody
  // may connect there, and a flood must not hold the GUI thread (its queue
  // full, a start only learns nothing from it).
  if (marker_ >= 0)
    for (int n = 0, peer; n < MarkerPeersPerTurn && (peer = ::accept4(marker_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0; ++n)
      ::close(peer);
  (void)Mark();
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
  bool unlockable = false;
  const TResult r = TakeFile(folder, &error, &unlockable);
  if (r == plTaken || unlockable) return;
  // Another process locked the file now at the name: this program no longer
  // holds it (the lock of a removed file is no one's to meet).
  if (r == plHeldByOther && fd_ >= 0) fd_ = (::close(fd_), -1);
  if (why) *why = r == plHeldByOther ? LockPath(folder) + ": held by another process" : error;
}

int TProgramLock::TakeListener() {
  const int fd = listener_;
  listener_ = -1;
  return fd;
}
