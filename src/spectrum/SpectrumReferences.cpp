/*
 * Keeps reference spectra current by comparing a key of what each would be made from now with the
 * key stored when it was last made. Update copies the frames into the engine, picks the stale
 * references, transforms those, stores their keys and then runs the display stages.
 */
#include "spectrum/SpectrumReferences.h"

#include <utility>

#include "shared/Settings.h"
#include "spectrum/FFT.h"

TSpectrumReferences::TSpectrumReferences(TFFTEngine &engine, const TSettings &setting, TFramesOf frames)
    : engine_(engine), setting_(setting), frames_(std::move(frames)) {}

void TSpectrumReferences::NameRecords() {
  const TRecordFrames &frames = frames_();
  for (int i = 1; i <= 4; ++i) {
    const TRecordFrame &f = frames[i];
    engine_.Sources.References[i] = {f.PreSamples, f.RecordLength, static_cast<double>(f.SampleFrequency)};
  }
}

// Signals 5..8 map to frames 1..4. Axis, Mask, Isolate and Vertical keep their defaults here, so a
// change of those does not make a reference stale.
TSpectrumKey TSpectrumReferences::Key(int k) const {
  const TRecordFrame &f = frames_()[k - 4];
  TSpectrumKey key;
  key.First = f.PreSamples;
  key.End = f.RecordLength;
  key.Rate = static_cast<double>(f.SampleFrequency);
  key.Samples = TFFTEngine::SamplesKey(engine_.Sources.Samples[k], key.First, key.End) * 31 +
                TFFTEngine::MarksKey(engine_.Sources.NotMeasured[k], key.First, key.End);
  key.MaxRecord = engine_.Sources.lMaxRecordLength;
  key.Bits = engine_.Sources.nAdcResolution;
  key.Realistic = engine_.Sources.bRealisticLogRange;
  key.Window = setting_.wtWindowtype();
  key.DFT = setting_.bDFTMode;
  return key;
}

int TSpectrumReferences::Stale(int mask) const {
  int stale = 0;
  for (int k = 5; k <= 8; ++k) {
    const auto r = static_cast<size_t>(k - 4);
    // Reference 1 is signal 5, bit 16 of the mask; one without samples is not reported as stale.
    if ((mask & (1 << (k - 1))) && engine_.Sources.Samples[k] && (!any_[r] || !(Key(k) == made_[r])))
      stale |= 1 << (k - 1);
  }
  return stale;
}

void TSpectrumReferences::Update(int mask) {
  NameRecords();
  const int stale = Stale(mask);
  for (int k = 5; k <= 8; ++k) {
    if (!(stale & (1 << (k - 1)))) continue;
    if (setting_.bDFTMode)
      engine_.ReferenceDFT(k);
    else
      engine_.ComputeReference(k);
  }
  Made(stale);
  // Takes the whole mask, not just the stale part, since the lines on screen can change while a
  // reference's samples stay the same.
  engine_.ApplyDisplayStages(mask & 0xF0);
}

void TSpectrumReferences::Made(int mask) {
  for (int k = 5; k <= 8; ++k)
    if (mask & (1 << (k - 1))) {
      const auto r = static_cast<size_t>(k - 4);
      made_[r] = Key(k);
      any_[r] = true;
    }
}
