/*
 * Turns port writes into register accesses on the target, acting on changes of the lines rather
 * than on each write.
 */
#include "platform/SimRegisterBus.h"

void TSimRegisterBus::Out(int offset, uint8_t v) {
  if (offset == 0) {
    if (v != data_) {
      const uint8_t before = data_;
      data_ = v;
      target_.DataLines(before, v);
    }
  } else if (offset == 2) {
    const uint8_t before = control_;
    control_ = v & 0x0F;
    if (control_ == 4 && before == 12) {
      addressLatch_ = data_;
    } else if (control_ == 4 && before == 6) {
      if (addressLatch_ == 60) readSelect_ = data_;
      target_.WriteRegister(addressLatch_, data_);
    }
  }
}

uint8_t TSimRegisterBus::In(int offset) {
  if (offset == 0) return data_;
  if (offset == 2) return control_ | 0xC0;
  const uint8_t value = target_.ReadRegister(readSelect_);
  const uint8_t nibble = (data_ & 0x02) ? (value >> 4) : (value & 0x0F);
  // For 0xA5 the low nibble reads as 0xAF and the high one as 0xD7; bits 0 to 2 and 7 are fixed
  // high.
  return static_cast<uint8_t>((nibble << 3) | 0x87);
}
