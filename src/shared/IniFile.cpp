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
#include <span>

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
// kept as they were so that a rewrite changes only what was written; a run of
// such lines is one entry. Texts are places in the file as read or in the
// texts written since, so that a large file of any shape takes memory and
// time in proportion to its size (a few bytes per line, none per blank line).
struct TIniContent {
  // A text: offset and length in one space, the file's bytes first and the
  // texts written since after them.
  struct Text {
    uint32_t at = 0, size = 0;
  };
  static constexpr uint32_t kOther = 0xFFFFFFFFu, kBlank = 0xFFFFFFFEu;
  struct Line {
    Text key;    // as first written; key.size kOther or kBlank for a run of other lines
    Text value;  // raw, untrimmed of quotes; the run's lines (with their line breaks) for others
    bool IsKey() const { return key.size < kBlank; }
    bool IsBlank() const { return key.size == kBlank; }
  };
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
  // A section's lines are lines[first .. first + count); writing to a section
  // that does not end the array moves its lines to the end first.
  struct Section {
    Text name;
    uint32_t first = 0, count = 0;
    uint32_t keys = kNoIndex;  // its index of key names in keyIndexes, kept for long sections only
  };
  static constexpr std::size_t IndexedSection = 32;

  std::shared_ptr<const std::string> source;  // the file as read
  std::string written;                        // texts written since
  std::vector<Line> preamble;                 // lines before the first section
  std::vector<Line> lines;
  std::size_t unused = 0;  // entries of lines no section holds any more
  std::vector<Section> sections;
  // The first key line of each name of a long section, so that reading a key
  // does not walk a section of many thousand lines.
  std::vector<TNameIndex> keyIndexes;
  // The first section of each name, so that files of many sections (comment
  // labels) are read in linear time.
  TNameIndex index;

  std::size_t SourceSize() const { return source ? source->size() : 0; }
  std::string_view View(Text t) const {
    const std::size_t n = SourceSize();
    if (t.at < n) return std::string_view(*source).substr(t.at, t.size);
    return std::string_view(written).substr(t.at - n, t.size);
  }
  Text SourceText(std::string_view in) const {
    return {uint32_t(in.data() - source->data()), uint32_t(in.size())};
  }
  Text Keep(std::string_view text) {
    const Text t{uint32_t(SourceSize() + written.size()), uint32_t(text.size())};
    written.append(text);
    return t;
  }
  TNameIndex::NameAt SectionName() const {
    return [this](std::size_t i) { return View(sections[i].name); };
  }
  TNameIndex::NameAt KeyName(const Section &s) const {
    return [this, &s](std::size_t i) { return View(lines[s.first + i].key); };
  }
  std::span<Line> LinesOf(const Section &s) { return {lines.data() + s.first, s.count}; }
  std::span<const Line> LinesOf(const Section &s) const { return {lines.data() + s.first, s.count}; }
  void AddSection(Text name) {
    sections.push_back({name, uint32_t(lines.size()), 0, kNoIndex});
    index.Add(sections.size() - 1, View(name), SectionName());
  }
  void Reindex() {
    index.Clear();
    for (std::size_t i = 0; i < sections.size(); ++i) index.Add(i, View(sections[i].name), SectionName());
  }
  void IndexKeys(Section &s) {
    if (s.count < IndexedSection) {
      if (s.keys != kNoIndex) keyIndexes[s.keys].Clear();
      s.keys = kNoIndex;
      return;
    }
    if (s.keys == kNoIndex) {
      s.keys = uint32_t(keyIndexes.size());
      keyIndexes.emplace_back();
    }
    TNameIndex &keys = keyIndexes[s.keys];
    keys.Clear();
    const auto name = KeyName(s);
    for (std::size_t i = 0; i < s.count; ++i)
      if (lines[s.first + i].IsKey()) keys.Add(i, View(lines[s.first + i].key), name);
  }
  // The first section of that name, also when later ones share it.
  bool IsFirstOfName(std::size_t i) const {
    return index.Find(View(sections[i].name), SectionName()) == static_cast<std::ptrdiff_t>(i);
  }
  const Section *FindSection(std::string_view name) const {
    const std::ptrdiff_t i = index.Find(name, SectionName());
    return i < 0 ? nullptr : &sections[static_cast<std::size_t>(i)];
  }
  Section *FindSection(std::string_view name) {
    return const_cast<Section *>(static_cast<const TIniContent *>(this)->FindSection(name));
  }
  std::ptrdiff_t FindKey(const Section &s, std::string_view key) const {
    if (s.keys != kNoIndex && !keyIndexes[s.keys].Empty()) return keyIndexes[s.keys].Find(key, KeyName(s));
    for (std::size_t i = 0; i < s.count; ++i)
      if (lines[s.first + i].IsKey() && SameText(View(lines[s.first + i].key), key))
        return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  const Text *Value(std::string_view section, std::string_view key) const {
    const Section *s = FindSection(section);
    if (!s) return nullptr;
    const std::ptrdiff_t at = FindKey(*s, key);
    return at < 0 ? nullptr : &lines[s->first + static_cast<std::size_t>(at)].value;
  }

  // One line of the file: a section header (name set), a key line (key and
  // value set), or a blank or other line.
  struct LineKind {
    enum : uint8_t { Header, Key, Blank, Other } kind;
    std::string_view name, key, value;
  };
  static LineKind Classify(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view t = TrimBlanks(line);
    if (t.empty()) return {LineKind::Blank, {}, {}, {}};
    if (t.front() == '[') {
      t.remove_prefix(1);
      const std::size_t close = t.find(']');
      if (close != std::string_view::npos) t = t.substr(0, close);
      return {LineKind::Header, TrimBlanks(t), {}, {}};
    }
    const std::size_t eq = t.front() == ';' ? std::string_view::npos : t.find('=');
    if (eq == std::string_view::npos) return {LineKind::Other, {}, {}, {}};
    const std::string_view key = TrimBlanks(t.substr(0, eq));
    if (key.empty()) return {LineKind::Other, {}, {}, {}};
    return {LineKind::Key, {}, key, TrimBlanks(t.substr(eq + 1))};
  }

  // Walks the file's lines as entries: onHeader(name), onLine(inPreamble,
  // Line) for a key line or a run of blank or other lines.
  template <typename OnHeader, typename OnLine>
  static void Walk(std::string_view all, OnHeader onHeader, OnLine onLine) {
    bool inSection = false;
    std::size_t runStart = 0, runEnd = 0;
    uint32_t runKind = 0;  // kBlank or kOther while a run is open, else 0
    auto endRun = [&] {
      if (runKind) onLine(!inSection, all.substr(runStart, runEnd - runStart), runKind, std::string_view{});
      runKind = 0;
    };
    for (std::size_t pos = 0; pos < all.size();) {
      std::size_t end = all.find('\n', pos);
      if (end == std::string_view::npos) end = all.size();
      const std::string_view line = all.substr(pos, end - pos);
      const LineKind k = Classify(line);
      // Before the first section every line is kept as it is.
      const uint32_t run = k.kind == LineKind::Blank                              ? kBlank
                           : k.kind == LineKind::Other || (!inSection && k.kind == LineKind::Key) ? kOther
                                                                                  : 0;
      if (run) {
        if (runKind != run) {
          endRun();
          runKind = run;
          runStart = pos;
        }
        runEnd = end;
      } else {
        endRun();
        if (k.kind == LineKind::Header) {
          inSection = true;
          onHeader(k.name);
        } else {
          onLine(false, k.key, 0u, k.value);
        }
      }
      pos = end + 1;
    }
    endRun();
  }

  void Parse(std::shared_ptr<const std::string> text) {
    source = std::move(text);
    const std::string_view all(*source);
    // A first walk counts, so that everything takes its memory once.
    std::size_t nSections = 0, nLines = 0, nPreamble = 0;
    Walk(all, [&](std::string_view) { ++nSections; },
         [&](bool inPreamble, std::string_view, uint32_t, std::string_view) { ++(inPreamble ? nPreamble : nLines); });
    // The name indexes grow with the names that differ, however many lines repeat them.
    sections.reserve(nSections);
    lines.reserve(nLines);
    preamble.reserve(nPreamble);
    Walk(
        all,
        [&](std::string_view name) {
          if (!sections.empty()) IndexKeys(sections.back());
          AddSection(SourceText(name));
        },
        [&](bool inPreamble, std::string_view key, uint32_t run, std::string_view value) {
          if (inPreamble) {
            preamble.push_back({{0, run}, SourceText(key)});
            return;
          }
          lines.push_back(run ? Line{{0, run}, SourceText(key)} : Line{SourceText(key), SourceText(value)});
          ++sections.back().count;
        });
    if (!sections.empty()) IndexKeys(sections.back());
  }

  static void RenderLine(std::string &out, const Line &l, const TIniContent &c) {
    if (l.IsKey()) {
      out.append(c.View(l.key)).append("=").append(c.View(l.value)).append("\r\n");
      return;
    }
    // Each line of the run with its own line break made CRLF.
    std::string_view run = c.View(l.value);
    for (;;) {
      const std::size_t end = run.find('\n');
      std::string_view line = run.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out.append(line).append("\r\n");
      if (end == std::string_view::npos) break;
      run.remove_prefix(end + 1);
    }
  }

  std::string Render() const {
    std::size_t size = 0;
    auto measure = [&](const Line &l) {
      size += l.IsKey() ? l.key.size + l.value.size + 3 : l.value.size + 2;
      if (!l.IsKey()) {
        const std::string_view v = View(l.value);
        size += std::size_t(std::count(v.begin(), v.end(), '\n'));
      }
    };
    for (const Line &l : preamble) measure(l);
    for (const Section &s : sections) {
      size += s.name.size + 4;
      for (const Line &l : LinesOf(s)) measure(l);
    }
    std::string out;
    out.reserve(size);
    for (const Line &l : preamble) RenderLine(out, l, *this);
    for (const Section &s : sections) {
      out.append("[").append(View(s.name)).append("]\r\n");
      for (const Line &l : LinesOf(s)) RenderLine(out, l, *this);
    }
    return out;
  }

  // The section's lines made the last of the array, where they can grow.
  void MoveToEnd(Section &s) {
    if (std::size_t(s.first) + s.count == lines.size()) return;
    if (unused + s.count > lines.size() / 2 + 1024) Compact();
    if (std::size_t(s.first) + s.count == lines.size()) return;
    const std::size_t from = s.first;
    lines.reserve(lines.size() + s.count);
    for (std::size_t i = 0; i < s.count; ++i) lines.push_back(lines[from + i]);
    unused += s.count;
    s.first = uint32_t(lines.size() - s.count);
  }
  // Only what the sections hold is kept, in their order.
  void Compact() {
    std::vector<Line> kept;
    kept.reserve(lines.size() - unused);
    for (Section &s : sections) {
      const std::size_t from = s.first;
      s.first = uint32_t(kept.size());
      kept.insert(kept.end(), lines.begin() + std::ptrdiff_t(from), lines.begin() + std::ptrdiff_t(from + s.count));
    }
    lines.swap(kept);
    unused = 0;
  }

  void Write(std::string_view section, std::string_view key, std::string_view value) {
    Section *s = FindSection(section);
    if (!s) {
      // A blank line before each new section keeps the file readable.
      if (!sections.empty()) {
        Section &last = sections.back();
        if (last.count == 0 || !lines[last.first + last.count - 1].IsBlank()) {
          MoveToEnd(last);
          lines.push_back({{0, kBlank}, {}});
          ++last.count;
        }
      } else if (!preamble.empty() && !preamble.back().IsBlank()) {
        preamble.push_back({{0, kBlank}, {}});
      }
      AddSection(Keep(OneLine(section)));
      s = &sections.back();
    }
    if (const std::ptrdiff_t at = FindKey(*s, key); at >= 0) {
      lines[s->first + static_cast<std::size_t>(at)].value = Keep(value);
      return;
    }
    // A new key goes after the last key, before the blank lines that end the section.
    MoveToEnd(*s);
    std::size_t at = s->count;
    while (at > 0 && lines[s->first + at - 1].IsBlank()) --at;
    const Text k = Keep(OneLine(key)), v = Keep(value);
    lines.insert(lines.begin() + std::ptrdiff_t(s->first + at), Line{k, v});
    ++s->count;
    // Only blank lines moved: the positions of the keys hold.
    if (s->keys != kNoIndex && !keyIndexes[s->keys].Empty())
      keyIndexes[s->keys].Add(at, View(k), KeyName(*s));
    else if (s->count >= IndexedSection)
      IndexKeys(*s);
  }

  void DeleteKey(Section &s, std::string_view key) {
    const auto kept = std::remove_if(lines.begin() + s.first, lines.begin() + s.first + s.count,
                                     [&](const Line &l) { return l.IsKey() && SameText(View(l.key), key); });
    const auto left = uint32_t(kept - (lines.begin() + s.first));
    unused += s.count - left;
    s.count = left;
    IndexKeys(s);
  }

  void EraseSection(std::string_view name) {
    // Every copy goes: a later duplicate must not surface in its place.
    std::erase_if(sections, [&](const Section &s) {
      if (!SameText(View(s.name), name)) return false;
      unused += s.count;
      if (s.keys != kNoIndex) keyIndexes[s.keys].Clear();
      return true;
    });
    Reindex();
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
  bool replaceOdd = false;  // the user agreed to replace what could not be read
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

namespace {
thread_local uint64_t filesRead = 0;
}  // namespace

uint64_t TIniFile::FilesRead() { return filesRead; }

TIniFile::TIniFile(std::string fileName) : d(new Impl) {
  d->fileName = std::move(fileName);
  ++filesRead;
  std::string text;
  TFileFault why;
  switch (RegularFile::Read(d->fileName, RegularFile::MaxIniFile, text, &why)) {
    case RegularFile::rfMissing:
      return;
    case RegularFile::rfFailed: {
      std::string name = d->fileName;
      delete d;
      const std::string reason = EnglishText(why);
      throw EIniFileError(name, std::move(why), false, "Cannot read \"" + name + "\": " + reason);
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

TIniFile::TIniFile(std::string fileName, TReplace) : d(new Impl) {
  d->fileName = std::move(fileName);
  d->replaceOdd = true;
}

TIniFile::TIniFile() : d(new Impl) {}

TIniFile::~TIniFile() { delete d; }

std::string TIniFile::Text() const { return d->R().Render(); }

const std::string &TIniFile::FileName() const { return d->fileName; }

namespace {
TIniFile::TReadObserver &ReadObserver() {
  static TIniFile::TReadObserver observer;
  return observer;
}
void ObserveIniRead(std::string_view section, std::string_view key) {
  if (const auto &o = ReadObserver()) o(section, key);
}
}  // namespace

void TIniFile::SetReadObserver(TReadObserver observer) { ReadObserver() = std::move(observer); }

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  ObserveIniRead(section, key);
  const TIniContent &c = d->R();
  const TIniContent::Text *v = c.Value(section, key);
  if (!v) return std::string(def);
  std::string_view s = c.View(*v);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    s.remove_prefix(1);
    s.remove_suffix(1);
  }
  return std::string(s);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t def) const {
  ObserveIniRead(section, key);
  if (!d->R().Value(section, key)) return def;
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  ObserveIniRead(section, key);
  int32_t v = 0;
  if (!d->R().Value(section, key) || !TryStrToInt(ReadString(section, key, ""), v)) return def;
  return v != 0;
}

Extended TIniFile::ReadFloat(std::string_view section, std::string_view key,
                             Extended def) const {
  ObserveIniRead(section, key);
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
  d->W().Write(section, key, v);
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
  ObserveIniRead(section, key);
  return d->R().Value(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  // A later section of a name already seen is the same section.
  const TIniContent &c = d->R();
  for (std::size_t i = 0; i < c.sections.size(); ++i)
    if (c.IsFirstOfName(i)) names.emplace_back(c.View(c.sections[i].name));
  return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const TIniContent &c = d->R();
  if (const TIniContent::Section *s = c.FindSection(section)) {
    TNameIndex seen;
    const TNameIndex::NameAt lineKey = c.KeyName(*s);
    for (std::size_t i = 0; i < s->count; ++i) {
      const TIniContent::Line &l = c.lines[s->first + i];
      if (!l.IsKey()) continue;
      seen.Add(i, c.View(l.key), lineKey);
      if (seen.Find(c.View(l.key), lineKey) == static_cast<std::ptrdiff_t>(i)) keys.emplace_back(c.View(l.key));
    }
  }
  return keys;
}

void TIniFile::EraseSection(std::string_view section) {
  // Every copy goes: a later duplicate must not surface in its place.
  if (!d->R().FindSection(section)) return;
  d->W().EraseSection(section);
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (!d->R().Value(section, key)) return;
  TIniContent &c = d->W();
  c.DeleteKey(*c.FindSection(section), key);
}

void TIniFile::UpdateFile() {
  if (d->fileName.empty()) throw EIniFileError("Cannot write an INI file that has no name");
  // Through the one gate: a new file renamed over the old, never through a
  // link at the name; the old file's permissions kept.
  FileReplace::TNewFile file(d->fileName, d->replaceOdd);
  if (!file.Fault()) file.Write(d->R().Render());
  if (!file.Fault()) file.Commit();
  TFileFault f = file.Fault();
  if (!f) return;
  if (f.Code == TFileFaultCode::ReadOnly)
    throw EIniFileError(d->fileName, TFileFault::FromErrno(EACCES), true, FileReplace::ReadOnlyText(d->fileName));
  const std::string reason = EnglishText(f);
  throw EIniFileError(d->fileName, std::move(f), true, "Cannot write \"" + d->fileName + "\": " + reason);
}
