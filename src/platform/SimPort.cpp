/*
 * Checks which port is claimed and passes its reads and writes to the box, or imitates an empty
 * port when no box is there.
 */
#include "platform/SimPort.h"

#include <cstdio>

TSimPort::TSimPort(const TSimConfig &config, TClock *clock) : config_(config) {
  for (const std::string &w : config_.Warnings) std::fprintf(stderr, "simulated instrument: %s\n", w.c_str());
  if (config_.Port >= 1 && config_.Port <= 3 && !config_.FaultUnplugged)
    box_ = std::make_unique<TSimInstrument>(config_, clock ? *clock : SystemClock());
}

// Any earlier claim is dropped first, so a failed call leaves no port claimed.
bool TSimPort::Claim(int lpt, uint16_t base, TPortFault *why) {
  lpt_ = 0;
  static const uint16_t bases[4] = {0, 0x378, 0x278, 0x3BC};
  if (lpt < 1 || lpt > 3 || base != bases[lpt]) {
    if (why) *why = {TPortFault::pfNoSuchPort, "LPT" + std::to_string(lpt)};
    return false;
  }
  // Bit 0 stands for LPT1, so a mask of 4 makes LPT3 busy.
  if (config_.BusyPorts & (1 << (lpt - 1))) {
    if (why) *why = {TPortFault::pfInUse, "LPT" + std::to_string(lpt)};
    return false;
  }
  lpt_ = lpt;
  base_ = base;
  return true;
}

void TSimPort::Out(uint16_t address, uint8_t value) {
  if (!lpt_ || address < base_ || address > base_ + 2) return;
  // Counts writes to an empty port too, but not those outside the claimed three addresses.
  ++writes_;
  const int offset = address - base_;
  if (box_ && lpt_ == config_.Port) box_->Out(offset, value);
  else if (offset == 0) idleData_[lpt_] = value;
}

uint8_t TSimPort::In(uint16_t address) {
  if (!lpt_ || address < base_ || address > base_ + 2) return 0xFF;
  const int offset = address - base_;
  if (box_ && lpt_ == config_.Port) return box_->In(offset);
  // An open port: the data lines echo, the status lines float high.
  return offset == 0 ? idleData_[lpt_] : 0x7F;
}
