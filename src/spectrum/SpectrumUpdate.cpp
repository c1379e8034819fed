/*
 * Decides when the spectra of the record on screen must be computed and drives the engine through
 * it. When NewRecord, Again or RunDFT recompute, they first copy the record's frame into the
 * engine's Sources, then transform the channels, let references_ bring the references up to date,
 * and store Key() as made_. Stale compares a fresh key with that stored one. MapTraces and the
 * clipping checks read what the engine then holds.
 */
#include "spectrum/SpectrumUpdate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shared/Settings.h"
#include "spectrum/FFT.h"
#include "spectrum/SpectrumView.h"

TSpectrumUpdate::TSpectrumUpdate(TFFTEngine &engine, TSettings &setting, TRecordSetting record,
                                 TSpectrumReferences::TFramesOf frames)
    : engine_(engine), setting_(setting), record_(std::move(record)), references_(engine, setting, std::move(frames)) {}

int TSpectrumUpdate::ShownMask() const {
  const int n = engine_.Sources.nChannels;
  int mask = 0;
  for (int c = 1; c <= std::min(n, 4); ++c) {
    if (setting_.TraceActive[c]) mask |= 1 << (c - 1);
    // Reference c sits four bits above channel c. With two channels and all traces active the mask
    // is 0x33; with four channels it is 0xFF.
    if (setting_.TraceActive[c + 4] && (c <= 2 || n >= 4)) mask |= 1 << (c + 3);
  }
  return mask;
}

// Only shown channels enter the sample hash, so new samples in a hidden channel do not force a
// recompute; showing that channel changes Mask and does. Multiplying by 31 between channels makes
// their order count.
TSpectrumKey TSpectrumUpdate::Key() const {
  TSpectrumKey k;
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
  k.Rate = static_cast<double>(record.rSampleFrequency());
  // The samples themselves: another record of the same length and rate
  // (a second recording, a file read) is another spectrum.
  for (int c = 1; c <= 4; ++c)
    if (k.Mask & (1 << (c - 1)))
      k.Samples = (k.Samples * 31 + TFFTEngine::SamplesKey(engine_.Sources.Samples[c], k.First, k.End)) * 31 +
                  TFFTEngine::MarksKey(engine_.Sources.NotMeasured[c], k.First, k.End);
  return k;
}

// Before the first Made the stored key is just defaults, so anyMade_ has to be tested too.
bool TSpectrumUpdate::ChannelsStale() const { return !anyMade_ || !(Key() == made_); }

bool TSpectrumUpdate::Stale() const {
  return ChannelsStale() || references_.Stale(ShownMask() & 0xF0) != 0;
}

void TSpectrumUpdate::Made() {
  made_ = Key();
  anyMade_ = true;
}

// Must run before any transform of the channels, because the engine reads the record's limits,
// rate and ranges from Sources, and RecomputeChannels tests the FFT length set here.
void TSpectrumUpdate::NameRecord() {
  TSpectrumSources &src = engine_.Sources;
  const TSettings &record = record_();
  src.RecordFirst = record.lPreSamples();
  // The latest first-read sample among the channels that have a buffer moves the start forward:
  // with 100 pre-samples and first reads of 0 and 140, the record starts at 140.
  for (int c = 1; c <= 4; ++c)
    if (src.Samples[c]) src.RecordFirst = std::max(src.RecordFirst, src.FirstRead[c]);
  src.RecordEnd = record.lRecordLength();
  src.SampleFrequency = static_cast<double>(record.rSampleFrequency());
  for (int c = 1; c <= 4; ++c) {
    src.RecordRange[c] = static_cast<double>(record.GetSensitivity(c));
    src.RecordUnitsGain[c] = static_cast<double>(record.GetSpectrumUnitsGain(c));
  }
  // The lines are those of this record, whatever the settings now ask for.
  engine_.FFTLength = engine_.RecordFFTLength();
  // Has to follow the FFT length: 4096 points give 2048 lines.
  engine_.FFTLineCount = engine_.FFTLength / 2;
  references_.NameRecords();
}

void TSpectrumUpdate::RecomputeChannels() {
  const int channels = ShownMask() & 0xF;
  // Too few samples for a spectrum: none is shown, on the record's axis.
  if (engine_.FFTLength < 32)
    engine_.ClearSpectra(channels);
  else
    engine_.RecomputeSpectra(channels);
}

// In DFT mode the mask is not used: Again works out what is shown and skips the channels if their
// key still matches.
void TSpectrumUpdate::NewRecord(int mask) {
  if (setting_.bDFTMode) {
    Again();
    return;
  }
  noPeriod_ = 0;
  NameRecord();
  if (engine_.FFTLength < 32)
    engine_.ClearSpectra(mask & 0xF);
  else
    engine_.CalculateSpectra(mask & 0xF);
  // Comes after the channels, whose line count was set by NameRecord and on which the references
  // are placed.
  references_.Update(ShownMask() & 0xF0);
  Made();
}

void TSpectrumUpdate::Again() {
  const int refs = ShownMask() & 0xF0;
  // The channels' lines stay when they are not stale: the references are
  // placed on them.
  if (!ChannelsStale()) {
    references_.Update(refs);
    TakeReferencePeriods();
    return;
  }
  NameRecord();
  if (setting_.bDFTMode) {
    // A DFT shown is made again whole, as one spectrum per signal.
    const bool replace = ReplaceSpectrumValues;
    // With replacement on, the repeated DFT overwrites the stored amplitudes instead of being
    // merged into them by max hold.
    ReplaceSpectrumValues = true;
    const bool back = engine_.RunDFT(nullptr);
    // Taken at once, before the calls below can run the engine again.
    noPeriod_ = engine_.NoPeriodMask;
    // Gives the flag back as it was on entry, so a repeat for display does not change how the next
    // record is combined.
    ReplaceSpectrumValues = replace;
    // True means the engine left no DFT to show, so the channels get an FFT. Otherwise the run
    // covered the references as well, and marking them made keeps Update from transforming them a
    // second time.
    if (back) RecomputeChannels();
    else references_.Made(refs);
  } else {
    noPeriod_ = 0;
    RecomputeChannels();
  }
  references_.Update(refs);
  TakeReferencePeriods();
  Made();
}

void TSpectrumUpdate::TakeReferencePeriods() {
  // A reference's DFT made again (new samples copied in) has found its
  // periods or not: the message names the references as they are now.
  if (!setting_.bDFTMode) return;
  // Keeps the channels' low four bits and replaces the references' high four: 0x11 with an engine
  // mask of 0x20 and shown signals 0x33 becomes 0x21.
  noPeriod_ = (noPeriod_ & 0x0F) | (engine_.NoPeriodMask & ShownMask() & 0xF0);
}

// Made also runs after an abort, so the FFT put back counts as current and Again does not start
// the DFT anew until a sample or setting changes.
bool TSpectrumUpdate::RunDFT(IDFTProgress *progress) {
  NameRecord();
  const bool back = engine_.RunDFT(progress);
  // An aborted run has not established which signals lack a period, so it reports none.
  noPeriod_ = back && engine_.DFTAborted ? 0 : engine_.NoPeriodMask;
  // Aborted, or nothing to show: the FFT of the record is shown again.
  if (back) RecomputeChannels();
  else references_.Made(ShownMask() & 0xF0);
  references_.Update(ShownMask() & 0xF0);
  TakeReferencePeriods();
  Made();
  return back;
}

int TSpectrumUpdate::ClippedChannels(const std::array<bool, 5> &clipped) const {
  int mask = 0;
  for (int c = 1; c <= std::min<int>(engine_.Sources.nChannels, 4); ++c)
    if (setting_.TraceActive[c] && clipped[static_cast<size_t>(c)]) mask |= 1 << (c - 1);
  return mask;
}

int TSpectrumUpdate::ClippedChannelsOfRecord() const {
  const TSpectrumSources &src = engine_.Sources;
  const int bits = std::clamp<int>(src.nAdcResolution, 1, 16);
  // Codes are left-aligned in 16 bits, so the highest one depends on the resolution: 8 bits give
  // 65536 - 256 = 65280, and 16 bits give 65535.
  const int top = 65536 - (1 << (16 - bits));
  const int32_t first = std::max<int32_t>(engine_.FirstSample(), 0);
  const int32_t end = std::min(engine_.RecordEnd(), first + src.lMaxRecordLength);
  int mask = 0;
  for (int c = 1; c <= std::min<int>(src.nChannels, 4); ++c) {
    const uint16_t *samples = src.Samples[c];
    if (!setting_.TraceActive[c] || !samples || end <= first) continue;
    // One sample at either end of the range is enough to mark the channel.
    if (std::any_of(samples + first, samples + end, [top](uint16_t code) { return code == 0 || code >= top; }))
      mask |= 1 << (c - 1);
  }
  return mask;
}

void TSpectrumUpdate::MapTraces(const TSpectrumPlotView &plot, const TSettings &record, const TSettings &reference,
                                const TRangeArray<Extended, 1, 8> &align,
                                TRangeArray<Extended, 1, 8> &traceOffsets) const {
  const TSettings &s = setting_;
  const int n = std::min<int>(engine_.Sources.nChannels, 4);
  TSpectrumColumnMap map;
  map.Lines = engine_.FFTLineCount;
  map.Width = plot.Width;
  map.Height = plot.Height;
  // A gain of zero or less is replaced by 1, so the mapping gets a positive one.
  map.HorGain = plot.HorGain > 0 ? plot.HorGain : 1;
  map.HorOffset = plot.HorOffset;
  map.Interpolate = plot.Interpolate;
  // A signal without lines for places not measured gets no stroke in any column.
  const auto none = [&](int k, std::vector<int32_t> &points) {
    if ((engine_.NotMeasuredMask & (1 << (k - 1))) == 0 || map.Width < 3) return false;
    // Two values, low and high, for each of Width - 2 columns: a width of 102 needs 200. The
    // buffer grows but does not shrink, and the loop overwrites whatever older tail it has.
    points.resize(std::max(points.size(), static_cast<size_t>(2 * (map.Width - 2))));
    for (size_t e = 0; e + 1 < points.size(); e += 2) {
      points[e] = kNoColumnLow;
      points[e + 1] = kNoColumnHigh;
    }
    return true;
  };
  for (int i = 1; i <= n; ++i) {
    // Set before the skip tests, so hidden channels get their offset too; a hidden reference keeps
    // what the caller passed in.
    traceOffsets[i] = record.GetSpectrumOffset(i) + align[i];
    if (!s.TraceActive[i] || !plot.Points[i] || none(i, *plot.Points[i])) continue;
    const TSpectrumTraceScale scale =
        SpectrumTraceScale(map.Height, record.GetSpectrumGain(i), traceOffsets[i], record.GetSensitivity(i));
    FillSpectrumColumns(map, engine_.DisplayArray(i), scale, *plot.Points[i]);
  }
  for (int r = 1; r <= 4; ++r) {
    const int k = r + 4;
    if (!s.TraceActive[k] || !plot.Points[k]) continue;
    // Stands before the test for unmeasured places, so a reference without strokes still reports
    // its offset.
    traceOffsets[k] = reference.GetSpectrumOffset(r) + align[k];
    if (none(k, *plot.Points[k])) continue;
    // A reference stands on its channel's axis in the form that axis shows.
    const Extended ratio = ReferenceTraceScale(engine_.ShownInDB(k) ? atLog : atLin, reference.GetSensitivity(r),
                                               reference.GetSpectrumGain(r), record.GetSensitivity(r),
                                               s.bScaleReferences())
                               .Ratio;
    // The ratio converts from the reference's own range and gain to those of its channel, as the
    // scale-references setting asks.
    const TSpectrumTraceScale scale =
        SpectrumTraceScale(map.Height, reference.GetSpectrumGain(r), traceOffsets[k], reference.GetSensitivity(r), ratio);
    FillSpectrumColumns(map, engine_.DisplayArray(k), scale, *plot.Points[k]);
  }
}
