// The analog front end of the simulated box: turns the serial devices'
// state into each converter's input, full scale and shift, and a voltage
// into an 8-bit converter value.
#pragma once

#include <cstdint>

#include "platform/SimAnalogTruth.h"
#include "platform/SimSerialDevices.h"

enum TSimMeter : uint8_t { smScope, smVolt, smOhm, smAmp };

struct TSimConverterSetup {
  TSimMeter Meter = smScope;  // channel 2's meter path instead of its scope front end
  double TestCurrent = 0;    // amperes of the ohm meter's source
  int Input = 0;           // input channel sampled (0 or 1)
  bool Interleaved = false; // samples the other converter's input half a period apart
  bool DcCoupled = false;
  double FullScale = 1;    // volts for 128 codes
  double Shift = 0;        // volts added before conversion (minus the DC level)
  double Zero = 0;         // converter codes added
  int Range = 6;           // hardware range 1..12 as decoded
};

class TSimFrontEnd {
public:
  TSimFrontEnd(bool large, uint16_t serial, const TSimAnalogTruth &truth)
      : large_(large), serial_(serial), truth_(truth) {}
  // Converter k (0, 1) as the devices set it now.
  TSimConverterSetup Setup(const TSimSerialDevices &dev, int k) const;
  static constexpr double kShunt = 10;  // ohms of the current meter's shunt
  // The converter: 128 + (volts + Shift) / FullScale × 128 + Zero, held to
  // 0 .. 255 and rounded. Per sample it is one multiply-add (with the
  // rounding's half folded into the constant), so a record converts quickly.
  struct TConverter {
    double Gain, Base;
    explicit TConverter(const TSimConverterSetup &s)
        : Gain(128 / s.FullScale), Base(128 + s.Shift * (128 / s.FullScale) + s.Zero + 0.5) {}
    uint8_t operator()(double volts) const {
      double c = volts * Gain + Base;
      c = c < 0.5 ? 0.5 : c;
      c = c > 255.5 ? 255.5 : c;
      return static_cast<uint8_t>(static_cast<int>(c));
    }
  };
  static uint8_t Convert(const TSimConverterSetup &s, double volts) { return TConverter(s)(volts); }

private:
  bool MeterSetup(const TSimSerialDevices &dev, TSimConverterSetup &s) const;
  bool large_;
  uint16_t serial_;
  const TSimAnalogTruth &truth_;
};
