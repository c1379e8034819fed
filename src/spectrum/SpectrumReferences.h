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

class TFFTEngine;
class TSettings;

class TSpectrumReferences {
 public:
  using TSettingsOf = std::function<const TSettings &()>;
  // setting: the live settings (window function, DFT mode); reference: the
  // references' settings (their length, trigger position and rate).
  TSpectrumReferences(TFFTEngine &engine, const TSettings &setting, TSettingsOf reference);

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
  struct TKey {
    uint64_t Samples = 0;
    int32_t First = 0, End = 0, MaxRecord = 0, Bits = 0;
    double Rate = 0;
    int Window = 0;
    bool DFT = false, Realistic = false;
    bool operator==(const TKey &) const = default;
  };
  TKey Key(int signal) const;

  TFFTEngine &engine_;
  const TSettings &setting_;
  TSettingsOf reference_;
  // By reference 1..4; any_ false: never made.
  std::array<TKey, 5> made_{};
  std::array<bool, 5> any_{};
};
