// Kernel parallel-port devices: /dev/parport0..2 are LPT1..LPT3, claimed
// exclusively (PPEXCL + PPCLAIM) so no printer job can use the port meanwhile.
#pragma once

#include "platform/PortBackend.h"

class TPpdevPort : public TPortBackend {
public:
  // The roots are parameters so that tests can point them at a scratch tree.
  explicit TPpdevPort(std::string procRoot = "/proc/sys/dev/parport",
                      std::string devPrefix = "/dev/parport");
  ~TPpdevPort() override;
  std::string Name() const override { return "ppdev"; }
  bool AccessAvailable(TPortFault *why) override;
  std::array<int32_t, 3> DetectBases() override;
  bool Claim(int lpt, uint16_t base, TPortFault *why) override;
  void Release() override;
  int ClaimedPort() const override { return lpt_; }
  void Out(uint16_t address, uint8_t value) override;
  uint8_t In(uint16_t address) override;

  // Opens and claims the device of LPT lpt; the descriptor or -1 with *why.
  static int OpenExclusive(const std::string &device, TPortFault *why);
  // After printing on the instrument's port: whether the device can be had
  // again, without ever blocking. Only a port held by someone else (busy)
  // counts as not free; a device that cannot be opened for good (absent, no
  // permission, not a port) is nothing to wait for.
  static bool DeviceFree(const std::string &device);

protected:
  std::string procRoot_, devPrefix_;
  int fd_ = -1;
  int lpt_ = 0;
  uint16_t base_ = 0;
};
