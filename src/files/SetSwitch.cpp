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
#include "files/DataFileWriter.h"
#include "files/DataSetCheck.h"
#include "files/DatReader.h"
#include "files/DatWriter.h"
#include "files/FileNames.h"
#include "shared/FileReplace.h"
#include "shared/IniFile.h"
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

// The mode of the file replaced, never of a file a link there leads to.
mode_t NewFileMode(const std::string &file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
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
    TFd fd(unique ? FileReplace::CreateUnique(p) : FileReplace::CreateExclusive(p));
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

// The place a save under name replaces, in the form a journal names it: the
// name itself, never where a link there leads (a link, a FIFO or a folder
// at the name is refused).
std::string PlaceOf(const std::string &name) {
  const std::string base = BaseOf(name);
  if (base.empty() || base == "." || base == "..") throw EFileError::Write(name, EISDIR);
  if (const TFileFault f = FileReplace::TargetFault(name);
      f.Code == TFileFaultCode::Link || f.Code == TFileFaultCode::NotRegular)
    throw EFileError(EFileError::faWrite, name, f);
  const std::optional<std::string> dir = RealDir(DirOf(name));
  if (!dir) throw EFileError::Write(name, errno);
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

// One line, whatever the names in it hold: control characters are written
// as escapes.
void Report(const std::string &journal, const std::string &why) {
  std::string line;
  for (const char c : "travune: " + journal + " left as it is: " + why) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f && c != '\\') {
      line += c;
      continue;
    }
    if (c == '\\' || c == '\n' || c == '\t') {
      line += '\\';
      line += c == '\n' ? 'n' : c == '\t' ? 't' : '\\';
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(u));
    line += escape;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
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
  // A journal is a few names: a larger file is none, and is not read.
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || static_cast<uint64_t>(st.st_size) > RegularFile::MaxTextFile) return false;
  char buf[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > RegularFile::MaxTextFile) return false;
    if (n == 0) return true;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// The journal a save of files (their places, in the order of the renames;
// the GEG last) makes under the id, for the set of the DAT at dat: each
// temporary beside its file, one journal in each folder, the one beside the
// GEG first.
TJournal JournalOf(const std::vector<std::string> &files, const std::string &dat, const std::string &id) {
  const std::string mark = std::string(kMark) + id;
  const std::string primaryDir = DirOf(files.back());
  TJournal j{{Join(primaryDir, mark)}, {}, dat};
  std::set<std::string> dirs;
  for (const std::string &f : files) {
    j.Renames.emplace_back(Join(DirOf(f), "." + BaseOf(f) + mark), f);
    dirs.insert(DirOf(f));
  }
  for (const std::string &d : dirs)
    if (d != primaryDir) j.Journals.push_back(Join(d, mark));
  return j;
}

// Where the files of a set are written: each name's place, when it has one.
struct TSetPlaces {
  std::optional<std::string> Dat, Ref, Table, Geg;
};

std::optional<std::string> PlaceIfAny(const std::string &name) {
  try {
    return PlaceOf(name);
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

TSetPlaces PlacesOf(const TSetNames &set) {
  return {PlaceIfAny(set.Dat), PlaceIfAny(set.Ref), PlaceIfAny(set.Table), PlaceIfAny(set.Geg)};
}

// The journals the writer makes for a save of the set under the id, one for
// each of its forms: a data set, a spectrum's set with its table, a log's
// companions.
std::vector<TJournal> JournalsOfSet(const TSetPlaces &p, const std::string &id) {
  std::vector<TJournal> forms;
  if (!p.Dat || !p.Ref || !p.Geg) return forms;
  // Two names of the set written to one file are no set a save makes.
  std::set<std::string> distinct{*p.Dat, *p.Ref, *p.Geg};
  if (p.Table) distinct.insert(*p.Table);
  if (distinct.size() != (p.Table ? 4u : 3u)) return forms;
  forms.push_back(JournalOf({*p.Dat, *p.Ref, *p.Geg}, *p.Dat, id));
  if (p.Table) forms.push_back(JournalOf({*p.Dat, *p.Ref, *p.Table, *p.Geg}, *p.Dat, id));
  forms.push_back(JournalOf({*p.Ref, *p.Geg}, *p.Dat, id));
  return forms;
}

// The form of the set's save that text is, byte for byte.
std::optional<TJournal> FormOf(const std::string &text, const std::vector<TJournal> &forms) {
  for (const TJournal &j : forms)
    if (Render(j) == text) return j;
  return std::nullopt;
}

// Why a journal, whole, is not one of the set's.
std::string ForeignReason(const std::string &text, const std::vector<TJournal> &forms, const std::string &dat) {
  TJournal j;
  if (!Parse(text, j)) return "it is cut short, damaged or of another version; nothing it may name is touched";
  std::set<std::string> own;
  for (const TJournal &f : forms) {
    own.insert(f.Journals.begin(), f.Journals.end());
    for (const auto &[temp, file] : f.Renames) own.insert({temp, file});
  }
  std::vector<std::string> named = j.Journals;
  for (const auto &[temp, file] : j.Renames) named.insert(named.end(), {temp, file});
  named.push_back(j.Dat);
  for (const std::string &n : named)
    if (!own.contains(n)) return "it names " + n + ", which is no file of a save of " + dat;
  return "it is not in the form of a save of " + dat;
}

enum class TBelongs { Yes, No, Unknown };

// Whether the pending GEG (the last file) holds the check of the set's DAT
// and REF as they are now, in place or pending: a GEG without the check, or
// whose check leaves the REF out, is none this writer made for a data set;
// a set replaced since the switch was cut (its old DAT restored, say) is not
// completed with the new companions; a file larger than its kind is none of
// a save, and is refused before it is read.
TBelongs PendingBelongs(const TJournal &j, const std::vector<bool> &present, const std::string &ref, std::string &why) {
  std::string dat = j.Dat, refNow = ref;
  for (std::size_t i = 0; i < j.Renames.size(); ++i) {
    if (!present[i]) continue;
    if (j.Renames[i].second == j.Dat) dat = j.Renames[i].first;
    if (j.Renames[i].second == ref) refNow = j.Renames[i].first;
  }
  const std::string &geg = j.Renames.back().first;
  // A save that leaves its DAT in place is of a voltmeter log's companions.
  const bool log = std::none_of(j.Renames.begin(), j.Renames.end(), [&](const auto &r) { return r.second == j.Dat; });
  try {
    if (!HasDataSetCheck(geg)) return TBelongs::No;
    // Every file it would put in place must be covered by the check: this
    // writer always writes the REF's keys.
    VerifyDataSetCheckOfFile(geg, dat, log ? RegularFile::MaxLogFile : MaxDataFile, refNow, true);
    return TBelongs::Yes;
  } catch (const EDataFileError &) {
    return TBelongs::No;
  } catch (const std::exception &e) {
    // Larger than any file of its kind this writer makes: none of its save.
    const auto *file = dynamic_cast<const EFileError *>(&e);
    const auto *ini = dynamic_cast<const EIniFileError *>(&e);
    if ((file && file->Fault().Code == TFileFaultCode::TooLarge) || (ini && ini->Fault().Code == TFileFaultCode::TooLarge))
      return TBelongs::No;
    struct stat st {};
    // A DAT or REF removed since leaves nothing to complete.
    for (const std::string &f : {dat, refNow})
      if (::lstat(f.c_str(), &st) != 0 && errno == ENOENT) return TBelongs::No;
    why = e.what();
    return TBelongs::Unknown;
  }
}

// Which temporaries of j are there (the writer made them in order and renames
// them in order, so a save not begun has the first, and one begun has only
// the last ones); false, with why, when they cannot be those of one save.
bool Pending(const TJournal &j, std::vector<bool> &present, std::size_t &pending, std::string &why) {
  present.clear();
  for (const auto &[temp, file] : j.Renames) {
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        why = temp + " is no regular file of this user";
        return false;
      }
      present.push_back(true);
    } else if (errno == ENOENT) {
      present.push_back(false);
    } else {
      why = temp + ": " + std::strerror(errno);
      return false;
    }
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      why = file + " is no regular file";
      return false;
    }
  }
  const auto turn = std::find(present.begin(), present.end(), !present[0]);
  if (std::find(turn, present.end(), present[0]) != present.end()) {
    why = "its temporaries are not those of one save";
    return false;
  }
  pending = static_cast<std::size_t>(turn - present.begin());
  return true;
}

// The temporaries still there, then the journals, the one beside the GEG
// last: it says what the others belong to.
void Remove(const TJournal &j, const std::vector<bool> &present) {
  for (std::size_t i = 0; i < present.size(); ++i)
    if (present[i]) ::unlink(j.Renames[i].first.c_str());
  for (auto it = j.Journals.rbegin(); it != j.Journals.rend(); ++it) ::unlink(it->c_str());
}

// A save of the set, its journal read at path (held, locked, as own): its
// other journals are taken (each there, unlocked, the same bytes), then it is
// completed when it had begun and its set is still the one it was switching,
// else its files removed. What cannot be decided is left and reported.
void RecoverOwn(const TJournal &j, const std::string &text, const std::string &path, const TSetPlaces &set,
                std::set<std::string> &seen) {
  std::vector<TFd> held;
  for (const std::string &other : j.Journals) {
    if (other == path) continue;
    seen.insert(other);
    std::string why, bytes;
    TFd fd = OpenOwn(other, why);
    if (!fd) return Report(path, "the journal of its save in another folder is not there: " + why);
    if (!TryLock(fd) || !StillAt(fd, other)) return;
    if (!ReadAll(fd, bytes) || bytes != text) return Report(path, other + " differs from it");
    held.push_back(std::move(fd));
  }
  std::vector<bool> present;
  std::size_t pending = 0;
  std::string why;
  if (!Pending(j, present, pending, why)) return Report(path, why);
  if (present[0] || pending == present.size()) {
    // Not begun: the old set is whole. Or every file in place: the new one is.
    return Remove(j, present);
  }
  switch (PendingBelongs(j, present, *set.Ref, why)) {
    case TBelongs::Unknown:
      return Report(path, why);
    case TBelongs::No:
      return Remove(j, present);
    case TBelongs::Yes:
      break;
  }
  std::set<std::string> folders;
  for (std::size_t i = pending; i < present.size(); ++i) {
    const auto &[temp, file] = j.Renames[i];
    if (const TFileFault f = FileReplace::RenameOver(temp, file))
      return Report(path, "cannot complete the save: " + file + ": " + EnglishText(f));
    folders.insert(DirOf(file));
  }
  for (const std::string &d : folders) SyncDir(d);
  Remove(j, std::vector<bool>(present.size(), false));
}

enum class TOtherSave { None, Removed, Begun };

// A journal in the writer's form for a save, all in this folder, of the set
// its DAT names (the companions' extensions those of the set recovered):
// with nothing left to rename (not begun: its first temporary still there or
// none made yet; or every file in place) that set is whole, so what the save
// left goes; one begun is left to that set's own opening or save.
TOtherSave OtherSave(const std::string &text, const std::string &path, const std::string &id, const TSetNames &set) {
  TJournal j;
  if (!Parse(text, j) || j.Journals != std::vector<std::string>{path} || DirOf(j.Dat) != DirOf(path))
    return TOtherSave::None;
  auto ext = [](const std::string &name) {
    const std::size_t dot = name.rfind('.'), slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(dot) : std::string();
  };
  const TSetNames other =
      SetNames(j.Dat, tfiles::ChangeFileExt(j.Dat, ext(set.Ref)), tfiles::ChangeFileExt(j.Dat, ext(set.Geg)));
  if (!FormOf(text, JournalsOfSet(PlacesOf(other), id))) return TOtherSave::None;
  std::vector<bool> present;
  std::size_t pending = 0;
  std::string why;
  if (!Pending(j, present, pending, why) || !(present[0] || pending == present.size())) return TOtherSave::Begun;
  Remove(j, present);
  return TOtherSave::Removed;
}

// The journal at path of the switch id, found in a folder of the set.
void RecoverJournal(const std::string &path, const std::string &id, bool temporariesBeside, const TSetNames &set,
                    const TSetPlaces &places, std::set<std::string> &seen) {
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
  const std::vector<TJournal> forms = JournalsOfSet(places, id);
  const std::optional<TJournal> form = FormOf(text, forms);
  if (form && std::find(form->Journals.begin(), form->Journals.end(), path) != form->Journals.end())
    return RecoverOwn(*form, text, path, places, seen);
  switch (OtherSave(text, path, id, set)) {
    case TOtherSave::Removed:
      return;
    case TOtherSave::Begun:
      return Report(path, "it is a save of " + j.Dat + ", not of " + set.Dat + "; that set's opening completes it");
    case TOtherSave::None:
      return Report(path, form ? "it lies in no folder of its save" : ForeignReason(text, forms, set.Dat));
  }
}

}  // namespace

TSetNames SetNames(const std::string &dat, const std::string &ref, const std::string &geg) {
  return {dat, ref, SpectrumTableName(dat), geg};
}

void TSetSwitch::Add(const std::string &name, std::string data) { members_.push_back({name, std::move(data)}); }

void TSetSwitch::Commit() {
  if (members_.empty()) return;
  RecoverSetSave(set_);
  std::vector<std::string> files;
  for (const TMember &m : members_) {
    // What would stop a rename half-way is refused before the first one.
    files.push_back(PlaceOf(m.name));
    if (FileReplace::IsReadOnly(files.back())) throw EFileError(EFileError::faWrite, m.name, TFileFault::Of(TFileFaultCode::ReadOnly));
  }
  std::set<std::string> dirs;
  for (const std::string &f : files)
    if (dirs.insert(DirOf(f)).second) FileReplace::RemoveStaleTemporaries(f);

  // The journal beside the last file is made first: its name gives the
  // switch its id, and its lock tells recoveries that the writer lives.
  const std::string &last = members_.back().name;
  std::string primaryPath = Join(DirOf(files.back()), std::string(kMark) + std::to_string(::getpid()) + "-XXXXXX");
  TFd primary;
  if (const int err = CreateJournal(primaryPath, true, primary)) throw EFileError::Write(last, err);
  const std::string id = BaseOf(primaryPath).substr(kMark.size());
  std::vector<std::string> made{primaryPath};
  std::vector<TFd> held;
  auto fail = [&](const std::string &name, int err) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::unlink(it->c_str());
    throw EFileError::Write(name, err);
  };

  const TJournal journal = JournalOf(files, PlaceOf(set_.Dat), id);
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

  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string &temp = journal.Renames[i].first;
    const int fd = FileReplace::CreateExclusive(temp);
    if (fd < 0) fail(members_[i].name, errno);
    made.push_back(temp);
    if (const int err = WriteAndClose(fd, members_[i].data, NewFileMode(files[i]))) fail(members_[i].name, err);
  }
  for (const std::string &d : dirs) SyncDir(d);

  // From here the switch is begun: whatever stops it, it is completed.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (const TFileFault f = FileReplace::RenameOver(journal.Renames[i].first, files[i])) {
      // Nothing replaced yet: the old set stays as it was.
      if (i == 0) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::unlink(it->c_str());
        throw EFileError(EFileError::faWrite, members_[i].name, f);
      }
      throw EFileError(EFileError::faWrite, members_[i].name, f);
    }
  for (const std::string &d : dirs) SyncDir(d);
  for (auto it = journal.Journals.rbegin(); it != journal.Journals.rend(); ++it) ::unlink(it->c_str());
}

void RecoverSetSave(const TSetNames &set) {
  const TSetPlaces places = PlacesOf(set);
  std::set<std::string> dirs;
  for (const std::optional<std::string> &p : {places.Dat, places.Ref, places.Table, places.Geg})
    if (p) dirs.insert(DirOf(*p));
  // The journals already taken as another folder's journal of a save.
  std::set<std::string> seen;
  for (const std::string &dir : dirs) {
    struct TFound {
      bool journal = false;
      std::vector<std::string> temporaries;
    };
    std::map<std::string, TFound> switches;
    {
      const std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.c_str()), ::closedir);
      if (!d) continue;
      while (const dirent *e = ::readdir(d.get())) {
        std::string id;
        bool journal = false;
        if (!SwitchFile(e->d_name, id, journal)) continue;
        TFound &f = switches[id];
        if (journal)
          f.journal = true;
        else
          f.temporaries.push_back(Join(dir, e->d_name));
      }
    }
    for (const auto &[id, found] : switches) {
      const std::string journal = Join(dir, std::string(kMark) + id);
      if (!found.journal)
        Report(found.temporaries.front(), "no journal of its save lies beside it");
      else if (seen.insert(journal).second)
        RecoverJournal(journal, id, !found.temporaries.empty(), set, places, seen);
    }
  }
}
