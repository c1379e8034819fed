/*
 * Works out the sweep's numbers without touching a window. The step function's only memory is the
 * caller's step count; the dialog model takes settings in with Open and hands them back with
 * ApplyTo; the last function turns a frequency range into sample frequency, gain and offset.
 */
#include "generator/Sweep.h"

#include <algorithm>
#include <cmath>

// Counts before computing, so the start comes only on a wrap: 100 to 300 by 100 gives 200, 300,
// 100, 200.
Extended NextSweepFrequency(const TSweepSettings &s, Extended df, int &stepCount) {
  ++stepCount;
  Extended f;
  // Rounds the start to a whole spectrum line: 104 with df 10 counts from 100.
  if (s.smStepSize == smSpectrum && df > 0)
    f = std::nearbyint(s.rStartFrequency / df) * df + stepCount * s.rFrequencyStep;
  else
    f = s.rStartFrequency + stepCount * s.rFrequencyStep;
  if (f > s.rStopFrequency) {
    stepCount = 0;
    f = s.rStartFrequency;
  }
  return f;
}

void TSweepDialogModel::Open(const TSweepSettings &s, Extended maxFrequency,
                             const std::optional<TSpectrumView> &view) {
  rStartFrequency = s.rStartFrequency;
  rStopFrequency = s.rStopFrequency;
  rFrequencyStep = s.rFrequencyStep;
  rStepTime = s.rStepTime;
  smSweepMode = s.smSweepMode;
  smStepSize = s.smStepSize;
  // Must precede ChooseSpectrum, which limits the view's ends by it.
  MaxFrequency = maxFrequency;
  if (smSweepMode == smSpectrum && view) ChooseSpectrum(*view);
  else ChooseManual();
}

void TSweepDialogModel::ChooseSpectrum(const TSpectrumView &view) {
  smSweepMode = smSpectrum;
  rStartFrequency = std::min(view.LoFrequency, MaxFrequency);
  rStopFrequency = std::min(view.HiFrequency, MaxFrequency);
  SetStepTied(true, view.LineSpacing);
}

void TSweepDialogModel::ChooseManual() { smSweepMode = smManual; }

void TSweepDialogModel::SetStepTied(bool tied, Extended df) {
  smStepSize = tied ? smSpectrum : smManual;
  if (tied) rFrequencyStep = df;
}

void TSweepDialogModel::SetStart(Extended hz) {
  rStartFrequency = hz;
  if (rStartFrequency > rStopFrequency) rStopFrequency = rStartFrequency;
}

void TSweepDialogModel::SetStop(Extended hz) { rStopFrequency = hz; }
void TSweepDialogModel::SetStep(Extended hz) { rFrequencyStep = hz; }

void TSweepDialogModel::ApplyTo(TSweepSettings &s) const {
  s.rStartFrequency = rStartFrequency;
  s.rStopFrequency = rStopFrequency;
  s.rFrequencyStep = rFrequencyStep;
  s.rStepTime = rStepTime;
  s.smSweepMode = smSweepMode;
  s.smStepSize = smStepSize;
}

std::optional<TSweepSpectrumRange> SweepSpectrumRange(Extended start, Extended stop, int lineCount,
                                                       std::span<const Extended> sampleFreqs, int lastIndex) {
  if (stop - start == 0 || lineCount == 0 || sampleFreqs.empty()) return std::nullopt;
  lastIndex = std::clamp<int>(lastIndex, 0, static_cast<int>(sampleFreqs.size()) - 1);
  // Stops at the first entry whose half misses the stop and takes the one before: 100000, 50000,
  // 20000 with stop 20000 gives 50000.
  int i = 0;
  while (i <= lastIndex && std::nearbyint(sampleFreqs[static_cast<size_t>(i)] / 2) >= std::nearbyint(stop)) ++i;
  TSweepSpectrumRange r;
  r.SampleFreqIndex = i == 0 ? 0 : i - 1;
  r.SampleFrequency = sampleFreqs[static_cast<size_t>(r.SampleFreqIndex)];
  const Extended half = r.SampleFrequency / 2;
  // For half 25000, range 10000 to 20000 and 1000 lines, the gain is 2.5 and the offset 400 lines.
  r.HorGain = half / (stop - start);
  r.HorOffset = static_cast<int32_t>(std::nearbyint(start / (half / lineCount)));
  return r;
}
