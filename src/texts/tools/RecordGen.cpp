// Writes a text-record header from its field list ("offset capacity name" lines).
// The header is committed; a test regenerates it and compares, so the two stay in step.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Field {
  unsigned offset;
  unsigned capacity;
  std::string name;     // as listed, "Base[i]" for array elements
  std::string base;     // member name
  int index = -1;       // element index, -1 for a plain field
};

[[noreturn]] void Fail(const std::string &where, const std::string &what) {
  std::cerr << where << ": error: " << what << "\n";
  std::exit(1);
}

std::vector<Field> ReadFields(const std::string &path) {
  std::ifstream in(path);
  if (!in) Fail(path, "cannot open");
  static const std::regex kLine(R"(^(\d+) (\d+) ([A-Za-z_][A-Za-z0-9_]*)(?:\[(\d+)\])?$)");
  std::vector<Field> fields;
  std::string line;
  unsigned next = 0;
  for (int no = 1; std::getline(in, line); ++no) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    const std::string where = path + ":" + std::to_string(no);
    if (!std::regex_match(line, m, kLine)) Fail(where, "expected \"offset capacity name\"");
    Field f{unsigned(std::stoul(m[1])), unsigned(std::stoul(m[2])), m[3].str() + (m[4].matched ? "[" + m[4].str() + "]" : ""),
            m[3], m[4].matched ? std::stoi(m[4]) : -1};
    if (f.capacity < 1 || f.capacity > 255) Fail(where, "capacity must be 1..255");
    if (f.offset != next) Fail(where, "offset " + std::to_string(f.offset) + " leaves a gap or overlap, expected " + std::to_string(next));
    if (f.index > 0) {
      const Field &prev = fields.back();
      if (prev.base != f.base || prev.index != f.index - 1 || prev.capacity != f.capacity)
        Fail(where, "array element out of sequence");
    } else {
      for (const Field &o : fields)
        if (o.base == f.base) Fail(where, "duplicate name " + f.base);
    }
    next = f.offset + f.capacity + 1;
    fields.push_back(f);
  }
  if (fields.empty()) Fail(path, "no fields");
  return fields;
}

std::string Header(const std::string &type, const std::string &source, const std::vector<Field> &fields) {
  const unsigned size = fields.back().offset + fields.back().capacity + 1;
  std::ostringstream o;
  o << "// " << type << ": generated from " << source << " by travune_recordgen; do not edit.\n"
    << "#pragma once\n\n"
    << "#include <cstddef>\n\n"
    << "#include \"shared/Rtl.h\"\n"
    << "#include \"texts/TextField.h\"\n\n"
    << "#pragma pack(push, 1)\n"
    << "struct " << type << " {\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field &f = fields[i];
    if (f.index > 0) continue;
    std::size_t count = 1;
    if (f.index == 0)
      while (i + count < fields.size() && fields[i + count].base == f.base) ++count;
    o << "  ShortString<" << f.capacity << "> " << f.base;
    if (f.index == 0) o << "[" << count << "]";
    o << ";  // " << f.offset << "\n";
  }
  o << "};\n"
    << "#pragma pack(pop)\n\n"
    << "inline constexpr std::size_t k" << type.substr(1) << "Size = " << size << ";\n"
    << "inline constexpr std::size_t k" << type.substr(1) << "FieldCount = " << fields.size() << ";\n\n"
    << "static_assert(sizeof(" << type << ") == " << size << ");\n"
    << "static_assert(alignof(" << type << ") == 1);\n";
  for (const Field &f : fields)
    o << "static_assert(offsetof(" << type << ", " << f.name << ") == " << f.offset << ");\n";
  o << "\n// Every field in order of offset.\n"
    << "inline constexpr TextFieldInfo k" << type.substr(1) << "Fields[" << fields.size() << "] = {\n";
  for (const Field &f : fields)
    o << "    {" << f.offset << ", " << f.capacity << ", \"" << f.name << "\"},\n";
  o << "};\n";
  return o.str();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::cerr << "usage: travune_recordgen TYPE FIELDS OUTPUT\n";
    return 2;
  }
  const std::string type = argv[1], fieldsPath = argv[2], outPath = argv[3];
  const std::string source = fieldsPath.substr(fieldsPath.find_last_of('/') + 1);
  const std::string text = Header(type, source, ReadFields(fieldsPath));
  std::ofstream out(outPath, std::ios::binary);
  if (!out || !(out << text) || !out.flush()) Fail(outPath, "cannot write");
  return 0;
}
