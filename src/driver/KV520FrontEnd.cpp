// Analog front end: relays, attenuators and the serial DACs of both
// instrument generations, and the channel-2 meter inputs.
#include <cmath>

#include "driver/KV520.h"

namespace {
// The relay tables are indexed by range from 1; entry 0 is a filler. Bits 0 and 3 are clear in
// every entry here, because ProgramFrontEnd uses them for double rate and coupling.
const uint8_t kSmallRelay[13] = {0, 0x24, 0x24, 0x24, 0x04, 0x04, 0xA0, 0x80, 0x80, 0x60, 0x40, 0x40, 0x40};
// Bits 0 and 5 are clear in every entry, leaving them free for the coupling and double-rate flags.
const uint8_t kLargeRelay[13] = {0, 0x42, 0x42, 0x42, 0x52, 0x12, 0x82, 0x54, 0x14, 0x84, 0x58, 0x18, 0x88};
// Channel 1 uses the value 1 and channel 2 the value 2, so ApplyFrontEnd can add both into
// register 34 without the bits colliding.
const int32_t kSmallAtten1[13] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const int32_t kSmallAtten2[13] = {0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const int32_t kMeterAtten[13] = {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const uint16_t kOhmSmall[10] = {0, 0x2002, 0x4002, 0x4002, 0x4001, 0x4001, 0x4007, 0x4007, 0x400B, 0x400B};
const uint16_t kOhmLarge[10] = {0, 0x2004, 0x4004, 0x4004, 0x4007, 0x4007, 0x4001, 0x4001, 0x400D, 0x400D};
const uint16_t kAmp[4] = {0, 0x2000, 0x4000, 0x4000};

uint16_t VoltWord(int v) { return v <= 6 ? 0x2000 : (v <= 9 ? 0x4000 : 0x8000); }

// The 16-bit DAC tells its two words apart by bit 15 (set on the DC word):
// neither value may reach it, whatever the calibration and level give.
uint16_t DcWord(Extended code) {
  if (!(code >= 0)) return 0;  // also NaN
  return code > 0x7FFF ? 0x7FFF : static_cast<uint16_t>(code);
}

// Bit 15 must stay clear, since it marks the DC word in WriteSerialWord; a gain above 0x7FFF would
// be taken for one.
uint16_t GainWord(int32_t g) { return static_cast<uint16_t>(TKV520::ClampInt(g, 0, 0x7FFF)); }

// Index into a 1-based table, limited to its rows.
int Row(int v, int hi) { return v < 1 ? 1 : (v > hi ? hi : v); }
}  // namespace

// ---- Serial writers -------------------------------------------------------------

void TKV520::WriteControlLatch(uint8_t Value, uint8_t Strobe) {
  const uint8_t idle = bSmallEeprom ? 0x36 : 0x76;
  // Large instruments with serial numbers above 10121 need bit 6 inverted, but only for the two
  // channel latches (strobes 1 and 8).
  if (!bSmallEeprom && nSerialNumber > 10121 && (Strobe == 1 || Strobe == 8)) Value ^= 0x40;
  IoTable.WriteRegister(32, idle);
  // Highest bit first: data is set up on 0x10 with the clock low, then 0x20 raises the clock.
  for (int bit = 7; bit >= 0; --bit) {
    const uint8_t d = ((Value >> bit) & 1) ? 0x10 : 0;
    IoTable.WriteRegister(33, d);
    IoTable.WriteRegister(33, static_cast<uint8_t>(d + 0x20));
  }
  // The strobe is ORed onto the idle pattern, so only bits clear in it produce a pulse. Strobe
  // 0x3E over 0x36 therefore raises bit 3 alone, just as strobe 8 does.
  IoTable.WriteRegister(32, static_cast<uint8_t>(Strobe | idle));
  IoTable.WriteRegister(32, idle);
  if (!bSmallEeprom) WaitMs(10);
}

// Sends WordA first and then WordB with bit 15 set, each in its own select frame. Callers pass the
// DC code as WordB and the gain as WordA.
void TKV520::WriteSerialWord(uint8_t Select, uint16_t WordB, uint16_t WordA) {
  // Select lines are active low: Select 4 turns the idle 0x36 into 0x32.
  const uint8_t sel = static_cast<uint8_t>((255 - Select) & 0x36);
  const uint16_t frames[2] = {WordA, static_cast<uint16_t>(WordB | 0x8000)};
  for (uint16_t w : frames) {
    IoTable.WriteRegister(33, 0x20);
    IoTable.WriteRegister(32, sel);
    for (int bit = 15; bit >= 0; --bit) {
      const uint8_t d = ((w >> bit) & 1) ? 0x10 : 0;
      // Data changes while the clock is high and the following write drops the clock, the opposite
      // edge to WriteControlLatch.
      IoTable.WriteRegister(33, static_cast<uint8_t>(d + 0x20));
      IoTable.WriteRegister(33, d);
    }
    IoTable.WriteRegister(33, 0x20);
    IoTable.WriteRegister(32, 0x36);
  }
}

void TKV520::WriteSerial10(uint8_t Select, uint8_t Value, uint8_t Flag) {
  // The value goes out inverted, with Flag in bit 8 and bit 9 left 0. Value 100 with Flag 1
  // becomes 155 + 256 = 411.
  const uint16_t frame = static_cast<uint16_t>(((255 - Value) & 255) + (Flag == 1 ? 256 : 0));
  IoTable.WriteRegister(32, static_cast<uint8_t>((255 - Select) & 0x36));
  IoTable.WriteRegister(33, 0);
  for (int bit = 9; bit >= 0; --bit) {
    const uint8_t d = ((frame >> bit) & 1) ? 0x10 : 0;
    IoTable.WriteRegister(33, d);
    IoTable.WriteRegister(33, static_cast<uint8_t>(d + 0x20));
  }
  IoTable.WriteRegister(32, 0x36);
  IoTable.WriteRegister(33, 0);
}

void TKV520::WriteSerial16(uint16_t Word) {
  // Slow access is forced for the whole transfer and the caller's setting put back at the end, so
  // an early return added in between would leave it on.
  const bool slow = bSlowIO;
  bSlowIO = true;
  if (bSmallEeprom) {
    // Declared outside the loop because the last data bit must stay on the line while bit 0 is
    // pulsed afterwards.
    uint8_t c = 0;
    for (int bit = 15; bit >= 0; --bit) {
      c = ((Word >> bit) & 1) ? 4 : 0;
      IoTable.WriteRegister(35, static_cast<uint8_t>(c + 8));
      IoTable.WriteRegister(35, static_cast<uint8_t>(c + 10));
    }
    IoTable.WriteRegister(35, static_cast<uint8_t>(c + 11));
    IoTable.WriteRegister(35, static_cast<uint8_t>(c + 10));
  } else {
    // Here data and clock go through register 33, and register 35 only gives the closing pulse on
    // bit 0.
    IoTable.WriteRegister(35, 8);
    for (int bit = 15; bit >= 0; --bit) {
      const uint8_t d = ((Word >> bit) & 1) ? 0x10 : 0;
      IoTable.WriteRegister(33, d);
      IoTable.WriteRegister(33, static_cast<uint8_t>(d + 0x20));
    }
    IoTable.WriteRegister(35, 9);
    IoTable.WriteRegister(35, 8);
  }
  bSlowIO = slow;
}

// Clocks a 10-bit frame through bits 4 to 6 of the 16-bit control word, sending the entire word
// twice per bit. The other bits of Control, such as range and function, are repeated unchanged
// each time. Control is a reference, so a second call continues from the state the first one left.
void TKV520::WriteShiftDac(uint16_t &Control, int32_t Value, int SubAddress) {
  // Subaddress 1 takes the complement: Value 100 is sent as 155 there, but as 256 + 100 = 356 on
  // subaddress 2. Limiting keeps the value from spilling into the address bits.
  const int32_t v = ClampInt(SubAddress == 1 ? 255 - Value : Value, 0, 255);
  const uint16_t frame = static_cast<uint16_t>((SubAddress - 1) * 256 + v);
  for (int bit = 9; bit >= 0; --bit) {
    Control = static_cast<uint16_t>((Control & 0xFF8F) | (((frame >> bit) & 1) ? 0x20 : 0));
    IoTable.WriteSerial16(Control);
    Control |= 0x10;
    IoTable.WriteSerial16(Control);
  }
  // Raising bit 6 ends the frame; the mask 0xFF8F lowers it again at the first bit of the next
  // one.
  Control |= 0x40;
  IoTable.WriteSerial16(Control);
}

// Sends 11 bits, highest first: the DAC subaddress in bits 8 to 10 and an 8-bit value below.
void TKV520::WriteSerial11Front(uint16_t Value, uint8_t Select) {
  IoTable.WriteRegister(33, 0);
  IoTable.WriteRegister(32, static_cast<uint8_t>((255 - Select) & 0x76));
  uint8_t d = 0;
  for (int bit = 10; bit >= 0; --bit) {
    d = ((Value >> bit) & 1) ? 0x10 : 0;
    IoTable.WriteRegister(33, d);
    IoTable.WriteRegister(33, static_cast<uint8_t>(d + 0x20));
  }
  // Lowers the clock with the last data bit still in place before the select line is released.
  IoTable.WriteRegister(33, d);
  IoTable.WriteRegister(32, 0x76);
}

// ---- Programming ------------------------------------------------------------------

void TKV520::ApplyFrontEnd() {
  // Channel 1 is programmed as a scope input in every mode. Channel 2 gets either a meter setup or
  // its scope setup.
  switch (byCh2MeasureMode) {
    case VoltMeasure: ProgramFrontEnd(1); ProgramCh2Volt(); break;
    case OhmMeasure: ProgramFrontEnd(1); ProgramCh2Ohm(); break;
    case AmpMeasure: ProgramFrontEnd(1); ProgramCh2Amp(); break;
    default: ProgramFrontEnd(1); ProgramFrontEnd(2); break;
  }
  // Has to come last, because the Program methods above set SmallAtten.
  if (bSmallEeprom) IoTable.WriteRegister(34, static_cast<uint8_t>(SmallAtten[1] + SmallAtten[2]));
}

// Sets relays, offsets, gain and DC level of one scope channel, then waits 5 ms. In double rate
// both converters sample one input, so the second one takes over that input's settings with its
// own calibration.
void TKV520::ProgramFrontEnd(int ch) {
  const int r = Row(RangeIndex[ch], 12);
  if (bSmallEeprom) {
    uint8_t R = 0;
    if (ch == 1) SmallAtten[1] = kSmallAtten1[r];
    else SmallAtten[2] = kSmallAtten2[r];
    if (Coupling[ch] == 1) R += 8;
    if (ch == 2 && bDoubleRateActive) R += 1;
    R |= kSmallRelay[r];
    IoTable.WriteControlLatch(R, ch == 1 ? 1 : 8);
    const uint8_t sel10 = ch == 1 ? 2 : 16;
    IoTable.WriteSerial10(sel10, static_cast<uint8_t>(SmallOffsetA[ch][r]), 1);
    IoTable.WriteSerial10(sel10, static_cast<uint8_t>(SmallOffsetB[ch][r]), 0);
    if (ch == 1 || !bDoubleRateActive) {
      // Scales the level to the range and adds the zero point. With DcLevelScale 10000 and a level
      // of a quarter of the range, the code is 256 + 2048 = 2304.
      const Extended code = std::nearbyint(DCLevel[ch] * (DcLevelScale[ch] / 10000.0L * 1024) / arRanges[r]) +
                            SmallOffsetZero[ch][r];
      IoTable.WriteSerialWord(ch == 1 ? 4 : 32, DcWord(code), GainWord(SmallGain[ch][r]));
    } else {
      const int r1 = Row(RangeIndex[1], 12);
      // Level and range come from channel 1, the sampled input, while scale, zero and gain are
      // those of channel 2. InterleaveOffset[0] is added to the DC code for this mode only.
      const Extended code = std::nearbyint(DCLevel[1] * (DcLevelScale[2] / 10000.0L * 1024) / arRanges[r1]) +
                            SmallOffsetZero[2][r1] + InterleaveOffset[0];
      IoTable.WriteSerialWord(32, DcWord(code), GainWord(SmallGain[2][r1]));
    }
    WaitMs(5);
  } else {
    ProgramOffsetDacs(ch);
    ProgramGainDacs(ch);
    uint8_t R = static_cast<uint8_t>(kLargeRelay[r] + (Coupling[ch] == 1 ? 1 : 0));
    // Bit 5 is set on the channel that is not being measured, whose converter then serves the
    // other input.
    if (bDoubleRateActive && ((FMeasureMode == mCh1 && ch == 2) || (FMeasureMode == mCh2 && ch == 1))) R |= 0x20;
    IoTable.WriteControlLatch(R, ch == 1 ? 1 : 8);
    WaitMs(5);
  }
}

// In double rate, the converter working for the other channel uses its cross gain, looked up at
// the measured channel's range. In any other measure mode double rate writes nothing.
void TKV520::ProgramGainDacs(int k) {
  const int r1 = Row(RangeIndex[1], 12), r2 = Row(RangeIndex[2], 12);
  if (!bDoubleRateActive) {
    WriteGainDacPair(k, LargeGain[k][Row(RangeIndex[k], 12)]);
  } else if (FMeasureMode == mCh1) {
    WriteGainDacPair(k, k == 1 ? LargeGain[1][r1] : LargeCrossGain[2][r1]);
  } else if (FMeasureMode == mCh2) {
    WriteGainDacPair(k, k == 1 ? LargeCrossGain[1][r2] : LargeGain[2][r2]);
  }
}

void TKV520::WriteGainDacPair(int k, int32_t Gain) {
  const int32_t g = ClampInt(Gain, 0, 255);
  const uint8_t sel = k == 1 ? 2 : 16;
  // Subaddresses 0 and 2 get complementary values, so they must be written as a pair: gain 100
  // sends 155 and 512 + 100 = 612.
  IoTable.WriteSerial11Front(static_cast<uint16_t>(0 * 256 + (255 - g)), sel);
  IoTable.WriteSerial11Front(static_cast<uint16_t>(2 * 256 + g), sel);
}

// Follows the same choice as ProgramGainDacs: the borrowed converter uses its cross offset with
// the range and level of the measured channel.
void TKV520::ProgramOffsetDacs(int k) {
  const int r1 = Row(RangeIndex[1], 12), r2 = Row(RangeIndex[2], 12);
  if (!bDoubleRateActive) {
    const int r = Row(RangeIndex[k], 12);
    ComputeOffsetDacs(k, r, LargeOffset[k][r], DCLevel[k]);
  } else if (FMeasureMode == mCh1) {
    if (k == 1) ComputeOffsetDacs(1, r1, LargeOffset[1][r1], DCLevel[1]);
    else ComputeOffsetDacs(2, r1, LargeCrossOffset[2][r1], DCLevel[1]);
  } else if (FMeasureMode == mCh2) {
    if (k == 1) ComputeOffsetDacs(1, r2, LargeCrossOffset[1][r2], DCLevel[2]);
    else ComputeOffsetDacs(2, r2, LargeOffset[2][r2], DCLevel[2]);
  }
}

// Splits a target, the offset b plus the scaled level v, into a coarse step count and a fine code
// for channel k.
void TKV520::ComputeOffsetDacs(int k, int r, Extended b, Extended v) {
  r = Row(r, 12);
  // The level is taken off the input the converter samples, so it is scaled
  // by that input's range: in double rate both converters sample one channel.
  int input = k;
  if (bDoubleRateActive && byCh2MeasureMode == ScopeMeasure && (FMeasureMode == mCh1 || FMeasureMode == mCh2))
    input = FMeasureMode == mCh1 ? 1 : 2;
  const Extended fs = arRanges[Row(RangeIndex[input], 12)];
  // A level of a quarter of the range moves the target by the full DC scale, downwards for a
  // positive level: range 8, level 2 and scale 500 give -500.
  const Extended x = v / (fs / 4) * -static_cast<Extended>(LargeDcScale[k][r]);
  const Extended step = LargeCoarseStep[k][r] / 100.0L;
  const Extended f = LargeFineScale[k][r] / 50.0L;
  int32_t n = 0;
  Extended s = 0;
  // Counts coarse steps until the sum passes the target, then goes back one. With step 10 and
  // target 95 the loop stops at n = 10 and leaves n = 9, s = 90. The limit of 255 also ends the
  // loop when the step is zero.
  do {
    ++n;
    s += step;
  } while (!(s > x + b || n >= 255));
  --n;
  s -= step;
  // A zero fine scale (blank calibration) would divide by zero: no fine step.
  const Extended fine = f != 0 ? std::nearbyint((x + b + 10 - s) * 256 / f) : 0;
  const int32_t fineCode = fine > 255 ? 255 : (fine < 0 ? 0 : static_cast<int32_t>(fine));
  WriteOffsetDacs(k, fineCode, n);
}

void TKV520::WriteOffsetDacs(int k, int32_t Fine, int32_t Coarse) {
  // Kept within 1 to 254 because c + 1 and c - 1 are both sent and must fit in a byte. Coarse 9
  // sends 1280 + 245 on subaddress 5 and 256 + 8 on subaddress 1.
  const int32_t c = ClampInt(Coarse, 1, 254);
  const int32_t fine = ClampInt(Fine, 0, 255);
  const uint8_t sel = k == 1 ? 2 : 16;
  IoTable.WriteSerial11Front(static_cast<uint16_t>(5 * 256 + (255 - (c + 1))), sel);
  IoTable.WriteSerial11Front(static_cast<uint16_t>(1 * 256 + (c - 1)), sel);
  IoTable.WriteSerial11Front(static_cast<uint16_t>(4 * 256 + (255 - fine)), sel);
}

// Sets channel 2 up as a voltmeter, with its range in the upper bits of the control word and two
// calibration values in the shift DAC.
void TKV520::ProgramCh2Volt() {
  const int v = Row(wVoltRangeIndex, 12);
  byCh2Coupling = Coupling[2];
  uint16_t ctrl = static_cast<uint16_t>(VoltWord(v) + (byCh2Coupling == 1 ? 0x1000 : 0));
  // Bits 10 and 11 differ by meter function: clear for volts, 0x0800 for ohms, 0x0C00 for amps.
  ctrl &= 0xF3FF;
  if (bSmallEeprom) {
    SmallAtten[2] = kMeterAtten[v];
    IoTable.WriteShiftDac(ctrl, VoltCal[v].Control1, 1);
    IoTable.WriteShiftDac(ctrl, VoltCal[v].Control2, 2);
    const Extended code = std::nearbyint(DCLevel[2] * (DcLevelScale[2] / 10000.0L * 1024) / GetVoltRange()) +
                          VoltCal[v].Offset;
    IoTable.WriteSerialWord(32, DcWord(code), 4095);
    IoTable.WriteControlLatch(1, 0x3E);
  } else {
    // The scope stage stays at the fixed range 7 gain and scales; the chosen volt range enters
    // through VoltCal and the control word.
    WriteGainDacPair(2, LargeGain[2][7]);
    ComputeOffsetDacs(2, 7, VoltCal[v].Offset, DCLevel[2]);
    IoTable.WriteControlLatch(0x28, 8);
    IoTable.WriteShiftDac(ctrl, VoltCal[v].Control1, 1);
    IoTable.WriteShiftDac(ctrl, VoltCal[v].Control2, 2);
  }
}

void TKV520::ProgramCh2Amp() {
  const int a = Row(byAmpRange, 3);
  byCh2Coupling = Coupling[2];
  // Any nonzero coupling selects the DC offset, but only coupling 1 also sets bit 12 in the
  // control word below.
  const int32_t offset = Coupling[2] != 0 ? AmpCal[a].DcOffset : AmpCal[a].AcOffset;
  uint16_t ctrl = static_cast<uint16_t>((kAmp[a] & 0xF3FF) | 0x0C00);
  if (Coupling[2] == 1) ctrl += 0x1000;
  if (bSmallEeprom) {
    SmallAtten[2] = a == 1 ? 0 : 2;
    SetChannelSensitivity(2, a == 1 ? 0.1L : 4.0L);
    IoTable.WriteShiftDac(ctrl, AmpCal[a].Control1, 1);
    IoTable.WriteShiftDac(ctrl, AmpCal[a].Control2, 2);
    // Only the calibrated offset is sent here; unlike volts and ohms, the DC level plays no part
    // on this layout.
    IoTable.WriteSerialWord(32, DcWord(offset), 4095);
    IoTable.WriteControlLatch(1, 0x3E);
  } else {
    WriteGainDacPair(2, LargeGain[2][7]);
    ComputeOffsetDacs(2, 7, offset, DCLevel[2]);
    SetChannelSensitivity(2, a == 1 ? 0.2L : (a == 2 ? 2.0L : 4.0L));
    IoTable.WriteControlLatch(0x28, 8);
    IoTable.WriteShiftDac(ctrl, AmpCal[a].Control1, 1);
    IoTable.WriteShiftDac(ctrl, AmpCal[a].Control2, 2);
  }
}

void TKV520::ProgramCh2Ohm() {
  const int o = Row(byOhmRange, 9);
  // Bit 12 is set regardless of the coupling, which only the volt and amp setups consult.
  uint16_t ctrl = static_cast<uint16_t>(((bSmallEeprom ? kOhmSmall[o] : kOhmLarge[o]) & 0xF3FF) | 0x0800 | 0x1000);
  if (bSmallEeprom) {
    IoTable.WriteShiftDac(ctrl, OhmCal[o].Control1, 1);
    IoTable.WriteShiftDac(ctrl, OhmCal[o].Control2, 2);
    // Ohm ranges 1 and 2 use half the level. From range 3 on, level 4 with scale 10000 gives 4 *
    // 1024 / 8 = 512 before the offset is added.
    const Extended d = o <= 2 ? DCLevel[2] / 2 : DCLevel[2];
    const Extended code = std::nearbyint(d * (DcLevelScale[2] / 10000.0L * 1024) / 8) + OhmCal[o].Offset;
    IoTable.WriteSerialWord(32, DcWord(code), 4095);
    IoTable.WriteControlLatch(1, 0x3E);
    // Indexed by ohm range here, so ranges 4 to 9 switch the attenuator. ApplyFrontEnd sends it to
    // register 34 afterwards.
    SmallAtten[2] = kMeterAtten[o];
  } else {
    WriteGainDacPair(2, LargeGain[2][7]);
    ComputeOffsetDacs(2, 7, OhmCal[o].Offset, DCLevel[2]);
    SetChannelSensitivity(2, 8);
    IoTable.WriteControlLatch(0x28, 8);
    IoTable.WriteShiftDac(ctrl, OhmCal[o].Control1, 1);
    IoTable.WriteShiftDac(ctrl, OhmCal[o].Control2, 2);
  }
}
