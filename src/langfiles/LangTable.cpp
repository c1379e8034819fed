#include "langfiles/LangTable.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <span>

#include "langfiles/LangData.h"
#include "texts/TextRecords.h"

namespace {

constexpr const char *kRecordWord[kTextRecordKinds] = {"application text", "menu text", "own text"};
constexpr const char *kSectionName[kTextRecordKinds] = {"[app]", "[menu]", "[own]"};

std::span<const TextFieldInfo> Fields(TTextRecordKind r) {
  return r == trAppStrings    ? std::span<const TextFieldInfo>(kAppStringsFields)
         : r == trMenuStrings ? std::span<const TextFieldInfo>(kMenuStringsFields)
                              : std::span<const TextFieldInfo>(kOwnStringsFields);
}

const TextFieldInfo *FindField(TTextRecordKind r, long offset) {
  if (offset < 0) return nullptr;
  return r == trAppStrings    ? FindAppField(std::size_t(offset))
         : r == trMenuStrings ? FindMenuField(std::size_t(offset))
                              : FindOwnField(std::size_t(offset));
}

std::size_t RecordSize(TTextRecordKind r) {
  return r == trAppStrings ? kAppStringsSize : r == trMenuStrings ? kMenuStringsSize : kOwnStringsSize;
}

std::string FieldLabel(TTextRecordKind r, const TextFieldInfo &f) {
  return std::string(kRecordWord[r]) + " " + std::to_string(f.offset) + " (" + f.name + ")";
}

struct IconvCloser {
  void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const std::string &to, const std::string &from) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  return IconvHandle(cd == iconv_t(-1) ? nullptr : cd);
}

// Code point of the UTF-8 sequence at s, or nothing when it is malformed.
std::optional<unsigned> DecodeUtf8(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(s[0]);
  int n = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  if (n < 0 || s.size() < std::size_t(n) + 1) return std::nullopt;
  unsigned cp = n == 0 ? b0 : b0 & (0x3F >> n);
  for (int i = 1; i <= n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

// Converts UTF-8 to the code page; on failure 'error' says which character.
bool Encode(iconv_t cd, std::string_view utf8, const std::string &codePage, std::string &out, std::string &error) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.assign(utf8.size() * 4 + 8, '\0');
  char *in = const_cast<char *>(utf8.data());
  std::size_t inLeft = utf8.size();
  char *o = out.data();
  std::size_t outLeft = out.size();
  std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  if (r != std::size_t(-1)) r = iconv(cd, nullptr, nullptr, &o, &outLeft);
  if (r == std::size_t(-1)) {
    const std::string_view rest = utf8.substr(utf8.size() - inLeft);
    if (const auto cp = DecodeUtf8(rest)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "U+%04X", *cp);
      error = std::string("character ") + buf + " cannot be encoded in " + codePage;
    } else {
      error = "the text is not valid UTF-8";
    }
    return false;
  }
  out.resize(out.size() - outLeft);
  return true;
}

// Reads a double-quoted text at s[pos], resolving \" \\ \b \n; pos ends after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t &pos, std::string &out, std::string &error) {
  ++pos;
  out.clear();
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c == '"') return true;
    if (c != '\\') { out += c; continue; }
    if (pos >= s.size()) break;
    const char e = s[pos++];
    if (e == '"' || e == '\\') out += e;
    else if (e == 'b') out += '\b';
    else if (e == 'n') out += '\n';
    else { error = std::string("unknown escape \\") + e; return false; }
  }
  error = "text has no closing quote";
  return false;
}

void SkipBlanks(std::string_view s, std::size_t &pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
}

bool ReadNumber(std::string_view s, std::size_t &pos, long &value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 6) value = value * 10 + (s[pos++] - '0');
  return pos > start && !(pos < s.size() && s[pos] >= '0' && s[pos] <= '9');
}

std::array<bool, 256> LeadBytes(const std::string &codePage) {
  std::array<bool, 256> lead{};
  IconvHandle cd = OpenIconv("UTF-8", codePage);
  if (!cd) return lead;
  for (int b = 0x80; b < 0x100; ++b) {
    char in = char(b), outBuf[8];
    char *ip = &in, *op = outBuf;
    std::size_t il = 1, ol = sizeof outBuf;
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(cd.get()), &ip, &il, &op, &ol) == std::size_t(-1) && errno == EINVAL) lead[b] = true;
  }
  return lead;
}

}  // namespace

LangTable ParseLangTable(std::string_view content, const std::string &fileName, const std::string &codePage) {
  LangTable table;
  table.codePage = codePage;
  IconvHandle cd = OpenIconv(codePage, "UTF-8");
  if (!cd) {
    table.errors.push_back(fileName + ": unknown code page " + codePage);
    return table;
  }
  table.leadBytes = LeadBytes(codePage);

  struct Seen { int line; bool written; };
  std::map<uint16_t, Seen> seen[kTextRecordKinds];
  std::optional<TTextRecordKind> record;
  long lastOffset[kTextRecordKinds] = {-1, -1, -1};
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
    std::size_t p = 0;
    SkipBlanks(line, p);
    if (p == line.size() || line[p] == '#') continue;
    std::optional<TTextRecordKind> section;
    for (int r = 0; r < kTextRecordKinds; ++r)
      if (line.substr(p) == kSectionName[r]) section = TTextRecordKind(r);
    if (section) { record = section; continue; }
    if (!record) { table.errors.push_back(where + "a field line before [app], [menu] or [own]"); continue; }
    const TTextRecordKind r = *record;

    long offset;
    if (!ReadNumber(line, p, offset)) { table.errors.push_back(where + "expected a field offset"); continue; }
    const TextFieldInfo *field = FindField(r, offset);
    if (!field) {
      table.errors.push_back(where + "no " + kRecordWord[r] + " starts at offset " + std::to_string(offset));
      continue;
    }
    const std::string label = where + FieldLabel(r, *field) + ": ";
    if (seen[r].count(field->offset)) {
      table.errors.push_back(label + "given again (first on line " + std::to_string(seen[r][field->offset].line) + ")");
      continue;
    }
    if (offset < lastOffset[r]) table.errors.push_back(label + "out of order; keep the fields in order of offset");
    lastOffset[r] = offset;
    SkipBlanks(line, p);

    if (p < line.size() && line[p] == '-') {
      ++p;
      SkipBlanks(line, p);
      if (p != line.size()) table.errors.push_back(label + "unexpected text after \"-\"");
      seen[r][field->offset] = {lineNo, false};
      continue;
    }
    seen[r][field->offset] = {lineNo, true};
    if (p >= line.size() || line[p] != '"') { table.errors.push_back(label + "expected a text in double quotes or \"-\""); continue; }
    std::string utf8, error;
    if (!ReadQuoted(line, p, utf8, error)) { table.errors.push_back(label + error); continue; }

    LangTableText t;
    t.field = field;
    t.line = lineNo;
    bool good = true;
    for (SkipBlanks(line, p); p < line.size(); SkipBlanks(line, p)) {
      long source;
      if (line[p] != '+') { table.errors.push_back(label + "expected \"+ offset\" after the text"); good = false; break; }
      ++p;
      SkipBlanks(line, p);
      if (!ReadNumber(line, p, source)) { table.errors.push_back(label + "expected a field offset after \"+\""); good = false; break; }
      const TextFieldInfo *s = FindField(r, source);
      const auto it = s ? seen[r].find(s->offset) : seen[r].end();
      if (!s) {
        table.errors.push_back(label + "no " + kRecordWord[r] + " starts at offset " + std::to_string(source));
        good = false;
      } else if (s->offset >= field->offset || it == seen[r].end() || !it->second.written) {
        table.errors.push_back(label + "appends " + FieldLabel(r, *s) + ", which must be written on an earlier line");
        good = false;
      } else if (t.sources.size() == 2) {
        table.errors.push_back(label + "appends more than two fields");
        good = false;
      } else {
        t.sources.push_back(s->offset);
      }
    }
    if (!good) continue;
    if (!Encode(static_cast<iconv_t>(cd.get()), utf8, codePage, t.text, error)) {
      table.errors.push_back(label + error);
      continue;
    }
    if (t.text.size() > field->capacity) {
      table.errors.push_back(label + "text is " + std::to_string(t.text.size()) + " bytes in " + codePage +
                             ", the field holds " + std::to_string(field->capacity));
      continue;
    }
    table.texts[r].push_back(std::move(t));
  }

  // A field left out by mistake would read as empty: every field is listed, "-" if unwritten.
  for (int r = 0; r < kTextRecordKinds; ++r)
    for (const TextFieldInfo &f : Fields(TTextRecordKind(r)))
      if (!seen[r].count(f.offset))
        table.errors.push_back(fileName + ": " + FieldLabel(TTextRecordKind(r), f) +
                               ": missing; give its text, or \"-\" to leave it unwritten");
  return table;
}

LangTable ReadLangTable(const std::string &path, const std::string &codePage) {
  std::ifstream in(path, std::ios::binary);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (!in) {
    LangTable t;
    t.errors.push_back(path + ": cannot open");
    return t;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return ParseLangTable(s.str(), name, codePage);
}

namespace {

// Appends a record's field list: a composed text takes the current text of fields written
// before it, and is cut to its field without splitting a character.
void AppendFieldList(const LangTable &table, TTextRecordKind r, std::string &data) {
  unsigned char lead[256];
  bool dbcs = false;
  for (int b = 0; b < 256; ++b) dbcs = (lead[b] = table.leadBytes[b] ? 1 : 0) || dbcs;
  std::string record(RecordSize(r), '\0');
  const auto count = uint32_t(table.texts[r].size());
  for (int shift = 0; shift < 32; shift += 8) data += char(count >> shift);
  for (const LangTableText &t : table.texts[r]) {
    std::string text = t.text;
    for (uint16_t source : t.sources) text.append(record, source + 1, std::size_t(uint8_t(record[source])));
    text.resize(LangCutLength(reinterpret_cast<const unsigned char *>(text.data()), text.size(), t.field->capacity,
                              dbcs ? lead : nullptr));
    record[t.field->offset] = char(text.size());
    record.replace(t.field->offset + 1, text.size(), text);
    data += char(t.field->offset & 0xFF);
    data += char(t.field->offset >> 8);
    data += char(text.size());
    data += text;
  }
}

// C++ definition of an exported byte array and its size constant.
void AppendByteArray(std::ostringstream &o, const std::string &symbol, const std::string &data) {
  o << "extern \"C\" __attribute__((visibility(\"default\"))) const unsigned char " << symbol << "[" << data.size()
    << "] = {";
  for (std::size_t i = 0; i < data.size(); ++i)
    o << (i % 24 ? " " : "\n   ") << int(static_cast<unsigned char>(data[i])) << ",";
  o << "\n};\n\nextern const std::size_t k" << symbol << "Size;\n"
    << "const std::size_t k" << symbol << "Size = sizeof " << symbol << ";\n";
}

}  // namespace

std::string LangRecordsData(const LangTable &table, const std::string &dllName) {
  std::string data(reinterpret_cast<const char *>(kLangRecordsMagic), sizeof kLangRecordsMagic);
  data += char(dllName.size());
  data += dllName.substr(0, kLangRecordsNameSize - 1);
  data.resize(sizeof kLangRecordsMagic + kLangRecordsNameSize, '\0');
  AppendFieldList(table, trAppStrings, data);
  AppendFieldList(table, trMenuStrings, data);
  return data;
}

std::string LangOwnTextsData(const LangTable &table) {
  std::string data(reinterpret_cast<const char *>(kLangOwnTextsMagic), sizeof kLangOwnTextsMagic);
  AppendFieldList(table, trOwnStrings, data);
  return data;
}

std::string GenerateLangSource(const LangTable &table, const std::string &dllName, const std::string &tableName) {
  std::ostringstream o;
  o << "// Texts of " << dllName << ": generated from " << tableName << " (" << table.codePage
    << ") by travune_langconv; do not edit.\n"
    << "#include <cstddef>\n\n";
  AppendByteArray(o, kLanguageTextRecordsExport, LangRecordsData(table, dllName));
  o << "\n";
  AppendByteArray(o, kLanguageOwnTextsExport, LangOwnTextsData(table));
  return o.str();
}

std::string GenerateOwnTextsSource(const LangTable &table, const std::string &symbol, const std::string &tableName) {
  std::ostringstream o;
  o << "// Own texts of " << tableName << " (" << table.codePage << "): generated by travune_langconv; do not edit.\n"
    << "#include <cstddef>\n\n";
  AppendByteArray(o, symbol, LangOwnTextsData(table));
  return o.str();
}
