#include "files/SetSwitch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "files/AtomicFile.h"
#include "shared/FileReplace.h"
#include "shared/RegularFile.h"

namespace {

// Temporaries are "<dir>/.<name>.~tvset<pid>-<token>", journals
// "<dir>/.~tvset<pid>-<token>"; "<pid>-<token>" names the switch.
constexpr std::string_view kMark = FileReplace::SetMark;
constexpr std::size_t kTokenLength = 6;
constexpr std::string_view kMagic = "travune set switch 1";
constexpr std::string_view kEnd = "end";

// Switches of this process under way: their files are no dead writer's.
std::mutex gBusyMutex;
std::set<std::string> gBusy;

class TBusy {
 public:
  explicit TBusy(std::string id) : id_(std::move(id)) {
    const std::lock_guard lock(gBusyMutex);
    gBusy.insert(id_);
  }
  ~TBusy() {
    const std::lock_guard lock(gBusyMutex);
    gBusy.erase(id_);
  }
  TBusy(const TBusy &) = delete;
  TBusy &operator=(const TBusy &) = delete;

 private:
  std::string id_;
};

std::string DirOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The journal outlives the working directory the save ran in.
std::string Absolute(const std::string &path) {
  if (path.starts_with('/')) return path;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

void SyncDir(const std::string &dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t NewFileMode(const std::string &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes, flushes to disk and closes fd; 0 or the error.
int WriteAndClose(int fd, std::string_view data, mode_t mode) {
  int err = 0;
  while (!data.empty() && err == 0) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// A journal: the journals of the switch (the one beside the GEG first), then
// what is renamed onto what, in order; NUL-separated, whole only with its end.
struct TJournal {
  std::vector<std::string> Journals;
  std::vector<std::pair<std::string, std::string>> Renames;  // temporary, file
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
  field(kEnd);
  return t;
}

bool ReadJournal(const std::string &path, TJournal &j) {
  std::string text;
  if (RegularFile::Read(path, RegularFile::MaxTextFile, text) != RegularFile::rfOk) return false;
  std::vector<std::string_view> fields;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return false;
    fields.push_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  std::size_t at = 0;
  auto count = [&](std::size_t &n) {
    if (at >= fields.size()) return false;
    const std::string_view f = fields[at++];
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), n);
    return ec == std::errc() && end == f.data() + f.size() && n <= fields.size();
  };
  std::size_t journals = 0, renames = 0;
  if (fields.empty() || fields[at++] != kMagic || !count(journals) || journals == 0) return false;
  if (fields.size() < at + journals) return false;
  j = {};
  for (std::size_t i = 0; i < journals; ++i) j.Journals.emplace_back(fields[at++]);
  if (!count(renames) || fields.size() != at + 2 * renames + 1 || fields.back() != kEnd) return false;
  for (std::size_t i = 0; i < renames; ++i, at += 2) j.Renames.emplace_back(fields[at], fields[at + 1]);
  return true;
}

// Renames what is still waiting; false when a rename failed (the journals
// then stay for another try).
bool RollForward(const TJournal &j) {
  std::set<std::string> dirs;
  for (const auto &[temp, file] : j.Renames) {
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0 && ::rename(temp.c_str(), file.c_str()) != 0) return false;
    dirs.insert(DirOf(file));
  }
  for (const std::string &d : dirs) SyncDir(d);
  // The journal beside the GEG goes last: a secondary journal without it is
  // taken for a switch that never began.
  for (auto it = j.Journals.rbegin(); it != j.Journals.rend(); ++it) ::unlink(it->c_str());
  return true;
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

bool WriterGone(const std::string &id) {
  long pid = 0;
  std::from_chars(id.data(), id.data() + id.find('-'), pid);
  if (pid == ::getpid()) {
    // A switch of this process that failed between its renames.
    const std::lock_guard lock(gBusyMutex);
    return !gBusy.contains(id);
  }
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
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
    const std::string file = Absolute(FileReplace::ResolveLinks(m.name));
    if (FileReplace::IsReadOnly(file)) throw EFileError(FileReplace::ReadOnlyText(m.name));
    // What would stop a rename half-way is refused before the first one.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      throw EFileError(FileErrorText("Cannot write ", m.name, EISDIR));
    places.push_back({file, DirOf(file), {}});
    if (dirs.insert(places.back().dir).second) {
      RecoverSetSwitches(places.back().dir);
      FileReplace::RemoveStaleTemporaries(file);
    }
  }

  // The journal beside the last file is made first: its name gives the
  // switch its token.
  const std::string &last = members_.back().name;
  const std::string primaryDir = places.back().dir;
  std::string primary = primaryDir + "/" + std::string(kMark) + std::to_string(::getpid()) + "-XXXXXX";
  int primaryFd = ::mkstemp(primary.data());
  if (primaryFd < 0) throw EFileError(FileErrorText("Cannot write ", last, errno));
  const std::string id = primary.substr(primary.rfind(kMark) + kMark.size());
  const TBusy busy(id);
  std::vector<std::string> made{primary};
  auto fail = [&](const std::string &name, int err) {
    if (primaryFd >= 0) ::close(primaryFd);
    for (const std::string &f : made) ::unlink(f.c_str());
    throw EFileError(FileErrorText("Cannot write ", name, err));
  };

  TJournal journal{{primary}, {}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    TPlace &p = places[i];
    p.temp = p.dir + "/." + BaseOf(p.file) + std::string(kMark) + id;
    const int fd = ::open(p.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail(members_[i].name, errno);
    made.push_back(p.temp);
    if (const int err = WriteAndClose(fd, members_[i].data, NewFileMode(p.file))) fail(members_[i].name, err);
    journal.Renames.emplace_back(p.temp, p.file);
  }
  for (const std::string &d : dirs)
    if (d != primaryDir) journal.Journals.push_back(d + "/" + std::string(kMark) + id);
  const std::string text = Render(journal);
  for (std::size_t i = 1; i < journal.Journals.size(); ++i) {
    const int fd = ::open(journal.Journals[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail(last, errno);
    made.push_back(journal.Journals[i]);
    if (const int err = WriteAndClose(fd, text, 0600)) fail(last, err);
  }
  const int fd = primaryFd;
  primaryFd = -1;
  if (const int err = WriteAndClose(fd, text, 0600)) fail(last, err);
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
  const std::string dir = dirName.empty() ? "." : dirName;
  struct TFiles {
    std::string journal;
    std::vector<std::string> all;
  };
  std::map<std::string, TFiles> switches;
  DIR *d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent *e = ::readdir(d)) {
    std::string id;
    bool journal = false;
    if (!SwitchFile(e->d_name, id, journal)) continue;
    TFiles &f = switches[id];
    f.all.push_back(dir + "/" + e->d_name);
    if (journal) f.journal = f.all.back();
  }
  ::closedir(d);
  for (const auto &[id, files] : switches) {
    if (!WriterGone(id)) continue;
    TJournal here, primary;
    // Begun only when the journal beside the GEG is whole.
    if (!files.journal.empty() && ReadJournal(files.journal, here) && ReadJournal(here.Journals.front(), primary)) {
      RollForward(primary);
      continue;
    }
    for (const std::string &f : files.all) ::unlink(f.c_str());
  }
}
