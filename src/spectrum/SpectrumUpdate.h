// The spectrum window's work per record, without widgets: which record the
// spectra are made of, a new record or the record on screen processed again
// (FFT or DFT, channels; the references through SpectrumReferences), and
// the rule that the record on screen is processed again whenever its
// samples or a setting it is computed or shown with have changed, so that
// what the window draws and saves is the spectrum of the samples it holds.
// The window (ui/Spectrum) calls it and draws; the table and the drawing
// read the engine's display arrays.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"
#include "spectrum/SpectrumReferences.h"

class TFFTEngine;
class TSettings;
class IDFTProgress;

// The plot a drawing maps onto: its size and view, and the point buffers of
// traces 1..8 (the plot's TracePoints).
struct TSpectrumPlotView {
  int Width = 0, Height = 0;
  Extended HorGain = 1;
  int32_t HorOffset = 0;
  bool Interpolate = false;
  TRangeArray<std::vector<int32_t> *, 1, 8> Points{};
};

class TSpectrumUpdate {
 public:
  // A column's points without a stroke, as the plot takes them (its
  // kNoStrokeLow, kNoStrokeHigh): a signal without lines gets these.
  static constexpr int32_t kNoColumnLow = INT32_MIN, kNoColumnHigh = INT32_MAX;
  // The settings of the record in the buffers: its length, trigger
  // position, rate and ranges (the live settings when none is held), with
  // the live view; the windows draw it on those.
  using TRecordSetting = std::function<const TSettings &()>;
  // setting: the live settings; frames: the record each reference was
  // taken from.
  TSpectrumUpdate(TFFTEngine &engine, TSettings &setting, TRecordSetting record,
                  TSpectrumReferences::TFramesOf frames);

  // Signals shown (bit k-1 of signal k): the measured channels the
  // instrument has and the shown references (3 and 4 with four channels).
  int ShownMask() const;
  // A new record: the spectra of the channels in mask, with averaging and
  // max hold (in DFT mode the DFT of the new samples); the shown references
  // placed on its lines (made again when they changed). A record too short
  // for a spectrum (FFT length below 32) shows none.
  void NewRecord(int mask);
  // The record on screen again under the settings now in force, as one
  // spectrum each (in DFT mode the DFT again), where it is stale; the
  // references likewise.
  void Again();
  // The DFT button's run over the record on screen; true when aborted or
  // when no measured channel has a whole period (the FFT of the record is
  // then back).
  bool RunDFT(IDFTProgress *progress);
  // The samples, or a setting the spectra on screen are made or shown
  // with, differ from when they were made (the references' too), or
  // nothing has been made yet.
  bool Stale() const;
  // Signals (bit k-1) without a whole period in the DFT last asked for.
  int NoWholePeriod() const { return noPeriod_; }

  // The columns of the shown channels and references into the plot's
  // point buffers: what the engine shows of them, on the record's axes
  // (record: the settings drawn with), references on their own scale; a
  // signal whose record holds places not measured, no stroke in any column.
  // traceOffsets gets the offsets drawn with (spectrum offset plus dB
  // alignment).
  void MapTraces(const TSpectrumPlotView &plot, const TSettings &record, const TSettings &reference,
                 const TRangeArray<Extended, 1, 8> &align, TRangeArray<Extended, 1, 8> &traceOffsets) const;
  // Shown channels whose record overran the range (bit c-1); clipped[c] is
  // the instrument's flag of channel c (entry 0 unused).
  int ClippedChannels(const std::array<bool, 5> &clipped) const;
  // Shown channels whose record on screen, in the part the spectrum is made
  // of, reaches either end of the converter's codes: a held record's own
  // clipping, whatever the instrument measured since.
  int ClippedChannelsOfRecord() const;

 private:
  TSpectrumKey Key() const;
  bool ChannelsStale() const;
  // The engine takes the snapshot's record, and its FFT length.
  void NameRecord();
  // The channels of the record on screen as one spectrum each (FFT).
  void RecomputeChannels();
  void Made();

  TFFTEngine &engine_;
  TSettings &setting_;
  TRecordSetting record_;
  TSpectrumReferences references_;
  TSpectrumKey made_{};
  bool anyMade_ = false;
  int noPeriod_ = 0;
  void TakeReferencePeriods();
};
