#include "shared/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "shared/FileReplace.h"
#include "shared/RegularFile.h"
#include "shared/Rtl.h"

namespace {


// A line break inside a value would end the line and start a forged key.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string ErrnoText(int err) { return std::strerror(err); }


// Positions of names compared without regard to case: the first position of
// each name is kept. Open addressing over one array, so that a file of many
// thousand sections or keys is indexed without a node per name.
class TNameIndex {
 public:
  using NameAt = std::function<std::string_view(std::size_t)>;
  void Clear() {
    slots_.clear();
    count_ = 0;
  }
  bool Empty() const { return count_ == 0; }
  // Room for n names without growing (and moving every entry) on the way.
  void Reserve(std::size_t n) {
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    if (size > slots_.size() && count_ == 0) slots_.assign(size, 0);
  }
  // Positions must come in rising order for the first of a name to be kept.
  void Add(std::size_t pos, std::string_view name, const NameAt &nameAt) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(nameAt);
    for (std::size_t i = Hash(name) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == 0) {
        slots_[i] = static_cast<std::uint32_t>(pos + 1);
        ++count_;
        return;
      }
      if (SameText(nameAt(slots_[i] - 1), name)) return;
    }
  }
  std::ptrdiff_t Find(std::string_view name, const NameAt &nameAt) const {
    if (slots_.empty()) return -1;
    for (std::size_t i = Hash(name) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == 0) return -1;
      if (SameText(nameAt(slots_[i] - 1), name)) return static_cast<std::ptrdiff_t>(slots_[i] - 1);
    }
  }

 private:
  static std::size_t Hash(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  void Grow(const NameAt &nameAt) {
    std::vector<std::uint32_t> old(std::max<std::size_t>(16, slots_.size() * 2), 0);
    old.swap(slots_);
    for (std::uint32_t v : old) {
      if (v == 0) continue;
      std::size_t i = Hash(nameAt(v - 1)) & (slots_.size() - 1);
      while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = v;
    }
  }
  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};

// Lines that are not key/value pairs (comments, blanks, malformed lines) are
// kept as they were so that a rewrite changes only what was written.
// Texts are views into the file as read or into texts written since, so that
// a large file is read without a string per line.
struct TIniContent {
  struct Line {
    std::string_view key;    // as first written; empty for lines that are not keys
    std::string_view value;  // raw, untrimmed of quotes; the whole line for others
    bool isKey = false;
  };
  struct Section {
    std::string_view name;
    std::vector<Line> lines;
    // The first key line of each name, kept for long sections only, so that
    // reading a key does not walk a section of many thousand lines.
    TNameIndex keys;
  };
  static constexpr std::size_t IndexedSection = 32;

  std::shared_ptr<const std::string> source;  // the file as read
  std::deque<std::string> written;            // texts written since (stable addresses)
  std::vector<std::string_view> preamble;  // lines before the first section
  std::vector<Section> sections;
  // The first section of each name, so that files of many sections (comment
  // labels) are read in linear time.
  TNameIndex index;

  std::string_view Keep(std::string text) { return written.emplace_back(std::move(text)); }
  TNameIndex::NameAt SectionName() const {
    return [this](std::size_t i) { return sections[i].name; };
  }
  static TNameIndex::NameAt KeyName(const Section &s) {
    return [&s](std::size_t i) { return s.lines[i].key; };
  }
  void AddSection(std::string_view name) {
    sections.push_back({name, {}, {}});
    index.Add(sections.size() - 1, name, SectionName());
  }
  void Reindex() {
    index.Clear();
    for (std::size_t i = 0; i < sections.size(); ++i) index.Add(i, sections[i].name, SectionName());
  }
  static void IndexKeys(Section &s) {
    s.keys.Clear();
    if (s.lines.size() < IndexedSection) return;
    s.keys.Reserve(s.lines.size());
    for (std::size_t i = 0; i < s.lines.size(); ++i)
      if (s.lines[i].isKey) s.keys.Add(i, s.lines[i].key, KeyName(s));
  }
  // The first section of that name, also when later ones share it.
  bool IsFirstOfName(std::size_t i) const { return index.Find(sections[i].name, SectionName()) == static_cast<std::ptrdiff_t>(i); }
  const Section *FindSection(std::string_view name) const {
    const std::ptrdiff_t i = index.Find(name, SectionName());
    return i < 0 ? nullptr : &sections[static_cast<std::size_t>(i)];
  }
  Section *FindSection(std::string_view name) {
    return const_cast<Section *>(static_cast<const TIniContent *>(this)->FindSection(name));
  }
  static std::ptrdiff_t FindKey(const Section &s, std::string_view key) {
    if (!s.keys.Empty()) return s.keys.Find(key, KeyName(s));
    for (std::size_t i = 0; i < s.lines.size(); ++i)
      if (s.lines[i].isKey && SameText(s.lines[i].key, key)) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  const std::string_view *Value(std::string_view section, std::string_view key) const {
    const Section *s = FindSection(section);
    if (!s) return nullptr;
    const std::ptrdiff_t at = FindKey(*s, key);
    return at < 0 ? nullptr : &s->lines[static_cast<std::size_t>(at)].value;
  }

  void Parse(std::shared_ptr<const std::string> text) {
    source = std::move(text);
    const std::string_view all(*source);
    // A first run counts the lines of each section, so that every section
    // takes its memory once, a section of many thousand lines included.
    std::vector<std::size_t> counts{0};  // [0] the lines before the first section
    for (std::size_t p = 0; p < all.size();) {
      std::size_t q = p;
      while (q < all.size() && (all[q] == ' ' || all[q] == '\t')) ++q;
      if (q < all.size() && all[q] == '[')
        counts.push_back(0);
      else
        ++counts.back();
      const std::size_t end = all.find('\n', p);
      p = end == std::string_view::npos ? all.size() : end + 1;
    }
    sections.reserve(counts.size() - 1);
    index.Reserve(counts.size() - 1);
    preamble.reserve(counts[0]);
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t end = all.find('\n', pos);
      if (end == std::string_view::npos) end = all.size();
      std::string_view line = all.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::string_view t = TrimBlanks(line);
      if (!t.empty() && t.front() == '[') {
        if (!sections.empty()) IndexKeys(sections.back());
        t.remove_prefix(1);
        std::size_t close = t.find(']');
        if (close != std::string_view::npos) t = t.substr(0, close);
        AddSection(TrimBlanks(t));
        sections.back().lines.reserve(counts[sections.size()]);
        continue;
      }
      if (sections.empty()) {
        preamble.push_back(line);
        continue;
      }
      auto &lines = sections.back().lines;
      const std::size_t eq = t.find('=');
      if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && !TrimBlanks(t.substr(0, eq)).empty())
        lines.push_back({TrimBlanks(t.substr(0, eq)), TrimBlanks(t.substr(eq + 1)), true});
      else
        lines.push_back({{}, line, false});
    }
    if (!sections.empty()) IndexKeys(sections.back());
  }

  std::string Render() const {
    std::size_t size = 0;
    for (std::string_view l : preamble) size += l.size() + 2;
    for (const auto &s : sections) {
      size += s.name.size() + 4;
      for (const auto &l : s.lines) size += l.key.size() + l.value.size() + 3;
    }
    std::string out;
    out.reserve(size);
    for (std::string_view l : preamble) out.append(l).append("\r\n");
    for (const auto &s : sections) {
      out.append("[").append(s.name).append("]\r\n");
      for (const auto &l : s.lines) {
        if (l.isKey) out.append(l.key).append("=");
        out.append(l.value).append("\r\n");
      }
    }
    return out;
  }

  void Write(std::string_view section, std::string_view key, std::string value) {
    Section *s = FindSection(section);
    if (!s) {
      // A blank line before each new section keeps the file readable.
      if (!sections.empty()) {
        auto &last = sections.back().lines;
        if (last.empty() || last.back().isKey || !TrimBlanks(last.back().value).empty())
          last.push_back({});
      } else if (!preamble.empty() && !TrimBlanks(preamble.back()).empty()) {
        preamble.emplace_back();
      }
      AddSection(Keep(OneLine(section)));
      s = &sections.back();
    }
    if (const std::ptrdiff_t at = FindKey(*s, key); at >= 0) {
      s->lines[static_cast<std::size_t>(at)].value = Keep(std::move(value));
      return;
    }
    // A new key goes after the last key, before the blank lines that end the section.
    std::size_t at = s->lines.size();
    while (at > 0 && !s->lines[at - 1].isKey && TrimBlanks(s->lines[at - 1].value).empty()) --at;
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), {Keep(OneLine(key)), Keep(std::move(value)), true});
    // Only blank lines moved: the positions of the keys hold.
    if (!s->keys.Empty())
      s->keys.Add(at, s->lines[at].key, KeyName(*s));
    else if (s->lines.size() >= IndexedSection)
      IndexKeys(*s);
  }
};

// The content of the large file read last. Several owners read their sections
// of one settings file in turn; while its bytes stay the same it is parsed once.
struct TParsedCache {
  std::mutex lock;
  std::shared_ptr<const TIniContent> last;
  static constexpr std::size_t MinSize = 64u << 10;
};
TParsedCache &ParsedCache() {
  static TParsedCache cache;
  return cache;
}

}  // namespace

// A file as read is shared (with the cache); the first change works on a copy.
// Shared content has written nothing, so its views all point into its source.
struct TIniFile::Impl {
  std::string fileName;
  std::shared_ptr<const TIniContent> shared;
  std::unique_ptr<TIniContent> own;
  const TIniContent &R() const {
    static const TIniContent empty;
    return own ? *own : shared ? *shared : empty;
  }
  TIniContent &W() {
    if (!own) own = shared ? std::make_unique<TIniContent>(*shared) : std::make_unique<TIniContent>();
    shared.reset();
    return *own;
  }
};

TIniFile::TIniFile(std::string fileName) : d(new Impl) {
  d->fileName = std::move(fileName);
  std::string text, why;
  switch (RegularFile::Read(d->fileName, RegularFile::MaxIniFile, text, &why)) {
    case RegularFile::rfMissing:
      return;
    case RegularFile::rfFailed: {
      std::string name = d->fileName;
      delete d;
      throw EIniFileError("Cannot read \"" + name + "\": " + why);
    }
    case RegularFile::rfOk:
      break;
  }
  TParsedCache &cache = ParsedCache();
  if (text.size() >= TParsedCache::MinSize) {
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.last && *cache.last->source == text) {
      d->shared = cache.last;
      return;
    }
  }
  auto content = std::make_shared<TIniContent>();
  content->Parse(std::make_shared<const std::string>(std::move(text)));
  if (content->source->size() >= TParsedCache::MinSize) {
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.last = content;
  }
  d->shared = std::move(content);
}

TIniFile::TIniFile(std::string fileName, TReplace) : d(new Impl) { d->fileName = std::move(fileName); }

TIniFile::TIniFile() : d(new Impl) {}

TIniFile::~TIniFile() { delete d; }

std::string TIniFile::Text() const { return d->R().Render(); }

const std::string &TIniFile::FileName() const { return d->fileName; }

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const std::string_view *v = d->R().Value(section, key);
  if (!v) return std::string(def);
  std::string_view s = *v;
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    s.remove_prefix(1);
    s.remove_suffix(1);
  }
  return std::string(s);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t def) const {
  if (!d->R().Value(section, key)) return def;
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  int32_t v = 0;
  if (!d->R().Value(section, key) || !TryStrToInt(ReadString(section, key, ""), v)) return def;
  return v != 0;
}

Extended TIniFile::ReadFloat(std::string_view section, std::string_view key,
                             Extended def) const {
  Extended v = 0;
  if (!d->R().Value(section, key) || !TryStrToFloat(ReadString(section, key, ""), v)) return def;
  return v;
}

void TIniFile::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) {
  d->W().Write(section, key, OneLine(value));
}

void TIniFile::WriteText(std::string_view section, std::string_view key, std::string_view text) {
  std::string v = OneLine(text);
  // Reading trims blanks and strips one pair of outer quotes: such a text is
  // written quoted so that it comes back as it was.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (!v.empty() && (blank(v.front()) || blank(v.back()) ||
                     (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())))
    v = '"' + v + '"';
  d->W().Write(section, key, std::move(v));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  d->W().Write(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  d->W().Write(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, Extended value) {
  d->W().Write(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(std::string_view section) const {
  return d->R().FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return d->R().Value(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  // A later section of a name already seen is the same section.
  const TIniContent &c = d->R();
  for (std::size_t i = 0; i < c.sections.size(); ++i)
    if (c.IsFirstOfName(i)) names.emplace_back(c.sections[i].name);
  return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const TIniContent::Section *s = d->R().FindSection(section)) {
    TNameIndex seen;
    const TNameIndex::NameAt lineKey = TIniContent::KeyName(*s);
    for (std::size_t i = 0; i < s->lines.size(); ++i)
      if (s->lines[i].isKey) {
        seen.Add(i, s->lines[i].key, lineKey);
        if (seen.Find(s->lines[i].key, lineKey) == static_cast<std::ptrdiff_t>(i)) keys.emplace_back(s->lines[i].key);
      }
  }
  return keys;
}

void TIniFile::EraseSection(std::string_view section) {
  // Every copy goes: a later duplicate must not surface in its place.
  if (!d->R().FindSection(section)) return;
  TIniContent &c = d->W();
  std::erase_if(c.sections, [&](const TIniContent::Section &s) { return SameText(s.name, section); });
  c.Reindex();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (!d->R().Value(section, key)) return;
  TIniContent::Section *s = d->W().FindSection(section);
  std::erase_if(s->lines, [&](const TIniContent::Line &l) { return l.isKey && SameText(l.key, key); });
  TIniContent::IndexKeys(*s);
}

void TIniFile::UpdateFile() {
  if (d->fileName.empty()) throw EIniFileError("Cannot write an INI file that has no name");
  // Write through a symbolic link to the file it names rather than replace it.
  const std::string target = FileReplace::ResolveLinks(d->fileName);
  const std::string text = d->R().Render();
  auto fail = [&](const std::string &what, int err, const std::string &tmp) {
    if (!tmp.empty()) ::unlink(tmp.c_str());
    throw EIniFileError("Cannot write \"" + d->fileName + "\": " + what + ": " + ErrnoText(err));
  };

  if (FileReplace::IsReadOnly(target)) throw EIniFileError(FileReplace::ReadOnlyText(d->fileName));
  FileReplace::RemoveStaleTemporaries(target);
  std::string tmp = FileReplace::TempTemplate(target);
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) fail("cannot create a temporary file", errno, "");

  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Only root may hand a file to another user; otherwise it is ours already.
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    ::close(fd);
    fail("cannot set permissions", err, tmp);
  }

  const char *p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      fail("write failed", err, tmp);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    fail("flush failed", err, tmp);
  }
  if (::close(fd) != 0) fail("close failed", errno, tmp);
  if (::rename(tmp.c_str(), target.c_str()) != 0) fail("cannot replace the file", errno, tmp);

  // Make the rename itself durable.
  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
