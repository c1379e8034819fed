// Level crossings and channel statistics of one record: mean, true RMS,
// extremes, frequency and duty cycle of the samples of a span. The voltmeter
// runs it for every measured channel after each record; the cursor-values
// windows run it for the span between their cursors. No widgets here: the
// voltmeter's own state (history, automatic frequency range, period LED)
// comes in through TVoltmeterStatisticsState and a callback.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

struct TVoltChannelValues {
  Extended rMean = 0;
  Extended rRms = 0;
  Extended rPeakPeak = 0;
  Extended rMin = 0;
  Extended rMax = 0;
  Extended rFrequency = 0;
  Extended rDutyCycle = 0;
  Extended rMoment = 0;
  bool operator==(const TVoltChannelValues &) const = default;
};

using TVoltChannelValuesArray = TRangeArray<TVoltChannelValues, 1, 4>;

// Read-only view of a channel buffer whose record read the places from
// `firstRead` on (a short record left the earlier ones unread). Reading
// before the first read place or after the last sample gives that end
// sample: the searches below walk to the record length and a step or two
// beyond, which must never leave the buffer nor meet a place never measured.
//
// A record read back from a log may hold places nothing was measured at
// (`notMeasured` non-zero there; empty: every place was measured). Their
// codes repeat a measured neighbour, so a search walks over them; the
// statistics leave them out.
class TSampleView {
 public:
  TSampleView() = default;
  explicit TSampleView(std::span<const uint16_t> samples, int32_t firstRead = 0,
                       std::span<const uint8_t> notMeasured = {})
      : s_(samples), first_(std::clamp<int64_t>(firstRead, 0, samples.empty() ? 0 : int64_t(samples.size()) - 1)),
        notMeasured_(notMeasured) {}
  int32_t operator[](int64_t i) const {
    if (s_.empty()) return 32767;
    if (i < first_) return s_[static_cast<std::size_t>(first_)];
    if (i >= static_cast<int64_t>(s_.size())) return s_.back();
    return s_[static_cast<std::size_t>(i)];
  }
  int32_t Size() const { return static_cast<int32_t>(s_.size()); }
  // The first place the record read.
  int32_t First() const { return first_; }
  bool Measured(int64_t i) const {
    return i < 0 || i >= static_cast<int64_t>(notMeasured_.size()) || notMeasured_[static_cast<std::size_t>(i)] == 0;
  }

 private:
  std::span<const uint16_t> s_;
  int32_t first_ = 0;
  std::span<const uint8_t> notMeasured_;
};

// ---- Level-crossing search -------------------------------------------------------

// The crossing of the mid level (Max + Min) div 2 nearest to Index, searched
// backwards from Index and forwards from Index + 1 up to Count; -1 when there
// is none. Rising is set for every crossing found, the first sample's
// included, and left alone otherwise.
int32_t FindLevelCrossing(const TSampleView &Samples, int32_t Index, int32_t Count, bool &Rising,
                          int32_t Min, int32_t Max);
void SearchCrossingBackward(const TSampleView &Samples, int32_t &K, int32_t High, int32_t Mid,
                            int32_t Low);
void SearchCrossingForward(const TSampleView &Samples, int32_t Count, int32_t &K, int32_t High,
                           int32_t Mid, int32_t Low);
bool CrossingIsRising(const TSampleView &Samples, int32_t Index, int32_t Count, int32_t Min,
                      int32_t Max);

// ---- Statistics ---------------------------------------------------------------------

// What the driver and the settings give for one channel's record.
struct TStatisticsRecord {
  TSampleView Samples;
  int32_t ChannelMax = 0;      // highest code of the channel's last record
  int32_t ChannelMin = 0;      // lowest code
  int32_t DriverPreSamples = 0;  // index of the trigger sample
  int32_t RecordLength = 0;
  Extended SampleFrequency = 0;
  Extended DCLevel = 0;        // volts
  TMeasureMode MeasureMode = mCh1;
  bool NormalDutyCycle = true;  // duty cycle of the high part (else the low part)
  // Whole-period search outcome for the voltmeter's channel LED: (channel,
  // lit). Called with False on success whichever window asked, with True on
  // failure only for the voltmeter.
  std::function<void(int Channel, bool Lit)> OnPeriodLed;
};

// The voltmeter's part of the computation; other windows pass nullptr.
struct TVoltmeterStatisticsState {
  bool bFastMeasuring = false;
  bool bAutoFrequencyRange = true;
  int32_t nAutoFrequencyCount = 0;
  bool bRestartHistory = true;
  TRangeArray<TVoltChannelValuesArray, 1, 3> ValueHistory{};
  Extended rNextSampleFrequency = 0;
  // Every rate from the fastest one down to the present saw the signal flat:
  // no fast signal, which the fastest rate would show, is in step with them.
  bool bFlatFromFastest = false;
  // The level of the last flat record on that walk, in volts (FlatCount 0:
  // none yet): a rate in step with a signal hidden in noise reads another
  // level than a faster rate, which sees its periods pass.
  Extended rFlatMean = 0, rFlatSpread = 0;
  int32_t nFlatCount = 0;
  // A record on the walk down from the fastest rate counted noise as
  // periods, or read a level that moved: a signal may hide in the noise.
  bool bNoiseOnWalk = false;
  // The rate (index into the table) reached from the fastest one with fewer
  // than two periods at every faster rate, where a frequency counted is no
  // alias, and the frequency last taken there (0: none yet); -1: none.
  int32_t nConfirmedIndex = -1;
  Extended rConfirmedFrequency = 0;
  // The record counted periods at a rate not yet taken: it is taken once the
  // next record there counts the same frequency (noise may count periods
  // that are none, once), and this record is not shown. Set by the count,
  // cleared by the caller before each record.
  bool bRateOnTrial = false;
  // The record holds no periodic signal (flat, or noise about a steady
  // level) and every rate from the fastest one down to its own saw none
  // either, over at least a tenth of a second: no signal of the meter's
  // ranges (10 Hz and up) hides in it, nor one in step with the rate. Its
  // values are true readings while the range walks on. Set by the count.
  bool bTrueFlatRecord = false;
  // The input range of a measured channel steps after this record. Set by
  // the caller.
  bool bRangeStepping = false;
  // The count found the record's periods and their crossings line up: the
  // frequency and duty cycle are measured. Without them (a flat record,
  // noise, less than a period) they have no value. Set by the count for
  // each channel it counts.
  bool bFrequencyCounted = false;
  // The record samples the channel's periods in phases close enough together
  // to hold its extremes: without them its peak values (peak-peak, maximum,
  // minimum, crest) have no value. A rate near a whole number of times the
  // signal's frequency samples the same few phases in every period. Set by
  // the statistics for each channel they measure.
  bool bPeaksHeld = true;
  // Values of the sample-frequency table, index 0.. in descending order.
  std::vector<Extended> SampleFrequencies;
};

enum : uint8_t { csPeriodsFound = 0, csNoCrossing = 1, csNoWholePeriod = 2 };

// Statistics of samples StartIndex..EndIndex of channel `Channel` into
// Values[Channel]. With WholePeriods the span is first narrowed to whole
// periods (StartIndex and EndIndex then take it); a failed search ends the
// call at once, writing nothing, unless Voltmeter is given. Result: 0 whole
// periods found or not searched, 1 no mid-level crossing, 2 no whole period.
uint8_t CalculateChannelStatistics(const TStatisticsRecord &Record,
                                   TVoltmeterStatisticsState *Voltmeter, int Channel,
                                   bool MeasureFrequency, bool WholePeriods, bool VoltmeterPass,
                                   bool MeanValues, Extended Sensitivity, int32_t &StartIndex,
                                   int32_t &EndIndex, TVoltChannelValuesArray &Values);

// Index into the sample-frequency table of the present sample frequency.
int32_t CurrentFrequencyIndex(const TVoltmeterStatisticsState &Voltmeter,
                              Extended SampleFrequency, TMeasureMode MeasureMode);

// ---- Measurement kinds ------------------------------------------------------------------

// Kinds 0 True RMS, 1 Peak-Peak, 2 Mean, 3 Max, 4 Min, 5 dBm, 6 Power,
// 7 Crest, 8 Frequency, 9 Duty cycle, 10 Moment; any other kind gives 0.
Extended GetMeasurementValue(int Channel, int Kind, Extended Gain, Extended Impedance,
                             const TVoltChannelValuesArray &Values);

// The statistics of the input's volts as a trace's rows show them in units
// (units offset + units gain x volts): the mean, the extremes and the moment
// are values; the peak-peak their span; the RMS the volts' through the
// gain's size, as the voltmeter's table forms it (so dBm and power too).
// Frequency and duty cycle stay, and the crest is the signal's own, read
// from the volts. GetMeasurementValue with gain 1 then gives each kind.
TVoltChannelValues ValuesInUnits(const TVoltChannelValues &Volts, Extended UnitsGain, Extended UnitsOffset);
