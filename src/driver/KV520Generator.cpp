// Generator programming: waveform synthesis and upload, DDS frequency, and
// the amplitude and offset DACs of both generations.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "driver/KV520.h"

namespace {
// Turns the generator settings into register writes: samples are synthesized or taken from the
// arbitrary buffer, uploaded, and then clocked out at the programmed rate. RebuildWaveform runs
// these steps in order, and amplitude and offset go to separate DACs along one of two paths chosen
// by bSmallEeprom. nWaveLength is the shared switch: it must be set before loading or programming
// the frequency, because the value 1024 selects tuning-word playback and other lengths select
// plain clock division.
const int32_t GenClockDividers[15] = {1, 2, 5, 10, 20, 40, 80, 160, 320, 640, 1280, 5120, 20480, 81920, 1310720};

// Groups the coarse codes into segments of 16 that share one calibration entry: 18 gives 1, 19
// gives 2, and 255 would give 16 but is held at 15.
int StepIndex(int n) { return std::clamp((n - 3) / 16 + 1, 1, 15); }
// Codes around a segment border have step tables of their own: 15 uses table 2, 17 table 3, 18
// table 4, while 16 and 19 use table 1.
int CoarseTable(int n) {
  if ((n + 1) % 16 == 0) return 2;
  if ((n - 1) % 16 == 0) return 3;
  if ((n - 2) % 16 == 0) return 4;
  return 1;
}
int FineAmpTable(int n) { return (n + 1) % 16 == 0 ? 6 : (n % 16 == 0 ? 7 : 5); }
int FineOffTable(int n) { return (n + 1) % 16 == 0 ? 5 : (n % 16 == 0 ? 6 : 7); }

// The fixed seed makes the noise repeatable from one program run to the next; the static engine
// lets later rebuilds continue the sequence instead of restarting it.
std::mt19937 &NoiseEngine() {
  static std::mt19937 engine(12345);
  return engine;
}
}  // namespace

// Type 3 is a constant level whose sign RebuildWaveform already puts into the samples, so the DAC
// offset is zeroed to keep it from being added again.
void TKV520::SetGenAmplitudeOffset(Extended Offset, Extended Amplitude) {
  if (byGenSignalType == 3) Offset = 0;
  if (bSmallEeprom) SetGenAmplitudeOffsetSmall(Offset, Amplitude);
  else SetGenAmplitudeOffsetLarge(Offset, Amplitude);
}

void TKV520::RebuildWaveform() {
  if (!bGenOutputOn) {
    SetGenAmplitudeOffset(0, 0);
  } else {
    // Used as both centre and half swing, so samples span 0 to 2 * mid: 4094 or 16384.
    // UploadWaveform cuts the top to the DAC's range.
    const int32_t mid = bSmallEeprom ? 2047 : 8192;
    SetGenAmplitudeOffset(rGenOffset, rGenAmplitude);
    uint16_t *buffer;
    // SynthesizeWaveform has no case for type 7, so the arbitrary samples pass through it
    // untouched.
    if (byGenSignalType == 7) {
      nWaveLength = nArbLength;
      buffer = WaveBuffers[1].data();
    } else {
      nWaveLength = 1024;
      buffer = WaveBuffers[2].data();
    }
    int32_t m = mid;
    // With m = mid the constant a + b is 2 * mid, with m = -mid it is 0. The two generations map
    // the sign of the offset to opposite ends.
    if (byGenSignalType == 3) {
      if (bSmallEeprom) m = rGenOffset >= 0 ? mid : -mid;
      else m = rGenOffset >= 0 ? -mid : mid;
    }
    SynthesizeWaveform(buffer, nWaveLength, byGenSignalType, rGenSymmetry, m, mid);
    LoadWaveform(buffer, nWaveLength);
  }
  // Must follow LoadWaveform, which leaves registers 2 to 4 and 62 set for the upload. The call
  // can also lower rGenFrequency itself, as it is passed by reference.
  ProgramGeneratorFrequency(rGenFrequency);
}

void TKV520::SynthesizeWaveform(uint16_t *Buffer, int32_t Count, uint8_t SignalType, Extended Symmetry,
                                int32_t Mid, int32_t Half) {
  if (Count <= 1) return;
  // The two generations measure symmetry from opposite ends: 0.25 of 1024 puts the turning point
  // at 256, or at 768 with the small EEPROM. The limits below keep n and Count - n above zero,
  // since both are divisors.
  int32_t n = static_cast<int32_t>(std::nearbyint(bSmallEeprom ? Count * (1 - Symmetry) : Symmetry * Count));
  if (n <= 0) n = 1;
  if (n >= Count) n = Count - 1;
  const Extended a = Mid, b = Half, pi = std::numbers::pi_v<long double>;
  auto put = [&](int32_t i, Extended v) { Buffer[i] = static_cast<uint16_t>(static_cast<int32_t>(v)); };
  for (int32_t i = 0; i < Count; ++i) {
    switch (SignalType) {
      case 0:
        // The first part covers phase 0 to pi over n samples, the second pi to 2 pi over the rest,
        // so the halves meet at a - b whatever the symmetry.
        if (i < n) put(i, a + std::nearbyint(b * std::cos(i * pi / n)));
        else put(i, a + std::nearbyint(b * std::cos((i - n + Count - n) * pi / (Count - n))));
        break;
      case 1:
        if (i < n) put(i, (a + b) - std::nearbyint(2 * b / n * i));
        else put(i, (a - b) + std::nearbyint(2 * b / (Count - n) * (i - n)));
        break;
      case 2: put(i, i < n ? a - b : a + b); break;
      case 3: put(i, a + b); break;
      case 4: {
        std::uniform_int_distribution<int32_t> dist(0, std::max(0, 2 * Half - 1));
        put(i, a - b + dist(NoiseEngine()));
        break;
      }
      default: break;
    }
  }
}

// Buffer must hold 65536 entries whatever Count is, because the copy takes them all.
void TKV520::LoadWaveform(const uint16_t *Buffer, int32_t Count) {
  std::vector<uint16_t> copy(Buffer, Buffer + 65536);
  const bool synth = nWaveLength == 1024;
  // 0x2000 is 8388608 / 1024 and 0x80 is 8388608 / 65536, so either step advances one entry per
  // clock in a table of that length.
  const uint16_t w = synth ? 0x2000 : 0x80;
  const uint8_t m = synth ? 0 : 8;
  IoTable.WriteRegister(2, static_cast<uint8_t>(w % 256));
  IoTable.WriteRegister(3, static_cast<uint8_t>(w / 256));
  IoTable.WriteRegister(4, 0);
  IoTable.WriteRegister(62, 15);
  IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x31));
  IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x71));
  IoTable.UploadWaveform(copy.data(), std::min<int32_t>(Count, 65536));
  IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x75));
}

void TKV520::UploadWaveform(const uint16_t *Buffer, int32_t Count) {
  const uint8_t m = nWaveLength == 1024 ? 0 : 8;
  const int32_t top = nGenDacFullScale - 1;
  for (int32_t k = 0; k < Count; ++k) {
    const int32_t s = std::min<int32_t>(Buffer[k], top);
    IoTable.WriteRegister(0, static_cast<uint8_t>(s % 256));
    IoTable.WriteRegister(1, static_cast<uint8_t>(s / 256));
    // Bit 0 of register 63 goes low and high, then bit 5 does the same. The sample bytes must
    // already be in registers 0 and 1, and the register ends at the value it had before the loop.
    IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x70));
    IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x71));
    IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x51));
    IoTable.WriteRegister(63, static_cast<uint8_t>(m + 0x71));
  }
}

void TKV520::ProgramGeneratorFrequency(Extended &f) {
  if (nWaveLength == 1024) {
    if (f > 5000000) f = 5000000;
    int i = 14;
    // Takes the fastest clock, from divider 2 down, whose tuning word is at least 10000, which
    // keeps frequency resolution fine. For 1000 Hz that is index 6, 625 kHz, with a word of 13421.
    // Frequencies too low for every clock use index 14.
    for (int k = 1; k <= 14; ++k)
      if (f >= (50000000.0L / GenClockDividers[k]) * 10000 / 8388608) { i = k; break; }
    const Extended x = 8388608.0L / (50000000.0L / GenClockDividers[i]) * f;
    const int64_t t = static_cast<int64_t>(std::trunc(x));
    IoTable.WriteRegister(2, static_cast<uint8_t>(t % 256));
    IoTable.WriteRegister(3, static_cast<uint8_t>(static_cast<int64_t>(std::trunc(x / 256)) % 256));
    IoTable.WriteRegister(4, static_cast<uint8_t>(static_cast<int64_t>(std::trunc(x / 65536)) % 256));
    IoTable.WriteRegister(62, static_cast<uint8_t>(i));
    IoTable.WriteRegister(63, 86);
    IoTable.WriteRegister(63, 86);
    IoTable.WriteRegister(63, 87);
  } else {
    // Here f is a sample rate, not a waveform frequency. The search ends at the slowest clock not
    // below f: 1 MHz gives divider 40, thus 1.25 MHz. Above 50 MHz it ends at index 0.
    int i = 14;
    while (i > 0 && f > 50000000.0L / GenClockDividers[i]) --i;
    IoTable.WriteRegister(2, 128);
    IoTable.WriteRegister(3, 0);
    IoTable.WriteRegister(4, 0);
    IoTable.WriteRegister(62, static_cast<uint8_t>(i));
    IoTable.WriteRegister(63, 86);
    IoTable.WriteRegister(63, 94);
    IoTable.WriteRegister(63, 95);
  }
}

// Scales 16-bit input to 12 bits, or to 14 bits inverted: 65535 becomes 4095 or 0. Entries from
// Count onward keep their old contents.
void TKV520::SetArbitraryWaveform(const uint16_t *Data, int32_t Count) {
  const int32_t n = std::clamp<int32_t>(Count, 0, 65536);
  uint16_t *arb = WaveBuffers[1].data();
  for (int32_t i = 0; i < n; ++i)
    arb[i] = bSmallEeprom ? static_cast<uint16_t>(Data[i] / 16) : static_cast<uint16_t>((65535 - Data[i]) / 4);
  if (byGenSignalType == 7) RebuildWaveform();
}

void TKV520::SetGenAmplitudeOffsetSmall(Extended O, Extended A) {
  A = std::clamp<Extended>(A, 0, 12);
  O = std::clamp<Extended>(O, -12, 12);
  int band;
  uint8_t code;
  Extended e;
  if (A > 0.9L) { band = 1; code = 3; e = 10000000; }
  else if (A > 0.45L) { band = 2; code = 2; e = 100000000; }
  else { band = 3; code = 0; e = 200000000; }
  const Extended sa = GenBand[band].AmplitudeScale, so = GenBand[band].OffsetScale;
  const Extended z = GenBand[band].OffsetZero;
  // An uncalibrated band would divide by zero, so the DACs keep their previous codes.
  if (sa == 0 || so == 0) return;
  // A code that comes out negative is limited to 0: it has no frame.
  const Extended off = std::clamp<Extended>(O / (so / 4000000) + 2048 + z, 0, 4095);
  // Staying within 12 bits leaves bit 15 free, which WriteGeneratorDacs sets to mark the amplitude
  // word.
  const Extended amp = std::clamp<Extended>(A * e / sa, 0, 4095);
  IoTable.WriteGeneratorDacs(static_cast<uint8_t>(code | 0xFC), static_cast<uint16_t>(std::nearbyint(amp)),
                             static_cast<uint16_t>(std::nearbyint(off)));
}

// Shifts out WordA, then WordB, most significant bit first. In the latch, bit 6 is data, bit 5 the
// clock and bit 4 the frame, low during a word; data is set up with the clock high and held as it
// falls.
void TKV520::WriteGeneratorDacs(uint8_t Mode, uint16_t WordB, uint16_t WordA) {
  uint8_t L = static_cast<uint8_t>(wGenLatchLow);
  uint8_t d = 0;
  const uint16_t words[2] = {WordA, static_cast<uint16_t>(WordB | 0x8000)};
  for (uint16_t w : words) {
    L = static_cast<uint8_t>((L & 0x8F) | 0x30 | d);
    IoTable.WriteControlLatch(L, 64);
    for (int bit = 15; bit >= 0; --bit) {
      d = ((w >> bit) & 1) ? 0x40 : 0;
      L = static_cast<uint8_t>((L & 0x0F) | d | 0x20);
      IoTable.WriteControlLatch(L, 64);
      L = static_cast<uint8_t>((L & 0x0F) | d);
      IoTable.WriteControlLatch(L, 64);
    }
    L |= 0x20;
    IoTable.WriteControlLatch(L, 64);
    L |= 0x10;
    IoTable.WriteControlLatch(L, 64);
  }
  // The band bits change after both words are in, and are remembered as the starting state for the
  // next call.
  L = static_cast<uint8_t>((L & 0xF0) + (Mode & 0x0F));
  wGenLatchLow = Mode & 0x0F;
  IoTable.WriteControlLatch(L, 64);
}

void TKV520::SetGenAmplitudeOffsetLarge(Extended O, Extended A) {
  A = std::clamp<Extended>(A, 0, 12);
  O = std::clamp<Extended>(O, -12, 12);
  Extended g, o;
  uint8_t bits;
  if (A <= 0.1L) { g = GenBandAmplitude[3] / 100.0L; o = GenBandOffset[3] / 10000.0L; bits = 0x00; }
  else if (A <= 1) { g = GenBandAmplitude[2] / 1000.0L; o = GenBandOffset[2] / 10000.0L; bits = 0x18; }
  else { g = 1; o = GenBandOffset[1] / 10000.0L; bits = 0x28; }
  // A blank band gain would divide by zero: take the band as unity gain.
  if (g == 0) g = 1;
  // Expands to A * g + GenReference / 100000, so the reference correction is not scaled by the
  // band gain.
  A = (A + GenReference / 100000.0L / g) * g;
  if (A < 0.000001L) A = 0;
  auto gain = [&](int table, int n) { return GenGainTables[table][StepIndex(n)] / 400000.0L; };
  auto offs = [&](int table, int n) { return GenOffsetTables[table][StepIndex(n)] / 100000.0L; };
  Extended s = 0, step = 0;
  int n = 1;
  // Adds up calibrated steps until the sum passes A, then backs off one. With steps of 0.1 and A =
  // 0.24 the sum stops at 0.3 for n = 4, leaving na = 3, s = 0.2 and a fine code of 0.04 * 255 /
  // 0.1 = 102.
  do {
    ++n;
    step = gain(CoarseTable(n), n);
    s += step;
  } while (!(s > A || n >= 255));
  const int na = n - 1;
  s -= step;
  int32_t fineA = 0;
  const Extended ua = gain(FineAmpTable(na), na);
  if (ua != 0) {
    const Extended v = std::nearbyint((A - s) * 255 / ua);
    fineA = v >= 0 && v <= 65535 ? static_cast<int32_t>(v) : 0;
  }
  // The offset path inverts, and adding 12 below shifts the target so the walk can climb from
  // zero. Unlike the amplitude walk, it also counts the step of code 1.
  O = o - O;
  s = 0;
  n = 0;
  do {
    ++n;
    step = offs(CoarseTable(n), n);
    s += step;
  } while (!(s > O + 12 || n >= 255));
  const int no = n - 1;
  s -= step;
  int32_t fineO = 0;
  const Extended uo = offs(FineOffTable(no), no);
  // A blank offset table would divide by zero: no fine step then.
  if (uo != 0) fineO = static_cast<int32_t>(std::clamp<Extended>(std::nearbyint((O + 12 - s) * 255 / uo), 0, 65535));
  // The amplitude fine code is sent inverted, 102 as 153, while the offset fine code goes out as
  // it is.
  WriteGenAmplitudeDacs(255 - std::min(fineA, 255), na, bits);
  WriteGenOffsetDacs(fineO, no, bits);
}

void TKV520::WriteGenAmplitudeDacs(int32_t Fine, int32_t Coarse, uint8_t Bits) {
  // The coarse pair is sent as c + 1 and c - 1, so c must stay within 1 to 254: at 255, c + 1
  // would carry into the channel number above bit 7.
  const int32_t c = ClampInt(Coarse, 1, 254), f = ClampInt(Fine, 0, 255);
  IoTable.WriteSerial11Gen(static_cast<uint16_t>(0 * 256 + c + 1), Bits);
  IoTable.WriteSerial11Gen(static_cast<uint16_t>(4 * 256 + c - 1), Bits);
  IoTable.WriteSerial11Gen(static_cast<uint16_t>(2 * 256 + f), Bits);
}

void TKV520::WriteGenOffsetDacs(int32_t Fine, int32_t Coarse, uint8_t Bits) {
  const int32_t c = ClampInt(Coarse, 1, 254), f = ClampInt(Fine, 0, 255);
  IoTable.WriteSerial11Gen(static_cast<uint16_t>(3 * 256 + c + 1), Bits);
  IoTable.WriteSerial11Gen(static_cast<uint16_t>(1 * 256 + c - 1), Bits);
  IoTable.WriteSerial11Gen(static_cast<uint16_t>(5 * 256 + f), Bits);
}

// Sends 11 bits, three of channel and eight of code, through register 5: bit 0 frames the word,
// bit 1 is data, bit 2 the clock. Bits must have these three clear, because the signals are added
// to it.
void TKV520::WriteSerial11Gen(uint16_t Value, uint8_t Bits) {
  IoTable.WriteRegister(5, static_cast<uint8_t>(Bits + 1));
  IoTable.WriteRegister(5, Bits);
  uint8_t d = 0;
  for (int bit = 10; bit >= 0; --bit) {
    d = ((Value >> bit) & 1) ? 2 : 0;
    IoTable.WriteRegister(5, static_cast<uint8_t>(Bits + d));
    IoTable.WriteRegister(5, static_cast<uint8_t>(Bits + d + 4));
  }
  IoTable.WriteRegister(5, static_cast<uint8_t>(Bits + d));
  IoTable.WriteRegister(5, static_cast<uint8_t>(Bits + d + 1));
}
