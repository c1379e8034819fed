// The spectrum analyser's engine: turns the records of the channels and the
// references into line spectra (FFT or DFT over whole periods), their linear,
// dB, log-axis and band forms, and the distortion figures. The spectrum
// window owns one engine; its values window, the table export and the hard
// copy read the arrays. No widgets: the DFT reports progress through an
// interface the window's progress form implements.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "spectrum/FftState.h"
#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

class TSettings;
class TFFTWPlans;

// Every spectrum array has this many entries; FFTLength never exceeds it.
constexpr int32_t SpectrumArrayLength = 131072;

// Distortion results of one channel; Valid false is "no result", and
// THDValue then holds 50.0 as callers of old expect.
struct TTHDChannelResult {
  double THDValue = 50.0;
  bool Valid = false;
  // The harmonics lie closer than their search windows are wide: the record
  // is too short to tell them from the fundamental and from each other.
  bool TooShort = false;
  TRangeArray<double, 1, 100> HarmonicAmplitude{};
  double FundamentalFrequency = 0;
  int32_t HarmonicCount = 0;
};

// Where the engine takes the samples and the instrument's figures from; the
// spectrum window refreshes it before each computation.
struct TSpectrumSources {
  // 1..4 channel buffers, 5..8 reference buffers (132001 samples each); null
  // for a signal without a buffer.
  TRangeArray<const uint16_t *, 1, 8> Samples{};
  uint16_t nChannels = 2;
  int32_t lMaxRecordLength = 65520;
  int32_t nAdcResolution = 16;
  bool bRealisticLogRange = false;
  // Spectra averaged per run (1 without averaging).
  int32_t AveragingTarget = 1;
  // The record the spectra are made of, when the caller names it (the
  // window names the snapshot of the record in its buffers): its first
  // sample, one past its last, and the rate it was sampled at. Unnamed (-1,
  // 0): from the settings, those of the snapshot in hold.
  int32_t RecordFirst = -1, RecordEnd = -1;
  // The first place of each channel buffer its record read: a short record
  // left the places before it unread, and the spectra start no earlier.
  TRangeArray<int32_t, 1, 4> FirstRead{};
  // The places of each buffer 1..8 nothing was measured at (non-zero; a
  // held log's lines without a value; empty: all measured). A copy: a data
  // set read between two computations replaces the window's own marks.
  TRangeArray<std::vector<uint8_t>, 1, 8> NotMeasured{};
  double SampleFrequency = 0;
  // The ranges of channels 1..4 of that record (0: unnamed, the settings'),
  // and the spectrum units gains it is shown in (with the record named).
  TRangeArray<double, 1, 4> RecordRange{};
  TRangeArray<double, 1, 4> RecordUnitsGain{};
  // The record each reference 1..4 holds: its first sample, one past its
  // last, and its rate. Unnamed (-1, -1, 0): the record's.
  struct TReferenceRecord {
    int32_t First = -1, End = -1;
    double SampleFrequency = 0;
  };
  TRangeArray<TReferenceRecord, 1, 4> References{};
};

// What a DFT run shows while it transforms; the progress form implements it.
class IDFTProgress {
 public:
  virtual ~IDFTProgress() = default;
  // signalCount: the number of signals; totalWork: their samples together.
  virtual void Begin(int signalCount, int64_t totalWork) = 0;
  // The signal being transformed: channel c (1..4) or reference r (5..8).
  virtual void SignalStarted(int signal) = 0;
  // doneBefore: samples of the finished signals; bin: bins of this signal
  // done. Lets pending events run, so the abort button can be pressed.
  virtual void UpdateProgress(int64_t doneBefore, int64_t bin, int64_t signalWork) = 0;
};

class TFFTEngine {
 public:
  // Setting: the live settings; MeasurementSetting: the snapshot of the
  // record on screen (read in hold mode).
  TFFTEngine(TSettings &setting, const TSettings &measurementSetting);
  ~TFFTEngine();
  TFFTEngine(const TFFTEngine &) = delete;
  TFFTEngine &operator=(const TFFTEngine &) = delete;

  TSpectrumSources Sources;

  int32_t FFTLength = 512;
  int32_t FFTLineCount = 256;
  bool DFTAborted = false;
  int32_t ThirdOctaveBandCount = 31;
  int32_t WindowTableLength = -1;
  TWindowType WindowTableType = wtRectangle;
  bool WindowTableNormalised = false;

  std::vector<double> WindowTable;
  TRangeArray<std::vector<double>, 1, 8> SpectrumAmplitude, SpectrumRunningAverage;
  TRangeArray<std::vector<int32_t>, 1, 8> SpectrumLinear, SpectrumDB, SpectrumLogAxis;
  // Each signal's own lines: the points of the transform behind them
  // (FFTLength after an FFT of the record, a reference's own length, the
  // stretch after a DFT), their count and the rate of the samples. Line n
  // lies at n × LineRate / TransformLength. Entries past the count hold
  // nothing of the signal.
  TRangeArray<int32_t, 1, 8> TransformLength{};
  TRangeArray<int32_t, 1, 8> LineCount{};
  TRangeArray<double, 1, 8> LineRate{};
  // Signals whose record held no whole period in the last DFT (bit k-1).
  int NoPeriodMask = 0;
  // Signals whose samples the last spectrum of them was to be made of hold
  // a place not measured (bit k-1): they have no lines and show no value,
  // rather than a spectrum of codes nobody measured.
  int NotMeasuredMask = 0;
  TRangeArray<TTHDChannelResult, 1, 4> THDResults{};

  // ---- FFT chain
  // FFT length for n samples after the trigger.
  static int32_t FFTLengthFor(int32_t n, int32_t maxRecordLength);
  // FFT length for the record the settings ask for, and for the record the
  // spectra are made of.
  int32_t CalcFFTLength() const;
  int32_t RecordFFTLength() const;
  // FFTLength from the record and FFTLineCount half of it.
  void RecalcFFTLength();
  // Multiplies re[0..length-1] by the window (length ≥ 2).
  void ApplyWindowFunction(int32_t length, TWindowType type, double *re, bool normalise);
  // One signal's spectrum into its amplitude and running-average arrays;
  // count samples are taken from first on, the rest of the block is 0.
  void ComputeSpectrum(const uint16_t *samples, int32_t averageCount, int32_t first, int32_t count,
                       std::vector<double> &amplitude, std::vector<double> &runningAverage);
  void SpectrumToLinear(const std::vector<double> &amplitude, std::vector<int32_t> &linear, int32_t lines) const;
  void SpectrumToDB(const std::vector<double> &amplitude, std::vector<int32_t> &db, int32_t lines) const;
  // dB display's lowest value for the converter resolution in use.
  int32_t DBFloor() const;
  void CalculateSpectra(int mask);
  // The spectra of the signals in mask from their samples alone, replacing
  // what is stored (no max hold); the averaging run goes on untouched.
  void RecomputeSpectra(int mask);
  // Reference k's spectrum (5..8) from its own record with its own FFT
  // length: one spectrum, never averaged or max-held. A record too short
  // for a spectrum leaves no lines.
  void ComputeReference(int signal);
  // The record signal k's lines are made of: a channel's is the record on
  // screen, a reference's its own.
  int32_t SignalFirst(int signal) const;
  int32_t SignalEnd(int signal) const;
  double SignalRate(int signal) const;
  // The signals in mask show no lines (a record too short for a spectrum).
  void ClearSpectra(int mask);
  // The axis stage of the signals in mask: harmonics isolated, the log axis
  // or the bands, in the display form of each signal. Bands a record cannot
  // give (rate or line count outside their range) show nothing.
  void ApplyDisplayStages(int mask);
  // What signal k shows and the table writes: the axis stage's array, or
  // the lines in its display form on the linear axis (the isolated
  // harmonics of a channel when asked for).
  const std::vector<int32_t> &DisplayArray(int signal) const;
  bool ShowsStageArray(int signal) const;
  // Signal k's lines on the lines on screen, linear or in dB: its own when
  // they are those lines, else placed on them by frequency (each screen line
  // the largest of the signal's lines nearest to it; a screen line none is
  // nearest to the straight line between the two around it; past the
  // signal's last line nothing).
  const std::vector<int32_t> &ShownLines(int signal, bool db) const;
  bool OnShownLines(int signal) const;
  // What the table lists and the cursors read of signal k at line x on
  // screen, on a full range of range volts: volts, or dBV (db).
  long double ShownLevel(int signal, int32_t line, bool db, long double range) const;
  // Whether any line position x of the frequency axis stands for has an
  // amplitude: a position at the floor without one is no line at all.
  bool StageHasAmplitude(int signal, int32_t x) const;
  // Frequency of line x on screen (from 0) on the axis type now set: the
  // frequency column of the table and the cursors' readouts.
  double LineFrequency(int32_t line) const;
  // The per-line loops have a copy for processors with AVX2, taken when the
  // processor has it; false keeps to the baseline copy (both give the same).
  static inline bool AllowWideLoops = true;

  // ---- log axis, bands, harmonics
  void ResampleToLogAxis(int signal);
  void CalculateOctaveBands(int signal, double firstCentre);
  void CalculateThirdOctaveBands(int signal, double firstCentre);
  double OctaveBandCentre(int32_t position) const;
  double ThirdOctaveBandCentre(int32_t position) const;
  void IsolateHarmonics(int signal, int maxHarmonics);
  // Signal 1..8 drawn in dB (its channel's vertical axis is logarithmic).
  bool ShownInDB(int signal) const;

  // ---- DFT over whole periods
  // Start and end (one past the last sample) of whole periods of signal k
  // in its record, about the mid level of that record's own extremes.
  void FindWholePeriods(int signal, int32_t &start, int32_t &end) const;
  // Transforms samples start..end-1 into bins 0..M-1 of amplitude; true
  // when aborted. progress may be null.
  bool ComputeDFT(const uint16_t *samples, int32_t start, int32_t end, std::vector<double> &amplitude,
                  IDFTProgress *progress, int64_t doneBefore);
  // The whole run of the DFT button, up to the display: DFT mode on, every
  // measured channel and shown reference, each over its own whole periods;
  // the lines on screen are those of the first channel that has any.
  // Aborted, or no measured channel with a whole period: the FFT length
  // restored and DFT mode off (the caller then processes the record again).
  // Returns true then.
  bool RunDFT(IDFTProgress *progress);
  // One reference's DFT over its own whole periods (for a reference stored
  // while a DFT is shown).
  void ReferenceDFT(int signal);

  // ---- distortion
  double CalculateTHD(int channel, int maxHarmonics);

  // Frequency of line 1 of signal k at sample frequency fs.
  double LineSpacing(int signal, double fs) const;
  // Identifies the samples from..to-1 of a buffer (0 for none).
  static uint64_t SamplesKey(const uint16_t *samples, int32_t from, int32_t to);
  // Identifies the marks of places from..to-1 not measured (0 for none).
  static uint64_t MarksKey(std::span<const uint8_t> marks, int32_t from, int32_t to);
  // Points of the transform behind the lines shown: FFTLength, after a DFT
  // the stretch of the first signal transformed. Line n of the screen and
  // the table lies at n times the record's rate over this.
  int32_t ShownPoints() const;
  double ShownLineSpacing() const;
  // The rate of the record the spectra are made of.
  double RecordSampleFrequency() const;
  // The arrays hold a DFT (until an FFT replaces them).
  bool ArraysFromDFT = false;
  // The first sample and the length of the record on screen.
  int32_t FirstSample() const;
  int32_t RecordEnd() const;

  static double DBDisplayToDBV(int32_t value, double rangeVolts);

 private:
  TSettings &setting_;
  const TSettings &measurementSetting_;
  std::unique_ptr<TFFTWPlans> plans_;
  // Work arrays of a recomputation and of the axis stage.
  std::vector<double> scratchAverage_;
  std::vector<int32_t> scratchLines_;
  // Stretch of the first signal of the last DFT.
  int32_t dftPoints_ = 0;
  // Lines of signals not on the lines on screen, placed on them.
  TRangeArray<std::vector<int32_t>, 1, 8> placedLinear_, placedDB_;
  void Transform(int32_t n, int32_t lines, const uint16_t *samples, int32_t averageCount, int32_t first,
                 int32_t count, std::vector<double> &amplitude, std::vector<double> &runningAverage);
  // Own lines 0..lines from the amplitudes; the record of n points at rate.
  void TakeLines(int signal, int32_t n, int32_t lines, double rate);
  void PlaceOnShownLines(int signal);
  // Signal k over its own whole periods; true when aborted.
  bool DFTOfSignal(int signal, IDFTProgress *progress, int64_t done);
  void ClearDFTTail(int signal, int32_t lines);
  // Signal k's places from..to-1 were all measured; otherwise the signal is
  // left without lines and marked in NotMeasuredMask.
  bool TakeMeasured(int signal, int32_t from, int32_t to);
  void ClearDisplay(int signal);
  void ResampleToLogAxis(int signal, const std::vector<int32_t> &source);
  void FillBands(int signal, const std::vector<int32_t> &source, bool third, double firstCentre);
};
