#include "spectrum/SpectrumUpdate.h"

#include <cmath>
#include <utility>

#include "shared/Settings.h"
#include "spectrum/FFT.h"
#include "spectrum/SpectrumView.h"

TSpectrumUpdate::TSpectrumUpdate(TFFTEngine &engine, TSettings &setting, TRecordSetting record)
    : engine_(engine), setting_(setting), record_(std::move(record)) {}

int TSpectrumUpdate::ShownMask() const {
  const int n = engine_.Sources.nChannels;
  int mask = 0;
  for (int c = 1; c <= std::min(n, 4); ++c) {
    if (setting_.TraceActive[c]) mask |= 1 << (c - 1);
    if (setting_.TraceActive[c + 4] && (c <= 2 || n >= 4)) mask |= 1 << (c + 3);
  }
  return mask;
}

TSpectrumUpdate::TKey TSpectrumUpdate::Key() const {
  TKey k;
  k.DFT = setting_.bDFTMode;
  k.Window = setting_.wtWindowtype();
  k.Axis = setting_.atSpectrumHorAxisType();
  k.Isolate = setting_.bIsolateHarmonics();
  for (int c = 1; c <= 4; ++c) k.Vertical[static_cast<size_t>(c)] = setting_.GetAxisType(c);
  k.Mask = ShownMask();
  k.Realistic = engine_.Sources.bRealisticLogRange;
  k.Bits = engine_.Sources.nAdcResolution;
  const TSettings &record = record_();
  k.First = record.lPreSamples();
  k.End = record.lRecordLength();
  k.Fs = static_cast<double>(record.rSampleFrequency());
  return k;
}

bool TSpectrumUpdate::Stale() const { return !anyMade_ || !(Key() == made_); }

void TSpectrumUpdate::Made() {
  made_ = Key();
  anyMade_ = true;
}

void TSpectrumUpdate::NameRecord() {
  TSpectrumSources &src = engine_.Sources;
  const TSettings &record = record_();
  src.RecordFirst = record.lPreSamples();
  src.RecordEnd = record.lRecordLength();
  src.SampleFrequency = static_cast<double>(record.rSampleFrequency());
  // The lines are those of this record, whatever the settings now ask for.
  engine_.FFTLength = engine_.RecordFFTLength();
  engine_.FFTLineCount = engine_.FFTLength / 2;
}

bool TSpectrumUpdate::NewRecord(int mask) {
  if (setting_.bDFTMode) return Again(ShownMask());
  NameRecord();
  if (engine_.FFTLength < 32) return false;
  engine_.CalculateSpectra(mask);
  Made();
  return true;
}

bool TSpectrumUpdate::Again(int mask) {
  const bool replace = ReplaceSpectrumValues;
  if (setting_.bDFTMode) {
    NameRecord();
    // A DFT shown is made again whole, as one spectrum per signal.
    ReplaceSpectrumValues = true;
    engine_.RunDFT(nullptr);
    ReplaceSpectrumValues = replace;
    Made();
    return true;
  }
  NameRecord();
  if (engine_.FFTLength < 32) return false;
  engine_.RecomputeSpectra(mask);
  Made();
  return true;
}

bool TSpectrumUpdate::RunDFT(IDFTProgress *progress) {
  NameRecord();
  if (engine_.RunDFT(progress)) {
    // Aborted: the FFT of the record is shown again.
    Again(ShownMask());
    return true;
  }
  Made();
  return false;
}

TSpectrumRecordScale TSpectrumUpdate::RecordOnAxis(int c) const {
  TSpectrumRecordScale r;
  const Extended recorded = record_().GetSensitivity(c), now = setting_.GetSensitivity(c);
  if (!(recorded > 0) || !(now > 0) || recorded == now) return r;
  if (setting_.GetAxisType(c) == atLog)
    r.Shift = static_cast<double>(20 * std::log10(recorded / now) * 16384 / 10);
  else
    r.Factor = static_cast<double>(recorded / now);
  return r;
}

int TSpectrumUpdate::ClippedChannels(const std::array<bool, 5> &clipped) const {
  int mask = 0;
  for (int c = 1; c <= std::min<int>(engine_.Sources.nChannels, 4); ++c)
    if (setting_.TraceActive[c] && clipped[static_cast<size_t>(c)]) mask |= 1 << (c - 1);
  return mask;
}

void TSpectrumUpdate::MapTraces(const TSpectrumPlotView &plot, const TSettings &reference,
                                const TRangeArray<Extended, 1, 8> &align, TRangeArray<Extended, 1, 8> &traceOffsets,
                                int refMask) const {
  const TSettings &s = setting_;
  const int n = std::min<int>(engine_.Sources.nChannels, 4);
  TSpectrumColumnMap map;
  map.Lines = engine_.FFTLineCount;
  map.Width = plot.Width;
  map.Height = plot.Height;
  map.HorGain = plot.HorGain > 0 ? plot.HorGain : 1;
  map.HorOffset = plot.HorOffset;
  map.Interpolate = plot.Interpolate;
  for (int i = 1; i <= n; ++i) {
    traceOffsets[i] = s.GetSpectrumOffset(i) + align[i];
    if (!s.TraceActive[i] || !plot.Points[i]) continue;
    TSpectrumTraceScale scale = SpectrumTraceScale(map.Height, s.GetSpectrumGain(i), traceOffsets[i], s.GetSensitivity(i));
    const TSpectrumRecordScale onAxis = RecordOnAxis(i);
    scale.Scale *= onAxis.Factor;
    scale.ValueShift = onAxis.Shift;
    FillSpectrumColumns(map, engine_.DisplayArray(i), scale, *plot.Points[i]);
  }
  for (int r = 1; r <= 4; ++r) {
    const int k = r + 4;
    if (!(refMask & (1 << (r - 1))) || !s.TraceActive[k] || !plot.Points[k]) continue;
    traceOffsets[k] = reference.GetSpectrumOffset(r) + align[k];
    const Extended ratio =
        s.bScaleReferences() && s.GetSensitivity(r) != 0 ? reference.GetSensitivity(r) / s.GetSensitivity(r) : 1;
    const TSpectrumTraceScale scale =
        SpectrumTraceScale(map.Height, reference.GetSpectrumGain(r), traceOffsets[k], reference.GetSensitivity(r), ratio);
    const std::vector<int32_t> &src = engine_.ShowsStageArray(k)        ? engine_.SpectrumLogAxis[k]
                                      : reference.GetAxisType(r) == atLog ? engine_.SpectrumDB[k]
                                                                          : engine_.SpectrumLinear[k];
    FillSpectrumColumns(map, src, scale, *plot.Points[k]);
  }
}
