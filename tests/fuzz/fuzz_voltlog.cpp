// A voltmeter log read back as a measurement: the GEG file (its twin as the
// REF file) and the log from the input, into the real settings component
// and buffers of a small instrument.
#include <array>
#include <vector>

#include "FuzzSupport.h"
#include "files/VoltDataFile.h"
#include "shared/Settings.h"

// Leading byte: bits 0-1 the window kind (scope, recorder, spectrum),
// bits 2-3 the measured channels, bit 4 a four-channel instrument; then the
// GEG length (two bytes, low first).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t options = TakeByte(data, size);
  const std::size_t lo = TakeByte(data, size), hi = TakeByte(data, size);
  const std::size_t gegSize = (lo | hi << 8) % (size + 1);
  FuzzFile("log.GEG", data, gegSize);
  FuzzFile("log.REF", data, gegSize);
  const std::string dat = FuzzFile("log.DAT", data + gegSize, size - gegSize);

  constexpr int32_t kLength = 4096;
  static std::array<std::vector<uint16_t>, 4> buffers;
  for (auto &b : buffers) b.assign(kLength, 0);
  TSettings setting, reference;
  const TMeasureMode modes[] = {mCh1, mCh2, mCh12, mCh12};
  setting.SetMeasureMode(modes[(options >> 2) & 3]);
  TVoltLogReadContext ctx;
  ctx.Setting = &setting;
  ctx.ReferenceSetting = &reference;
  ctx.Channels = {std::span<uint16_t>(buffers[0]), std::span<uint16_t>(buffers[1])};
  ctx.References = {std::span<uint16_t>(buffers[2]), std::span<uint16_t>(buffers[3])};
  ctx.Ranges = {0.2L, 0.8L, 2, 8, 20, 80};
  ctx.MaxRecordLength = kLength;
  ctx.nChannels = options & 16 ? 4 : 2;
  ctx.MeasurementWord = [](uint8_t k) { return "kind " + std::to_string(k); };
  ctx.CalculationWord = [](uint8_t k) { return "value " + std::to_string(k); };
  const int kinds[] = {1, 3, 4, 4};
  if (ReadVoltLog(kinds[options & 3], dat, ctx) != vrMissing && setting.lRecordLength() > kLength)
    FuzzMismatch("record longer than the buffers");
  return 0;
}
