// Plain processor port instructions after ioperm(); needs root
// (CAP_SYS_RAWIO). Bases come from the kernel as with ppdev; a port whose
// ppdev device exists is also claimed there so no printer job interferes.
#pragma once

#include "platform/PpdevPort.h"

class TDirectPort final : public TPpdevPort {
public:
  using TPpdevPort::TPpdevPort;
  ~TDirectPort() override;
  std::string Name() const override { return "direct"; }
  bool AccessAvailable(TPortFault *why) override;
  bool Claim(int lpt, uint16_t base, TPortFault *why) override;
  void Release() override;
  int ClaimedPort() const override { return directLpt_; }
  void Out(uint16_t address, uint8_t value) override;
  uint8_t In(uint16_t address) override;

private:
  int directLpt_ = 0;
  uint16_t directBase_ = 0;
};
