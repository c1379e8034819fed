#include "spectrum/SpectrumReferences.h"

#include <utility>

#include "shared/Settings.h"
#include "spectrum/FFT.h"

TSpectrumReferences::TSpectrumReferences(TFFTEngine &engine, const TSettings &setting, TSettingsOf reference)
    : engine_(engine), setting_(setting), reference_(std::move(reference)) {}

void TSpectrumReferences::NameRecords() {
  const TSettings &r = reference_();
  for (int i = 1; i <= 4; ++i)
    engine_.Sources.References[i] = {r.lPreSamples(), r.lRecordLength(), static_cast<double>(r.rSampleFrequency())};
}

TSpectrumReferences::TKey TSpectrumReferences::Key(int k) const {
  const TSettings &r = reference_();
  TKey key;
  key.First = r.lPreSamples();
  key.End = r.lRecordLength();
  key.Rate = static_cast<double>(r.rSampleFrequency());
  key.Samples = TFFTEngine::SamplesKey(engine_.Sources.Samples[k], key.First, key.End);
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
