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
#include "shared/Rtl.h"

#include <cerrno>

namespace {

constexpr int kMaxRows = 17;
constexpr int kMaxRanges = 21;

using enum TKeyKind;
using enum TOutside;

// The spans of the value tables and devices an entry feeds.
constexpr long double kByte = 255, kWord = 65535, kI16Min = -32768, kI16Max = 32767;
// What a layout takes of any value the driver does not read.
constexpr long double kSmallMin = -32768, kSmallMax = 32767, kLargeMax = 65535;

// Gain 1, gain 2, offset 1 and offset 2 of a row, in every range.
#define TRAVUNE_CAL_ROW(row, g1lo, g1hi, g2lo, g2hi, o1lo, o1hi, o2lo, o2hi)                 \
  {"Ch" row " *", "Calibration gain 1", WideInteger, g1lo, g1hi, "0", Nearest},             \
      {"Ch" row " *", "Calibration gain 2", WideInteger, g2lo, g2hi, "0", Nearest},         \
      {"Ch" row " *", "Calibration offset 1", WideInteger, o1lo, o1hi, "0", Nearest},       \
      {"Ch" row " *", "Calibration offset 2", WideInteger, o2lo, o2hi, "0", Nearest}
// Any other row or value (and a single "Calibration gain" of a row).
#define TRAVUNE_CAL_OTHERS(lo, hi)                                                    \
  {"Ch* *", "Calibration gain*", WideInteger, lo, hi, "0", Nearest},                  \
      {"Ch* *", "Calibration offset*", WideInteger, lo, hi, "0", Nearest}
#define TRAVUNE_CAL_COMMON {"Common", "Instrument type", Text}

// The 500-byte image: row 1-2 gain 1 is a DAC word with bit 15 clear, the
// offset DACs and the meters' control values take a byte, the DC-level and
// trigger scales are signed words, the generator band scales unsigned words.
constexpr TKeyEntry kSmallKeys[] = {
    TRAVUNE_CAL_COMMON,
    TRAVUNE_CAL_ROW("1", 0, 0x7FFF, kSmallMin, kSmallMax, 0, kByte, 0, kByte),
    TRAVUNE_CAL_ROW("2", 0, 0x7FFF, kSmallMin, kSmallMax, 0, kByte, 0, kByte),
    TRAVUNE_CAL_ROW("3", kI16Min, kI16Max, kI16Min, kI16Max, kI16Min, kI16Max, kSmallMin, kSmallMax),
    TRAVUNE_CAL_ROW("4", kSmallMin, kSmallMax, kSmallMin, kSmallMax, kI16Min, kI16Max, kSmallMin, kSmallMax),
    TRAVUNE_CAL_ROW("5", 0, kByte, 0, kByte, kI16Min, kI16Max, kSmallMin, kSmallMax),
    TRAVUNE_CAL_ROW("6", 0, kByte, 0, kByte, kI16Min, kI16Max, kSmallMin, kSmallMax),
    TRAVUNE_CAL_ROW("7", 0, kByte, 0, kByte, kI16Min, kI16Max, kI16Min, kI16Max),
    TRAVUNE_CAL_ROW("15", 0, kWord, 0, kWord, kI16Min, kI16Max, kSmallMin, kSmallMax),
    TRAVUNE_CAL_OTHERS(kSmallMin, kSmallMax),  // rows 8-14 and 16 are not read on this layout
};

// The 2000-byte image: gain DACs and meter control values take a byte, the
// offset and generator tables unsigned words, the trigger scale a signed word.
constexpr TKeyEntry kLargeKeys[] = {
    TRAVUNE_CAL_COMMON,
    TRAVUNE_CAL_ROW("1", 0, kByte, 0, kByte, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("2", 0, kByte, 0, kByte, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("3", -kLargeMax, kLargeMax, -kLargeMax, kLargeMax, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("4", kI16Min, kI16Max, -kLargeMax, kLargeMax, kI16Min, kI16Max, -kLargeMax, kLargeMax),
    TRAVUNE_CAL_ROW("5", 0, kByte, 0, kByte, 0, kWord, -kLargeMax, kLargeMax),
    TRAVUNE_CAL_ROW("6", 0, kByte, 0, kByte, 0, kWord, -kLargeMax, kLargeMax),
    TRAVUNE_CAL_ROW("7", 0, kByte, 0, kByte, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("8", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("9", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("10", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("11", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("12", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("13", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    TRAVUNE_CAL_ROW("14", 0, kWord, 0, kWord, 0, kWord, 0, kWord),
    // Gain 2 of range 1 is the 32-bit generator reference.
    TRAVUNE_CAL_ROW("15", 0, kWord, -kLargeMax, kLargeMax, 0, kWord, -kLargeMax, kLargeMax),
    TRAVUNE_CAL_OTHERS(-kLargeMax, kLargeMax),
};

constexpr TKeyEntry kGeneralKeys[] = {TRAVUNE_CAL_COMMON, TRAVUNE_CAL_OTHERS(kSmallMin, kSmallMax)};
#undef TRAVUNE_CAL_ROW
#undef TRAVUNE_CAL_OTHERS
#undef TRAVUNE_CAL_COMMON

}  // namespace

TKeyTable CalibrationFileKeys(bool smallEeprom) {
  if (smallEeprom) return kSmallKeys;
  return kLargeKeys;
}

TKeyTable CalibrationFileGeneralKeys() { return kGeneralKeys; }

TCalLimits CalKeyLimits(TKeyTable table, int row, bool gain, int k) {
  const std::string key = gain ? CalGainKey(2, k) : CalOffsetKey(2, k);
  const TKeyEntry *entry = FindKeyEntry(table, "Ch" + std::to_string(row) + " 0", key);
  if (!entry) return {INT32_MIN, INT32_MAX};
  return {static_cast<int32_t>(entry->Lowest), static_cast<int32_t>(entry->Highest)};
}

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
  s.Keys = CalibrationFileKeys(hw.bSmallEeprom);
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
  const std::string label = FormatFloat(CalRangeLabel(typeCode, rangeIndex), 'f', 3);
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
  const TKeyReader in(*ini, shape.Keys);
  if (in.Text("Common", "Instrument type") != shape.InstrumentName) return TCalReadResult::WrongFile;
  const int rows = std::clamp(shape.Rows, 1, kMaxRows);
  const int ranges = std::clamp(shape.Ranges, 1, kMaxRanges);
  const int gains = std::clamp(shape.Gains, 1, 10), offsets = std::clamp(shape.Offsets, 1, 10);
  TCalValues staged = values;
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
      for (int g = 1; g <= gains; ++g) staged[r][i][g] = in.Integer(section, CalGainKey(gains, g));
      for (int o = 1; o <= offsets; ++o) staged[r][i][10 + o] = in.Integer(section, CalOffsetKey(offsets, o));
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
  if (!std::filesystem::is_regular_file(name, ec))
    // A file that cannot be looked at is not said to be missing.
    throw std::runtime_error(!ec || ec == std::errc::no_such_file_or_directory ? "file not found: " + name
                                                                               : name + ": " + ec.message());
  const TIniFile ini(name);
  return TKeyReader(ini, CalibrationFileGeneralKeys()).Text("Common", "Instrument type");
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
