// Input signals of the simulated instrument, one per channel.
#pragma once

#include <cstdint>
#include <string>

enum TSimShape : uint8_t { ssOff, ssSine, ssSquare, ssTriangle, ssDc, ssNoise, ssPulse };

struct TSimSignal {
  TSimShape Shape = ssOff;
  double Frequency = 1000;  // Hz
  double Amplitude = 0;     // V, peak
  double Offset = 0;        // V
  double Noise = 0;         // V, standard deviation of added white noise
  double Duty = 0.5;        // high part of a period (square, pulse), 0..1

  // Noise-free value at time t (seconds).
  double Clean(double t) const;
  // Clean values at t0, t0 + dt, ... into out[0 .. count - 1]: a sine by a
  // rotation, the other shapes by a running phase, so that a record costs no
  // transcendental call per sample.
  void CleanBlock(double t0, double dt, int count, double *out) const;
  // Mean over a period (what AC coupling takes away).
  double Mean() const;
  // "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0.01,duty=0.5"; a square
  // swings between -ampl and +ampl, a pulse between 0 and ampl, each high
  // for duty of the period. False with *why on
  // a malformed text (the signal is then left unchanged).
  bool Parse(const std::string &text, std::string *why);
};

// Small fast generator for the simulated noise; deterministic from its seed.
class TSimNoise {
public:
  explicit TSimNoise(uint64_t seed = 1) : s_(seed ? seed : 1) {}
  uint64_t Next() {
    s_ ^= s_ << 13; s_ ^= s_ >> 7; s_ ^= s_ << 17;
    return s_;
  }
  double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Gauss();
  // A standard normal value drawn from a fixed table of 4,096 normal values
  // (mean 0 and deviation 1 exactly) by 12 random bits: a table look-up per
  // sample, in the first-level cache, instead of a logarithm and a root.
  double FastGauss() {
    if (bitsLeft_ == 0) {
      bits_ = Next();
      bitsLeft_ = 5;
    }
    const unsigned i = static_cast<unsigned>(bits_ & 0xFFF);
    bits_ >>= 12;
    --bitsLeft_;
    return GaussTable()[i];
  }
  // out[i] += sd × FastGauss() for count values.
  void AddGauss(double sd, int count, double *out);

private:
  static const float *GaussTable();
  uint64_t s_;
  bool haveSpare_ = false;
  double spare_ = 0;
  uint64_t bits_ = 0;
  int bitsLeft_ = 0;
};
