// The box's side of the register protocol on the parallel port: the data
// lines are latched as a register number when the control lines go from 12
// to 4 and as a value when they go from 6 to 4, so repeated port writes
// (slow I/O) act once. Reads put one nibble of the register named by
// register 60 on status bits 3..6: data bit 1 clear gives the low nibble,
// set the high one.
#pragma once

#include <cstdint>

class TSimRegisterTarget {
public:
  virtual ~TSimRegisterTarget() = default;
  virtual void WriteRegister(uint8_t reg, uint8_t value) = 0;
  virtual uint8_t ReadRegister(uint8_t reg) = 0;
  // Every change of the data lines (the read-out clocks samples with them).
  virtual void DataLines(uint8_t before, uint8_t after) = 0;
};

class TSimRegisterBus {
public:
  explicit TSimRegisterBus(TSimRegisterTarget &target) : target_(target) {}
  void Out(int offset, uint8_t value);  // 0 data, 2 control
  uint8_t In(int offset);               // 0 data, 1 status, 2 control
  uint8_t ReadSelect() const { return readSelect_; }

private:
  TSimRegisterTarget &target_;
  uint8_t data_ = 0, control_ = 4;
  uint8_t addressLatch_ = 0;
  uint8_t readSelect_ = 0;  // register 60
};
