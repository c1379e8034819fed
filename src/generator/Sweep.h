// The frequency sweep: its settings, the step the spectrum window asks for
// after every spectrum, and the sweep dialog's working values, which reach
// the settings only when the dialog is confirmed.
#pragma once

#include <optional>
#include <span>

#include "shared/GlobalTypes.h"

struct TSweepSettings {
  bool bActive = false;
  Extended rStartFrequency = 0;
  Extended rStopFrequency = 0;
  Extended rFrequencyStep = 0;
  Extended rStepTime = 0;  // carried to and from the dialog, not used
  TSweepMode smSweepMode = smSpectrum;
  TSweepMode smStepSize = smSpectrum;
};

// The next frequency of a running sweep: counts the step, wraps to the start
// past the stop. df is the spectrum's line spacing.
Extended NextSweepFrequency(const TSweepSettings &s, Extended df, int &stepCount);

// What the dialog reads of the spectrum window's view (Hz).
struct TSpectrumView {
  Extended LoFrequency = 0, HiFrequency = 0, LineSpacing = 0;
};

// The dialog's working copies. Nothing here touches the sweep settings or
// the measurement settings; Apply does, on OK.
class TSweepDialogModel {
 public:
  Extended rStartFrequency = 0, rStopFrequency = 0, rFrequencyStep = 0, rStepTime = 0;
  TSweepMode smSweepMode = smSpectrum;
  TSweepMode smStepSize = smSpectrum;
  Extended MaxFrequency = 2000000;

  // Copies of the settings; in spectrum mode the range of the view (null
  // when there is no spectrum window: the manual choice is taken instead).
  void Open(const TSweepSettings &s, Extended maxFrequency, const std::optional<TSpectrumView> &view);
  void ChooseSpectrum(const TSpectrumView &view);
  void ChooseManual();
  void SetStepTied(bool tied, Extended df);
  bool StepTied() const { return smStepSize == smSpectrum; }
  void SetStart(Extended hz);  // raises the stop to the start when it is below
  void SetStop(Extended hz);
  void SetStep(Extended hz);
  // A sweep range needs a stop above the start and a positive step.
  bool Valid() const { return rStopFrequency > rStartFrequency && rFrequencyStep > 0; }
  void ApplyTo(TSweepSettings &s) const;
};

// The manual range on the spectrum analyser: the lowest offered sample
// frequency whose half still reaches the stop, the gain and offset that show
// start..stop. sampleFreqs is highest first; lastIndex the last entry that
// may be chosen.
struct TSweepSpectrumRange {
  int SampleFreqIndex = 0;
  Extended SampleFrequency = 0;
  Extended HorGain = 1;
  int32_t HorOffset = 0;
};
std::optional<TSweepSpectrumRange> SweepSpectrumRange(Extended start, Extended stop, int lineCount,
                                                       std::span<const Extended> sampleFreqs, int lastIndex);
