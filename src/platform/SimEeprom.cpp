/*
 * Plays the slave side of a two-wire serial EEPROM at the level of single line changes, and builds
 * the memory image it serves. SetLines compares new levels with the stored ones, so it has to see
 * each change in order; it samples on rising clocks and moves its state machine on falling ones.
 * Once eight bits are in, ByteReceived interprets them by their place in the transfer and decides
 * whether to acknowledge. BuildImage lays out the identity and calibration data in the byte
 * positions of the chosen generation.
 */
#include "platform/SimEeprom.h"

TSimEeprom::TSimEeprom(std::vector<uint8_t> contents, bool twoAddressBytes)
    : mem_(std::move(contents)), twoAddr_(twoAddressBytes) {
  // Short contents are padded with 0xFF and long ones cut. The fixed size keeps ptr_, masked to 9
  // or 12 bits, inside the memory.
  mem_.resize(twoAddr_ ? 4096 : 512, 0xFF);
}

void TSimEeprom::SetLines(bool scl, bool sdaMaster) {
  const bool oldSda = Sda();
  // The data line settles before the clock when both change in one write.
  sdaMaster_ = sdaMaster;
  const bool sda = Sda();
  // Data may change only while the clock is low; a change with the clock high on both sides is a
  // start or stop.
  if (scl_ && scl) {
    // A start is taken in any phase and leaves ptr_ in place. A random read relies on this: write
    // the address, start again, then read from there.
    if (oldSda && !sda) {  // start condition
      phase_ = epRecvByte;
      purpose_ = puDevice;
      bits_ = 0;
      sdaSlave_ = true;
      return;
    }
    if (!oldSda && sda && sdaSlave_) {  // stop condition
      phase_ = epIdle;
      sdaSlave_ = true;
      return;
    }
  }
  if (!scl_ && scl) {  // rising clock: the receiver samples
    if (phase_ == epRecvByte && bits_ < 8) {
      shift_ = static_cast<uint8_t>((shift_ << 1) | (Sda() ? 1 : 0));
      ++bits_;
    } else if (phase_ == epRecvAck) {
      acked_ = !Sda();
    }
  } else if (scl_ && !scl) {  // falling clock: the transmitter changes
    switch (phase_) {
      case epRecvByte:
        // Waiting for the falling edge after bit eight puts the acknowledge on the line before the
        // ninth rising clock.
        if (bits_ == 8) ByteReceived();
        break;
      case epSendAck:
        sdaSlave_ = true;
        // In a read the first data bit must be out on this same edge, since the master samples it
        // at the next rising clock.
        if (purpose_ == puDevice && readMode_) {
          out_ = mem_[ptr_];
          // Sequential reads wrap at the end: 511 is followed by 0 in the small part.
          ptr_ = static_cast<uint16_t>((ptr_ + 1) % mem_.size());
          outBit_ = 7;
          sdaSlave_ = (out_ >> 7) & 1;
          phase_ = epSendByte;
        } else {
          if (purpose_ == puDevice) purpose_ = twoAddr_ ? puAddrHigh : puAddrLow;
          else if (purpose_ == puAddrHigh) purpose_ = puAddrLow;
          else purpose_ = puData;
          phase_ = epRecvByte;
          bits_ = 0;
        }
        break;
      case epSendByte:
        if (outBit_ > 0) {
          --outBit_;
          sdaSlave_ = (out_ >> outBit_) & 1;
        } else {
          // The line is released so that the master can pull it low; left high, it means no
          // acknowledge and ends the read.
          sdaSlave_ = true;
          phase_ = epRecvAck;
          acked_ = false;
        }
        break;
      case epRecvAck:
        if (acked_) {
          out_ = mem_[ptr_];
          ptr_ = static_cast<uint16_t>((ptr_ + 1) % mem_.size());
          outBit_ = 7;
          sdaSlave_ = (out_ >> 7) & 1;
          phase_ = epSendByte;
        } else {
          phase_ = epIdle;
        }
        break;
      case epIdle:
        break;
    }
  }
  scl_ = scl;
}

void TSimEeprom::ByteReceived() {
  const uint8_t b = shift_;
  bool ack = true;
  switch (purpose_) {
    case puDevice:
      if (twoAddr_) {
        ack = (b & 0xFE) == 0xA0;
      } else {
        // Bit 1 of the device byte selects the 256-byte block: 0xA2 passes the mask and sets ptr_
        // to 0x100 plus the old low byte.
        ack = (b & 0xFC) == 0xA0;
        if (ack) ptr_ = static_cast<uint16_t>((((b >> 1) & 1) << 8) | (ptr_ & 0xFF));
      }
      readMode_ = b & 1;
      break;
    case puAddrHigh:
      addrHigh_ = b;
      break;
    case puAddrLow:
      // The large part takes a new address only once both bytes arrived.
      ptr_ = twoAddr_ ? static_cast<uint16_t>(((addrHigh_ << 8) | b) & 0x0FFF)
                      : static_cast<uint16_t>((ptr_ & 0x100) | b);
      break;
    case puData:
      break;  // write-protected
  }
  if (ack) {
    sdaSlave_ = false;
    phase_ = epSendAck;
  } else {
    // The slave's side stays released, so the master reads no acknowledge, and everything up to
    // the next start is ignored.
    phase_ = epIdle;
  }
}

namespace {
// High byte first; a negative value is stored as two's complement, so -5 becomes FF FB.
void PutBE(std::vector<uint8_t> &img, int off, int v) {
  img[off] = static_cast<uint8_t>((v >> 8) & 0xFF);
  img[off + 1] = static_cast<uint8_t>(v & 0xFF);
}
}  // namespace

std::vector<uint8_t> TSimEeprom::BuildImage(const TSimConfig &c, const TSimAnalogTruth &t) {
  const bool small = c.SmallEeprom;
  std::vector<uint8_t> img(small ? 512 : 4096, 0xFF);
  std::fill(img.begin(), img.begin() + (small ? 500 : 2000), 0);
  // The corruption fault alters this one byte alone; the rest of the image stays as usual.
  img[1] = c.FaultCorruptEeprom ? 0x55 : 170;
  img[5] = c.ModelCode;
  // Low byte first, unlike PutBE: 12345 (0x3039) is stored as 39 30.
  img[6] = static_cast<uint8_t>(c.SerialNumber & 0xFF);
  img[7] = static_cast<uint8_t>(c.SerialNumber >> 8);
  // The flag is inverted: 0 means a generator is fitted.
  img[8] = c.GeneratorFitted ? 0 : 1;
  img[10] = 2023 & 0xFF;
  img[11] = 2023 >> 8;
  img[12] = 6;
  img[13] = 15;
  img[14] = 10;
  img[15] = 30;
  if (small) {
    for (int ch = 0; ch < 2; ++ch)
      for (int r = 1; r <= 12; ++r) {
        // Four bytes per range: channel 1 fills 20 to 67 and channel 2 starts right behind at 68.
        int off = (ch == 0 ? 20 : 68) + (r - 1) * 4;
        PutBE(img, off, t.SmallGain[ch][r]);
        img[off + 2] = t.SmallOffsetA[ch][r];
        img[off + 3] = t.SmallOffsetB[ch][r];
      }
    for (int b = 1; b <= 3; ++b) {
      int off = 266 + 6 * (b - 1);
      PutBE(img, off, t.GenAmpScale[b]);
      PutBE(img, off + 2, t.GenOffScale[b]);
      PutBE(img, off + 4, static_cast<uint16_t>(t.GenOffZero[b]));
    }
    for (int r = 1; r <= 12; ++r) PutBE(img, 284 + 2 * (r - 1), static_cast<uint16_t>(t.TrigLevelOffset[r]));
    PutBE(img, 308, t.DcLevelScale[0]);
    PutBE(img, 310, t.DcLevelScale[1]);
    PutBE(img, 312, 10000);  // interleave gains: the converters match
    PutBE(img, 314, 10000);
    PutBE(img, 316, 0);
    PutBE(img, 318, 0);
  } else {
    for (int ch = 0; ch < 2; ++ch)
      for (int r = 1; r <= 12; ++r) {
        // Twelve bytes per range: channel 1 ends at 163, and channel 2 starts at 176, not directly
        // behind it.
        int off = (ch == 0 ? 20 : 176) + (r - 1) * 12;
        img[off] = t.LargeGain[ch][r];
        img[off + 1] = t.LargeCrossGain[ch][r];
        PutBE(img, off + 2, t.LargeDcScale[ch][r]);
        PutBE(img, off + 4, t.LargeOffset[ch][r]);
        PutBE(img, off + 6, t.LargeCrossOffset[ch][r]);
        PutBE(img, off + 8, t.LargeCoarseStep[ch][r]);
        PutBE(img, off + 10, t.LargeFineScale[ch][r]);
      }
    for (int i = 1; i <= 7; ++i)
      for (int w = 0; w < 15; ++w) {
        // The image counts w from 0, the truth tables from 1. Seven rows of 30 bytes end at 541,
        // just before the gains at 542.
        PutBE(img, 332 + 30 * (i - 1) + 2 * w, t.GenOffset[i][w + 1]);
        PutBE(img, 542 + 30 * (i - 1) + 2 * w, t.GenGain[i][w + 1]);
      }
    for (int b = 1; b <= 3; ++b) {
      PutBE(img, 752 + 2 * (b - 1), t.GenBandOffset[b]);
      PutBE(img, 758 + 2 * (b - 1), t.GenBandAmplitude[b]);
    }
    PutBE(img, 764, static_cast<uint16_t>(t.GenReference));
    for (int r = 1; r <= 12; ++r) {
      // Gain and offset alternate, so each range takes four bytes: range 2 has its gain at 1014
      // and its offset at 1016.
      PutBE(img, 1010 + 4 * (r - 1), static_cast<uint16_t>(t.TrigLevelGain[r]));
      PutBE(img, 1012 + 4 * (r - 1), static_cast<uint16_t>(t.TrigLevelOffset[r]));
    }
  }
  return img;
}
