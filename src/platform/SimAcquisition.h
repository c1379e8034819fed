// Sampling side of the simulated box: the sample clock from register 37 and
// the divider that the strobe 36 := 1 loads from registers 38, 39; the
// converter enable of register 40; two circular memories of 65,536 converter
// values and the address counter; the start sequence (61 := 173 or 12, 36
// := 126, 36 := 32, 61 := 174 or 14), each strobe in its turn; trigger
// evaluation by source and kind, held off until the memory holds as many
// samples as the post-trigger count; forced trigger, status bits, transient
// mode, memory positioning and the read-out pointer. Sampling follows the
// clock: whenever the driver looks, the samples due by then are taken.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "platform/SimConfig.h"
#include "platform/SimFrontEnd.h"
#include "platform/SimGenerator.h"
#include "platform/SimSerialDevices.h"

class TSimAcquisition {
public:
  // clockPpm: the crystal's error; no input signal is an exact multiple of
  // the sample clock, as with any real pair of oscillators.
  TSimAcquisition(const TSimConfig &config, TClock &clock, TSimFrontEnd &frontEnd,
                  TSimSerialDevices &devices, TSimGenerator &generator, double clockPpm = 0);
  void WriteRegister(uint8_t reg, uint8_t value);
  uint8_t Status();                 // register 2 without the EEPROM line
  uint16_t AddressCounter();        // registers 3 (high) and 4 (low)
  // Registers 1 (channel 1) and 0 (channel 2). The read-out (61 = 71) reads
  // the memory, per sample of every record: kept inline.
  uint8_t Sample(int select) {
    if (regs_[61] == 71) return mem_[select == 1 ? 0 : 1][readIndex_ & 0xFFFF];
    return PresentSample(select);
  }
  // Each falling edge of data bit 0 moves the read-out to the next sample.
  void DataLines(uint8_t before, uint8_t after) {
    if ((before & 1) && !(after & 1) && regs_[61] == 71) ++readIndex_;
  }

  // For tests: the sample frequency per converter and the record state.
  double SampleFrequency() const { return fs_; }
  bool Running() const { return running_; }
  int64_t Written() const { return written_; }
  uint8_t Memory(int converter, int address) const { return mem_[converter][address & 0xFFFF]; }

private:
  enum TComparatorKind : uint8_t { ckNone, ckRising, ckFalling, ckInWindow, ckOutWindow };
  enum TPathClass : uint8_t { pcExternal, pcAnaExt, pcNoTrig, pcOther };
  // A comparator's output with its hysteresis: rising is set at High and
  // cleared below Low, falling set at High and cleared above Low; the
  // windows are set inside (in-window) or outside (out-window).
  struct TComparator {
    TComparatorKind Kind = ckNone;
    double Low = 0, High = 0;
    bool State = false, Known = false;
    bool Step(double x);  // true when the output turns on
    bool Quiet(double lo, double hi) const;
  };
  static TComparatorKind KindOf(int code, double low, double high);
  void CatchUp();
  uint8_t PresentSample(int select);
  void Start(bool transient);
  void Generate(int64_t upTo, bool scanTrigger);
  void Trigger(int64_t crossing);
  double ComputeFrequency() const;
  double SampleTime(int64_t n, double phase) const;
  uint8_t ConvertAt(int k, double t, double *volts = nullptr);
  void InputBlock(int k, double t0, double dt, int count, double *out);
  bool BlockQuiet(int64_t n, int count, const uint8_t *c1, const uint8_t *c2, const double *v1,
                  double genFrequency) const;
  // One sample's look at the trigger paths; ext and net: a generator or a
  // mains period starts with it.
  void ScanSample(int64_t n, uint8_t c1, uint8_t c2, double v1, bool ext, bool net);
  bool Enabled() const { return (regs_[40] & 6) != 0; }
  void Anchor(bool now);
  int Lambda() const;
  int ReadLead() const;

  const TSimConfig &config_;
  TClock &clock_;
  TSimFrontEnd &frontEnd_;
  TSimSerialDevices &devices_;
  TSimGenerator &generator_;
  TSimNoise noise_;
  std::vector<uint8_t> mem_[2];
  uint8_t regs_[64]{};
  double fs_ = 50e6;
  double clockScale_ = 1;
  bool running_ = false, transient_ = false, triggered_ = false;
  bool busy_ = false;    // a record was started and is not complete
  int stage_ = 0;        // start sequence: 1..3 scope, 11..13 transient
  int divider_ = 65535;  // loaded by 36 := 1
  int64_t holdoff_ = 0;  // samples before a trigger may fire
  bool logic_ = false;   // combined output of the two comparators
  int64_t pulseStart_ = -1;
  int64_t anchorNs_ = 0, anchorCount_ = 0;  // sample anchorCount_ is taken at anchorNs_
  int64_t written_ = 0, stopAt_ = 0, post_ = 1;
  // The converter's output holds one conversion from one sample clock to the
  // next: a value read in two halves between them is one value.
  struct TPresent {
    int64_t At = -1;    // the sample it is of
    uint64_t Time = 0;  // the time origin it was taken under
    uint8_t Code = 0;
  };
  TPresent present_[2]{};
  uint64_t anchors_ = 0;  // time origins set so far
  uint8_t status_ = 0;
  TComparator comp_[2], analog_;
  TPathClass pathClass_ = pcOther;
  bool slowClock_ = false;
  bool pointerReset_ = false;
  int64_t readIndex_ = 0;
  int positionCount_ = 1;
  TSimConverterSetup setup_[2];
};
