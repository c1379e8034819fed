#include "app/OutsideMessages.h"

#include "app/ProgramLock.h"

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
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <random>
#include <vector>
#include <poll.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The owner shown for files of users this user namespace does not map, when
// it maps only some (an unprivileged sandbox maps only this user: root's
// folders appear as this owner); none (-1) outside such a namespace.
uid_t UnmappedOwner() {
  // Asked each time: a process may enter a namespace of its own after a first look.
  const uid_t owner = [] {
    uid_t shown = static_cast<uid_t>(-1);
    unsigned long long inside = 0, outside = 0, count = 0;
    if (FILE *f = std::fopen("/proc/self/uid_map", "re")) {
      // The whole range mapped onto itself: no namespace of its own.
      const bool whole = std::fscanf(f, "%llu %llu %llu", &inside, &outside, &count) == 3 && inside == 0 &&
                         outside == 0 && count == 4294967295ULL;
      std::fclose(f);
      if (!whole) {
        if (FILE *o = std::fopen("/proc/sys/kernel/overflowuid", "re")) {
          unsigned long long id = 0;
          if (std::fscanf(o, "%llu", &id) == 1) shown = static_cast<uid_t>(id);
          std::fclose(o);
        }
      }
    }
    return shown;
  }();
  return owner;
}

// Whether gid is a group nobody but this user belongs to: no other member
// named, and no other user of it as the primary group. Unknown to the user
// database: nobody can tell, so no.
bool GroupOfThisUserAlone(gid_t gid) {
  std::vector<char> buffer(1 << 16);
  passwd self {}, *me = nullptr;
  group entry {}, *found = nullptr;
  if (::getpwuid_r(getuid(), &self, buffer.data(), buffer.size() / 2, &me) != 0 || !me || !me->pw_name) return false;
  const std::string name = me->pw_name;
  if (::getgrgid_r(gid, &entry, buffer.data() + buffer.size() / 2, buffer.size() / 2, &found) != 0 || !found) return false;
  for (char **member = found->gr_mem; member && *member; ++member)
    if (name != *member) return false;
  std::vector<char> more(16384);
  passwd other {}, *next = nullptr;
  bool alone = true;
  ::setpwent();
  while (alone && ::getpwent_r(&other, more.data(), more.size(), &next) == 0 && next)
    alone = next->pw_gid != gid || next->pw_uid == getuid();
  ::endpwent();
  return alone;
}

// Whether only this user (or root) can change what a folder holds: theirs,
// and closed to others' writing unless sticky (others then can neither rename
// nor remove what is not theirs). In a namespace that maps only some users, a
// folder of an unmapped owner (root's among them) counts as root's when this
// user cannot write it: nobody in here can, and the mode keeps the rest out.
bool OwnFolder(const struct stat &st) {
  const bool closed = (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX);
  // Writable by a group of this user alone (a user-private group, with umask 002).
  if (st.st_uid == getuid() && !closed && (st.st_mode & S_IWOTH) == 0 && GroupOfThisUserAlone(st.st_gid)) return true;
  if (st.st_uid == getuid() || st.st_uid == 0) return closed;
  return st.st_uid == UnmappedOwner() && st.st_uid != static_cast<uid_t>(-1) && closed &&
         ((st.st_mode & S_IWOTH) == 0 || (st.st_mode & S_ISVTX));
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
    if (S_ISLNK(st.st_mode) ? st.st_uid != getuid() && st.st_uid != 0 && st.st_uid != UnmappedOwner()
                            : !S_ISDIR(st.st_mode) || !OwnFolder(st))
      return at;
    while (i < path.size() && path[i] == '/') ++i;
    if (i >= path.size()) return {};
    const std::size_t end = std::min(path.find('/', i), path.size());
    prefix += "/" + path.substr(i, end - i);
    i = end;
  }
}

}  // namespace

namespace OutsideMessages {

namespace {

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

namespace {

std::string gStandInRuntime, gStandInTemp;
// The stand-in the running program took: kept, whatever appears later.
std::string gKeptStandIn;

std::string RuntimePlace() { return gStandInRuntime.empty() ? "/run/user/" + std::to_string(getuid()) : gStandInRuntime; }
std::string TempPlace() { return gStandInTemp.empty() ? std::string("/tmp") : gStandInTemp; }

// A folder of this user's, closed to all others, that takes files, with no
// folder on the way another user may change.
bool PrivateStandIn(const std::string &dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0 &&
         ::access(dir.c_str(), W_OK) == 0 && ForeignOnTheWay(dir.substr(0, dir.rfind('/'))).empty();
}

// The stand-ins in the temporary folder: "travune-<uid>" (an earlier run's)
// and "travune-<uid>-XXXXXX"; those of this user and those of others apart.
void TempStandIns(std::vector<std::string> &own, std::vector<std::string> *foreign) {
  const std::string temp = TempPlace(), prefix = "travune-" + std::to_string(getuid());
  DIR *d = ::opendir(temp.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (const dirent *e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == prefix || (n.size() > prefix.size() && n.rfind(prefix + "-", 0) == 0)) names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string &n : names) {
    const std::string dir = temp + "/" + n;
    if (PrivateStandIn(dir)) own.push_back(dir);
    else if (foreign) foreign->push_back(dir);
  }
}

// A folder only this user can have, for a home that does not exist or takes
// no files (a service account's): the one a program of this user runs from,
// else the user's private runtime folder, else one of the user's in the
// temporary folder, else a new one there by a name nobody can foresee. A
// folder another user made under such a name is never used.
std::string StandIn() {
  if (!gKeptStandIn.empty() && PrivateStandIn(gKeptStandIn)) return gKeptStandIn;
  std::vector<std::string> own;
  if (PrivateStandIn(RuntimePlace())) own.push_back(RuntimePlace());
  TempStandIns(own, nullptr);
  for (const std::string &dir : own)
    if (TProgramLock::ProgramListens(TProgramLock::SocketPath(dir + "/.cache/travune"))) return dir;
  if (!own.empty()) return own.front();
  std::string pattern = TempPlace() + "/travune-" + std::to_string(getuid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || !PrivateStandIn(pattern)) return {};
  // Two first starts at one moment: both take the first of what stands.
  TempStandIns(own, nullptr);
  if (!own.empty() && own.front() != pattern) ::rmdir(pattern.c_str());
  return own.empty() ? pattern : own.front();
}

// The user's home as the user database names it, and whether it is one.
std::string NamedHome(bool *found) {
  std::vector<char> buffer(16384);
  passwd entry {}, *named = nullptr;
  *found = ::getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &named) == 0 && named && named->pw_dir;
  return *found ? std::string(named->pw_dir) : std::string("/");
}

// HomeFolder's choice, and whether a stand-in was chosen.
std::string ChooseHome(bool *standIn) {
  *standIn = false;
  // A folder of this user only, that takes files: HOME may still name another
  // user's (su -m, sudo), whose settings are not this user's.
  const auto own = [](const char *named) -> std::string {
    if (!named || named[0] != '/') return {};
    char *real = ::realpath(named, nullptr);
    if (!real) return {};
    const std::string path = real;
    std::free(real);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
                   ::access(path.c_str(), W_OK) == 0
               ? path
               : std::string();
  };
  if (std::string home = own(std::getenv("HOME")); !home.empty()) return home;
  bool found = false;
  const std::string named = NamedHome(&found);
  if (found)
    if (std::string home = own(named.c_str()); !home.empty()) return home;
  if (std::string stand = StandIn(); !stand.empty()) {
    *standIn = true;
    return stand;
  }
  return named;
}

}  // namespace

std::string HomeFolder() {
  bool standIn = false;
  return ChooseHome(&standIn);
}

void KeepStandIn() {
  bool standIn = false;
  const std::string home = ChooseHome(&standIn);
  if (standIn) gKeptStandIn = home;
}

std::string StandInNote() {
  std::vector<std::string> own, foreign;
  TempStandIns(own, &foreign);
  struct stat st {};
  if (::lstat(RuntimePlace().c_str(), &st) == 0 && !PrivateStandIn(RuntimePlace())) foreign.insert(foreign.begin(), RuntimePlace());
  std::string note;
  for (const std::string &dir : foreign) note += (note.empty() ? "" : ", ") + dir;
  return note.empty() ? note : note + (foreign.size() == 1 ? " is not a private folder of yours and is not used"
                                                            : " are not private folders of yours and are not used");
}

void OverrideStandInPlaces(const std::string &runtime, const std::string &temp) {
  gStandInRuntime = runtime;
  gStandInTemp = temp;
  gKeptStandIn.clear();
}

std::string HomeNote() {
  bool standIn = false, found = false;
  const std::string home = ChooseHome(&standIn);
  const std::string named = NamedHome(&found);
  if (!standIn) return {};
  const std::string squatted = StandInNote();
  return (found ? "your home folder " + named + " cannot be used (" +
                      (::access(named.c_str(), F_OK) != 0 ? std::string(std::strerror(errno))
                                                          : std::string("it takes no files")) +
                      ")"
                : std::string("the user database names no home folder of yours")) +
         "; the program runs from " + home + " instead" + (squatted.empty() ? "" : " (" + squatted + ")");
}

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

std::string SocketPath(std::string *error, bool create) {
  const std::string folder = TProgramLock::Folder(error, create);
  return folder.empty() ? folder : TProgramLock::SocketPath(folder);
}

TSocketAddress::TSocketAddress(const std::string &path) {
  addr_.sun_family = AF_UNIX;
  const std::size_t slash = path.find_last_of('/');
  if (path.empty() || path.back() == '/') return;
  std::string shown = path;
  if (path.size() >= sizeof addr_.sun_path && slash != std::string::npos) {
    // Too long for an address: the folder's descriptor stands in for its
    // path, as the kernel resolves the folder once, now.
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    folder_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return;
    shown = "/proc/self/fd/" + std::to_string(folder_) + path.substr(slash);
  }
  if (shown.size() >= sizeof addr_.sun_path) return;
  std::memcpy(addr_.sun_path, shown.c_str(), shown.size() + 1);
  length_ = static_cast<socklen_t>(sizeof addr_);
}

TSocketAddress::~TSocketAddress() {
  if (folder_ >= 0) ::close(folder_);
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
  const size_t eol = body.find('\n');
  const std::string word = body.substr(0, eol);
  // A file name is the file system's bytes, text or not; the rest is text.
  if (!ValidUtf8(word) || ((word != "open" && word != "lines") && !ValidUtf8(body)))
    return refuse("message is not UTF-8 text");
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

bool Withdrawn(std::string_view after) {
  const std::string w = Frame(WithdrawnBody);
  if (after.substr(0, w.size()) != w) return false;
  std::fprintf(stderr, "travune: a message whose sender stopped waiting was not carried out\n");
  return true;
}

uint32_t FrameLength(const char *head) {
  const auto *p = reinterpret_cast<const unsigned char *>(head);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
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

bool IsRefusal(const std::string &answer) {
  return answer.rfind(RefusedPrefix, 0) == 0 || answer.rfind(ErrorPrefix, 0) == 0;
}

}  // namespace OutsideMessages

