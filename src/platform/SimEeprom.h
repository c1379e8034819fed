// A 24Cxx serial EEPROM on the instrument's two-wire bus, in either
// generation: small (one address byte, block bits in the device address,
// 512 bytes) or large (two address bytes, 4096 bytes). Write-protected:
// data writes are acknowledged and dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/SimAnalogTruth.h"
#include "platform/SimConfig.h"

class TSimEeprom {
public:
  TSimEeprom(std::vector<uint8_t> contents, bool twoAddressBytes);
  // New levels of the bus lines as the master drives them (SDA 1 = released).
  void SetLines(bool scl, bool sdaMaster);
  // Level of the data line (wired AND of master and EEPROM).
  bool Sda() const { return sdaMaster_ && sdaSlave_; }
  const std::vector<uint8_t> &Contents() const { return mem_; }

  // The image a box of this configuration carries.
  static std::vector<uint8_t> BuildImage(const TSimConfig &config, const TSimAnalogTruth &truth);

private:
  enum TPhase : uint8_t { epIdle, epRecvByte, epSendAck, epSendByte, epRecvAck };
  enum TPurpose : uint8_t { puDevice, puAddrHigh, puAddrLow, puData };
  void ByteReceived();
  std::vector<uint8_t> mem_;
  bool twoAddr_;
  bool scl_ = true, sdaMaster_ = true, sdaSlave_ = true;
  TPhase phase_ = epIdle;
  TPurpose purpose_ = puDevice;
  int bits_ = 0;
  uint8_t shift_ = 0;
  bool readMode_ = false;
  bool acked_ = false;
  uint8_t addrHigh_ = 0;
  uint16_t ptr_ = 0;
  uint8_t out_ = 0;
  int outBit_ = 0;
};
