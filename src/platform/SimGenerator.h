// The generator of the simulated box: waveform memory loaded through
// registers 0, 1 and 63, a DDS (phase increment in registers 2..4, clock
// divider in register 62), and the amplitude and offset DACs (small
// generation: behind the generator latch; large: the serial line on
// register 5 with the band bits).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/SimAnalogTruth.h"

class TSimGenerator {
public:
  TSimGenerator(bool large, const TSimAnalogTruth &truth);
  void WriteRegister(uint8_t reg, uint8_t value);
  void LatchByte(uint8_t value);  // small generation: one generator-latch strobe

  // What the box plays, decoded from its registers.
  double Frequency() const;       // waveform repetitions per second
  double Amplitude() const { return amplitude_; }
  double Offset() const { return offset_; }
  int WaveLength() const { return length_; }
  // Stored waveform sample k, normalised to -1..1 (+1 = most positive output).
  double Normalised(int k) const;
  double Output(double t) const;  // volts at time t (seconds)
  // Adds the output at t0, t0 + dt, ... less `less` to out[0 .. count - 1].
  void AddBlock(double t0, double dt, int count, double less, double *out) const;
  // Mean of the output over a period (what AC coupling takes away).
  double Mean() const { return offset_ + amplitude_ * waveMean_; }
  // True when a new waveform period starts between t0 and t1 (external sync).
  bool PeriodStartBetween(double t0, double t1) const;

private:
  void DecodeLarge();
  void TakeWaveMean();
  bool large_;
  const TSimAnalogTruth &truth_;
  std::vector<uint16_t> wave_;
  std::vector<float> normalised_;  // wave_ as Normalised gives it, for whole records
  uint8_t regs_[64]{};
  uint8_t r63_ = 0;
  int writeAddr_ = 0;
  int uploaded_ = 0;
  bool stored_ = false;  // a sample was stored at writeAddr_
  bool uploading_ = false;
  int length_ = 1024;
  double waveMean_ = 0;  // of Normalised over the played length
  bool longMemory_ = false;
  uint32_t phaseIncrement_ = 0;
  int divider_ = 1;
  double amplitude_ = 0, offset_ = 0;
  // Small generation: the latch's serial words.
  uint8_t latch_ = 0x10;
  uint32_t shift_ = 0;
  int shiftCount_ = 0;
  uint16_t ampCode_ = 0, offCode_ = 2048;
  int band_ = 0;
  // Large generation: the serial line on register 5.
  uint8_t r5_ = 1;
  uint32_t shift5_ = 0;
  int count5_ = 0;
  uint8_t dac_[8]{};
  uint8_t bandBits_ = 0;
};
