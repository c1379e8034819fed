// The voltmeter's arithmetic without widgets: the data model of the meter,
// the measurement cycle (statistics, measured and displayed values, limit
// texts and tones, hold counting), the bar spans and decimals, and what each
// display is to show. The window copies TVoltDisplayView onto its controls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "shared/ChannelStatistics.h"
#include "voltmeter/VoltTones.h"
#include "voltmeter/VoltTypes.h"

class TSettings;

// What the driver gives of one record.
struct TVoltRecord {
  TRangeArray<std::span<const uint16_t>, 1, 4> Samples{};
  TRangeArray<int32_t, 1, 4> FirstRead{};  // first place each channel's record read
  // Places a log read back did not measure (non-zero); empty: none.
  TRangeArray<std::span<const uint8_t>, 1, 4> NotMeasured{};
  TRangeArray<int32_t, 1, 4> ChannelMax{};
  TRangeArray<int32_t, 1, 4> ChannelMin{};
  TRangeArray<bool, 1, 4> OverRange{};
  // The automatic input range steps after this record: its values are taken
  // on a range that does not fit the signal.
  TRangeArray<bool, 1, 4> RangeStepping{};
  int32_t PreSamples = 0;  // index of the trigger sample
  // The acquisition settings (mode, rate, ranges, coupling, levels) changed
  // after this record was asked for: its values are of no setting now in
  // effect.
  bool SettingsChanged = false;
};

// What a record is taken with: two records of equal keys measure alike.
struct TVoltAcquisitionKey {
  TMeasureMode Mode = mNone;
  Extended Rate = 0;
  // Channels 1 and 2 at [0] and [1].
  std::array<Extended, 2> Range{}, DCLevel{};
  std::array<bool, 2> AutoRanging{};
  std::array<uint8_t, 2> Coupling{};
  bool operator==(const TVoltAcquisitionKey &) const = default;
};
TVoltAcquisitionKey VoltAcquisitionKey(const TSettings &setting);

// The instrument's facts the meter needs.
struct TVoltInstrument {
  int nChannels = 2;
  int AdcBits = 8;
  TRangeArray<int, 1, 4> SignificantFigures{{2, 2, 2, 2}};  // decimals of the current range
};

// Language texts the cycle writes (the window fills them from the records).
struct TVoltCycleTexts {
  std::string Lo = "LO", Hi = "HI", Pass = "PASS", Fail = "FAIL";
  std::string NoValue = "----------";
  std::string Hz = "Hz";
  std::array<std::string, 13> UnitSymbols{"V", "A", "\xB0" "C", "\xB0" "F", "W", "%", "m",
                                          "kg", "N", "C", "B", "Hz", ""};
};

// What the controls of one display are to show.
struct TVoltDisplayView {
  std::string DigitText;  // shown instead of the number when not empty
  Extended DigitValue = 0;
  std::string UnitsCaption;
  int Decimals = 2;
  bool DisplayVisible = true;
  bool BarVisible = true;
  Extended BarValue = 0, BarMin = 0, BarMax = 0;
  std::string MinLabel, MaxLabel;
};

class TVoltEngine {
 public:
  TVoltEngine();

  // ---- options of the whole meter
  Extended rMeasureTime = 1.0;
  bool bAutoFrequencyRange = true;
  bool bScopeFrequencyRange = false;
  bool bNormalDutyCycle = true;
  bool bMeanValues = true;
  bool bFastMeasuring = false;
  uint16_t wLowSound = 0, wHighSound = 0, wPassSound = 0, wFailSound = 0;

  // ---- displays and statistics
  TVoltGrid<TVoltDisplayRec> Displays{};
  TVoltChannelValuesArray ChannelValues{};
  TVoltmeterStatisticsState Stats;  // history, restart flag, next sample frequency
  TVoltGrid<Extended> MeasuredValues{};
  TVoltGrid<TVoltDisplayReading> DisplayReadings{};
  TVoltGrid<Extended> LastLoggedValues{};
  TVoltGrid<uint16_t> DisplayDecimals{};
  TVoltGrid<TVoltDisplayView> Views{};
  TRangeArray<bool, 1, 4> PeriodLeds{};  // lit: no whole period on the channel
  // The channel's values of the last record are not shown: taken on an
  // input range that steps after it (clipped, or too small for it), or at a
  // rate the automatic frequency range leaves. A display that reads such a
  // channel shows no value.
  TRangeArray<bool, 1, 4> Searching{};
  // The channel's record measured no place of the span: it has no value.
  TRangeArray<bool, 1, 4> NoneMeasured{};
  // The channel's count found no periods (a flat record, noise): its
  // frequency and duty cycle have no value.
  TRangeArray<bool, 1, 4> NoFrequency{};
  // The channel's record samples too few phases of its periods to hold its
  // extremes: its peak values have no value.
  TRangeArray<bool, 1, 4> NoPeaks{};

  // ---- cycle state
  bool bEnoughSamples = true;
  bool bHoldAtActivation = false;
  uint16_t nHoldCount = 0;
  Extended rCheckedSampleFrequency = 0, rCheckedRange1 = 0, rCheckedRange2 = 0;
  // What the automatic range's confirmed rates were found on: the channel it
  // follows, the measure mode, and that channel's chosen range (0 while it
  // ranges itself) and coupling.
  struct TAutoRangeSubject {
    int Channel = 0;
    TMeasureMode Mode = mNone;
    Extended Range = 0;
    uint8_t Coupling = 0;
    bool operator==(const TAutoRangeSubject &) const = default;
  };
  TAutoRangeSubject AutoRangeSubject;
  uint8_t byLogTarget = 0;  // 0: no logging run
  bool bLogLineDue = false;
  // The last record was measured where the automatic ranges stay, wholly
  // and on the settings now in effect: no input range steps after it, the
  // automatic frequency range keeps its rate, every place of its measured
  // part was read (a record forced before its pre-trigger part filled is
  // not), and no setting changed while it was taken. Only such a record is
  // logged.
  bool bRecordSettled = false;

  TVoltTones Tones;
  TVoltCycleTexts Texts;
  TVoltInstrument Instrument;

  // One record: hold counting, statistics, values, views; sets the sample
  // frequency the automatic range chose and, in hold, the next one shot.
  void MeasurementCycle(const TVoltRecord &record, TSettings &setting);
  // The post-trigger samples enough (at least 5)? True when that changed.
  bool UpdateSamplesWarning(const TSettings &setting);
  static bool EnoughSamples(const TSettings &setting);
  void CalculateAllChannels(const TVoltRecord &record, TSettings &setting, bool meanValues);
  void UpdateDisplayValues(const TVoltRecord &record);
  void CalculateDisplayValue(int ch, int d);
  void ShowDisplayValues(const TSettings &setting);
  // Bar spans, bar labels and decimals of every display.
  void UpdateDisplayRanges(const TSettings &setting);
  // Every reading cleared, or marked "no value" when too few samples or
  // when there is no record to read (noValue).
  void ClearReadings(bool noValue = false);
  void ResetMinMax(int ch);
  // Units captions from the records (user text or the unit's symbol).
  void RefreshUnitsCaptions();
  // Limit-tone frequency of the display's current text; -1 for no limit text.
  int ToneOf(int ch, int d) const;
  // The one-shot series of a hold: 1 record with fast measuring or without
  // mean values, else 4.
  uint16_t HoldStartCount() const { return (bFastMeasuring || !bMeanValues) ? 3 : 0; }

 private:
  void LimitTest(int ch, int d, Extended v);
};

// Sample frequency per frequency range (10 Hz .. 2 MHz): 160 times the
// range frequency through the clock divider of fmax, as achieve() realises
// it; 0 for a range that adds nothing.
std::array<Extended, 12> VoltFrequencyRangeRates(Extended fmax, Extended (*achieve)(void *, Extended),
                                                 void *ctx);
inline constexpr std::array<Extended, 12> VoltRangeFrequencies = {
    10, 20, 100, 200, 1e3, 2e3, 1e4, 2e4, 1e5, 2e5, 1e6, 2e6};
