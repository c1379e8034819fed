// What the simulated box is and what it sees; taken from TRAVUNE_SIM_*.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SimSignals.h"

struct TSimConfig {
  int Port = 1;             // LPT the box hangs on, 0 for none
  uint8_t BusyPorts = 0;    // bit n-1: LPTn is held by another program
  uint8_t ModelCode = 66;   // EEPROM model code
  bool SmallEeprom = false; // EEPROM generation
  uint16_t SerialNumber = 12345;
  bool GeneratorFitted = true;
  bool FaultUnplugged = false;
  bool FaultNoTrigger = false;
  bool FaultCorruptEeprom = false;
  TSimSignal Signals[2];
  int Loopback = 0;         // input channel (1, 2) the generator output adds to
  double Resistance = 1000; // ohms on channel 2's meter input (ohm mode)
  double Current = 0.01;    // amperes through channel 2's meter input (ampere mode)
  uint64_t Seed = 1;
  std::vector<std::string> Warnings;  // malformed variables, reported once

  static TSimConfig FromEnvironment();
  // Model code for a name ("KV520") or a number ("66"); -1 when unknown.
  static int ModelCodeFor(const std::string &text);
};
