// The spectrum window's work per record, without widgets: which record the
// spectra are made of, a new record or the record on screen processed again
// (FFT or DFT, channels and references), and the rule that the record on
// screen is processed again whenever a setting it is computed or shown with
// has changed, so that what the window draws and saves is the spectrum of
// the samples it holds. The window (ui/Spectrum) calls it and draws; the
// table and the drawing read the engine's display arrays.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

class TFFTEngine;
class TSettings;
class IDFTProgress;

// How a channel's record sits on the vertical axis now set: display values
// of the record's range times Factor (linear axis) or plus Shift display
// units (dB axis) are values of the axis' range.
struct TSpectrumRecordScale {
  double Factor = 1;
  double Shift = 0;
};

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
  // The settings of the record in the buffers: its length, trigger
  // position, rate and ranges (the live settings when none is held).
  using TRecordSetting = std::function<const TSettings &()>;
  // setting: the live settings.
  TSpectrumUpdate(TFFTEngine &engine, TSettings &setting, TRecordSetting record);

  // Signals shown (bit k-1 of signal k): the measured channels the
  // instrument has and the shown references (3 and 4 with four channels).
  int ShownMask() const;
  // A new record: the spectra of the signals in mask, with averaging and
  // max hold (in DFT mode the DFT of the new samples). False when the FFT
  // length is below 32 and nothing was made.
  bool NewRecord(int mask);
  // The record on screen again under the settings now in force, as one
  // spectrum each (in DFT mode the DFT again, every shown signal).
  bool Again(int mask);
  // The DFT button's run over the record on screen; true when aborted (the
  // FFT of the record is then back).
  bool RunDFT(IDFTProgress *progress);
  // A setting the spectra on screen are made or shown with differs from
  // when they were made, or nothing has been made yet.
  bool Stale() const;

  // Channel c's record on the vertical axis of the range now set.
  TSpectrumRecordScale RecordOnAxis(int c) const;
  // The columns of the shown channels, and of the references in refMask
  // (bit r-1), into the plot's point buffers: what the engine shows of
  // them, channels in the record's volts on the axes now set, references
  // on their own scale. traceOffsets gets the offsets drawn with (spectrum
  // offset plus dB alignment).
  void MapTraces(const TSpectrumPlotView &plot, const TSettings &reference, const TRangeArray<Extended, 1, 8> &align,
                 TRangeArray<Extended, 1, 8> &traceOffsets, int refMask) const;
  // Shown channels whose record overran the range (bit c-1); clipped[c] is
  // the instrument's flag of channel c (entry 0 unused).
  int ClippedChannels(const std::array<bool, 5> &clipped) const;

 private:
  struct TKey {
    bool DFT = false;
    int Window = 0, Axis = 0, Mask = 0;
    bool Isolate = false, Realistic = false;
    std::array<int, 5> Vertical{};
    int32_t Bits = 0, First = 0, End = 0;
    double Fs = 0;
    bool operator==(const TKey &) const = default;
  };
  TKey Key() const;
  // The engine takes the snapshot's record, and its FFT length.
  void NameRecord();
  void Made();

  TFFTEngine &engine_;
  TSettings &setting_;
  TRecordSetting record_;
  TKey made_{};
  bool anyMade_ = false;
};
