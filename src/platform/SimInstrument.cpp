/*
 * Wires the simulated parts together and routes register traffic between the bus and the part that
 * owns each register. The parts are built in the order the header declares them, which matters
 * because later ones take references to earlier ones.
 */
#include "platform/SimInstrument.h"

TSimInstrument::TSimInstrument(const TSimConfig &config, TClock &clock)
    : config_(config),
      truth_(TSimAnalogTruth::Make(config_)),
      bus_(*this),
      eeprom_(TSimEeprom::BuildImage(config_, truth_), !config_.SmallEeprom),
      devices_(!config_.SmallEeprom),
      frontEnd_(!config_.SmallEeprom, config_.SerialNumber, truth_),
      generator_(!config_.SmallEeprom, truth_),
      acquisition_(config_, clock, frontEnd_, devices_, generator_, truth_.ClockPpm) {
  devices_.OnGeneratorLatch = [this](uint8_t v) { generator_.LatchByte(v); };
}

void TSimInstrument::WriteRegister(uint8_t reg, uint8_t v) {
  regs_[reg & 63] = v;
  if (reg == 33) {
    // The EEPROM shares register 33: bit 0 clock, bit 1 data, bit 2 drive.
    eeprom_.SetLines(v & 1, (v & 4) ? (v & 2) != 0 : true);
  }
  // Register 33 reaches both the EEPROM and the serial devices, which use different bits of it.
  // Registers 6 to 31 are just remembered.
  if (reg >= 32 && reg <= 35) devices_.WriteRegister(reg, v);
  else if (reg <= 5 || reg == 62 || reg == 63) generator_.WriteRegister(reg, v);
  else if (reg >= 36 && reg <= 61) acquisition_.WriteRegister(reg, v);
}

uint8_t TSimInstrument::ReadRegister(uint8_t reg) {
  switch (reg) {
    case 0: return acquisition_.Sample(0);
    case 1: return acquisition_.Sample(1);
    // The EEPROM's data line replaces status bit 4.
    case 2: return static_cast<uint8_t>((acquisition_.Status() & ~0x10) | (eeprom_.Sda() ? 0x10 : 0));
    case 3: return static_cast<uint8_t>(acquisition_.AddressCounter() >> 8);
    case 4: return static_cast<uint8_t>(acquisition_.AddressCounter() & 0xFF);
    default: return 0;
  }
}

