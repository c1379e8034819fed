// Per-channel options of the cursor-values window: which readouts it shows,
// its columns, impedance, colours and font, and the grid geometry kept while
// another channel is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/Rtl.h"

// A font as the settings files keep it.
struct TValuesFont {
  std::string Name = "Arial";
  int32_t Color = 0;  // 0x00BBGGRR; negative: a system colour
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  int32_t Size = 9;  // points
  bool operator==(const TValuesFont &) const = default;
};

constexpr int32_t kWindowTextColor = -16777208;  // the system window-text colour
constexpr int32_t kWhite = 0xFFFFFF;

struct TValuesChannelOptions {
  std::array<bool, 10> Measure{};
  int32_t BackgroundColor = kWhite;
  TValuesFont Font;
  Extended Impedance = 600;
  int32_t CalcOffRowCount = 0;
  int32_t RowCount = 7, ColCount = 3;
  int32_t NameColWidth = 120, ValueColWidth = 120, UnitColWidth = 120;
  bool EmptyRow = false;
  bool ShowName = true, ShowValue = true, ShowUnit = true;
  bool CalculateValues = true;
  bool AutoCorrect = false;
  bool RiseTimeLeft = false, RiseTimeRight = false;
  bool SlewRateLeft = false, SlewRateRight = false;
  bool SampleTimeLeft = true, SampleTimeRight = true, SampleTimeDifference = true;
  bool VoltageLeft = true, VoltageRight = true, VoltageDifference = true;
  bool XVoltageLeft = false, XVoltageRight = false, XVoltageDifference = false;
  bool YVoltageUpper = false, YVoltageLower = false, YVoltageDifference = false;
  bool CursorFrequency = false;
  bool AutoTrackingCursors = false;
  bool AnyMeasure = false;
  bool PhaseDegrees = false, PhaseRadians = false, PhaseCos = false;
  bool PulseCount = false;
  bool operator==(const TValuesChannelOptions &) const = default;
};

// The XY selections: the six XY voltages instead of the measurements,
// times and Yt voltages.
inline TValuesChannelOptions XYChannelOptions(TValuesChannelOptions o) {
  o.Measure.fill(false);
  o.AutoCorrect = false;
  o.RiseTimeLeft = o.RiseTimeRight = o.SlewRateLeft = o.SlewRateRight = false;
  o.SampleTimeLeft = o.SampleTimeRight = o.SampleTimeDifference = false;
  o.VoltageLeft = o.VoltageRight = o.VoltageDifference = false;
  o.XVoltageLeft = o.XVoltageRight = o.XVoltageDifference = true;
  o.YVoltageUpper = o.YVoltageLower = o.YVoltageDifference = true;
  o.CursorFrequency = o.AutoTrackingCursors = o.AnyMeasure = false;
  return o;
}

// The selectable items of the window's menu, in the order rows are numbered.
enum TValuesItem : uint8_t {
  viMeasure0, viMeasure9 = viMeasure0 + 9,
  viRiseTimeLeft, viRiseTimeRight, viSampleTimeLeft, viSampleTimeRight, viSampleTimeDifference,
  viCursorFrequency, viVoltageLeft, viVoltageRight, viVoltageDifference, viSlewRateLeft,
  viSlewRateRight, viPhaseDegrees, viPhaseRadians, viPhaseCos, viPulseCount,
  viXVoltageLeft, viXVoltageRight, viXVoltageDifference, viYVoltageUpper, viYVoltageLower,
  viYVoltageDifference,
  viItemCount
};
// Items numbered by AssignRows: the measurements up to the pulse count.
constexpr int kRowItems = viPulseCount + 1;

// The option flag of an item.
inline bool &ItemFlag(TValuesChannelOptions &o, int item) {
  if (item <= viMeasure9) return o.Measure[static_cast<std::size_t>(item - viMeasure0)];
  switch (item) {
    case viRiseTimeLeft: return o.RiseTimeLeft;
    case viRiseTimeRight: return o.RiseTimeRight;
    case viSampleTimeLeft: return o.SampleTimeLeft;
    case viSampleTimeRight: return o.SampleTimeRight;
    case viSampleTimeDifference: return o.SampleTimeDifference;
    case viCursorFrequency: return o.CursorFrequency;
    case viVoltageLeft: return o.VoltageLeft;
    case viVoltageRight: return o.VoltageRight;
    case viVoltageDifference: return o.VoltageDifference;
    case viSlewRateLeft: return o.SlewRateLeft;
    case viSlewRateRight: return o.SlewRateRight;
    case viPhaseDegrees: return o.PhaseDegrees;
    case viPhaseRadians: return o.PhaseRadians;
    case viPhaseCos: return o.PhaseCos;
    case viPulseCount: return o.PulseCount;
    case viXVoltageLeft: return o.XVoltageLeft;
    case viXVoltageRight: return o.XVoltageRight;
    case viXVoltageDifference: return o.XVoltageDifference;
    case viYVoltageUpper: return o.YVoltageUpper;
    case viYVoltageLower: return o.YVoltageLower;
    default: return o.YVoltageDifference;
  }
}
inline bool ItemFlag(const TValuesChannelOptions &o, int item) {
  return ItemFlag(const_cast<TValuesChannelOptions &>(o), item);
}
