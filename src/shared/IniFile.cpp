#include "shared/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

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

}  // namespace

// Lines that are not key/value pairs (comments, blanks, malformed lines) are
// kept as they were so that a rewrite changes only what was written.
struct TIniFile::Impl {
  struct Line {
    bool isKey = false;
    std::string key;    // as first written
    std::string value;  // raw, untrimmed of quotes
    std::string raw;    // for lines that are not keys
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  std::string fileName;
  std::vector<std::string> preamble;  // lines before the first section
  std::vector<Section> sections;
  // The first section of each name (folded to upper case), so that files of
  // many sections (comment labels) are read in linear time.
  std::unordered_map<std::string, std::size_t> index;

  static std::string Fold(std::string_view name) {
    std::string k(name);
    for (char &c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
  }
  void AddSection(std::string name) {
    index.try_emplace(Fold(name), sections.size());
    sections.push_back({std::move(name), {}});
  }
  void Reindex() {
    index.clear();
    for (std::size_t i = 0; i < sections.size(); ++i) index.try_emplace(Fold(sections[i].name), i);
  }
  const Section *FindSection(std::string_view name) const {
    const auto it = index.find(Fold(name));
    return it == index.end() ? nullptr : &sections[it->second];
  }
  Section *FindSection(std::string_view name) {
    return const_cast<Section *>(static_cast<const Impl *>(this)->FindSection(name));
  }
  static const Line *FindKey(const Section &s, std::string_view key) {
    for (const auto &l : s.lines)
      if (l.isKey && SameText(l.key, key)) return &l;
    return nullptr;
  }
  const std::string *Value(std::string_view section, std::string_view key) const {
    const Section *s = FindSection(section);
    if (!s) return nullptr;
    const Line *l = FindKey(*s, key);
    return l ? &l->value : nullptr;
  }

  void Parse(const std::string &text) {
    Section *current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::string_view t = TrimBlanks(line);
      if (!t.empty() && t.front() == '[') {
        t.remove_prefix(1);
        std::size_t close = t.find(']');
        if (close != std::string_view::npos) t = t.substr(0, close);
        AddSection(std::string(TrimBlanks(t)));
        current = &sections.back();
        continue;
      }
      Line l;
      std::size_t eq = t.find('=');
      if (current && !t.empty() && t.front() != ';' && eq != std::string_view::npos &&
          !TrimBlanks(t.substr(0, eq)).empty()) {
        l.isKey = true;
        l.key = std::string(TrimBlanks(t.substr(0, eq)));
        l.value = std::string(TrimBlanks(t.substr(eq + 1)));
      } else {
        l.raw = std::string(line);
      }
      if (current)
        current->lines.push_back(std::move(l));
      else
        preamble.push_back(std::move(l.raw));
    }
  }

  std::string Render() const {
    std::string out;
    for (const auto &l : preamble) out += l + "\r\n";
    for (const auto &s : sections) {
      out += "[" + s.name + "]\r\n";
      for (const auto &l : s.lines) out += (l.isKey ? l.key + "=" + l.value : l.raw) + "\r\n";
    }
    return out;
  }

  void Write(std::string_view section, std::string_view key, std::string value) {
    Section *s = FindSection(section);
    if (!s) {
      // A blank line before each new section keeps the file readable.
      if (!sections.empty()) {
        auto &last = sections.back().lines;
        if (last.empty() || last.back().isKey || !TrimBlanks(last.back().raw).empty())
          last.push_back({false, {}, {}, {}});
      } else if (!preamble.empty() && !TrimBlanks(preamble.back()).empty()) {
        preamble.emplace_back();
      }
      AddSection(OneLine(section));
      s = &sections.back();
    }
    for (auto &l : s->lines)
      if (l.isKey && SameText(l.key, key)) {
        l.value = std::move(value);
        return;
      }
    // A new key goes after the last key, before the blank lines that end the section.
    std::size_t at = s->lines.size();
    while (at > 0 && !s->lines[at - 1].isKey && TrimBlanks(s->lines[at - 1].raw).empty()) --at;
    Line l;
    l.isKey = true;
    l.key = OneLine(key);
    l.value = std::move(value);
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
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
  d->Parse(text);
}

TIniFile::TIniFile() : d(new Impl) {}

TIniFile::~TIniFile() { delete d; }

std::string TIniFile::Text() const { return d->Render(); }

const std::string &TIniFile::FileName() const { return d->fileName; }

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const std::string *v = d->Value(section, key);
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
  const std::string *v = d->Value(section, key);
  if (!v) return def;
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  int32_t v = 0;
  if (!d->Value(section, key) || !TryStrToInt(ReadString(section, key, ""), v)) return def;
  return v != 0;
}

Extended TIniFile::ReadFloat(std::string_view section, std::string_view key,
                             Extended def) const {
  Extended v = 0;
  if (!d->Value(section, key) || !TryStrToFloat(ReadString(section, key, ""), v)) return def;
  return v;
}

void TIniFile::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) {
  d->Write(section, key, OneLine(value));
}

void TIniFile::WriteText(std::string_view section, std::string_view key, std::string_view text) {
  std::string v = OneLine(text);
  // Reading trims blanks and strips one pair of outer quotes: such a text is
  // written quoted so that it comes back as it was.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (!v.empty() && (blank(v.front()) || blank(v.back()) ||
                     (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())))
    v = '"' + v + '"';
  d->Write(section, key, std::move(v));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  d->Write(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  d->Write(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, Extended value) {
  d->Write(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(std::string_view section) const {
  return d->FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return d->Value(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto &s : d->sections) {
    bool seen = false;
    for (const auto &n : names) seen = seen || SameText(n, s.name);
    if (!seen) names.push_back(s.name);
  }
  return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Impl::Section *s = d->FindSection(section))
    for (const auto &l : s->lines)
      if (l.isKey) {
        bool seen = false;
        for (const auto &k : keys) seen = seen || SameText(k, l.key);
        if (!seen) keys.push_back(l.key);
      }
  return keys;
}

void TIniFile::EraseSection(std::string_view section) {
  // Every copy goes: a later duplicate must not surface in its place.
  if (std::erase_if(d->sections, [&](const Impl::Section &s) { return SameText(s.name, section); }) > 0) d->Reindex();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Impl::Section *s = d->FindSection(section))
    std::erase_if(s->lines, [&](const Impl::Line &l) { return l.isKey && SameText(l.key, key); });
}

void TIniFile::UpdateFile() {
  if (d->fileName.empty()) throw EIniFileError("Cannot write an INI file that has no name");
  // Write through a symbolic link to the file it names rather than replace it.
  const std::string target = FileReplace::ResolveLinks(d->fileName);
  const std::string text = d->Render();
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
