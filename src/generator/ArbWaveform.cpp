#include "generator/ArbWaveform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "files/AtomicFile.h"
#include "files/DataSetCheck.h"
#include "files/DatReader.h"
#include "files/FileNames.h"
#include "files/SetSwitch.h"
#include "shared/RegularFile.h"
#include "shared/Settings.h"
#include "shared/Rtl.h"

using tfiles::ChangeFileExt;
using tfiles::FileExists;
using tfiles::FindFileNoCase;

namespace {

constexpr int32_t ShortLength = 1024, LongLength = 65536;

// The companion by extension: the exact name first, then any case.
std::string Companion(const std::string &name, const char *ext) {
  const std::string exact = ChangeFileExt(name, ext);
  if (auto found = FindFileNoCase(exact)) return *found;
  return exact;
}

bool ReadBinary(const std::string &dat, int32_t count, Extended S, Extended M, std::vector<uint16_t> &codes) {
  RegularFile::TStream in(dat, DataFileCap(SampleBufferLength, ftBinary));
  if (!in) return false;
  // Only the words the record uses are read: a file far longer than its
  // record (or a huge one) costs no more than the record itself.
  auto readWords = [&in](size_t n) {
    std::string bytes(2 * n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  };
  const std::string head = readWords(6);
  auto word = [](const std::string &bytes, size_t i) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  static const char tag[] = "<V200>";
  bool header = head.size() == 12;
  for (size_t i = 0; header && i < 6; ++i) header = word(head, i) == (0xAA00 | static_cast<unsigned char>(tag[i]));
  const size_t stride = header ? 8 : 4;
  const size_t need = stride * static_cast<size_t>(count);
  std::string body;
  if (header) {
    body = readWords(need);
  } else {
    // Without the header the words read are the first samples' own.
    body = head + readWords(need > head.size() / 2 ? need - head.size() / 2 : 0);
  }
  if (body.size() < 2 * need) return false;
  for (int32_t k = 0; k < count; ++k) {
    Extended c = word(body, stride * static_cast<size_t>(k));
    if (S > M) {
      c = (c - 32767) * S / M + 32767;
      c = c >= 65535 ? 65535 : c <= 0 ? 0 : std::nearbyint(c);
    }
    codes[static_cast<size_t>(k)] = static_cast<uint16_t>(c);
  }
  return true;
}

// One line of at most MaxLine characters; a longer one is not a sample line.
constexpr size_t MaxLine = 4096;
bool ReadLine(std::istream &in, std::string &line) {
  line.clear();
  for (int ch; (ch = in.get()) != EOF;) {
    if (ch == '\n') return true;
    if (line.size() >= MaxLine) return false;
    line += static_cast<char>(ch);
  }
  return !line.empty();
}

// The text between the second and the third comma as a number.
bool ChannelOneField(const std::string &line, Extended &v) {
  const auto c1 = line.find(',');
  if (c1 == std::string::npos) return false;
  const auto c2 = line.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  const auto c3 = line.find(',', c2 + 1);
  std::string field = line.substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
  field.erase(0, field.find_first_not_of(" \t"));
  field.erase(field.find_last_not_of(" \t\r") + 1);
  if (field.empty()) return false;
  return TryStrToFloat(field, v) && std::isfinite(v);
}

TArbLoadStatus ReadAscii(const std::string &dat, int32_t count, Extended unitsOffset, Extended unitsGain,
                         Extended A, const TArbTexts &texts, std::vector<uint16_t> &codes) {
  RegularFile::TStream in(dat, DataFileCap(SampleBufferLength, ftASCII));
  if (!in) return alReadError;
  std::string line;
  bool header = false;
  while (ReadLine(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if ((!line.empty() && line[0] == ';') || line.find("<V200>") != std::string::npos) continue;
    header = line.find(texts.Scope) != std::string::npos || line.find(texts.Trans) != std::string::npos ||
             line.find(texts.Spectrum) != std::string::npos;
    break;
  }
  if (!header) return alNoHeader;
  if (unitsGain == 0 || A == 0) return alReadError;
  for (int32_t k = 0; k < count; ++k) {
    Extended v = 0;
    if (!ReadLine(in, line) || !ChannelOneField(line, v)) return alReadError;
    const Extended c = std::nearbyint(((v - unitsOffset) / unitsGain) / (A / 32768) + 32767);
    codes[static_cast<size_t>(k)] = static_cast<uint16_t>(std::clamp<Extended>(c, 0, 65535));
  }
  return alOk;
}

}  // namespace

TArbLoadResult LoadArbitraryData(const std::string &name, Extended maxAmplitude, const TArbTexts &texts) {
  TArbLoadResult r;
  // A save of this set that was cut short is completed (or undone) first.
  RecoverSetSave(SetNames(name, ChangeFileExt(name, ".REF"), ChangeFileExt(name, ".GEG")));
  const std::string geg = Companion(name, ".GEG"), ref = Companion(name, ".REF");
  // Regular files only: a FIFO or a device in a set's place would block.
  for (const std::string &f : {name, ref, geg})
    if (!FileExists(f)) {
      r.Status = alMissing;
      r.FileName = f;
      return r;
    }

  TSettings awg;
  if (!awg.LoadFromFile(geg, 3)) {
    r.Status = alReadError;
    r.FileName = geg;
    return r;
  }
  const std::string dat = Companion(name, ".DAT");
  try {
    // A file larger than any set's samples is refused before a byte is read.
    const uint64_t cap = DataFileCap(SampleBufferLength, awg.ftDataFileType);
    TFileFault why;
    if (RegularFile::Check(dat, cap, &why) == RegularFile::rfFailed) throw EFileError(EFileError::faRead, dat, why);
    // Files of different saves are told before the samples are read.
    VerifyDataSetCheckOfFile(geg, dat, cap, ref);
  } catch (const std::exception &e) {
    r.Status = alRefused;
    r.Message = e.what();
    r.Error = std::current_exception();
    return r;
  }
  r.RecordLength = awg.lRecordLength();
  r.Long = r.RecordLength > ShortLength;
  r.SampleFrequency = awg.rSampleFrequency();
  r.Sensitivity = awg.GetSensitivity(1);
  r.Codes.assign(r.Long ? LongLength : ShortLength, 32767);
  const int32_t count = std::clamp<int32_t>(r.RecordLength, 0, LongLength);
  r.FileName = dat;
  if (awg.ftDataFileType == ftBinary) {
    if (!ReadBinary(dat, count, r.Sensitivity, maxAmplitude, r.Codes)) r.Status = alReadError;
  } else {
    // The binary rule above the generator's maximum: codes relative to it.
    const Extended A = r.Sensitivity > maxAmplitude ? maxAmplitude : r.Sensitivity;
    r.Status = ReadAscii(dat, count, awg.GetUnitsOffset(1), awg.GetUnitsGain(1), A, texts, r.Codes);
  }
  if (r.Status != alOk) r.Codes.clear();
  return r;
}
