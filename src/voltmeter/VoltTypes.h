// The voltmeter's data model without widgets: the settings of one display,
// what a display is to show after a cycle, and the per-display grids.
#pragma once

#include <cstdint>
#include <string>

#include "shared/Rtl.h"

// The held minimum and maximum after a reset: the largest finite magnitudes of
// the 80-bit real, so that any first value replaces them.
inline constexpr Extended VoltResetMin = 1.1e4932L;
inline constexpr Extended VoltResetMax = -1.1e4932L;
// Position of "Auto" in the numbers-precision list (0..5 then Auto).
inline constexpr int32_t VoltAutoPrecision = 6;
inline constexpr int VoltUnitTextMax = 20;
// A unit typed into the display dialog holds at most this many characters.
inline constexpr int VoltUnitTypedMax = 5;

// Measurement kinds (index of the measurement words).
enum : uint8_t {
  vmTrueRms, vmPeakPeak, vmMean, vmMax, vmMin, vmDbm, vmPower, vmCrest, vmFrequency, vmDutyCycle,
  vmMoment
};
// Displayed values (index of the displayed-value words).
enum : uint8_t {
  dvCh1, dvCh2, dvCh3, dvCh4, dvProduct, dvCh1DivCh2, dvCh2DivCh1, dvCh1MinusCh2, dvCh2MinusCh1,
  dvSum, dvAboveHigh, dvBelowLow, dvInside, dvOutside, dvMax, dvMin, dvLog12, dvLog21
};
inline constexpr int32_t VoltUnitHertz = 11;

struct TVoltDisplayRec {
  uint8_t byMeasurement = vmTrueRms;
  Extended rUnitsGain = 1;
  int32_t nUnitsOfMeasure = 0;  // -1: sUnitsOfMeasure
  std::string sUnitsOfMeasure;  // at most 20 characters
  Extended rImpedance = 600;
  bool bRelativeMeasuring = false;
  Extended rRelativeValue = 0;
  Extended rLowValue = -10;
  Extended rHighValue = 10;
  uint8_t byDisplayMeasureValue = dvCh1;
  int32_t nNumbersPrecision = VoltAutoPrecision;
  bool bResetBarRange = false;  // run time only, never stored
  bool bShowDisplay = true;
  bool bShowIndicator = true;
  Extended rMinValue = 0;
  Extended rMaxValue = 0;
  Extended rHysteresis = 3;
  bool operator==(const TVoltDisplayRec &) const = default;
};

// Display d (1..3) of channel ch (1..4) as created: True RMS, Peak-Peak and
// Mean of its own channel.
TVoltDisplayRec DefaultVoltDisplay(int channel, int display);

struct TVoltDisplayReading {
  Extended rValue = 0;
  std::string sText;  // shown instead of the number when not empty
  bool bOverflow = false;
};

template <class T>
using TVoltGrid = TRangeArray<TRangeArray<T, 1, 3>, 1, 4>;
