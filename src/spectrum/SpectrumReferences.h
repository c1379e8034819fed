// The references' spectra, without widgets: each reference is transformed
// over its own samples with its own length, rate and ranges (in DFT mode
// over its own whole periods), made again only when its samples or settings
// change, never because the record on screen did, and placed on the lines
// on screen with the axis stage. The window's per-record work
// (SpectrumUpdate) calls it after the channels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "shared/Settings.h"

class TFFTEngine;

// What the spectra of a record or a reference were made from and with: the
// samples, the stretch of them and its rate, and the settings the engine
// computes and shows them with. Spectra are made again when it changes.
struct TSpectrumKey {
  uint64_t Samples = 0;
  int32_t First = 0, End = 0, MaxRecord = 0, Bits = 0;
  double Rate = 0;
  int Window = 0, Axis = 0, Mask = 0;
  bool DFT = false, Realistic = false, Isolate = false;
  std::array<int, 5> Vertical{};
  bool operator==(const TSpectrumKey &) const = default;
};

class TSpectrumReferences {
 public:
  using TFramesOf = std::function<const TRecordFrames &()>;
  // setting: the live settings (window function, DFT mode); frames: the
  // record each reference was taken from (its length, trigger position and
  // rate).
  TSpectrumReferences(TFFTEngine &engine, const TSettings &setting, TFramesOf frames);

  // The engine takes each reference's own record.
  void NameRecords();
  // The references among mask (bit k-1 of signal k, 5..8) whose spectra
  // are not those of the samples and settings they hold now.
  int Stale(int mask) const;
  // Those made again; then every reference in mask placed on the lines on
  // screen, in the display form and axis stage now set.
  void Update(int mask);
  // The references in mask were made elsewhere (the DFT run) from what they
  // hold now.
  void Made(int mask);

 private:
  TSpectrumKey Key(int signal) const;

  TFFTEngine &engine_;
  const TSettings &setting_;
  TFramesOf frames_;
  // By reference 1..4; any_ false: never made.
  std::array<TSpectrumKey, 5> made_{};
  std::array<bool, 5> any_{};
};
