#include "files/DataSetCheck.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "files/DatWriter.h"
#include "shared/IniFile.h"

namespace {

constexpr const char *kSection = "Data file check";

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

std::string Hex(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

}  // namespace

uint32_t Crc32(std::string_view data) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : data) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void WriteDataSetCheck(TIniFile &ini, std::string_view dat) {
  ini.EraseSection(kSection);
  ini.WriteString(kSection, "Size", std::to_string(dat.size()));
  ini.WriteString(kSection, "CRC-32", Hex(Crc32(dat)));
}


void VerifyDataSetCheck(const std::string &gegName, std::string_view dat, const std::string &datName) {
  const TIniFile ini(gegName);
  if (!ini.SectionExists(kSection)) return;
  const std::string size = ini.ReadString(kSection, "Size", "");
  const std::string crc = ini.ReadString(kSection, "CRC-32", "");
  if (size != std::to_string(dat.size()) || crc != Hex(Crc32(dat)))
    throw EDataFileError(datName + " does not belong to " + gegName +
                         ": the files come from different saves (an interrupted save?). Nothing was loaded.");
}
