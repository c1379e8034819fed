// Calibration files (CAL) read in a shape chosen from the input: either the
// shape of an instrument found on the simulated box (small or large EEPROM,
// with or without the mixed-mode row), whose driver then takes the values as
// the program does, or a free one. What was read is written back and read
// again: both reads must agree.
#include <cstdint>

#include "FuzzDriver.h"
#include "FuzzSupport.h"
#include "driver/CalFile.h"

namespace {

// The instrument types and names a file may be written for.
struct TModel {
  uint8_t Type;
  const char *Name;
};
constexpr TModel kModels[] = {{9, "KV520 AWG"}, {9, "KV520"},  {10, "VRK336"}, {11, "Model 3907"},
                              {12, "Trelmo 2050"}, {17, "GN447 AWG"}, {13, "Unit 13"}, {20, "Unit 20"},
                              {0, ""}, {250, "Unit 250"}};

int Between(uint8_t b, int lo, int hi) { return lo + b % (hi - lo + 1); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  FuzzDriverInit(argc, argv);
  return 0;
}

// Leading bytes: the shape. Byte 0 bit 0 a free shape (bytes 1-7: model,
// gains, offsets, ranges, rows, key table), else bit 1 the small EEPROM
// and bit 2 the mixed-mode row of a found instrument. The rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t kind = TakeByte(data, size);
  TCalShape shape;
  TKV520 *hw = nullptr;
  bool mixed = false;
  if (kind & 1) {
    const TModel &m = kModels[TakeByte(data, size) % std::size(kModels)];
    shape.TypeCode = m.Type;
    shape.InstrumentName = m.Name;
    shape.Gains = Between(TakeByte(data, size), 0, 11);
    shape.Offsets = Between(TakeByte(data, size), 0, 11);
    shape.Ranges = Between(TakeByte(data, size), 0, 22);
    shape.Rows = Between(TakeByte(data, size), 0, 18);
    switch (TakeByte(data, size) % 3) {
      case 0: break;  // the small image's general limits
      case 1: shape.Keys = CalibrationFileKeys(false); break;
      default: shape.Keys = CalibrationFileKeys(true); break;
    }
  } else {
    hw = FoundDriver(kind & 2).Hw.get();
    hw->RestoreFactoryCalibration();
    mixed = kind & 4;
    shape = CalShapeOf(*hw, mixed);
  }
  const std::string path = FuzzFile("fuzz.cal", data, size);
  try {
    (void)ReadCalFileInstrumentType(path);
  } catch (const std::exception &) {
  }
  TCalValues first{};
  if (ReadCalibrationFile(path, shape, first) != TCalReadResult::Ok) return 0;
  if (hw) ApplyCalFileValues(first, *hw, mixed);

  const std::string back = FuzzDir() + "back.cal";
  std::remove(back.c_str());
  WriteCalibrationFile(back, shape, first);
  if (ReadCalFileInstrumentType(back) != shape.InstrumentName) FuzzMismatch("instrument type");
  TCalValues second{};
  if (ReadCalibrationFile(back, shape, second) != TCalReadResult::Ok) FuzzMismatch("written file refused");
  if (second != first) FuzzMismatch("values");
  return 0;
}
