#include "app/OutsideMessages.h"

#include <QByteArray>
#include <QVariant>
#include <chrono>
#include <QSocketNotifier>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <random>
#include <vector>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

socklen_t AbstractAddress(const std::string &name, sockaddr_un &addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, name.data(), name.size());  // a leading NUL: no file
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// The address of a socket file; false when the path cannot be held whole (a
// name cut short would be another one).
bool PathAddress(const std::string &path, sockaddr_un &addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Whose listening socket holds an abstract name, as its peer credentials
// say; nullopt when that cannot be learnt (bound but not listening, its
// queue full, gone): such a name proves nothing.
std::optional<uid_t> NameOwner(const std::string &name) {
  sockaddr_un addr{};
  const socklen_t len = AbstractAddress(name, addr);
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) return std::nullopt;
  ucred cred{};
  socklen_t credLen = sizeof cred;
  const bool known = ::connect(probe, reinterpret_cast<sockaddr *>(&addr), len) == 0 &&
                     getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && credLen == sizeof cred;
  ::close(probe);
  return known ? std::optional<uid_t>(cred.uid) : std::nullopt;
}

// The abstract names that begin with prefix and listen, as the kernel lists
// them; none where that list cannot be read.
std::vector<std::string> ListeningNames(const std::string &prefix) {
  std::vector<std::string> names;
  FILE *f = std::fopen("/proc/net/unix", "re");
  if (!f) return names;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    // "Num RefCount Protocol Flags Type St Inode Path"; an abstract path is
    // shown with '@' for its leading NUL, and flag 0x10000 means listening.
    unsigned long flags = 0;
    char path[256] = "";
    if (std::sscanf(line, "%*s %*s %*s %lx %*s %*s %*s %255s", &flags, path) != 2) continue;
    if ((flags & 0x10000) == 0 || path[0] != '@') continue;
    const std::string name(path + 1);
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  std::fclose(f);
  return names;
}

std::string RandomSuffix() {
  std::random_device random;
  char text[20];
  std::snprintf(text, sizeof text, "%08x%08x", random(), random());
  return text;
}

// Whether only this user (or root) can change what a folder holds: theirs,
// and closed to others' writing unless sticky (others then can neither rename
// nor remove what is not theirs).
bool OwnFolder(const struct stat &st) {
  return (st.st_uid == getuid() || st.st_uid == 0) && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX));
}

// The first folder on the way to path (or a link on it) that another user
// may change, so that what path names could be swapped under this user; empty
// when there is none. A folder missing on the way is none: nothing is there.
std::string ForeignOnTheWay(const std::string &path) {
  std::string prefix;
  for (std::size_t i = 0;;) {
    struct stat st {};
    const std::string at = prefix.empty() ? "/" : prefix;
    if (::lstat(at.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode) ? st.st_uid != getuid() && st.st_uid != 0 : !S_ISDIR(st.st_mode) || !OwnFolder(st))
      return at;
    while (i < path.size() && path[i] == '/') ++i;
    if (i >= path.size()) return {};
    const std::size_t end = std::min(path.find('/', i), path.size());
    prefix += "/" + path.substr(i, end - i);
    i = end;
  }
}

// The same for the folders above dir, as named and as the kernel finds them.
std::string ForeignAbove(const std::string &dir) {
  const std::size_t slash = dir.find_last_of('/');
  const std::string parent = slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
  if (std::string named = ForeignOnTheWay(parent); !named.empty()) return named;
  char *real = ::realpath(parent.c_str(), nullptr);
  if (!real) return {};
  const std::string resolved = real;
  std::free(real);
  return ForeignOnTheWay(resolved);
}

}  // namespace

namespace OutsideMessages {

namespace {

// Makes dir (mode 0700) when asked to, and accepts it when it already is this
// user's own, closed to others and not a link; with repair, a directory of
// this user that others were let into is closed again. A directory that is
// missing and not to be made is no error: nobody can listen in it.
bool SafeDirectory(const std::string &dir, bool create, bool repair, std::string *error) {
  auto refuse = [&](const std::string &why) {
    if (error) *error = why;
    return false;
  };
  // A folder above it that another user may change could put another folder,
  // or another user's socket, in its place at any moment.
  if (const std::string foreign = ForeignAbove(dir); !foreign.empty())
    return refuse(dir + ": not a private directory of this user (another user may change " + foreign + ")");
  if (create && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return refuse(dir + ": " + std::strerror(errno));
  // Looked at without a descriptor: the look must work when the program has
  // none left (the socket is looked at every few seconds).
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0)
    return refuse(!create && errno == ENOENT ? std::string() : dir + ": " + std::strerror(errno));
  const std::string notPrivate = dir + ": not a private directory of this user";
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return refuse(notPrivate);
  if ((st.st_mode & 077) == 0) return true;
  if (!repair) return refuse(notPrivate);
  // Closed again through a descriptor of that very directory, never through a
  // link put in its place meanwhile.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat now {};
  const bool closed = fd >= 0 && fstat(fd, &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev &&
                      now.st_uid == getuid() && fchmod(fd, 0700) == 0;
  if (fd >= 0) ::close(fd);
  return closed || refuse(notPrivate);
}

bool ValidUtf8(const std::string &s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode.
    static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> SocketDirectoryCandidates() {
  // A folder whose socket's path would not fit is no candidate: it is known
  // at once, never tried again and again.
  const auto fits = [](const std::string &dir) { return dir.size() + sizeof "/control" <= sizeof(sockaddr_un::sun_path); };
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    const std::string dir = std::string(runtime) + "/travune";
    return fits(dir) ? std::vector<std::string>{dir} : std::vector<std::string>{};
  }
  // Any user can make /tmp/travune-UID first. The user's own cache folder,
  // which nobody else can make, stands in for it then.
  std::vector<std::string> dirs{"/tmp/travune-" + std::to_string(getuid())};
  const char *cache = std::getenv("XDG_CACHE_HOME");
  const char *home = std::getenv("HOME");
  std::string base = cache && cache[0] == '/' ? cache : home && home[0] == '/' ? std::string(home) + "/.cache" : "";
  const std::string own = base + "/travune-run-" + std::to_string(getuid());
  if (!base.empty() && fits(own)) dirs.push_back(own);
  return dirs;
}

std::string NoSocketFolderReason() {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/')
    return std::string(runtime) + "/travune/control: too long a path for a socket (" +
           std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes at most)";
  return "no folder for a socket";
}

std::string HomeFolder() {
  // A folder of this user only: HOME may still name another user's (su -m,
  // sudo), whose settings are not this user's.
  const auto own = [](const char *named) -> std::string {
    if (!named || named[0] != '/') return {};
    char *real = ::realpath(named, nullptr);
    if (!real) return {};
    const std::string path = real;
    std::free(real);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() ? path : std::string();
  };
  if (std::string home = own(std::getenv("HOME")); !home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry {}, *found = nullptr;
  if (::getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    if (std::string home = own(found->pw_dir); !home.empty()) return home;
    return found->pw_dir;
  }
  return "/";
}

std::string ChooseSocketDirectory(const std::vector<std::string> &candidates, bool create, bool repair,
                                  std::string *error) {
  if (error) error->clear();
  std::string first, firstError;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string &dir = candidates[i];
    std::string why;
    // The stand-in's parent is the user's own; made as the folders beneath a
    // home usually are.
    if (create && i > 0) ::mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    if (!SafeDirectory(dir, create, repair, &why)) {
      if (firstError.empty()) firstError = why;
      continue;
    }
    if (create) return dir;
    // A client goes where a program listens, which may be the stand-in while
    // the first name is this user's again.
    struct stat st {};
    if (::lstat((dir + "/control").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return dir;
    if (first.empty()) first = dir;
  }
  if (first.empty() && error) *error = firstError;
  return first;
}

std::string SocketDirectory(std::string *error, bool create, bool repair) {
  const std::vector<std::string> candidates = SocketDirectoryCandidates();
  if (candidates.empty()) {
    if (error) *error = NoSocketFolderReason();
    return {};
  }
  return ChooseSocketDirectory(candidates, create, repair, error);
}

std::string SocketPath(std::string *error, bool create) {
  const std::string dir = SocketDirectory(error, create, false);
  return dir.empty() ? dir : dir + "/control";
}

std::string OwnSocketPath(std::string *error) {
  const std::string dir = SocketDirectory(error, true, true);
  return dir.empty() ? dir : dir + "/control";
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool AcceptableFileName(const std::string &name, std::string *reason) {
  auto refuse = [&](const char *why) {
    if (reason) *reason = why;
    return false;
  };
  if (name.empty()) return refuse("no file name");
  if (name.front() != '/') return refuse("not an absolute path");
  if (name.size() > MaxFileName) return refuse("file name too long");
  // The opener drops quotes (a command line's), so such a name would open another file.
  if (name.find('"') != std::string::npos) return refuse("a quote in the file name");
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // C0 and DEL; C1 (U+0080..U+009F) is 0xC2 followed by 0x80..0x9F in UTF-8.
    const bool c1 = c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80;
    if (c < 0x20 || c == 0x7F || c1) return refuse("a control character in the file name");
  }
  // The name itself, as the reader takes it: a link is never followed.
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0) return refuse(errno == ENOENT ? "no such file" : "cannot be reached");
  if (S_ISLNK(st.st_mode)) return refuse("a symbolic link");
  if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
  return true;
}

std::optional<TOutsideMessage> Parse(const std::string &body, std::string *reason) {
  auto refuse = [&](const std::string &why) -> std::optional<TOutsideMessage> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  if (body.size() > MaxFrame) return refuse("message too long");
  if (body.find('\0') != std::string::npos) return refuse("NUL byte in message");
  if (!ValidUtf8(body)) return refuse("message is not UTF-8 text");
  const size_t eol = body.find('\n');
  const std::string word = body.substr(0, eol);
  const std::string arg = eol == std::string::npos ? std::string() : body.substr(eol + 1);
  TOutsideMessage m;
  m.Argument = arg;
  if (word == "identify" || word == "pause" || word == "resume") {
    if (!arg.empty()) return refuse("unexpected argument to " + word);
    m.Command = word == "identify" ? ocIdentify : word == "pause" ? ocPause : ocResume;
    return m;
  }
  std::string why;
  if (word == "open") {
    m.Command = ocOpenFile;
    if (!AcceptableFileName(arg, &why)) return refuse("open: " + why);
    return m;
  }
  if (word == "lines") {
    m.Command = ocOpenLines;
    if (arg.size() > MaxLines) return refuse("lines: too long");
    // Only the first line is ever opened; it is held to the same rule.
    const auto lines = SplitLines(arg);
    if (!AcceptableFileName(lines.empty() ? std::string() : lines.front(), &why)) return refuse("lines: " + why);
    return m;
  }
  return refuse("unknown command");
}

std::string Frame(const std::string &body) {
  const auto n = static_cast<uint32_t>(body.size());
  std::string out;
  out += static_cast<char>(n >> 24);
  out += static_cast<char>(n >> 16);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(n);
  return out + body;
}

bool PeerIsUser(int fd, uid_t uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == uid;
}

namespace {

// Connects fd to addr: at once, or, when the program's queue of waiting
// connections is full (a flood of them), when there is room, waiting at most
// timeoutMs (without limit when negative).
enum TConnected : uint8_t { cnYes, cnNobody, cnFull };
TConnected ConnectTo(int fd, const sockaddr_un &addr, socklen_t len, int timeoutMs) {
  if (timeoutMs >= 0) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (timeoutMs == 0) tv.tv_usec = 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  while (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) != 0) {
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EINPROGRESS || errno == ETIMEDOUT ? cnFull : cnNobody;
  }
  return cnYes;
}

// One message over a connected socket of a program of this user: the frame
// out, then its answer in, within what is left of timeoutMs.
TSendResult Talk(int fd, const std::string &body, std::string &answer, int timeoutMs,
                 const std::chrono::steady_clock::time_point &start, const std::function<void()> &stillWaiting) {
  const auto left = [&]() -> int {
    if (timeoutMs < 0) return -1;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<int>(std::max<long long>(0, timeoutMs - spent));
  };
  const std::string frame = Frame(body);
  for (std::size_t done = 0; done < frame.size();) {
    const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return srNoAnswer;
    done += static_cast<std::size_t>(n);
  }
  std::string in;
  bool noticed = !stillWaiting;
  for (;;) {
    if (in.size() >= 4) {
      const auto *p = reinterpret_cast<const unsigned char *>(in.data());
      const uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
      if (n > MaxFrame) return srNoAnswer;
      if (in.size() >= 4 + n) {
        answer.assign(in, 4, n);
        return srAnswered;
      }
    }
    int wait = left();
    if (wait == 0) return srNoAnswer;
    // Said once a second on: a program still starting answers only then. Not a limit.
    if (!noticed) wait = wait < 0 ? 1000 : std::min(wait, 1000);
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return srNoAnswer;
    if (ready == 0) {
      if (!noticed) {
        noticed = true;
        stillWaiting();
      }
      continue;
    }
    char buf[4 + MaxFrame];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return srNoAnswer;  // closed before its answer
    in.append(buf, static_cast<std::size_t>(n));
  }
}

// Sends over a connection to addr when a program of this user listens there;
// srNoProgram when nobody does (nothing is sent); srForeign, with why, when
// another user's process listens (nothing is sent either).
TSendResult SendTo(const sockaddr_un &addr, socklen_t len, const std::string &shown, const std::string &body,
                   std::string &answer, int timeoutMs, std::string *error, const std::function<void()> &stillWaiting) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return srNoProgram;
  TSendResult result = srNoProgram;
  switch (ConnectTo(fd, addr, len, timeoutMs)) {
    case cnNobody: break;
    case cnFull: result = srNoAnswer; break;
    case cnYes: {
      // Who listens is checked before a byte is sent.
      ucred cred{};
      socklen_t credLen = sizeof cred;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) != 0 || credLen != sizeof cred) {
        result = srForeign;
        if (error) *error = shown + ": whose program listens there cannot be learnt; nothing was sent";
      } else if (cred.uid != getuid()) {
        result = srForeign;
        if (error)
          *error = shown + ": a program of another user (" + std::to_string(cred.uid) + ") listens there; nothing was sent";
      } else {
        result = Talk(fd, body, answer, timeoutMs, start, stillWaiting);
      }
      break;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, const std::string &path,
                 std::string *error) {
  sockaddr_un addr;
  if (!PathAddress(path, addr)) return srNoProgram;
  return SendTo(addr, sizeof addr, path, body, answer, timeoutMs, error, {});
}

TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, std::string *error,
                 const std::function<void()> &stillWaiting) {
  if (error) error->clear();
  // First the program this user's lock names, whatever the environment: its
  // own name, which only it holds. Then a socket in the socket folder.
  if (const std::string door = TProgramLock::FindDoor(); !door.empty()) {
    sockaddr_un addr{};
    const TSendResult r =
        SendTo(addr, AbstractAddress(door, addr), "@" + door, body, answer, timeoutMs, error, stillWaiting);
    if (r != srNoProgram) return r;
  }
  std::string why;
  const std::string path = SocketPath(&why, false);
  if (path.empty()) {
    if (error) *error = why;
    return srNoProgram;
  }
  struct stat st {};
  sockaddr_un addr;
  if (::lstat(path.c_str(), &st) != 0 || !PathAddress(path, addr)) return srNoProgram;
  return SendTo(addr, sizeof addr, path, body, answer, timeoutMs, error, stillWaiting);
}

bool IsRefusal(const std::string &answer) {
  return answer.rfind(RefusedPrefix, 0) == 0 || answer.rfind(ErrorPrefix, 0) == 0;
}

}  // namespace OutsideMessages

TProgramLock::~TProgramLock() {
  if (fd_ >= 0) ::close(fd_);
  if (nameFd_ >= 0) ::close(nameFd_);
}

std::string TProgramLock::Identity() { return std::to_string(getuid()) + ":" + OutsideMessages::HomeFolder(); }

// This user's, and one per home folder (a test's own home has its own program).
std::string TProgramLock::Name(const std::string &identity) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a: stable across builds
  for (const unsigned char c : identity) h = (h ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "travune-lock-%u-%016llx", unsigned(getuid()), static_cast<unsigned long long>(h));
  return name;
}

// The name is shared by everybody on the machine: a process of another user
// may hold it, listening or not. Such a holder is never taken for this
// user's program; the lock then goes on under a name of its own beside it,
// which a later start finds by its prefix and its owner.
TProgramLock::TResult TProgramLock::TakeName(const std::string &identity, std::string *why) {
  const std::string primary = Name(identity);
  const std::string prefix = primary + "-";
  const auto ours = [](const std::string &name) {
    const std::optional<uid_t> owner = NameOwner(name);
    return owner && *owner == getuid();
  };
  const auto bindName = [this, why](const std::string &name, int &err) {
    sockaddr_un addr{};
    const socklen_t len = AbstractAddress(name, addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      err = errno;
      if (why) *why = "the program lock's socket: " + std::string(std::strerror(err));
      return false;
    }
    // A long queue: starts that ask whose the name is never find it full.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      nameFd_ = fd;
      return true;
    }
    err = errno;
    ::close(fd);
    if (why) *why = "the program lock's name: " + std::string(std::strerror(err));
    return false;
  };
  int err = 0;
  if (!bindName(primary, err)) {
    if (err != EADDRINUSE) return plFailed;
    if (ours(primary)) return plHeldByOther;
  }
  // A program that went to a name of its own while another user held this
  // one is still the program, whatever became of the other user's.
  for (const std::string &name : ListeningNames(prefix)) {
    if (ours(name)) {
      if (nameFd_ >= 0) ::close(nameFd_), nameFd_ = -1;
      return plHeldByOther;
    }
  }
  if (nameFd_ >= 0) return plTaken;
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (bindName(prefix + RandomSuffix(), err)) return plTaken;
    if (err != EADDRINUSE) return plFailed;
  }
  return plFailed;
}

TProgramLock::TResult TProgramLock::TakeFile(std::string *why) {
  auto failed = [why](const std::string &text) {
    if (why) *why = text;
    return plFailed;
  };
  std::string error;
  const std::string dir = OutsideMessages::SocketDirectory(&error, true, true);
  // No folder of this user's own to be had (none that fits, or one another
  // user may change): the name alone is the lock.
  if (dir.empty()) {
    if (why) *why = error;
    return plTaken;
  }
  const std::string path = dir + "/lock";
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {}, held {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
      const std::string text = path + ": " + (fd < 0 ? std::strerror(errno) : "not a lock file of this user");
      if (fd >= 0) ::close(fd);
      return failed(text);
    }
    // The file this program holds already, found again (its folder renamed
    // away and back): never given way to.
    if (fd_ >= 0 && fstat(fd_, &held) == 0 && held.st_ino == st.st_ino && held.st_dev == st.st_dev) {
      ::close(fd);
      path_ = path;
      return plTaken;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return plHeldByOther;
      return failed(path + ": " + std::strerror(err));
    }
    // Locked, unless the file was removed or replaced meanwhile: then the
    // name's file now is tried.
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = fd;
      path_ = path;
      return plTaken;
    }
    ::close(fd);
  }
}

TProgramLock::TResult TProgramLock::Take(std::string *why) {
  // The name says who this user is, whatever the environment; the file, for
  // programs that share the folder but not the name (another network
  // namespace, or another home with the same runtime folder).
  const bool tookName = nameFd_ < 0;
  if (tookName) {
    if (const TResult r = TakeName(Identity(), why); r != plTaken) return r;
  }
  const TResult r = TakeFile(why);
  // Given up again when the file lock cannot be had.
  if (r != plTaken && tookName && fd_ < 0) ReleaseName();
  return r;
}

void TProgramLock::ReleaseName() {
  if (nameFd_ >= 0) ::close(nameFd_);
  nameFd_ = -1;
}

void TProgramLock::Keep() {
  if (nameFd_ < 0 || lost_) return;
  // Starts that checked whose the name is wait in its queue: let them go,
  // unless the message server takes them (a start handing over its file).
  if (!served_)
    for (int peer; (peer = ::accept4(nameFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(peer);
  // Looked at every time: its folder closed again when its mode was opened.
  std::string error;
  const std::string dir = OutsideMessages::SocketDirectory(&error, true, true);
  struct stat held {}, now {};
  if (fd_ >= 0 && !dir.empty() && path_ == dir + "/lock" && fstat(fd_, &held) == 0 &&
      ::stat(path_.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev)
    return;
  // Removed, or its directory with it, or a folder to be had at last: locked
  // there, so that a later start still finds this program.
  std::string why;
  const TResult r = TakeFile(&why);
  if (r == plHeldByOther) {
    // A program this one cannot see by its name took it: two would fight for
    // the port. Its name goes too, so that nothing waits on it.
    lost_ = true;
    if (!served_) ReleaseName();
    std::fprintf(stderr, "travune: another program has taken the program lock %s; this one gives way\n",
                 (dir + "/lock").c_str());
    return;
  }
  const std::string state = r == plTaken ? std::string() : why;
  // Said once, not at every look.
  if (!state.empty() && state != said_)
    std::fprintf(stderr, "travune: the program lock %s is gone and could not be made again: %s\n", path_.c_str(),
                 state.c_str());
  said_ = state;
}

std::string TProgramLock::FindDoor() {
  const std::string primary = Name();
  const auto ours = [](const std::string &name) {
    const std::optional<uid_t> owner = NameOwner(name);
    return owner && *owner == getuid();
  };
  if (ours(primary)) return primary;
  for (const std::string &name : ListeningNames(primary + "-"))
    if (ours(name)) return name;
  return {};
}

namespace {

// Whether a program listens on path: connecting tells at once (a full queue
// of waiting connections still means somebody is there).
bool SomeoneListens(const std::string &path) {
  sockaddr_un addr;
  if (!PathAddress(path, addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool there = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 || errno == EAGAIN;
  ::close(fd);
  return there;
}

// A whole frame is waiting on the socket, in its buffer or still in the
// kernel's (not read yet because the event loop has not come round to it).
bool WholeFrameArrived(QLocalSocket *socket) {
  QByteArray have = socket->peek(4 + OutsideMessages::MaxFrame);
  if (have.size() < static_cast<qsizetype>(4 + OutsideMessages::MaxFrame)) {
    char more[4 + OutsideMessages::MaxFrame];
    const ssize_t n = ::recv(static_cast<int>(socket->socketDescriptor()), more,
                             sizeof more - static_cast<size_t>(have.size()), MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) have.append(more, n);
  }
  if (have.size() < 4) return false;
  const auto *p = reinterpret_cast<const unsigned char *>(have.constData());
  const uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  // A length beyond any frame is refused as soon as it is read: an answer too.
  return n > OutsideMessages::MaxFrame || static_cast<uint32_t>(have.size()) >= 4 + n;
}

}  // namespace

TOutsideMessageServer::TOutsideMessageServer(QObject *parent) : QObject(parent) {
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  retry_->setInterval(100);
  connect(retry_, &QTimer::timeout, this, [this] {
    if (listenFd_ < 0) Watch();
    Pause(false);
    AcceptAll();
  });
  watch_ = new QTimer(this);
  connect(watch_, &QTimer::timeout, this, &TOutsideMessageServer::Watch);
}

TOutsideMessageServer::~TOutsideMessageServer() {
  CloseListener();
  // The name stays the lock's, which outlives the server: only not served.
  delete doorNotifier_;
}

int TOutsideMessageServer::Connections() const {
  int n = 0;
  for (const auto &s : open_)
    if (s) ++n;
  return n;
}

bool TOutsideMessageServer::Listen(const std::string &path, std::string *error) {
  where_ = [path](std::string *why) {
    if (path.empty() && why && why->empty()) *why = "no socket directory";
    return path;
  };
  return StartListening(error);
}

bool TOutsideMessageServer::ListenAtUserSocket(std::string *error) {
  where_ = [](std::string *why) { return OutsideMessages::SocketPath(why); };
  return StartListening(error);
}

bool TOutsideMessageServer::ListenAsLockHolder(TProgramLock &lock, std::string *error) {
  lock_ = &lock;
  where_ = [](std::string *why) { return OutsideMessages::OwnSocketPath(why); };
  // Its name, where a second start and other programs of this user reach it
  // whatever their environment, and where those that came while it was
  // starting wait.
  if (lock.Held() && !doorNotifier_) {
    lock.SetServed();
    const int door = lock.DoorDescriptor();
    doorNotifier_ = new QSocketNotifier(door, QSocketNotifier::Read, this);
    connect(doorNotifier_, &QSocketNotifier::activated, this, [this, door] { Accept(door); });
    QMetaObject::invokeMethod(this, [this, door] { if (doorNotifier_) Accept(door); }, Qt::QueuedConnection);
  }
  return StartListening(error);
}

void TOutsideMessageServer::CloseDoor() {
  delete doorNotifier_;
  doorNotifier_ = nullptr;
  if (lock_) lock_->ReleaseName();
}

void TOutsideMessageServer::Pause(bool paused) {
  for (QSocketNotifier *n : {notifier_, doorNotifier_})
    if (n) n->setEnabled(!paused);
}

void TOutsideMessageServer::AcceptAll() {
  if (listenFd_ >= 0) Accept(listenFd_);
  if (doorNotifier_ && lock_) Accept(lock_->DoorDescriptor());
}

namespace {
std::string NotReceived(const std::string &why, bool atName) {
  // The lock's holder is reached at its name all the same.
  if (atName) return "no message socket in a folder: " + why + "; messages from outside come to the program's own name";
  return "messages from outside are not received: " + why + "; trying again";
}
}  // namespace

bool TOutsideMessageServer::StartListening(std::string *error) {
  if (lock_ && !lock_->Held()) {
    if (error) *error = "this program does not hold the program lock";
    return false;
  }
  watch_->start(WatchMs);
  std::string why;
  const std::string path = where_(&why);
  // A program that still answers keeps its socket, unless this one holds the
  // program lock: then nobody else has a right to the name.
  if (!path.empty() && !lock_ && SomeoneListens(path)) why = "another running program listens on " + path;
  else if (!path.empty()) {
    CloseListener();
    path_ = path;
    if (OpenListener(&why)) {
      said_.clear();
      return true;
    }
  }
  // The caller says so; the watch says no more until something changes.
  said_ = NotReceived(why, doorNotifier_ != nullptr);
  if (error) *error = why;
  return false;
}

void TOutsideMessageServer::Say(const std::string &line) {
  // A state that lasts is said once, not at every look.
  if (line == said_) return;
  said_ = line;
  std::fprintf(stderr, "travune: %s\n", line.c_str());
}

bool TOutsideMessageServer::SocketFileIntact() const {
  struct stat st {};
  return ::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == listenInode_ &&
         st.st_dev == listenDevice_;
}

void TOutsideMessageServer::Watch() {
  if (!where_) return;
  if (lock_) lock_->Keep();
  if (lock_ && lock_->Lost()) {
    // The socket's name belongs to the lock's holder now: never taken again;
    // nor is the lock's name, so that nothing waits on it in vain.
    CloseListener();
    CloseDoor();
    watch_->stop();
    retry_->stop();
    Say("messages from outside are no longer received: the program lock is lost");
    return;
  }
  std::string why;
  const std::string path = where_(&why);
  if (listenFd_ >= 0 && path == path_ && SocketFileIntact()) return;
  if (listenFd_ >= 0) {
    // Removed, replaced, or its directory gone: nobody could reach this one.
    CloseListener();
    Say("the message socket " + path_ + " is gone; listening again");
  }
  if (path.empty()) {
    Say(NotReceived(why, doorNotifier_ != nullptr));
    return;
  }
  if (!lock_ && SomeoneListens(path)) {
    Say(NotReceived("another running program listens on " + path, false));
    return;
  }
  path_ = path;
  if (!OpenListener(&why)) {
    Say(NotReceived(why, doorNotifier_ != nullptr));
    return;
  }
  Say("listening for messages from outside on " + path_);
}

bool TOutsideMessageServer::OpenListener(std::string *error) {
  auto fail = [&](const std::string &what) {
    const std::string text = path_ + ": " + what + ": " + std::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    if (error) *error = text;
    return false;
  };
  sockaddr_un addr;
  if (!PathAddress(path_, addr)) {
    errno = ENAMETOOLONG;
    return fail("socket name");
  }
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) return fail("socket");
  // Only a socket is replaced (the directory is this user's own), or, by the
  // holder of the program lock, anything but a directory that took the name.
  struct stat old {};
  if (::lstat(path_.c_str(), &old) == 0 && (S_ISSOCK(old.st_mode) || (lock_ && !S_ISDIR(old.st_mode))))
    ::unlink(path_.c_str());
  if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) return fail("bind");
  ::chmod(path_.c_str(), 0600);
  // A long queue: a burst of connections waits there instead of being turned away.
  if (::listen(listenFd_, SOMAXCONN) != 0) return fail("listen");
  struct stat st {};
  const bool known = ::stat(path_.c_str(), &st) == 0;
  listenInode_ = known ? st.st_ino : 0;
  listenDevice_ = known ? st.st_dev : 0;
  notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(listenFd_); });
  acceptFailing_ = false;
  return true;
}

void TOutsideMessageServer::CloseListener() {
  delete notifier_;
  notifier_ = nullptr;
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  listenFd_ = -1;
  // The name is removed only while it still is this server's socket.
  if (!path_.empty() && SocketFileIntact()) ::unlink(path_.c_str());
}

void TOutsideMessageServer::Accept(int listener) {
  // A few at a time: under a flood of connections the window and the peers
  // already accepted get their turn between the rounds.
  for (int round = 0; listener >= 0 && round < MaxConnections; ++round) {
    if (!MakeRoom()) {
      // Every connection held has its message in: they are answered first,
      // the new ones wait in the queue meanwhile.
      Pause(true);
      retry_->start(10);
      return;
    }
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      if (acceptFailing_) {
        std::fprintf(stderr, "travune: accepting messages from outside again\n");
        acceptFailing_ = false;
      }
      Adopt(fd);
      continue;
    }
    const int err = errno;
    if (err == EAGAIN || err == EWOULDBLOCK) return;
    if (err == EINTR || err == ECONNABORTED || err == EPROTO) continue;
    if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM) {
      // The waiting peer stays in the queue; trying again at once would spin.
      if (!acceptFailing_)
        std::fprintf(stderr, "travune: cannot accept a message from outside (%s); trying again\n",
                     std::strerror(err));
      acceptFailing_ = true;
      Pause(true);
      retry_->start(100);
      return;
    }
    if (listener != listenFd_) {
      // The lock's name broke: served no longer, the socket in its folder is.
      std::fprintf(stderr, "travune: the program's own name failed (%s)\n", std::strerror(err));
      delete doorNotifier_;
      doorNotifier_ = nullptr;
      return;
    }
    // The listening socket itself is broken: make a new one.
    std::fprintf(stderr, "travune: the message socket failed (%s); listening again\n", std::strerror(err));
    CloseListener();
    std::string error;
    if (!OpenListener(&error)) {
      std::fprintf(stderr, "travune: cannot listen on %s\n", error.c_str());
      retry_->start(1000);
    }
    return;
  }
}

bool TOutsideMessageServer::MakeRoom() {
  std::erase_if(open_, [](const QPointer<QLocalSocket> &s) { return s.isNull() || s->property("answered").toBool(); });
  if (static_cast<int>(open_.size()) < MaxConnections) return true;
  // The oldest peer that has not sent its whole message gives way; one whose
  // message is in is answered, whatever came after it.
  const auto silent = std::find_if(open_.begin(), open_.end(), [](const QPointer<QLocalSocket> &s) {
    return !s->property("handling").toBool() && !WholeFrameArrived(s);
  });
  if (silent == open_.end()) return false;
  QPointer<QLocalSocket> s = *silent;
  open_.erase(silent);
  s->abort();
  s->deleteLater();
  return true;
}

void TOutsideMessageServer::Adopt(int fd) {
  if (!OutsideMessages::PeerIsUser(fd, getuid())) {
    ::close(fd);
    const std::string reason = "peer of another user";
    std::fprintf(stderr, "travune: message from outside ignored: %s\n", reason.c_str());
    if (OnRefused) OnRefused(reason);
    return;
  }
  auto *socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    ::close(fd);
    delete socket;
    return;
  }
  open_.push_back(socket);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // A peer that never completes its message is dropped; one whose message is
  // in waits for its turn however long that takes.
  QTimer::singleShot(IdleTimeoutMs, socket, [socket] {
    if (socket->property("answered").toBool() || socket->property("handling").toBool() || WholeFrameArrived(socket))
      return;
    socket->abort();
    socket->deleteLater();
  });
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
  if (socket->bytesAvailable() > 0) ReadFrom(socket);
}

void TOutsideMessageServer::ReadFrom(QLocalSocket *socket) {
  if (socket->property("answered").toBool()) return;
  // The length is checked before the body is read.
  if (socket->bytesAvailable() < 4) return;
  unsigned char head[4];
  socket->peek(reinterpret_cast<char *>(head), 4);
  const uint32_t n = (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) | (uint32_t(head[2]) << 8) | head[3];
  if (n > OutsideMessages::MaxFrame) {
    Refuse(socket, "declared length too large");
    return;
  }
  if (socket->bytesAvailable() < 4 + static_cast<qint64>(n)) return;
  if (handling_) {
    // One message at a time; this one is taken up when the handler returns.
    QTimer::singleShot(20, socket, [this, socket] { ReadFrom(socket); });
    return;
  }
  socket->read(4);
  const QByteArray body = socket->read(n);
  std::string reason;
  const auto message = OutsideMessages::Parse(body.toStdString(), &reason);
  if (!message) {
    Refuse(socket, reason);
    return;
  }
  std::string answer = "OK";
  QPointer<QLocalSocket> guard(socket);
  socket->setProperty("handling", true);
  handling_ = true;
  try {
    if (OnMessage) answer = OnMessage(*message);
  } catch (const std::exception &e) {
    answer = OutsideMessages::ErrorPrefix + std::string(e.what());
  }
  handling_ = false;
  if (!guard) return;
  socket->setProperty("handling", false);
  Answer(socket, answer);
}

void TOutsideMessageServer::Answer(QLocalSocket *socket, const std::string &answer) {
  socket->setProperty("answered", true);
  std::erase_if(open_, [socket](const QPointer<QLocalSocket> &s) { return s == socket; });
  const std::string frame = OutsideMessages::Frame(answer);
  socket->write(frame.data(), static_cast<qint64>(frame.size()));
  socket->flush();
  socket->disconnectFromServer();
}

void TOutsideMessageServer::Refuse(QLocalSocket *socket, const std::string &reason) {
  std::fprintf(stderr, "travune: message from outside ignored: %s\n", reason.c_str());
  if (OnRefused) OnRefused(reason);
  // The peer is this user's: it learns why.
  Answer(socket, OutsideMessages::RefusedPrefix + reason);
}
