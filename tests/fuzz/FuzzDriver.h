// What the driver's fuzz targets share: virtual time, and a driver that
// found the simulated box of either EEPROM generation once, its port
// released again.
#pragma once

#include <QCoreApplication>
#include <cstdlib>
#include <memory>

#include "driver/KV520.h"
#include "driver/PortAccess.h"
#include "platform/Clock.h"
#include "platform/SimPort.h"

inline TVirtualClock &FuzzClock() {
  static TVirtualClock clock;
  return clock;
}

// QtCore and the virtual clock, from LLVMFuzzerInitialize.
inline void FuzzDriverInit(int *argc, char ***argv) {
  static QCoreApplication app(*argc, *argv);
  SetSystemClock(&FuzzClock());
}

struct TFoundDriver {
  std::unique_ptr<TKV520> Hw;
  TCalTable Gains, Offsets;  // as the search left them
};

inline TFoundDriver &FoundDriver(bool small) {
  static TFoundDriver found[2];
  TFoundDriver &f = found[small ? 1 : 0];
  if (!f.Hw) {
    TSimConfig config;
    config.SmallEeprom = small;
    SetPortBackend(std::make_unique<TSimPort>(config, &FuzzClock()));
    f.Hw = std::make_unique<TKV520>();
    if (!f.Hw->InitInstrument()) std::abort();
    f.Hw->ReleasePort();
    SetPortBackend(nullptr);
    f.Gains = f.Hw->CalibrationGains;
    f.Offsets = f.Hw->CalibrationOffsets;
  }
  return f;
}
