#include "platform/SimSerialDevices.h"

void TSimSerialDevices::WriteRegister(uint8_t reg, uint8_t v) {
  switch (reg) {
    case 32: {
      const uint8_t mask = Mask();
      const uint8_t sel = static_cast<uint8_t>(~v & mask);
      if (selected_ && sel != selected_) Frame(selected_, selShift_, selCount_);
      if (sel != selected_) {
        selShift_ = 0;
        selCount_ = 0;
      }
      selected_ = sel;
      // Latch strobes: bits outside the select mask, taken on their rising edge.
      const uint8_t rise = static_cast<uint8_t>(v & ~r32_ & ~mask);
      const uint8_t byte = static_cast<uint8_t>(latchShift_ & 0xFF);
      if (rise & 0x01) Relay[0] = byte;
      if (rise & 0x08) Relay[1] = byte;
      if (rise & 0x40 && !large_ && OnGeneratorLatch) OnGeneratorLatch(byte);
      if (rise & 0x80) TriggerLatchByte(byte);
      r32_ = v;
      break;
    }
    case 33: {
      const bool oldClk = r33_ & 0x20, clk = v & 0x20;
      const uint32_t bit = (v & 0x10) ? 1 : 0;
      if (!oldClk && clk) {
        latchShift_ = (latchShift_ << 1) | bit;
        ctrlShift_ = (ctrlShift_ << 1) | bit;
      }
      // The 16-bit gain/DC DACs take data on the falling clock, the others
      // on the rising one.
      if (selected_) {
        const bool falling = !large_ && (selected_ == 4 || selected_ == 32);
        if (falling ? (oldClk && !clk) : (!oldClk && clk)) {
          selShift_ = (selShift_ << 1) | bit;
          ++selCount_;
        }
      }
      r33_ = v;
      break;
    }
    case 34:
      Attenuators = v;
      break;
    case 35: {
      if (!large_) {
        // Data on bit 2, clock on bit 1 (rising), latch on bit 0 (rising).
        if (!(r35_ & 2) && (v & 2)) ctrlShift_ = (ctrlShift_ << 1) | ((v & 4) ? 1 : 0);
        if (!(r35_ & 1) && (v & 1)) ControlWordLatched(static_cast<uint16_t>(ctrlShift_));
      } else if (!(r35_ & 1) && (v & 1)) {
        ControlWordLatched(static_cast<uint16_t>(ctrlShift_));
      }
      r35_ = v;
      break;
    }
    default:
      break;
  }
}

void TSimSerialDevices::Frame(uint8_t sel, uint32_t bits, int count) {
  if (count <= 0) return;
  if (!large_) {
    if ((sel == 2 || sel == 16) && count >= 10) {
      const int ch = sel == 2 ? 0 : 1;
      const uint8_t value = static_cast<uint8_t>(255 - (bits & 0xFF));
      if (bits & 0x100) OffsetA[ch] = value;
      else OffsetB[ch] = value;
    } else if ((sel == 4 || sel == 32) && count >= 16) {
      const int ch = sel == 4 ? 0 : 1;
      const uint16_t w = static_cast<uint16_t>(bits & 0xFFFF);
      // Word A (bit 15 clear) is the gain, word B (bit 15 set) the DC level.
      if (w & 0x8000) DcWord[ch] = w & 0x7FFF;
      else GainWord[ch] = w;
    }
  } else if ((sel == 2 || sel == 16) && count >= 11) {
    const int conv = sel == 2 ? 0 : 1;
    Quad[conv][(bits >> 8) & 7] = static_cast<uint8_t>(bits & 0xFF);
  }
}

void TSimSerialDevices::ControlWordLatched(uint16_t w) {
  const uint16_t old = ControlWord;
  ControlWord = w;
  if (!(old & 0x10) && (w & 0x10)) meterShift_ = (meterShift_ << 1) | ((w & 0x20) ? 1 : 0);
  if (!(old & 0x40) && (w & 0x40)) {
    const uint32_t frame = meterShift_ & 0x3FF;
    MeterDac[(frame >> 8) & 1] = static_cast<uint8_t>(frame & 0xFF);
  }
}

void TSimSerialDevices::TriggerLatchByte(uint8_t b) {
  const uint8_t old = TriggerLatch;
  TriggerLatch = b;
  // Data on bit 4 with the rising clock on bit 5; the rising bit 6 loads the
  // last 16 bits.
  if (!(old & 0x20) && (b & 0x20)) trigShift_ = (trigShift_ << 1) | ((b & 0x10) ? 1 : 0);
  if (!(old & 0x40) && (b & 0x40)) {
    const uint16_t w = static_cast<uint16_t>(trigShift_ & 0xFFFF);
    TriggerDac[(w & 0x8000) ? 1 : 0] = w & 0x0FFF;
    TriggerDacLatch = b & 0x0F;
  }
}
