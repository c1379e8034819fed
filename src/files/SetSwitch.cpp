#include "files/SetSwitch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "files/AtomicFile.h"
#include "files/DataSetCheck.h"
#include "files/DatWriter.h"
#include "shared/FileReplace.h"
#include "shared/RegularFile.h"

namespace {

// Temporaries are "<dir>/.<name>.~tvset<id>", journals "<dir>/.~tvset<id>";
// the id "<pid>-<token>" names the switch.
constexpr std::string_view kMark = FileReplace::SetMark;
constexpr std::size_t kTokenLength = 6;
constexpr std::string_view kMagic = "travune set switch 2";
constexpr std::string_view kEnd = "end";

std::string DirOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string &dir, std::string_view name) {
  std::string path = dir;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// The folder as the kernel finds it: absolute, without links, "." or "..".
// A journal names its files in this form, so that what it names can be
// compared with where it lies.
std::optional<std::string> RealDir(const std::string &dir) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(dir.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// An open file, closed (and so unlocked) when it goes.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : fd_(fd) {}
  TFd(TFd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFd &operator=(TFd &&other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  ~TFd() { Reset(); }
  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

void SyncDir(const std::string &dir) {
  const TFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.Get());
}

mode_t NewFileMode(const std::string &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes all of data and flushes it to disk; 0 or the error.
int WriteDurably(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno != EINTR) return errno;
      continue;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

int WriteAndClose(int fd, std::string_view data, mode_t mode) {
  int err = ::fchmod(fd, mode) != 0 ? errno : 0;
  if (err == 0) err = WriteDurably(fd, data);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// A journal: the journals of the switch (the one beside the GEG first), what
// is renamed onto what, in order, and the DAT the GEG's check names;
// NUL-separated, whole only with its end.
struct TJournal {
  std::vector<std::string> Journals;
  std::vector<std::pair<std::string, std::string>> Renames;  // temporary, file
  std::string Dat;
};

std::string Render(const TJournal &j) {
  std::string t;
  auto field = [&t](std::string_view f) {
    t += f;
    t += '\0';
  };
  field(kMagic);
  field(std::to_string(j.Journals.size()));
  for (const std::string &f : j.Journals) field(f);
  field(std::to_string(j.Renames.size()));
  for (const auto &[temp, file] : j.Renames) {
    field(temp);
    field(file);
  }
  field(j.Dat);
  field(kEnd);
  return t;
}

bool Parse(std::string_view text, TJournal &j) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return false;
    fields.push_back(text.substr(0, nul));
    text.remove_prefix(nul + 1);
  }
  std::size_t at = 0;
  auto count = [&](std::size_t &n) {
    if (at >= fields.size()) return false;
    const std::string_view f = fields[at++];
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), n);
    return ec == std::errc() && end == f.data() + f.size() && n > 0 && n <= fields.size();
  };
  std::size_t journals = 0, renames = 0;
  if (fields.empty() || fields[at++] != kMagic || !count(journals) || fields.size() - at < journals) return false;
  j = {};
  for (std::size_t i = 0; i < journals; ++i) j.Journals.emplace_back(fields[at++]);
  if (!count(renames) || fields.size() - at != 2 * renames + 2) return false;
  for (std::size_t i = 0; i < renames; ++i, at += 2) j.Renames.emplace_back(fields[at], fields[at + 1]);
  j.Dat = fields[at];
  return fields[at + 1] == kEnd;
}

// Makes the journal at path (a new name from the template, when unique) and
// takes its lock. A recovery that found it still empty and unlocked may have
// removed it in between: then it is made again.
int CreateJournal(std::string &path, bool unique, TFd &out) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string p = path;
    TFd fd(unique ? ::mkostemp(p.data(), O_CLOEXEC) : ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd) return errno;
    // A file system without locks leaves the switch without them.
    while (::flock(fd.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return errno;
    if (st.st_nlink == 0) continue;
    path = p;
    out = std::move(fd);
    return 0;
  }
  return EAGAIN;
}

// The place a save under name replaces, in the form a journal names it.
std::string PlaceOf(const std::string &name) {
  const std::string file = FileReplace::ResolveLinks(name);
  struct stat st {};
  const std::string base = BaseOf(file);
  if ((::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) || base.empty() || base == "." || base == "..")
    throw EFileError(FileErrorText("Cannot write ", name, EISDIR));
  const std::optional<std::string> dir = RealDir(DirOf(file));
  if (!dir) throw EFileError(FileErrorText("Cannot write ", name, errno));
  return Join(*dir, base);
}

// "<pid>-<token>" of a file of a switch, and whether it is a journal.
bool SwitchFile(std::string_view name, std::string &id, bool &journal) {
  const std::size_t mark = name.rfind(kMark);
  if (!name.starts_with('.') || mark == std::string_view::npos) return false;
  const std::string_view rest = name.substr(mark + kMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || rest.size() - dash - 1 != kTokenLength) return false;
  long pid = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return false;
  id.assign(rest);
  journal = mark == 0;
  return true;
}

// ---- recovery

void Report(const std::string &journal, const std::string &why) {
  std::fprintf(stderr, "travune: %s left as it is: %s\n", journal.c_str(), why.c_str());
}

// A file of a switch opened to be read: a regular file of this user, never
// through a link, never blocking on a FIFO.
TFd OpenOwn(const std::string &path, std::string &why) {
  TFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd && errno != ELOOP) {
    why = path + ": " + std::strerror(errno);
    return {};
  }
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    why = path + " is no regular file of this user";
    return {};
  }
  return fd;
}

// False while another holds the lock: the writer of the switch is at work,
// or another recovery is.
bool TryLock(const TFd &fd) {
  for (;;) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return errno != EWOULDBLOCK;
  }
}

// The name still leads to the file held open (no other recovery removed it).
bool StillAt(const TFd &fd, const std::string &path) {
  struct stat held {}, now {};
  return ::fstat(fd.Get(), &held) == 0 && ::lstat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

bool ReadAll(const TFd &fd, std::string &text) {
  text.clear();
  char buf[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > RegularFile::MaxTextFile) return false;
    if (n == 0) return true;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// Why j, read at path, is no journal this program's writer could have made
// for the switch id; empty when it is one. Every file it names lies in a
// folder of the switch, in its real form, each temporary beside its file
// under that file's name and this id; there is one journal in each folder,
// the one beside the GEG first, and path is one of them.
std::string Foreign(const TJournal &j, const std::string &path, const std::string &id) {
  std::map<std::string, bool> real;
  auto canonical = [&real](const std::string &p) {
    const std::string base = BaseOf(p);
    if (!p.starts_with('/') || base.empty() || base == "." || base == "..") return false;
    const std::string dir = DirOf(p);
    const auto [at, fresh] = real.try_emplace(dir, false);
    if (fresh) at->second = RealDir(dir) == dir;
    return at->second;
  };
  const std::string mark = std::string(kMark) + id;
  std::set<std::string> folders, files;
  for (const auto &[temp, file] : j.Renames) {
    if (!canonical(file) || !files.insert(file).second) return "it names " + file + " as a file of the save";
    if (temp != Join(DirOf(file), "." + BaseOf(file) + mark)) return "it names " + temp + " as the temporary of " + file;
    folders.insert(DirOf(file));
  }
  if (!canonical(j.Dat)) return "it names " + j.Dat + " as the save's data file";
  std::set<std::string> journalFolders;
  for (const std::string &f : j.Journals)
    if (BaseOf(f) != mark || !folders.contains(DirOf(f)) || !journalFolders.insert(DirOf(f)).second)
      return "it names " + f + " as a journal of the save";
  if (journalFolders != folders || j.Journals.front() != Join(DirOf(j.Renames.back().second), mark))
    return "its journals are not one in each folder of the save";
  if (std::find(j.Journals.begin(), j.Journals.end(), path) == j.Journals.end()) return "it does not name itself";
  return {};
}

enum class TBelongs { Yes, No, Unknown };

// Whether the pending GEG (the last file) is of the set's DAT as it is now,
// in place or pending: a set replaced since the switch was cut (its old DAT
// restored, say) is not completed with the new companions.
TBelongs PendingBelongs(const TJournal &j, const std::vector<bool> &present, std::string &why) {
  std::string dat = j.Dat;
  for (std::size_t i = 0; i < j.Renames.size(); ++i)
    if (j.Renames[i].second == j.Dat && present[i]) dat = j.Renames[i].first;
  try {
    // A GEG without the check (a log's first companions) passes.
    VerifyDataSetCheckOfFile(j.Renames.back().first, dat);
    return TBelongs::Yes;
  } catch (const EDataFileError &) {
    return TBelongs::No;
  } catch (const std::exception &e) {
    struct stat st {};
    // A DAT removed since leaves nothing to complete.
    if (::lstat(dat.c_str(), &st) != 0 && errno == ENOENT) return TBelongs::No;
    why = e.what();
    return TBelongs::Unknown;
  }
}

// The switch whose journal in dir has the id: completed when it had begun and
// its set is still the one it was switching, else its files removed. What
// cannot be decided is left and reported.
void RecoverSwitch(const std::string &dir, const std::string &id, bool temporariesBeside) {
  const std::string path = Join(dir, std::string(kMark) + id);
  std::string why;
  const TFd own = OpenOwn(path, why);
  if (!own) return Report(path, why);
  if (!TryLock(own) || !StillAt(own, path)) return;
  std::string text;
  TJournal j;
  const bool read = ReadAll(own, text);
  if (!read || !Parse(text, j)) {
    // Empty with nothing beside it: its writer died before it wrote a byte.
    if (read && text.empty() && !temporariesBeside) {
      ::unlink(path.c_str());
      return;
    }
    // Temporaries beside it may be all that is left of the new set.
    return Report(path, "it is cut short, damaged or of another version; nothing it may name is touched");
  }
  if (const std::string foreign = Foreign(j, path, id); !foreign.empty()) return Report(path, foreign);
  TFd primary;
  if (j.Journals.front() != path) {
    primary = OpenOwn(j.Journals.front(), why);
    if (!primary) return Report(path, why);
    if (!TryLock(primary) || !StillAt(primary, j.Journals.front())) return;
    std::string first;
    if (!ReadAll(primary, first) || first != text) return Report(path, j.Journals.front() + " differs from it");
  }

  // Which temporaries are still there: the writer made them in order and
  // renames them in order, so a save not begun has the first, and one begun
  // has only the last ones.
  std::vector<bool> present;
  for (const auto &[temp, file] : j.Renames) {
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return Report(path, temp + " is no regular file of this user");
      present.push_back(true);
    } else if (errno == ENOENT) {
      present.push_back(false);
    } else {
      return Report(path, temp + ": " + std::strerror(errno));
    }
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Report(path, file + " is no regular file");
  }
  const std::size_t n = present.size();
  const auto turn = std::find(present.begin(), present.end(), !present[0]);
  if (std::find(turn, present.end(), present[0]) != present.end())
    return Report(path, "its temporaries are not those of one save");
  const auto pending = static_cast<std::size_t>(turn - present.begin());

  auto removeTemporaries = [&] {
    for (std::size_t i = 0; i < n; ++i)
      if (present[i]) ::unlink(j.Renames[i].first.c_str());
  };
  // The journal beside the GEG goes last: it says what the others belong to.
  auto removeJournals = [&] {
    for (auto it = j.Journals.rbegin(); it != j.Journals.rend(); ++it) ::unlink(it->c_str());
  };
  if (present[0] || pending == n) {
    // Not begun: the old set is whole. Or every file in place: the new one is.
    removeTemporaries();
    removeJournals();
    return;
  }
  switch (PendingBelongs(j, present, why)) {
    case TBelongs::Unknown:
      return Report(path, why);
    case TBelongs::No:
      removeTemporaries();
      removeJournals();
      return;
    case TBelongs::Yes:
      break;
  }
  std::set<std::string> folders;
  for (std::size_t i = pending; i < n; ++i) {
    const auto &[temp, file] = j.Renames[i];
    if (::rename(temp.c_str(), file.c_str()) != 0)
      return Report(path, FileErrorText("cannot complete the save: ", file, errno));
    folders.insert(DirOf(file));
  }
  for (const std::string &d : folders) SyncDir(d);
  removeJournals();
}

}  // namespace

void TSetSwitch::Add(const std::string &name, std::string data) { members_.push_back({name, std::move(data)}); }

void TSetSwitch::Commit() {
  if (members_.empty()) return;
  struct TPlace {
    std::string file, dir, temp;
  };
  std::vector<TPlace> places;
  std::set<std::string> dirs;
  for (const TMember &m : members_) {
    // What would stop a rename half-way is refused before the first one.
    const std::string file = PlaceOf(m.name);
    if (FileReplace::IsReadOnly(file)) throw EFileError(FileReplace::ReadOnlyText(m.name));
    places.push_back({file, DirOf(file), {}});
    if (dirs.insert(places.back().dir).second) {
      RecoverSetSwitches(places.back().dir);
      FileReplace::RemoveStaleTemporaries(file);
    }
  }

  // The journal beside the last file is made first: its name gives the
  // switch its id, and its lock tells recoveries that the writer lives.
  const std::string &last = members_.back().name;
  const std::string primaryDir = places.back().dir;
  std::string primaryPath = Join(primaryDir, std::string(kMark) + std::to_string(::getpid()) + "-XXXXXX");
  TFd primary;
  if (const int err = CreateJournal(primaryPath, true, primary)) throw EFileError(FileErrorText("Cannot write ", last, err));
  const std::string id = BaseOf(primaryPath).substr(kMark.size());
  std::vector<std::string> made{primaryPath};
  std::vector<TFd> held;
  auto fail = [&](const std::string &name, int err) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::unlink(it->c_str());
    throw EFileError(FileErrorText("Cannot write ", name, err));
  };

  TJournal journal{{primaryPath}, {}, PlaceOf(dat_)};
  for (TPlace &p : places) {
    p.temp = Join(p.dir, "." + BaseOf(p.file) + std::string(kMark) + id);
    journal.Renames.emplace_back(p.temp, p.file);
  }
  for (const std::string &d : dirs)
    if (d != primaryDir) journal.Journals.push_back(Join(d, std::string(kMark) + id));
  // The journals come first, whole and durable: no temporary is ever without
  // the journal that tells whether its rename may have happened.
  const std::string text = Render(journal);
  if (const int err = WriteDurably(primary.Get(), text)) fail(last, err);
  for (std::size_t i = 1; i < journal.Journals.size(); ++i) {
    std::string path = journal.Journals[i];
    TFd fd;
    if (const int err = CreateJournal(path, false, fd)) fail(last, err);
    made.push_back(path);
    if (const int err = WriteDurably(fd.Get(), text)) fail(last, err);
    held.push_back(std::move(fd));
  }
  for (const std::string &d : dirs) SyncDir(d);

  for (std::size_t i = 0; i < places.size(); ++i) {
    const int fd = ::open(places[i].temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail(members_[i].name, errno);
    made.push_back(places[i].temp);
    if (const int err = WriteAndClose(fd, members_[i].data, NewFileMode(places[i].file))) fail(members_[i].name, err);
  }
  for (const std::string &d : dirs) SyncDir(d);

  // From here the switch is begun: whatever stops it, it is completed.
  for (std::size_t i = 0; i < places.size(); ++i)
    if (::rename(places[i].temp.c_str(), places[i].file.c_str()) != 0) {
      const int err = errno;
      // Nothing replaced yet: the old set stays as it was.
      if (i == 0) fail(members_[i].name, err);
      throw EFileError(FileErrorText("Cannot write ", members_[i].name, err));
    }
  for (const std::string &d : dirs) SyncDir(d);
  for (auto it = journal.Journals.rbegin(); it != journal.Journals.rend(); ++it) ::unlink(it->c_str());
}

void RecoverSetSwitches(const std::string &dirName) {
  const std::optional<std::string> dir = RealDir(dirName.empty() ? "." : dirName);
  if (!dir) return;
  struct TFound {
    bool journal = false;
    std::vector<std::string> temporaries;
  };
  std::map<std::string, TFound> switches;
  const std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir->c_str()), ::closedir);
  if (!d) return;
  while (const dirent *e = ::readdir(d.get())) {
    std::string id;
    bool journal = false;
    if (!SwitchFile(e->d_name, id, journal)) continue;
    TFound &f = switches[id];
    if (journal)
      f.journal = true;
    else
      f.temporaries.push_back(Join(*dir, e->d_name));
  }
  for (const auto &[id, found] : switches) {
    if (found.journal)
      RecoverSwitch(*dir, id, !found.temporaries.empty());
    else
      Report(found.temporaries.front(), "no journal of its save lies beside it");
  }
}

void RecoverSetSwitchesOf(std::initializer_list<std::string> files) {
  std::set<std::string> dirs;
  for (const std::string &f : files)
    if (const std::optional<std::string> dir = RealDir(DirOf(FileReplace::ResolveLinks(f)))) dirs.insert(*dir);
  for (const std::string &d : dirs) RecoverSetSwitches(d);
}
