// The simulated instrument box as a whole: what hangs on one parallel port.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Clock.h"
#include "platform/SimAcquisition.h"
#include "platform/SimAnalogTruth.h"
#include "platform/SimConfig.h"
#include "platform/SimEeprom.h"
#include "platform/SimFrontEnd.h"
#include "platform/SimGenerator.h"
#include "platform/SimRegisterBus.h"
#include "platform/SimSerialDevices.h"

class TSimInstrument final : public TSimRegisterTarget {
public:
  TSimInstrument(const TSimConfig &config, TClock &clock);
  void Out(int offset, uint8_t value) { bus_.Out(offset, value); }
  uint8_t In(int offset) { return bus_.In(offset); }

  void WriteRegister(uint8_t reg, uint8_t value) override;
  uint8_t ReadRegister(uint8_t reg) override;
  void DataLines(uint8_t before, uint8_t after) override { acquisition_.DataLines(before, after); }

  const TSimConfig &Config() const { return config_; }
  // What input 0 or 1 sees from now on: a signal that changes while the
  // box runs (a test's amplitude step).
  void SetSignal(int input, const TSimSignal &signal) { config_.Signals[input & 1] = signal; }
  const TSimAnalogTruth &Truth() const { return truth_; }
  TSimEeprom &Eeprom() { return eeprom_; }
  TSimSerialDevices &Devices() { return devices_; }
  TSimFrontEnd &FrontEnd() { return frontEnd_; }
  TSimGenerator &Generator() { return generator_; }
  TSimAcquisition &Acquisition() { return acquisition_; }
  // Register values as last written (0..63).
  uint8_t Register(int reg) const { return regs_[reg & 63]; }

private:
  TSimConfig config_;
  TSimAnalogTruth truth_;
  TSimRegisterBus bus_;
  TSimEeprom eeprom_;
  TSimSerialDevices devices_;
  TSimFrontEnd frontEnd_;
  TSimGenerator generator_;
  TSimAcquisition acquisition_;
  uint8_t regs_[64]{};
};
