// The choice lists of the instrument windows' menus, computed from the
// instrument's capabilities, the settings and the language texts. The menus
// caption their items from these tables and map a chosen item back to its
// value by position.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "shared/GlobalTypes.h"

// What a fill reads besides the tables themselves.
struct TMenuContentSource {
  // Driver
  int nFixedSampleFreqs = 0;
  std::function<Extended(int)> GetFixedSampleFrequency;  // 1..n
  int32_t lMaxRecordLength = 0;
  int nRanges = 0;
  std::function<Extended(int)> GetSensitivityRange;  // 1..nRanges
  // Settings
  int32_t lRecordLength = 0;
  Extended rSampleFrequency = 0;
  TPreTrigKind ptPreTrigKind = ptTime;
  bool bSimpleMode = false;
  // Texts by offset (raw bytes of the language's code page)
  std::function<std::string(size_t)> AppText;
  std::function<std::string(size_t)> MenuText;
};

class TMenuContents {
 public:
  std::array<TMenuItemContent, 26> SampleFreqContents{};
  std::array<TMenuItemContent, 16> RecordLengthContents{};
  std::array<TMenuItemContent, 16> TransRecordLengthContents{};
  std::array<TMenuItemContent, 16> SpectrumLengthContents{};
  std::array<TMenuItemContent, 16> SensitivityContents{};
  std::array<TMenuItemContent, 11> PreTrigContents{};
  std::array<TMenuItemContent, 6> MouseSensContents{};
  std::array<TUnitMenuItemContent, 16> UnitsContents{};
  std::array<TMenuItemContent, 11> EnvelopeNumberContents{};

  // Fills every table; entries a fill does not write keep what they held.
  // Returns the number of leading sample frequencies above 500 Hz (the
  // voltmeter's frequency ranges), or -1 when none is.
  int FillTables(const TMenuContentSource &src);
};

// Number text helpers of the captions.
std::string SIText(Extended value);  // engineering form, 2 decimals
