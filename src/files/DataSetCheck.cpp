/*
 * Computes a size and CRC-32 for each file of a set, stores them as text in the GEG file and
 * compares them again on opening. Writing and checking both format through std::to_string and Hex,
 * so equal values give equal text. VerifyDataSetCheckOfFile compares the DAT size first, then
 * reads the DAT and hands its check to VerifyDataSetCheck, which goes on to the REF. A mismatch
 * leaves through Refuse as an exception.
 */
#include "files/DataSetCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "files/AtomicFile.h"
#include "files/DatWriter.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/RegularFile.h"

namespace {

constexpr std::string_view kSection = "Data file check";

// Compared as written: a size or check sum written otherwise is another one.
constexpr TKeyEntry kCheckKeys[] = {
    {kSection, "Size", TKeyKind::Text},
    {kSection, "CRC-32", TKeyKind::Text},
    {kSection, "REF Size", TKeyKind::Text},
    {kSection, "REF CRC-32", TKeyKind::Text},
};

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Eight shifts, one for each bit of the index, lowest first. For i = 128 seven plain shifts
    // leave 1, and the eighth gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

std::string Hex(uint32_t v) {
  // Eight digits and the terminating zero. Leading zeros are kept, so 0x1A2B becomes "00001A2B".
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// Does not return, so the callers need no return after it.
void Refuse(const std::string &file, const std::string &gegName) {
  throw EDataFileError(TDataFault::NotOfThisSave, {file, gegName});
}

}  // namespace

TKeyTable DataSetCheckKeys() { return kCheckKeys; }

uint32_t Crc32(std::string_view data, uint32_t crc) {
  // Undoes the inversion that ended the previous call, so that a check can go on piece by piece. A
  // first call starts from 0xFFFFFFFF, and empty data gives crc back unchanged.
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (const char ch : data) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

TFileCheck FileCheckOf(std::string_view data) { return {data.size(), Crc32(data)}; }

TFileCheck FileCheckOfFile(const std::string &name, uint64_t maxBytes) {
  RegularFile::TReader in(name, maxBytes);
  if (in.Status() == RegularFile::rfMissing) throw EFileError::Read(name, ENOENT);
  TFileCheck check;
  char buf[1 << 16];
  for (long n; in.Status() == RegularFile::rfOk && (n = in.Read(buf, sizeof buf)) > 0;) {
    check.Size += static_cast<uint64_t>(n);
    check.Crc = Crc32(std::string_view(buf, static_cast<std::size_t>(n)), check.Crc);
  }
  // An error ends the loop just as the end of the file does. Without this second look at the
  // status, the check of a partly read file would be returned as if complete.
  if (in.Status() != RegularFile::rfOk) throw EFileError(EFileError::faRead, name, in.Why());
  return check;
}

void WriteDataSetCheck(TIniFile &ini, const TFileCheck &dat, const TFileCheck *ref) {
  // Clears REF keys of an earlier save. Left in place when ref is null, they would be compared
  // with a REF file they do not describe.
  ini.EraseSection(kSection);
  ini.WriteString(kSection, "Size", std::to_string(dat.Size));
  ini.WriteString(kSection, "CRC-32", Hex(dat.Crc));
  if (ref) {
    ini.WriteString(kSection, "REF Size", std::to_string(ref->Size));
    ini.WriteString(kSection, "REF CRC-32", Hex(ref->Crc));
  }
}

bool HasDataSetCheck(const std::string &gegName) { return TIniFile(gegName).SectionExists(kSection); }

namespace {

// The size the section gives a file (prefix "" the DAT, "REF " the REF)
// differs from the file's own: it is refused without a byte read.
bool OtherSize(const TKeyReader &in, const char *prefix, const std::string &file) {
  struct stat st {};
  // A failed stat counts as no difference, so that the read that follows reports the cause.
  return ::stat(file.c_str(), &st) == 0 && in.Text(kSection, std::string(prefix) + "Size") != std::to_string(st.st_size);
}

}  // namespace

void VerifyDataSetCheck(const std::string &gegName, const TFileCheck &dat, const std::string &datName,
                        const std::string &refName, bool refKeysNeeded) {
  const TIniFile ini(gegName);
  if (!ini.SectionExists(kSection)) return;
  const TKeyReader in(ini, kCheckKeys);
  auto matches = [&](const char *prefix, const TFileCheck &c) {
    const std::string p(prefix);
    return in.Text(kSection, p + "Size") == std::to_string(c.Size) && in.Text(kSection, p + "CRC-32") == Hex(c.Crc);
  };
  if (!matches("", dat)) Refuse(datName, gegName);
  if (refName.empty()) return;
  // WriteDataSetCheck writes both REF keys or neither, so one of them tells whether the REF was
  // recorded.
  if (!in.Exists(kSection, "REF CRC-32")) {
    if (refKeysNeeded) Refuse(refName, gegName);
    return;
  }
  // The order matters: the REF is read for its CRC only when its size does not already rule it
  // out.
  if (OtherSize(in, "REF ", refName) || !matches("REF ", FileCheckOfFile(refName, RegularFile::MaxIniFile)))
    Refuse(refName, gegName);
}

void VerifyDataSetCheckOfFile(const std::string &gegName, const std::string &datName, uint64_t datCap,
                              const std::string &refName, bool refKeysNeeded) {
  {
    // This block settles what needs no DAT contents: without the section the DAT is not opened at
    // all. VerifyDataSetCheck then reads the GEG file again for itself.
    const TIniFile ini(gegName);
    if (!ini.SectionExists(kSection)) return;
    if (OtherSize(TKeyReader(ini, kCheckKeys), "", datName)) Refuse(datName, gegName);
  }
  VerifyDataSetCheck(gegName, FileCheckOfFile(datName, datCap), datName, refName, refKeysNeeded);
}
