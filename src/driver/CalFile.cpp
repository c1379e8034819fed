#include "driver/CalFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "driver/KV520.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/Iniconst.h"
#include "shared/RegularFile.h"

#include <cerrno>

namespace {

constexpr int kMaxRows = 17;
constexpr int kMaxRanges = 21;

// Decimal, or hexadecimal behind "0x" or "$"; false for anything else.
bool ParseCalInteger(std::string_view s, int64_t &out) {
  s = TrimBlanks(s);
  bool negative = false;
  int base = 10;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 12) return false;
  int64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
  }
  out = negative ? -v : v;
  return true;
}

// A missing or unreadable value reads as the default; either is held to the limits.
int32_t ReadClamped(const TIniFile &ini, const std::string &section, const std::string &key, int32_t def,
                    const TCalLimits &limits) {
  int64_t v = def;
  if (!ParseCalInteger(ini.ReadString(section, key, ""), v)) v = def;
  return static_cast<int32_t>(std::clamp<int64_t>(v, limits.Min, limits.Max));
}

}  // namespace

bool InCalModelSets(uint8_t typeCode) {
  return KV520Models.contains(typeCode) || ModelGroupB.contains(typeCode) || ModelGroupC.contains(typeCode);
}

int CalFileRows(uint8_t typeCode, int nChannels, bool mixed) {
  if (InCalModelSets(typeCode)) return 15;
  return std::clamp(nChannels + (mixed ? 1 : 0), 1, kMaxRows);
}

int CalShownRows(uint8_t typeCode, int nChannels, bool mixed) {
  const int base = InCalModelSets(typeCode) ? 15 : nChannels;
  return std::clamp(base + (mixed ? 1 : 0), 1, 16);
}

TCalShape CalShapeOf(const TKV520 &hw, bool mixed) {
  TCalShape s;
  s.TypeCode = hw.byInstrumentType;
  s.InstrumentName = hw.sInstrumentName;
  s.Gains = hw.GetGainsPerChannel();
  s.Offsets = hw.GetOffsetsPerChannel();
  s.Ranges = std::clamp<int>(hw.CalibrationRangeCount(), 1, 12);
  s.RequiredRanges = std::clamp<int>(hw.nRanges, 1, s.Ranges);
  s.Rows = CalFileRows(hw.byInstrumentType, hw.nChannels, mixed);
  s.MinGain = hw.GetMinGain();
  s.MaxGain = hw.GetMaxGain();
  s.MinOffset = hw.GetMinOffset();
  s.MaxOffset = hw.GetMaxOffset();
  s.Limits = [&hw](int row, bool gain, int k) { return hw.GetCalibrationLimits(row, gain, k); };
  return s;
}

bool CalInstrumentIdentified(const TKV520 &hw) { return hw.bInstrumentPresent && hw.byInstrumentType != 0; }

Extended CalRangeLabel(uint8_t typeCode, int rangeIndex) {
  // Indexes 11 and 12 (the small layout's top ranges) continue the 2-4-8
  // steps above every name used before, so no section is shared.
  static constexpr Extended kKV520[12] = {0.2L, 0.4L, 0.8L, 2, 4, 8, 20, 40, 80, 0, 400, 800};
  if (KV520Models.contains(typeCode) && rangeIndex >= 1 && rangeIndex <= 12) return kKV520[rangeIndex - 1];
  return 0;
}

std::string CalSectionName(int row, uint8_t typeCode, int rangeIndex) {
  char label[64];
  std::snprintf(label, sizeof label, "%.3Lf", CalRangeLabel(typeCode, rangeIndex));
  const std::string rowName = row >= 1 && row <= 15 ? std::string(ChannelNames[row]) : "Ch" + std::to_string(row);
  return rowName + " " + label;
}

std::string CalGainKey(int gains, int g) {
  return gains == 1 ? "Calibration gain" : "Calibration gain " + std::to_string(g);
}

std::string CalOffsetKey(int offsets, int o) {
  return offsets == 1 ? "Calibration offset" : "Calibration offset " + std::to_string(o);
}

TCalReadResult ReadCalibrationFile(const std::string &name, const TCalShape &shape, TCalValues &values,
                                   TFileFault *why) {
  if (name.empty()) return TCalReadResult::NotFound;
  switch (RegularFile::Check(name, RegularFile::MaxIniFile, why)) {
    case RegularFile::rfMissing: return TCalReadResult::NotFound;
    case RegularFile::rfFailed: return TCalReadResult::ReadError;
    case RegularFile::rfOk: break;
  }
  std::unique_ptr<TIniFile> ini;
  try {
    ini = std::make_unique<TIniFile>(name);
  } catch (const EIniFileError &e) {
    if (why) *why = e.Fault() ? e.Fault() : TFileFault::FromErrno(EIO);
    return TCalReadResult::ReadError;
  }
  if (ini->ReadString("Common", "Instrument type", "") != shape.InstrumentName) return TCalReadResult::WrongFile;
  const int rows = std::clamp(shape.Rows, 1, kMaxRows);
  const int ranges = std::clamp(shape.Ranges, 1, kMaxRanges);
  const int gains = std::clamp(shape.Gains, 1, 10), offsets = std::clamp(shape.Offsets, 1, 10);
  TCalValues staged = values;
  const auto limits = [&shape](int r, bool gain, int k) {
    if (shape.Limits) return shape.Limits(r, gain, k);
    return gain ? TCalLimits{shape.MinGain, shape.MaxGain} : TCalLimits{shape.MinOffset, shape.MaxOffset};
  };
  // The midpoint of the general limits: 0 for both EEPROM layouts.
  const auto midpoint = [](int32_t lo, int32_t hi) { return static_cast<int32_t>((int64_t{lo} + hi) / 2); };
  const int32_t gainDefault = midpoint(shape.MinGain, shape.MaxGain);
  const int32_t offsetDefault = midpoint(shape.MinOffset, shape.MaxOffset);
  for (int r = 1; r <= rows; ++r)
    for (int i = 1; i <= ranges; ++i) {
      const std::string section = CalSectionName(r, shape.TypeCode, i);
      // A file cut short or written for fewer rows lacks sections: refuse it
      // rather than run on zeros. One written before the extra ranges were
      // stored lacks only those: they keep their values.
      if (!ini->SectionExists(section)) {
        if (i > shape.RequiredRanges) continue;
        return TCalReadResult::ReadError;
      }
      for (int g = 1; g <= gains; ++g)
        staged[r][i][g] = ReadClamped(*ini, section, CalGainKey(gains, g), gainDefault, limits(r, true, g));
      for (int o = 1; o <= offsets; ++o)
        staged[r][i][10 + o] =
            ReadClamped(*ini, section, CalOffsetKey(offsets, o), offsetDefault, limits(r, false, o));
    }
  values = staged;
  return TCalReadResult::Ok;
}

void WriteCalibrationFile(const std::string &name, const TCalShape &shape, const TCalValues &values) {
  TIniFile ini(name);  // an unreadable old file throws before anything is written
  ini.WriteString("Common", "Instrument type", shape.InstrumentName);
  const int rows = std::clamp(shape.Rows, 1, kMaxRows);
  const int ranges = std::clamp(shape.Ranges, 1, kMaxRanges);
  const int gains = std::clamp(shape.Gains, 1, 10), offsets = std::clamp(shape.Offsets, 1, 10);
  for (int r = 1; r <= rows; ++r)
    for (int i = 1; i <= ranges; ++i) {
      const std::string section = CalSectionName(r, shape.TypeCode, i);
      for (int g = 1; g <= gains; ++g) ini.WriteInteger(section, CalGainKey(gains, g), values[r][i][g]);
      for (int o = 1; o <= offsets; ++o) ini.WriteInteger(section, CalOffsetKey(offsets, o), values[r][i][10 + o]);
    }
  ini.UpdateFile();
}

std::string ReadCalFileInstrumentType(const std::string &name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) throw std::runtime_error("file not found: " + name);
  TIniFile ini(name);
  return ini.ReadString("Common", "Instrument type", "");
}

void DriverToCalValues(const TKV520 &hw, TCalValues &values, int rows) {
  rows = std::clamp(rows, 0, kMaxRows);
  const int ranges = std::clamp<int>(hw.CalibrationRangeCount(), 0, 12);
  for (int r = 1; r <= rows; ++r)
    for (int i = 1; i <= ranges; ++i) {
      for (int g = 1; g <= hw.GetGainsPerChannel(); ++g) values[r][i][g] = hw.CalibrationGains[r][i][g];
      for (int o = 1; o <= hw.GetOffsetsPerChannel(); ++o) values[r][i][10 + o] = hw.CalibrationOffsets[r][i][o];
    }
}

void CalValuesToDriver(const TCalValues &values, TKV520 &hw, int rows) {
  rows = std::clamp(rows, 0, kMaxRows);
  const int ranges = std::clamp<int>(hw.CalibrationRangeCount(), 0, 12);
  for (int r = 1; r <= rows; ++r)
    for (int i = 1; i <= ranges; ++i) {
      for (int g = 1; g <= hw.GetGainsPerChannel(); ++g) hw.CalibrationGains[r][i][g] = values[r][i][g];
      for (int o = 1; o <= hw.GetOffsetsPerChannel(); ++o) hw.CalibrationOffsets[r][i][o] = values[r][i][10 + o];
    }
}

void ApplyCalFileValues(const TCalValues &values, TKV520 &hw, bool mixed) {
  CalValuesToDriver(values, hw, CalFileRows(hw.byInstrumentType, hw.nChannels, mixed));
  hw.ApplyCalibrationTables();
}
