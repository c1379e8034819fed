/*
 * Plays a stored waveform as volts: register and latch writes set the samples, the repetition
 * rate, the amplitude and the offset, and the output methods combine them as offset + amplitude ×
 * sample. The writes act on edges, so each handler compares the new byte with the previous one and
 * must save it after those tests. The block path reads a float copy of the samples, which has to
 * change together with the raw codes.
 */
#include "platform/SimGenerator.h"

#include <cmath>

namespace {
const double kDividers[15] = {1, 2, 5, 10, 20, 40, 80, 160, 320, 640, 1280, 5120, 20480, 81920, 1310720};

// Sixteen steps share a table column: n = 3..18 give 1, 19..34 give 2. The clamp holds n =
// 243..256 at 15.
int StepIndex(int n) {
  int j = (n - 3) / 16 + 1;
  return j < 1 ? 1 : (j > 15 ? 15 : j);
}
int Coarse(int n) {
  if ((n + 1) % 16 == 0) return 2;
  if ((n - 1) % 16 == 0) return 3;
  if ((n - 2) % 16 == 0) return 4;
  return 1;
}
int FineAmp(int n) { return (n + 1) % 16 == 0 ? 6 : (n % 16 == 0 ? 7 : 5); }
int FineOff(int n) { return (n + 1) % 16 == 0 ? 5 : (n % 16 == 0 ? 6 : 7); }
}  // namespace

TSimGenerator::TSimGenerator(bool large, const TSimAnalogTruth &truth)
    : large_(large), truth_(truth), wave_(65536, large ? 8192 : 2047), normalised_(65536, 0.0f) {
  TakeWaveMean();
}

void TSimGenerator::TakeWaveMean() {
  double sum = 0;
  for (int k = 0; k < length_; ++k) sum += Normalised(k);
  waveMean_ = length_ > 0 ? sum / length_ : 0;
}

void TSimGenerator::WriteRegister(uint8_t reg, uint8_t v) {
  if (reg < 64) regs_[reg] = v;
  if (reg == 63) {
    const uint8_t base = v & 0xF7;
    // Upload: bit 6 low (0x31) resets the write address; while it is high,
    // bit 5 falling (0x71 to 0x51) stores registers 0, 1 at the address, and
    // bit 0 rising (0x70 to 0x71) after a store moves to the next address.
    if (!(v & 0x40) && (v & 0x20)) {
      writeAddr_ = 0;
      uploaded_ = 0;
      stored_ = false;
      uploading_ = true;
    } else if (uploading_ && (r63_ & 0x60) == 0x60 && (v & 0x60) == 0x40) {
      wave_[writeAddr_ & 0xFFFF] = static_cast<uint16_t>(regs_[0] | (regs_[1] << 8));
      normalised_[writeAddr_ & 0xFFFF] = static_cast<float>(Normalised(writeAddr_));
      uploaded_ = writeAddr_ + 1;
      stored_ = true;
    } else if (uploading_ && (v & 0x60) == 0x60 && !(r63_ & 1) && (v & 1) && stored_) {
      // Without stored_, a clock edge that comes before the first store would leave address 0
      // unfilled.
      ++writeAddr_;
      stored_ = false;
    }
    if (base == 0x75) {  // upload done
      uploading_ = false;
      // An upload that stored nothing keeps the previous length.
      if (uploaded_ > 0) length_ = uploaded_ > 65536 ? 65536 : uploaded_;
      TakeWaveMean();
    } else if (base == 0x57 || base == 0x5F) {  // run with the new clock
      longMemory_ = v & 0x08;
      phaseIncrement_ = regs_[2] | (regs_[3] << 8) | (regs_[4] << 16);
      divider_ = regs_[62] < 15 ? regs_[62] : 14;
    }
    r63_ = v;
  } else if (reg == 5 && large_) {
    const bool sel = v & 1, oldSel = r5_ & 1;
    if (oldSel && !sel) { shift5_ = 0; count5_ = 0; }
    if (!sel && !(r5_ & 4) && (v & 4)) {
      shift5_ = (shift5_ << 1) | ((v & 2) ? 1 : 0);
      ++count5_;
    }
    // A word is 3 address bits and 8 data bits, so 0x4A0 puts 0xA0 into dac_[4]. After fewer than
    // 11 clocks nothing is loaded.
    if (!oldSel && sel && count5_ >= 11) {
      dac_[(shift5_ >> 8) & 7] = static_cast<uint8_t>(shift5_ & 0xFF);
      bandBits_ = v & 0x38;
      DecodeLarge();
    }
    r5_ = v;
  }
}

void TSimGenerator::LatchByte(uint8_t v) {
  const bool sel = v & 0x10, oldSel = latch_ & 0x10;
  if (oldSel && !sel) { shift_ = 0; shiftCount_ = 0; }
  // Data on bit 6, taken on the falling clock (bit 5) while selected.
  if (!sel && (latch_ & 0x20) && !(v & 0x20)) {
    shift_ = (shift_ << 1) | ((v & 0x40) ? 1 : 0);
    ++shiftCount_;
  }
  if (!oldSel && sel && shiftCount_ >= 16) {
    const uint16_t w = static_cast<uint16_t>(shift_ & 0xFFFF);
    // Bit 15 picks the DAC: 0x8400 sets ampCode_ to 0x400, 0x0800 sets offCode_ to 2048.
    if (w & 0x8000) ampCode_ = w & 0x7FFF;
    else offCode_ = w;
  }
  latch_ = v;
  // The low nibble selects the band; decode with what the DACs hold.
  const int code = v & 3;
  band_ = code == 3 ? 1 : (code == 2 ? 2 : 3);
  const double e = band_ == 1 ? 1e7 : (band_ == 2 ? 1e8 : 2e8);
  amplitude_ = ampCode_ * static_cast<double>(truth_.GenAmpScale[band_]) / e;
  offset_ = (offCode_ - 2048.0 - truth_.GenOffZero[band_]) * truth_.GenOffScale[band_] / 4e6;
}

// Rebuilds the volts from the DAC codes by adding up the calibrated size of each coarse step, then
// a 0..255 fraction of one fine step.
void TSimGenerator::DecodeLarge() {
  double g, o;
  if (bandBits_ == 0x00) {
    g = truth_.GenBandAmplitude[3] / 100.0;
    o = truth_.GenBandOffset[3] / 10000.0;
  } else if (bandBits_ == 0x18) {
    g = truth_.GenBandAmplitude[2] / 1000.0;
    o = truth_.GenBandOffset[2] / 10000.0;
  } else {
    g = 1;
    o = truth_.GenBandOffset[1] / 10000.0;
  }
  // The fine amplitude DAC counts backwards: code 255 adds nothing. Coarse code 0 gives na = 1,
  // which leaves the sum below empty.
  const int na = dac_[4] + 1, fa = 255 - dac_[2];
  double s = 0;
  for (int n = 2; n <= na; ++n) s += truth_.GenGain[Coarse(n)][StepIndex(n)] / 400000.0;
  const double a = s + fa * (truth_.GenGain[FineAmp(na)][StepIndex(na)] / 400000.0) / 255;
  amplitude_ = g > 0 ? (a - truth_.GenReference / 100000.0) / g : 0;
  if (amplitude_ < 1e-6) amplitude_ = 0;
  const int no = dac_[1] + 1, fo = dac_[5];
  s = 0;
  for (int n = 1; n <= no; ++n) s += truth_.GenOffset[Coarse(n)][StepIndex(n)] / 100000.0;
  const double op = s + fo * (truth_.GenOffset[FineOff(no)][StepIndex(no)] / 100000.0) / 255 - 12;
  offset_ = o - op;
}

double TSimGenerator::Frequency() const {
  const double clock = 50e6 / kDividers[divider_];
  if (longMemory_) return length_ > 0 ? clock / length_ : 0;
  // With divider 1 an increment of 8192 gives 50 MHz × 8192 / 2^23 = 48828.125 Hz, whatever the
  // wave length; long memory steps one sample per clock instead.
  return phaseIncrement_ * clock / 8388608.0;
}

double TSimGenerator::Normalised(int k) const {
  const double v = wave_[k & 0xFFFF];
  // The large generation's codes run downwards: 0 is +1, 8192 is 0. In the small one 0 is -1 and
  // 4094 is +1.
  return large_ ? -(v - 8192) / 8192 : (v - 2047) / 2047;
}

double TSimGenerator::Output(double t) const {
  const double f = Frequency();
  const double ph = f * t - std::floor(f * t);
  const int n = length_ > 0 ? length_ : 1;
  return offset_ + amplitude_ * Normalised(static_cast<int>(ph * n) % n);
}

void TSimGenerator::AddBlock(double t0, double dt, int count, double less, double *out) const {
  const double f = Frequency();
  const int n = length_ > 0 ? length_ : 1;
  double ph = f * t0;
  ph -= std::floor(ph);
  // Whole periods per step are dropped, 2.25 becoming 0.25, so one subtraction in the loop is
  // enough to wrap the phase.
  double dph = f * dt;
  dph -= std::floor(dph);
  const double base = offset_ - less;
  for (int i = 0; i < count; ++i) {
    int k = static_cast<int>(ph * n);
    // Rounding can bring the phase up to 1, which would index one past the wave.
    if (k >= n) k = n - 1;
    out[i] += base + amplitude_ * normalised_[k];
    ph += dph;
    if (ph >= 1) ph -= 1;
  }
}

bool TSimGenerator::PeriodStartBetween(double t0, double t1) const {
  const double f = Frequency();
  // A start exactly at t1 counts, one at t0 does not, so adjoining intervals report it once.
  return f > 0 && std::floor(f * t1) != std::floor(f * t0);
}
