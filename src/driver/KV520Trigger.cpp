// Sample clock, trigger levels and sources, and the arming of a record.
#include <cmath>

#include "driver/KV520.h"

namespace {
constexpr int32_t ClockBase = 50000000;
// Slot 0 is filler; ProgramSampleClock uses 1 to 15, and that index also goes into the code for
// register 37.
const int32_t ClockPrescalers[16] = {0, 5, 10, 20, 40, 80, 160, 320, 640, 1280, 5120, 20480,
                                     81920, 1310720, 20971520, 335544320};
const uint8_t TriggerLatchTable[13] = {0, 8, 8, 8, 8, 8, 8, 4, 4, 4, 2, 2, 2};
// Span and divider belong together per range: from index 2 on their product stays between 4080 and
// 4095, for example 511 * 8 = 4088.
const int32_t TriggerSpanTable[13] = {0, 255, 255, 511, 1023, 2047, 4095, 1023, 2047, 4095, 1023, 2047, 4095};
const int32_t TriggerDivTable[13] = {0, 32, 16, 8, 4, 2, 1, 4, 2, 1, 4, 2, 1};
}  // namespace

// Largest prescaler with the largest 16-bit divider, which comes to about 1.14e-6 Hz.
Extended TKV520::MinClockFrequency() { return Extended{ClockBase} / 2 / ClockPrescalers[15] / 65535; }

// Takes the wanted rate in f and hands back the rate really set. High rates use fixed codes; below
// 5 MHz a prescaler and a 16-bit divider are combined. Reg37Shadow and Reg40Shadow are left equal
// to what was written, since other methods change single bits in them.
void TKV520::ProgramSampleClock(Extended &f) {
  const Extended B = ClockBase;
  // This choice counts for the fixed rates only, as both divider branches below replace
  // Reg40Shadow.
  if (bSmallEeprom) {
    Reg40Shadow = bDoubleRateActive ? 2 : 6;
  } else {
    switch (FMeasureMode) {
      case mCh1: Reg40Shadow = 4; break;
      case mCh2: Reg40Shadow = 2; break;
      case mCh12: Reg40Shadow = 6; break;
      default: break;
    }
  }
  auto fixed = [&](Extended freq, uint8_t code) {
    IoTable.WriteRegister(40, Reg40Shadow);
    f = freq;
    Reg37Shadow = code;
    IoTable.WriteRegister(37, code);
  };
  // The tests run from fast to slow and the first match wins: 20 MHz becomes 25 MHz, 12 MHz
  // becomes 10 MHz and 7 MHz becomes 5 MHz.
  if (f > B / 2) return fixed(50000000, 15);
  if (f > B / 4) return fixed(25000000, 16);
  if (f >= B / 5) return fixed(10000000, 17);
  if (f >= B / 10) return fixed(5000000, 18);
  int k = 15;
  // Takes the smallest prescaler that keeps the divider at or below 16384, which gives the finest
  // steps. For 100 Hz, 5 and 10 are too small and 20 fits, so k = 3 and the divider is 25000000 /
  // 20 / 100 = 12500. If none fits, the largest one stays.
  for (int i = 1; i <= 15; ++i)
    if (f / 2 >= B / 65536 / ClockPrescalers[i]) { k = i; break; }
  // The divider register holds 16 bits; the quotient is held before it
  // becomes an integer (a tiny or non-finite rate gives the slowest clock).
  const Extended q = f > 0 ? std::nearbyint(B / 2 / ClockPrescalers[k] / f) : 65535;
  // The lower bound of 2 shows just below 5 MHz: a wanted 4 MHz gives a quotient of 1.25, rounded
  // to 1 and raised to 2, so f becomes 2.5 MHz.
  const int64_t D = q >= 2 ? (q <= 65535 ? static_cast<int64_t>(q) : 65535) : 2;
  f = B / 2 / ClockPrescalers[k] / D;
  if (f > 100000) {
    Reg37Shadow = static_cast<uint8_t>(k + 32);
    Reg40Shadow = 6;
  } else {
    Reg37Shadow = static_cast<uint8_t>(k + 48);
    Reg40Shadow = 255;
  }
  IoTable.WriteRegister(37, Reg37Shadow);
  // The register takes 65537 - D: 12500 gives 53037, sent as low byte 45 and high byte 207. D = 2
  // gives 65535, the most 16 bits can hold, so a smaller D would overflow.
  const int64_t R = 65535 - D + 2;
  IoTable.WriteRegister(38, static_cast<uint8_t>(R & 0xFF));
  IoTable.WriteRegister(39, static_cast<uint8_t>((R >> 8) & 0xFF));
  IoTable.WriteRegister(36, 1);
  IoTable.WriteRegister(36, 0);
  IoTable.WriteRegister(40, Reg40Shadow);
}

// Turns level and hysteresis into a pair of 8-bit thresholds; the third entry uses channel 1
// again. With level 100 and hysteresis 10, falling gives 110 and 100, in-window 100 and 90, and
// the other kinds 90 and 100. Results outside 0 to 255 are clamped.
void TKV520::ComputeTriggerLevels() {
  for (int k = 1; k <= 3; ++k) {
    const int ch = k == 2 ? 2 : 1;
    const int32_t L = TrigLevel[ch], H = TrigHysteresis[ch];
    int32_t low, high;
    if (byTriggerKind == tkFalling) { low = L + H; high = L; }
    else if (byTriggerKind == tkInWindow) { low = L; high = L - H; }
    else { low = L - H; high = L; }
    TrigWork[k] = {ClampInt(low, 0, 255), ClampInt(high, 0, 255), 0, 0};
  }
}

// Expects TrigWork to be filled by ComputeTriggerLevels. The switch mostly changes fields of
// TriggerRegs, and all six are written at the end. Fields a case doesn't set keep their value from
// the previous setup, because TriggerRegs outlives the call.
void TKV520::ProgramTriggerSetup() {
  auto &T = TriggerRegs;
  const bool small = bSmallEeprom;
  const uint8_t kind = byTriggerKind;
  auto levels12 = [&] {
    IoTable.WriteRegister(43, static_cast<uint8_t>(TrigWork[1][0]));
    IoTable.WriteRegister(44, static_cast<uint8_t>(TrigWork[1][1]));
    IoTable.WriteRegister(54, static_cast<uint8_t>(TrigWork[2][0]));
    IoTable.WriteRegister(55, static_cast<uint8_t>(TrigWork[2][1]));
  };
  // Shared by the and, or and xor sources, which differ only in R41. Both channels take part, so
  // the levels of both are written.
  auto logic = [&] {
    T.R42 = 3;
    switch (kind) {
      case tkRising: T.R47 = 5; T.R48 = 1; T.R57 = 1; break;
      case tkFalling: T.R47 = 5; T.R48 = 2; T.R57 = 2; break;
      case tkInWindow: T.R47 = 5; T.R48 = 1; T.R57 = 1; break;
      case tkOutWindow: T.R47 = 4; T.R48 = 1; T.R57 = 5; break;
      default: break;
    }
    levels12();
  };
  switch (FTriggerSource) {
    case tsCh1:
      T.R41 = small ? 1 : 0;
      switch (kind) {
        case tkRising: case tkInWindow: T.R42 = 1; T.R47 = 5; T.R48 = 1; break;
        case tkFalling: T.R42 = 1; T.R47 = 5; T.R48 = small ? 2 : 10; break;
        case tkOutWindow: T.R42 = 1; T.R47 = 4; T.R48 = 1; break;
        case tkTVLine: T.R42 = 4; T.R47 = 0; T.R48 = 0; T.R56 = 41; break;
        case tkTVFieldOdd: T.R42 = 4; T.R47 = 0; T.R48 = 0; T.R56 = 25; break;
        case tkTVFieldEven: T.R42 = 4; T.R47 = 0; T.R48 = 0; T.R56 = 24; break;
        case tkNet: T.R42 = 1; T.R47 = 2; T.R48 = 0; break;
        // Register 49 has no field in TriggerRegs, so it is written at once.
        case tkGlitch: T.R42 = 1; T.R47 = 1; T.R48 = 0; IoTable.WriteRegister(49, 140); break;
        default: break;
      }
      for (int i = 0; i < 4; ++i) IoTable.WriteRegister(static_cast<uint8_t>(43 + i), static_cast<uint8_t>(TrigWork[1][i]));
      break;
    case tsCh2:
      T.R41 = small ? 1 : 0;
      switch (kind) {
        case tkRising: case tkInWindow: T.R42 = 2; T.R57 = 1; break;
        case tkFalling: T.R42 = 2; T.R57 = 2; break;
        case tkOutWindow: T.R42 = 2; T.R57 = 5; break;
        case tkTVLine: T.R42 = 4; T.R56 = 73; break;
        case tkTVFieldOdd: T.R42 = 4; T.R56 = 57; break;
        case tkTVFieldEven: T.R42 = 4; T.R56 = 56; break;
        default: break;
      }
      IoTable.WriteRegister(54, static_cast<uint8_t>(TrigWork[2][0]));
      IoTable.WriteRegister(55, static_cast<uint8_t>(TrigWork[2][1]));
      break;
    case tsExternal:
      T.R41 = 0;
      T.R42 = 4;
      if (kind == tkRising) T.R56 = small ? 9 : 8;
      else if (kind == tkFalling) T.R56 = small ? 8 : 9;
      break;
    case tsAnaExt:
      T.R41 = small ? 1 : 0;
      T.R42 = 4;
      switch (kind) {
        case tkRising: T.R56 = 1; break;
        case tkFalling: T.R56 = 2; break;
        case tkInWindow: T.R56 = 1; break;
        case tkOutWindow: T.R56 = 6; break;
        default: break;
      }
      // Sends the analog levels to the DACs. The value it puts in register 56 is then replaced by
      // T.R56 in the closing writes.
      ProgramAnalogExtPolarity();
      break;
    case tsAnd: T.R41 = 0; logic(); break;
    case tsOr: T.R41 = 1; logic(); break;
    case tsXor: T.R41 = 2; logic(); break;
    case tsNoTrig: T.R41 = 3; break;
    default: break;
  }
  IoTable.WriteRegister(42, T.R42);
  IoTable.WriteRegister(41, T.R41);
  IoTable.WriteRegister(47, T.R47);
  IoTable.WriteRegister(48, T.R48);
  IoTable.WriteRegister(57, T.R57);
  IoTable.WriteRegister(56, T.R56);
}

void TKV520::ProgramAnalogExtPolarity() {
  ProgramAnalogExtLevels();
  IoTable.WriteRegister(56, static_cast<uint8_t>(TrigPolarity[1][0] + 2 * TrigPolarity[1][1]));
}

// Converts level and hysteresis of channel 1 into two DAC codes around the midpoint 2047. Level
// 127 is the zero point, and higher levels give lower codes. On a small EEPROM with range 12,
// level 137, hysteresis 5 and a rising trigger, T = -160 and Y = 80, so A = 1967 and C = 1887.
// Both replace the first two TrigWork values of channel 1, without the range offset V.
void TKV520::ProgramAnalogExtLevels() {
  const int r = RangeIndex[1] < 1 ? 1 : (RangeIndex[1] > 12 ? 12 : RangeIndex[1]);
  const uint8_t latch = static_cast<uint8_t>(TriggerLatchTable[r] + (Coupling[1] == 1 ? 1 : 0));
  const int32_t S = TriggerSpanTable[r], G = TriggerDivTable[r];
  const int32_t L = TrigLevel[1];
  int32_t T;
  if (bSmallEeprom) T = -(L - 127) * 16;
  else T = -static_cast<int32_t>(std::nearbyint((L - 127) * static_cast<Extended>(TrigRangeGain[r]) / 10000)) * 16;
  const int32_t Y = TrigHysteresis[1] * 16;
  auto limit = [&](int32_t x) { return ClampInt(x, 0, S + 2047); };
  int32_t A, C, V;
  if (byTriggerKind == tkFalling) {
    A = limit((T - Y) / G + 2047); C = limit(T / G + 2047); V = -TrigRangeOffset[r];
  } else if (byTriggerKind == tkInWindow || byTriggerKind == tkOutWindow) {
    A = limit(T / G + 2047); C = limit((T + Y) / G + 2047); V = TrigRangeOffset[r];
  } else {
    A = limit((T + Y) / G + 2047); C = limit(T / G + 2047); V = TrigRangeOffset[r];
  }
  TrigWork[1][0] = A;
  TrigWork[1][1] = C;
  IoTable.WriteTriggerDacs(latch, static_cast<uint16_t>(ClampInt(C + V, 0, 65535)),
                           static_cast<uint16_t>(ClampInt(A + V, 0, 65535)));
}

// Shifts two words out serially through the control latch, highest bit first: Word1, then Word2
// marked by bit 15. Values are capped at 4095 so that they can't spill into the upper four bits;
// 5000 as Word2 goes out as 0x8FFF.
void TKV520::WriteTriggerDacs(uint8_t Latch, uint16_t Word2, uint16_t Word1) {
  for (int pass = 1; pass <= 2; ++pass) {
    uint16_t w = pass == 1 ? static_cast<uint16_t>(Word1 > 4095 ? 4095 : Word1)
                           : static_cast<uint16_t>((Word2 >= 4096 ? 0x0FFF : Word2) | 0x8000);
    uint8_t l = static_cast<uint8_t>(Latch | 0x20 | (pass == 2 ? 0x40 : 0));
    IoTable.WriteControlLatch(l, 128);
    for (int bit = 15; bit >= 0; --bit) {
      const uint8_t d = ((w >> bit) & 1) ? 0x10 : 0;
      // Only the latch's low four bits stay while the word is clocked.
      const uint8_t base = static_cast<uint8_t>(l & 0x0F);
      // The data bit 0x10 is set while 0x20 is low and then held while 0x20 goes high, so each bit
      // takes two writes.
      IoTable.WriteControlLatch(static_cast<uint8_t>(base | d), 128);
      IoTable.WriteControlLatch(static_cast<uint8_t>(base | d | 0x20), 128);
    }
    IoTable.WriteControlLatch(static_cast<uint8_t>((l & 0x0F) | 0x20), 128);
    IoTable.WriteControlLatch(static_cast<uint8_t>((l & 0x0F) | 0x60), 128);
  }
}

// Indexes outside the tables are clamped, not refused. With the tables of InitTriggerCodeTables,
// the pair 4 and 9 used for transients writes 3 and 0.
void TKV520::SetTriggerModeRegs(int ModeIndex, int SourceIndex) {
  const uint8_t mode = TriggerModeCodes[ModeIndex < 1 ? 1 : (ModeIndex > 4 ? 4 : ModeIndex)];
  const uint8_t source = TriggerSourceCodes[SourceIndex < 0 ? 0 : (SourceIndex > 11 ? 11 : SourceIndex)];
  IoTable.WriteRegister(41, mode);
  IoTable.WriteRegister(42, source);
}

// Kinds not listed keep the polarity of the previous call. The users pack a pair as first + 2 *
// second, so rising gives 1 and falling 2.
void TKV520::DecodeTransientPolarity() {
  for (int k = 1; k <= 3; ++k) {
    switch (byTriggerKind) {
      case tkRising: case tkOutWindow: TrigPolarity[k][0] = 1; TrigPolarity[k][1] = 0; break;
      case tkFalling: TrigPolarity[k][0] = 0; TrigPolarity[k][1] = 1; break;
      case tkNet: TrigPolarity[k] = {0, 1, 0, 1}; break;
      default: break;
    }
  }
}

void TKV520::InitTriggerCodeTables() {
  TriggerSourceCodes = {1, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
  TriggerModeCodes = {0, 0, 1, 2, 3};
}

void TKV520::StartAcquisition() {
  IoTable.WriteRegister(61, 173);
  IoTable.WriteRegister(36, 126);
  IoTable.WriteRegister(36, 32);
  IoTable.WriteRegister(61, 174);
}

// The clock gives the nearest frequency it can; that one becomes the actual
// frequency and the settings are reported as changed.
void TKV520::ProgramActualSampleClock() {
  // Works on a copy because ProgramSampleClock overwrites its argument, and the comparison needs
  // the old rate. A reached rate such as 2.5 MHz maps to itself, so programming it again reports
  // no change.
  Extended f = rActualSampleFreq;
  ProgramSampleClock(f);
  if (f != rActualSampleFreq) {
    rActualSampleFreq = f;
    bReprogram = true;
    SettingsChanged();
  }
}

// The order matters: the trigger setup reads the levels computed just before it, and the start
// comes last, when clock, counter and trigger are set.
void TKV520::ArmAcquisition() {
  if (!bInstrumentPresent) return;
  ProgramActualSampleClock();
  SetPostTriggerCount(FPostSamples + 10);
  ComputeTriggerLevels();
  ProgramTriggerSetup();
  IoTable.StartAcquisition();
}
