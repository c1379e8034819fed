// The instrument's EEPROM image (bytes from the hardware) in the simulated
// box: the driver's identification probes the layout and reads the marker
// and model bytes over the two-wire bus, takes the image, the serial number
// and the generator byte, and imports the calibration; then the date, the
// apply and factory restore, and the front end, trigger and generator
// programmed from the imported tables.
//
// The bulk image transfer (some 50,000 register accesses) comes through the
// driver's own I/O table as a copy of the box's memory, and the register
// writes of the programming after the import go to a sink (the driver still
// computes every word), so that a run takes milliseconds; the transfers
// themselves are covered by the driver tests.
#include <memory>
#include <vector>

#include "FuzzDriver.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  FuzzDriverInit(argc, argv);
  return 0;
}

// Leading byte: bit 0 the small (512-byte) part, bit 1 the generator
// fitted, bits 2-3 channel 2's input (scope, volt, ohm, ampere), bits 4-7
// the range stepped to; the rest is the EEPROM's contents.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t mode = TakeByte(data, size);
  const bool small = mode & 1;
  TFoundDriver &found = FoundDriver(small);
  TKV520 &hw = *found.Hw;
  TSimConfig config;
  config.SmallEeprom = small;
  config.GeneratorFitted = mode & 2;
  auto port = std::make_unique<TSimPort>(config, &FuzzClock());
  TSimInstrument &box = *port->Instrument();
  box.Eeprom() = TSimEeprom(std::vector<uint8_t>(data, data + size), !small);
  SetPortBackend(std::move(port));
  hw.IoTable.ReadEepromImage = [&] {
    const std::vector<uint8_t> &memory = box.Eeprom().Contents();
    for (int32_t i = 0; i < hw.EepromLayout.ReadCount; ++i) hw.EepromImage[i] = memory[i % memory.size()];
  };
  hw.CalibrationGains = found.Gains;
  hw.CalibrationOffsets = found.Offsets;
  if (hw.IdentifyInstrument("LPT1") && hw.ClaimPort("LPT1")) {
    hw.ReadCalibration();
    hw.IoTable.WriteRegister = [](uint8_t, uint8_t) {};
    (void)hw.GetCalibrationDate();
    hw.ApplyCalibrationTables();
    hw.DisableSettingsEvents();
    const Extended range = hw.GetSensitivityRange(1 + (mode >> 4) % hw.nRanges);
    hw.SetChannelSensitivity(1, range);
    hw.SetChannelSensitivity(2, range);
    hw.SetChannelDCLevel(1, range / 2);
    static constexpr uint8_t kInputs[4] = {ScopeMeasure, VoltMeasure, OhmMeasure, AmpMeasure};
    hw.byCh2MeasureMode = kInputs[(mode >> 2) & 3];
    hw.ApplyFrontEnd();
    hw.ProgramAnalogExtPolarity();
    if (hw.bHasFunctionGenerator) {
      hw.SetGeneratorOutput(true);
      for (Extended a : {0.05L, 0.5L, 5.0L}) {
        hw.SetGeneratorAmplitude(a);
        hw.SetGeneratorOffset(-a / 2);
      }
      hw.SetGeneratorOutput(false);
    }
    hw.RestoreFactoryCalibration();
    hw.CloseInstrument();
  }
  hw.ReleasePort();
  hw.InitIoTable();
  SetPortBackend(nullptr);
  return 0;
}
