// Port backend "sim": three parallel ports at the usual bases (LPT1 0x378,
// LPT2 0x278, LPT3 0x3BC) with the simulated box on the configured one.
#pragma once

#include <memory>

#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "platform/SimConfig.h"
#include "platform/SimInstrument.h"

class TSimPort final : public TPortBackend {
public:
  // clock: the sample clock of the box; the process-wide clock when null.
  explicit TSimPort(const TSimConfig &config, TClock *clock = nullptr);
  std::string Name() const override { return "sim"; }
  bool AccessAvailable(TPortFault *) override { return true; }
  std::array<int32_t, 3> DetectBases() override { return {0x378, 0x278, 0x3BC}; }
  bool Claim(int lpt, uint16_t base, TPortFault *why) override;
  void Release() override { lpt_ = 0; }
  int ClaimedPort() const override { return lpt_; }
  void Out(uint16_t address, uint8_t value) override;
  uint8_t In(uint16_t address) override;

  // The box, or null when none is plugged in.
  TSimInstrument *Instrument() { return box_.get(); }
  // Port writes that reached a port, for the tests of what the driver touches.
  uint64_t WriteCount() const { return writes_; }

private:
  TSimConfig config_;
  std::unique_ptr<TSimInstrument> box_;
  int lpt_ = 0;
  uint16_t base_ = 0;
  uint8_t idleData_[4]{};
  uint64_t writes_ = 0;
};
