/*
 * Holds the settings of a measuring instrument with up to four channels and keeps dependent values
 * in step when one of them changes. A typical setter returns at once on an equal value, otherwise
 * stores it and calls Finish, which marks a changed area, sets or withdraws the redraw requests
 * and raises OnSettingChanged unless notification is held. The pre-trigger lives as a chosen kind
 * and value plus the sample split derived from them, which is worked out again when the record
 * length or the rate changes. The free functions limit a choice to what the channels, spectrum
 * lines or record allow and leave the stored choice alone. The copy methods replay the settings
 * through the target's setters, so their order matters wherever one setter rescales, clears or
 * interprets what another stores.
 */
#include "shared/Settings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Rounded results must fit 32 bits; a wrong pre-trigger or offset must not
// wrap silently into a plausible-looking number.
int32_t RoundToInt32(Extended x) {
  // NaN has to be caught here: both comparisons of the range test are false for it, and the cast
  // that follows would be undefined.
  if (!std::isfinite(x)) throw ERangeError("rounded value is not finite");
  Extended r = std::nearbyint(x);
  // The limits apply to the rounded value: 2147483647.4 still fits, while 2147483647.5 rounds to
  // the even 2147483648 and throws.
  if (r < static_cast<Extended>(INT32_MIN) || r > static_cast<Extended>(INT32_MAX))
    throw ERangeError("rounded value outside 32 bits");
  return static_cast<int32_t>(r);
}

// Takes 64 bits so that a caller can subtract two 32-bit numbers without overflow and have the
// difference tested here.
int32_t CheckedInt32(int64_t x) {
  if (x < INT32_MIN || x > INT32_MAX) throw ERangeError("value outside 32 bits");
  return static_cast<int32_t>(x);
}

void CheckChannel(int ch) {
  if (ch < 1 || ch > 4) throw ERangeError("channel " + std::to_string(ch) + " outside 1..4");
}

// The pre-trigger samples a value stands for, before rounding and bounds.
Extended ExactPreSamples(TPreTrigKind kind, Extended value, int32_t L, Extended F) {
  // F is in samples per second and L in samples: 0.25 s at F = 1000 gives 250, and 25 percent of L
  // = 1000 gives 250 as well. The result may be fractional, negative, beyond the record or not
  // finite, so callers round and limit it themselves.
  switch (kind) {
    case ptTime: return value * F;
    case ptPercentage: return value / 100 * L;
    case ptSamples: break;
  }
  return value;
}

}  // namespace

// Bit 0 stands for channel 1, so with two channels the mask is 3: a choice of 5 (channels 1 and 3)
// becomes 1, and a choice of 4 leaves no bit and falls back to mCh1. mXY and mNone are returned
// before the mask because they are not to be read as channel bits, except on one channel, where
// every choice becomes mCh1.
TMeasureMode MeasureModeWithin(TMeasureMode chosen, int channels) {
  if (channels >= 4) return chosen;
  if (channels <= 1) return mCh1;
  if (chosen == mXY || chosen == mNone) return chosen;
  const unsigned bits = chosen & ((1u << channels) - 1);
  return bits == 0 ? mCh1 : static_cast<TMeasureMode>(bits);
}

// Masks like the measure mode, but an empty result is allowed and stays empty. With three channels
// the mask is 7, so binary 1010 becomes 0010. The max keeps the mask at one bit or more for a
// channel count of zero or below.
TReferenceMode ReferenceModeWithin(TReferenceMode chosen, int channels) {
  if (channels >= 4) return chosen;
  return static_cast<TReferenceMode>(chosen & ((1u << std::max(channels, 1)) - 1));
}

// The upper limit of half the lines leaves at least two lines in view. With one line, half would
// be 0.5, below the lower limit of 1, and std::clamp requires ordered bounds, hence the inner max.
// Without lines there is nothing to limit by and the gain passes unchanged.
Extended SpectrumHorGainWithin(Extended gain, int32_t lines) {
  if (lines <= 0) return gain;
  return std::clamp<Extended>(gain, 1, std::max<Extended>(1, lines / 2.0L));
}

// The last useful offset is the one where the visible part ends at the last line: 1000 lines at
// gain 4 show 250, so an offset of 900 becomes 750. The gain is limited first, so callers may pass
// the raw choice.
int32_t SpectrumHorOffsetWithin(int32_t offset, Extended gain, int32_t lines) {
  if (lines <= 0) return offset;
  const Extended g = SpectrumHorGainWithin(gain, lines);
  const int64_t last = std::max<int64_t>(lines - static_cast<int64_t>(std::nearbyint(lines / g)), 0);
  return static_cast<int32_t>(std::clamp<int64_t>(offset, 0, last));
}

// Keeps the left cursor before the right one at the end of the data. With total = 1000, a left of
// 999 or more gives 998 and 999, since no sample would remain for the right cursor; 600 and 1200
// give 600 and 999.
TCursorSamples CursorSamplesWithin(int32_t left, int32_t right, int32_t total) {
  if (left >= total - 1) return {total - 2, total - 1};
  if (right >= total) return {left, total - 1};
  return {left, right};
}

// Limits before rounding, so the cast always fits: 150 percent of 1000 samples is 1500 and becomes
// 1000. A value that is not finite counts as no pre-trigger, and a negative L acts as an empty
// record.
int32_t PreTrigSamplesOf(TPreTrigKind kind, Extended value, int32_t L, Extended F) {
  const Extended exact = ExactPreSamples(kind, value, L, F);
  if (!std::isfinite(exact)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp<Extended>(exact, 0, std::max(L, 0))));
}

// The inverse of ExactPreSamples: 250 samples of 1000 are 25 percent, or 0.25 s at a rate of 1000.
// A zero rate or length yields 0 instead of a division by zero.
Extended PreTrigValueOf(TPreTrigKind kind, int32_t pre, int32_t L, Extended F) {
  switch (kind) {
    case ptTime: return F != 0 ? pre / F : 0;
    case ptPercentage: return L != 0 ? static_cast<Extended>(pre) * 100 / L : 0;
    case ptSamples: break;
  }
  return pre;
}

TSettings::TSettings() {
  // Stays off after construction too. Changed therefore remains set, and the first
  // ReleaseNotification reports all the defaults as a single event. Areas 3 and 4, absent from the
  // list below, are marked by SetSensitivity as it goes from 1 to 80.
  NotifyEnabled = false;
  Changed = true;
  for (int a : {0, 1, 2, 5, 6}) ChangedAreas[a] = true;

  SetMeasureMode(mCh1);
  SetAcquisitionMode(amContinuous);

  for (int ch = 1; ch <= 4; ++ch) {
    // Gives SetSensitivity a known non-zero old value, so its offset factor is a finite 80. The
    // offsets it multiplies are set to 0 further down, which has to stay after this call.
    Chan(ch).Sensitivity = 1;
    SetSensitivity(ch, 80);
    SetCoupling(ch, 1);
    SetDCLevel(ch, 0);
    SetAutoRanging(ch, true);
    SetShowChannel(ch, true);
    SetOffset(ch, 0);
    SetGain(ch, 1);
    SetUnitsOffset(ch, 0);
    SetUnitsGain(ch, 1);
    SetUnits(ch, "V");
    SetSpectrumGain(ch, 1);
    SetSpectrumOffset(ch, 0);
    SetSpectrumUnitsOffset(ch, 0);
    SetSpectrumUnitsGain(ch, 1);
    SetAxisType(ch, atLin);
    SetTrigLevel(ch, 0);
    SetTrigHysteresis(ch, 16);
    // Written directly, so these two defaults do not pass through the limit by MaxSampleCode that
    // the setters apply.
    Chan(ch).TrigLevelCode = 127;
    Chan(ch).TrigHystCode = 5;
    SetLevelPercentage(ch, 50);
    SetHystPercentage(ch, 10);
  }

  SetHorGain(1);
  SetHorOffset(0);
  // The length has to be in place before the pre-trigger value, because 50 percent is turned into
  // samples at once: 500 of 1000. The post samples then come to 500 as well, and the percentage is
  // kept as it already stands for that split.
  SetRecordLength(1000);
  SetSpectrumHorGain(1);
  SetSpectrumHorOffset(0);
  SetPreTrigKind(ptPercentage);
  SetPreTrigValue(50);
  SetPostSamples(FRecordLength / 2);
  FPreSamples = FRecordLength - FPostSamples;
  // With the percentage kind the split does not depend on the rate, so deriving it again here
  // leaves 500 and 500.
  SetSampleFrequency(5e7L);
  FTransSampleTime = 0.01L;

  SetTriggerKind(tkRising);
  SetTriggerSource(tsCh1);
  SetTrigTimeOut(0.1L);
  SetTrigDipTime(0.25L);
  SetEnvelopeNumber(-1);
  SetFFTMaxValues(false);
  bDFTMode = false;
  SetTransShowReferences(true);
  SetTransScrollMode(tmRoll);
  FTransAutoStart = false;
  FScopeAutoStart = false;
  // Stored directly because SetAVOMeasureMode could load channel 2 from SavedVoltScaling, which
  // gets its defaults in the next statement. Those are the same neutral offsets of 0 and gains of
  // 1 that the channel loop set.
  FAVOMeasureMode = ScopeMeasure;
  SavedVoltScaling = TSavedVoltScaling{0, 1, 0, 1};
  FTransAutoDiskName.clear();
  FTransAutoDiskDir.clear();
  FTransTimebase = afSampleTime;
  FNrHarmonics = 100;

  for (auto &block : CursorBlocks)
    for (auto &c : block) c = TCursorSetting{600, 900, 4.0L, -4.0L};
  SetTHDPresentation(tpdB);
  FAmpMeterSens = AmpRange20m;
  FOhmMeterSens = OhmRange200R;
}

// ---------------------------------------------------------------- notification

void TSettings::HoldNotification() { NotifyEnabled = false; }

// Changes made while notification was held come out as one event, and nothing is raised if there
// were none. Holds are not counted: one release ends several holds.
void TSettings::ReleaseNotification() {
  NotifyEnabled = true;
  NotifySettingChanged();
}

// Changed is cleared before the call, so a setter used inside the handler can set it again and
// raise its own event; clearing it afterwards would lose that change.
void TSettings::NotifySettingChanged() {
  if (OnSettingChanged && NotifyEnabled && Changed) {
    Changed = false;
    OnSettingChanged(this);
  }
}

// Passes a change of the overall flag on to all three views. The test looks at the overall flag
// alone, so repeating the present state leaves the view flags as they are.
void TSettings::SetRedrawRequest(bool on) {
  if (bRedrawRequest == on) return;
  bRedrawRequest = on;
  bScopeRedrawRequest = on;
  bTransRedrawRequest = on;
  bSpectrumRedrawRequest = on;
}

// The overall flag follows the view. Once a view has withdrawn its request, the next
// SetRedrawRequest(true) gets past its equality test and reaches all the views again.
void TSettings::SetScopeRedrawRequest(bool on) {
  if (bScopeRedrawRequest == on) return;
  bScopeRedrawRequest = on;
  bRedrawRequest = on;
}

void TSettings::SetTransRedrawRequest(bool on) {
  if (bTransRedrawRequest == on) return;
  bTransRedrawRequest = on;
  bRedrawRequest = on;
}

void TSettings::SetSpectrumRedrawRequest(bool on) {
  if (bSpectrumRedrawRequest == on) return;
  bSpectrumRedrawRequest = on;
  bRedrawRequest = on;
}

// The highest code is 2^bits - 1: 8 bits give 255, 16 give 65535, and 17 would give 131071 and
// throw with MaxSampleCode unchanged. Trigger codes already stored are not limited anew.
void TSettings::SetResolutionBits(uint16_t bits) {
  Extended code = std::nearbyint(std::exp2(static_cast<Extended>(bits))) - 1;
  if (code > 65535) throw ERangeError("resolution above 16 bits");
  MaxSampleCode = static_cast<uint16_t>(code);
}

// The marks and redraw flags are set before the event so that the handler finds them up to date.
// rdOff withdraws a pending redraw, whereas rdNone leaves the flags untouched. kNoArea marks no
// area but still counts as a change.
void TSettings::Finish(int area, TRedraw redraw) {
  Changed = true;
  if (area != kNoArea) ChangedAreas[area] = true;
  if (redraw != rdNone) SetRedrawRequest(redraw == rdOn);
  NotifySettingChanged();
}

void TSettings::SetDFTMode(bool on) {
  if (bDFTMode == on) return;
  bDFTMode = on;
  Finish(5, rdOff);
}

// ---------------------------------------------------------------- properties

// The common shape: equal value returns at once, else store and finish.
#define SETTER(Name, Type, Field, Area, Redraw) \
  void TSettings::Set##Name(Type v) {           \
    if (Field == v) return;                     \
    Field = v;                                  \
    Finish(Area, Redraw);                       \
  }
// Store and notify only: the event fires only when another change is pending.
#define STORE_NOTIFY(Name, Type, Field) \
  void TSettings::Set##Name(Type v) {   \
    if (Field == v) return;             \
    Field = v;                          \
    NotifySettingChanged();             \
  }

// Entries 1 to 4 are the channels and 5 to 8 the references, each from its own bit: a mode of 5
// activates traces 1 and 3. mXY needs channels 1 and 2 and is therefore replaced by 3. Flags set
// by other means are overwritten.
void TSettings::MarkTracesActive() {
  const TMeasureMode m = mMeasureMode();
  const unsigned bits = m == mXY ? 3u : static_cast<unsigned>(m);
  for (int ch = 1; ch <= 4; ++ch) TraceActive[ch] = (bits >> (ch - 1)) & 1u;
  const unsigned refs = rmReferenceMode();
  for (int r = 1; r <= 4; ++r) TraceActive[4 + r] = (refs >> (r - 1)) & 1u;
}

// A math mode survives only while the mode in effect is mCh12. Dropping it goes through
// SetMathMode, which finishes on its own, so the handler may be called twice. Whoever sets both
// modes must set the math mode last.
void TSettings::SetMeasureMode(TMeasureMode v) {
  if (FMeasureMode == v) return;
  FMeasureMode = v;
  MarkTracesActive();
  if (mMeasureMode() != mCh12) SetMathMode(mmNone);
  Finish(0, rdOn);
}

void TSettings::SetReferenceMode(TReferenceMode v) {
  if (FReferenceMode == v) return;
  FReferenceMode = v;
  MarkTracesActive();
  Finish(0, rdOn);
}

// Writes FMathMode directly and does not call Finish, so neither an area, a redraw nor an event
// results. The stored measure and reference modes keep the user's choice.
void TSettings::SetBoxChannels(int n) {
  FBoxChannels = std::clamp(n, 1, 4);
  MarkTracesActive();
  if (mMeasureMode() != mCh12) FMathMode = mmNone;
}

SETTER(MathMode, TMathMode, FMathMode, 0, rdOn)
SETTER(AcquisitionMode, TAcquisitionMode, FAcquisitionMode, kNoArea, rdOff)
SETTER(ScaleReferences, bool, FScaleReferences, kNoArea, rdOn)
STORE_NOTIFY(TransShowReferences, bool, FTransShowReferences)
SETTER(TransTimebase, THorAxisFormat, FTransTimebase, 5, rdOff)
STORE_NOTIFY(TransScrollMode, TTransMode, FTransScrollMode)
STORE_NOTIFY(TransAutoStart, bool, FTransAutoStart)
STORE_NOTIFY(TransAutoDiskName, const std::string &, FTransAutoDiskName)
STORE_NOTIFY(TransAutoDiskDir, const std::string &, FTransAutoDiskDir)
STORE_NOTIFY(ScopeAutoStart, bool, FScopeAutoStart)
STORE_NOTIFY(ScopeAutoDiskName, const std::string &, FScopeAutoDiskName)
STORE_NOTIFY(ScopeAutoDiskDir, const std::string &, FScopeAutoDiskDir)
SETTER(EnvelopeMode, bool, FEnvelopeMode, kNoArea, rdNone)
SETTER(EnvelopeNumber, int32_t, FEnvelopeNumber, kNoArea, rdNone)
SETTER(Windowtype, TWindowType, FWindowtype, kNoArea, rdOn)
SETTER(AveragingNumber, int32_t, FAveragingNumber, kNoArea, rdOff)
SETTER(FFTAveragingNumber, int32_t, FFFTAveragingNumber, kNoArea, rdOff)
SETTER(FFTMaxValues, bool, FFFTMaxValues, kNoArea, rdOff)
SETTER(THDPresentation, TTHDPresentationType, FTHDPresentation, kNoArea, rdOff)
SETTER(IsolateHarmonics, bool, FIsolateHarmonics, 5, rdOn)

void TSettings::SetHorGain(Extended v) {
  // A higher gain shows fewer samples, len / v, and the offset may not push that window past the
  // end. With 1000 samples, going from gain 4 to 2 at offset 700 gives 1000 - 500, so the offset
  // drops to 500.
  if (FHorGain == v) return;
  FHorGain = v;
  Extended len = FRecordLength;
  if (FHorOffset > len - len / v) FHorOffset = CheckedInt32(FRecordLength - int64_t{RoundToInt32(len / v)});
  Finish(5, rdOn);
}

SETTER(HorOffset, int32_t, FHorOffset, 5, rdOn)

// A new length keeps what the kind names: the time, the percentage or the
// number of samples before the trigger (held inside the record).
void TSettings::SetRecordLength(int32_t v) {
  // The factor is taken before the old length is overwritten, and the split is derived after it
  // because it reads the new one. From 1000 to 500 samples, an offset of 600 becomes 300 and a 50
  // percent pre-trigger 250 samples. An old length of 0 has no ratio, so the offset stays.
  if (FRecordLength == v) return;
  Extended f = FRecordLength == 0 ? 1.0L : static_cast<Extended>(v) / FRecordLength;
  FRecordLength = v;
  DerivePreSamples();
  FHorOffset = RoundToInt32(FHorOffset * f);
  Finish(5, rdOn);
}

// The samples are given: the value follows unless it already stands for them.
void TSettings::SetPostSamples(int32_t v) {
  // With 1000 samples and v = 300 the pre-trigger is 700; a v of 1200 gives 0, and SplitRecord
  // then stores 1000 post samples rather than 1200.
  const int32_t pre = static_cast<int32_t>(std::clamp<int64_t>(int64_t{FRecordLength} - v, 0, std::max(FRecordLength, 0)));
  const Extended exact = ExactPreSamples(FPreTrigKind, FPreTrigValue, FRecordLength, FSampleFrequency);
  // A value that rounds to the same sample is kept as entered: 33.33 percent of 1000 stands for
  // 333 samples and is not turned into 33.3.
  const bool valueFits = std::isfinite(exact) && std::nearbyint(exact) == pre;
  if (FPostSamples == v && FPreSamples == pre && valueFits) return;
  if (!valueFits) FPreTrigValue = PreTrigValueOf(FPreTrigKind, pre, FRecordLength, FSampleFrequency);
  SplitRecord(pre);
  Finish(5, rdOff);
}

// A new rate keeps a time in seconds; the other kinds do not depend on it.
void TSettings::SetSampleFrequency(Extended v) {
  // A zero rate is ignored; under ptTime it would make every pre-trigger time come to 0 samples.
  if (v == 0 || FSampleFrequency == v) return;
  FSampleFrequency = v;
  DerivePreSamples();
  Finish(5, rdOff);
}

void TSettings::SetTransSampleTime(Extended v) {
  if (FTransSampleTime == v) return;
  FTransSampleTime = v;
  Finish(kNoArea, rdNone);
}

// Stores the gain and offset as chosen, beyond the limits if need be. The limits are applied on
// reading, so a choice takes full effect again once there are enough lines.
SETTER(SpectrumHorGain, Extended, FSpectrumHorGain, 5, rdOn)
SETTER(SpectrumHorOffset, int32_t, FSpectrumHorOffset, 5, rdOn)
Extended TSettings::rSpectrumHorGain() const { return SpectrumHorGainWithin(FSpectrumHorGain, FSpectrumLines); }
int32_t TSettings::lSpectrumHorOffset() const {
  return SpectrumHorOffsetWithin(FSpectrumHorOffset, FSpectrumHorGain, FSpectrumLines);
}
SETTER(SpectrumHorAxisType, TSpectrumAxisType, FSpectrumHorAxisType, 5, rdOn)
// Another kind keeps the samples and expresses the value in the new unit.
void TSettings::SetPreTrigKind(TPreTrigKind v) {
  // Starts from the samples in effect, not from the old value: 150 percent of 1000 is held at 1000
  // samples and becomes 1000 under ptSamples. As the value is rewritten here, a caller with both
  // must set the kind first and the value second.
  if (FPreTrigKind == v) return;
  FPreTrigKind = v;
  FPreTrigValue = PreTrigValueOf(v, FPreSamples, FRecordLength, FSampleFrequency);
  Finish(5, rdOff);
}

// Always derives the samples, even for the stored value, so the state after
// a reader or a copy never depends on what was there before. A value beyond
// 32 bits of samples is refused and changes nothing.
void TSettings::SetPreTrigValue(Extended v) {
  const Extended exact = ExactPreSamples(FPreTrigKind, v, FRecordLength, FSampleFrequency);
  // Called for its exception alone. It has to come before the first assignment so that a refused
  // value leaves the object as it was.
  RoundToInt32(exact);
  const int32_t oldPre = FPreSamples, oldPost = FPostSamples;
  const Extended oldValue = FPreTrigValue;
  FPreTrigValue = v;
  DerivePreSamples();
  // A value can stay equal while the split changes, or the reverse, so all three are compared
  // before the call counts as no change.
  if (FPreTrigValue == oldValue && FPreSamples == oldPre && FPostSamples == oldPost) return;
  Finish(5, rdOff);
}

// Leaves the chosen value and the stored split alone, so switching it off brings the choice back;
// the getters decide what is in effect.
void TSettings::SetRecordFromStart(bool v) {
  if (FRecordFromStart == v) return;
  FRecordFromStart = v;
  Finish(5, rdOff);
}

// Keeps FPreSamples + FPostSamples equal to FRecordLength. The difference is formed in 64 bits and
// throws if it does not fit 32.
void TSettings::SplitRecord(int32_t pre) {
  FPreSamples = pre;
  FPostSamples = CheckedInt32(int64_t{FRecordLength} - pre);
}

// The samples of the chosen kind and value, held within the record: a value
// beyond it stays chosen and counts as the record's end it reaches, until a
// record that holds it comes back.
void TSettings::DerivePreSamples() {
  SplitRecord(PreTrigSamplesOf(FPreTrigKind, FPreTrigValue, FRecordLength, FSampleFrequency));
}

// A record from the start has no samples before the trigger, so the result is 0 in whatever unit
// the kind uses.
Extended TSettings::rPreTrigValue() const {
  if (FRecordFromStart) return PreTrigValueOf(FPreTrigKind, 0, FRecordLength, FSampleFrequency);
  return rPreTrigValueOfChoice();
}

// Returns the value as entered while it rounds to the samples in effect, otherwise the value those
// samples stand for: a choice of 150 percent reads as 100.
Extended TSettings::rPreTrigValueOfChoice() const {
  const Extended exact = ExactPreSamples(FPreTrigKind, FPreTrigValue, FRecordLength, FSampleFrequency);
  if (std::isfinite(exact) && std::nearbyint(exact) == FPreSamples) return FPreTrigValue;
  return PreTrigValueOf(FPreTrigKind, FPreSamples, FRecordLength, FSampleFrequency);
}

SETTER(TriggerSource, TTrigSource, FTriggerSource, 6, rdOff)
SETTER(TriggerKind, TTrigKind, FTriggerKind, 6, rdOff)
SETTER(TrigTimeOut, Extended, FTrigTimeOut, 6, rdOff)
SETTER(TrigDipTime, Extended, FTrigDipTime, 6, rdOff)
SETTER(PxiExtTrigSwitches, uint8_t, FPxiExtTrigSwitches, 6, rdOff)
SETTER(PXIExtTrigSlopes, uint8_t, FPXIExtTrigSlopes, 6, rdOff)
SETTER(ScopeCursorType, TCursor2Type, FScopeCursorType, kNoArea, rdOff)
SETTER(TransCursorType, TCursor2Type, FTransCursorType, kNoArea, rdOff)
SETTER(SpectrumCursorType, TCursor2Type, FSpectrumCursorType, kNoArea, rdOff)

void TSettings::SetScopeShowRiseTime(bool v) { FScopeShowRiseTime = v; }

// The channel 2 setters ask this before updating SavedVoltScaling. In ohm or ampere use the saved
// copy must stay still, or the meter's scaling would replace the volt scaling to be restored.
bool TSettings::Ch2KeepsVoltScaling() const {
  return FAVOMeasureMode != OhmMeasure && FAVOMeasureMode != AmpMeasure;
}

// Going from volt or scope to ohm or ampere saves the scaling of channel 2 and leaves its fields
// as they are; every other change loads the saved one, including ohm to ampere. A scaling meant
// for the new mode must therefore be set after this call.
void TSettings::SetAVOMeasureMode(TCh2MeasureMode v) {
  if (FAVOMeasureMode == v) return;
  bool fromVolt = FAVOMeasureMode == VoltMeasure || FAVOMeasureMode == ScopeMeasure;
  bool toMeter = v == OhmMeasure || v == AmpMeasure;
  TChannel &c2 = Chan(2);
  if (fromVolt && toMeter) {
    SavedVoltScaling = {c2.Offset, c2.Gain, c2.UnitsOffset, c2.UnitsGain};
  } else {
    c2.Offset = SavedVoltScaling.Offset;
    c2.Gain = SavedVoltScaling.Gain;
    c2.UnitsOffset = SavedVoltScaling.UnitsOffset;
    c2.UnitsGain = SavedVoltScaling.UnitsGain;
  }
  FAVOMeasureMode = v;
  Finish(kNoArea, rdOn);
}

SETTER(AmpMeterSens, TAmpRanges, FAmpMeterSens, kNoArea, rdOn)
SETTER(OhmMeterSens, TOhmRanges, FOhmMeterSens, kNoArea, rdOn)

void TSettings::SetNrHarmonics(int32_t v) { FNrHarmonics = v < 2 ? 2 : v > 100 ? 100 : v; }

#undef SETTER
#undef STORE_NOTIFY

// ---------------------------------------------------------------- per channel

#define CH_GETTER(Name, Type)                 \
  Type TSettings::Get##Name(int ch) const {   \
    CheckChannel(ch);                         \
    return Chan(ch).Name;                     \
  }
// The Area argument is pasted into the body, so `ch` passed there means the parameter and marks
// the area of that channel. The parameter name is part of how the macro is used.
#define CH_SETTER(Name, Type, Area, Redraw)  \
  CH_GETTER(Name, Type)                      \
  void TSettings::Set##Name(int ch, Type v) { \
    CheckChannel(ch);                        \
    if (Chan(ch).Name == v) return;          \
    Chan(ch).Name = v;                       \
    Finish(Area, Redraw);                    \
  }

CH_GETTER(ShowChannel, bool)
void TSettings::SetShowChannel(int ch, bool v) {
  CheckChannel(ch);
  if (Chan(ch).ShowChannel == v) return;
  Chan(ch).ShowChannel = v;
  // Area 0 is also marked by the measure and reference modes. It is set before Finish so that the
  // handler sees both marks in one event.
  ChangedAreas[0] = true;
  Finish(ch, rdOn);
}

CH_GETTER(Sensitivity, Extended)
void TSettings::SetSensitivity(int ch, Extended v) {
  CheckChannel(ch);
  TChannel &c = Chan(ch);
  if (c.Sensitivity == v) return;
  Extended old = c.Sensitivity;
  c.Sensitivity = v;
  // The offsets scale with the sensitivity to keep their place relative to the range: from 80 to
  // 40, an offset of 20 becomes 10. A zero on either side is skipped, as it would divide by zero
  // or wipe the offset. Callers with an offset of their own must set it afterwards.
  if (old != 0 && v != 0) {
    Extended f = v / old;
    c.Offset *= f;
    c.SpectrumOffset *= f;
  }
  Finish(ch, rdOff);
}

CH_SETTER(AutoRanging, bool, ch, rdOn)
CH_SETTER(Coupling, uint8_t, ch, rdOn)
CH_SETTER(ProbeX10, bool, ch, rdOn)
Extended TSettings::GetDCLevel(int ch) const {
  // Channels 1 and 2 read back at most twice their sensitivity either way: a choice of 10 at
  // sensitivity 4 reads as 8. The stored choice is untouched and returns when the sensitivity
  // rises; GetDCLevelChoice gives it unlimited.
  CheckChannel(ch);
  const TChannel &c = Chan(ch);
  if (ch > 2) return c.DCLevel;
  const Extended most = 2 * c.Sensitivity;
  return std::clamp(c.DCLevel, -most, most);
}
Extended TSettings::GetDCLevelChoice(int ch) const {
  CheckChannel(ch);
  return Chan(ch).DCLevel;
}
void TSettings::SetDCLevel(int ch, Extended v) {
  CheckChannel(ch);
  if (Chan(ch).DCLevel == v) return;
  Chan(ch).DCLevel = v;
  Finish(ch, rdOn);
}
CH_SETTER(Invert, TInvertType, ch, rdOn)
CH_SETTER(AxisType, TAxisType, ch, rdOn)
CH_SETTER(SpectrumGain, Extended, ch, rdOn)
CH_SETTER(SpectrumOffset, Extended, ch, rdOn)
CH_SETTER(SpectrumUnitsOffset, Extended, ch, rdOn)
CH_SETTER(SpectrumUnitsGain, Extended, ch, rdOn)
CH_SETTER(AutoLevelMode, uint8_t, 6, rdNone)
CH_SETTER(AutoHystMode, uint8_t, 6, rdNone)
CH_SETTER(TrigLevel, Extended, 6, rdOff)
CH_SETTER(TrigHysteresis, Extended, 6, rdOff)
CH_SETTER(LevelPercentage, uint8_t, 6, rdOn)
CH_SETTER(HystPercentage, uint8_t, 6, rdOn)

std::string TSettings::GetUnits(int ch) const {
  CheckChannel(ch);
  return Chan(ch).Units.str();
}

void TSettings::GetUnits(int ch, ShortString<5> &out) const {
  CheckChannel(ch);
  out = Chan(ch).Units;
}

void TSettings::SetUnits(int ch, std::string_view v) {
  CheckChannel(ch);
  // Cut before the comparison, otherwise a text longer than five bytes would differ from its
  // stored form and count as a change every time it is set.
  std::string_view cut = v.substr(0, 5);
  TChannel &c = Chan(ch);
  if (c.Units.view() == cut) return;
  c.Units.assign(cut);
  Finish(ch, rdOn);
}

CH_GETTER(Offset, Extended)
void TSettings::SetOffset(int ch, Extended v) {
  CheckChannel(ch);
  TChannel &c = Chan(ch);
  if (c.Offset == v) return;
  c.Offset = v;
  // Saves all four values together, in the order Offset, Gain, UnitsOffset, UnitsGain that
  // SetAVOMeasureMode also uses.
  if (ch == 2 && Ch2KeepsVoltScaling())
    SavedVoltScaling = {c.Offset, c.Gain, c.UnitsOffset, c.UnitsGain};
  Finish(ch, rdOn);
}

// Gain and units of channel 2 keep their saved twin current while channel 2
// measures volts, so that leaving ohm or ampere use restores the latest.
#define CH2_SAVED_SETTER(Name)                                             \
  CH_GETTER(Name, Extended)                                                \
  void TSettings::Set##Name(int ch, Extended v) {                          \
    CheckChannel(ch);                                                      \
    if (Chan(ch).Name == v) return;                                        \
    Chan(ch).Name = v;                                                     \
    if (ch == 2 && Ch2KeepsVoltScaling()) SavedVoltScaling.Name = v;       \
    Finish(ch, rdOn);                                                      \
  }
// The macro uses one name for the field in both structures, so TChannel and TSavedVoltScaling have
// to name these fields alike.
CH2_SAVED_SETTER(Gain)
CH2_SAVED_SETTER(UnitsOffset)
CH2_SAVED_SETTER(UnitsGain)
#undef CH2_SAVED_SETTER

CH_GETTER(TrigLevelCode, int32_t)
void TSettings::SetTrigLevelCode(int ch, int32_t v) {
  CheckChannel(ch);
  TChannel &c = Chan(ch);
  if (c.TrigLevelCode == v) return;
  // Holds the code to what the present resolution can produce: with MaxSampleCode 255, 300 becomes
  // 255 and -5 becomes 0.
  c.TrigLevelCode = v > MaxSampleCode ? MaxSampleCode : v < 0 ? 0 : v;
  Finish(6, rdOff);
}

CH_GETTER(TrigHystCode, int32_t)
void TSettings::SetTrigHystCode(int ch, int32_t v) {
  CheckChannel(ch);
  TChannel &c = Chan(ch);
  if (c.TrigHystCode == v) return;
  c.TrigHystCode = v > MaxSampleCode ? MaxSampleCode : v < 0 ? 0 : v;
  Finish(6, rdOff);
}

#undef CH_GETTER
#undef CH_SETTER

// ---------------------------------------------------------------- copies

void TSettings::CopyTo(TSettings &d) const {
  // The copy holds the choices to what this one holds them to.
  d.FBoxChannels = FBoxChannels;
  d.FSpectrumLines = FSpectrumLines;
  d.wHardwareResolution = wHardwareResolution;
  d.ftDataFileType = ftDataFileType;
  d.dtActiveDevice = dtActiveDevice;

  d.SetAcquisitionMode(FAcquisitionMode);
  d.SetMeasureMode(FMeasureMode);
  d.SetReferenceMode(FReferenceMode);
  // Copied after SetReferenceMode, which derives these flags from the mode bits; the source's own
  // flags are to win.
  for (int i = 5; i <= 8; ++i) d.TraceActive[i] = TraceActive[i];

  // Has to follow SetMeasureMode, which clears the target's math mode unless the mode is mCh12.
  d.SetMathMode(FMathMode);
  d.SetTransScrollMode(FTransScrollMode);
  d.SetScaleReferences(FScaleReferences);
  d.SetTransShowReferences(FTransShowReferences);
  d.SetEnvelopeMode(FEnvelopeMode);
  d.SetEnvelopeNumber(FEnvelopeNumber);
  d.SetWindowtype(FWindowtype);
  d.SetAveragingNumber(FAveragingNumber);
  d.nCurrAvgNumber = nCurrAvgNumber;
  d.SetFFTMaxValues(FFFTMaxValues);
  d.SetTransTimebase(FTransTimebase);

  d.SetScopeCursorType(FScopeCursorType);
  d.CursorBlocks[cbScope] = CursorBlocks[cbScope];
  d.SetTransCursorType(FTransCursorType);
  d.CursorBlocks[cbTrans] = CursorBlocks[cbTrans];
  d.SetSpectrumCursorType(FSpectrumCursorType);
  d.CursorBlocks[cbSpectrum] = CursorBlocks[cbSpectrum];

  d.MeasureMoment = MeasureMoment;
  d.VoltLogStopMoment = VoltLogStopMoment;
  d.VoltLogStartMoment = VoltLogStartMoment;

  // Comes before the channels for two reasons: a change of mode may overwrite the scaling of
  // channel 2, and the setters of channel 2 consult the mode to decide whether to update the saved
  // volt scaling.
  d.SetAVOMeasureMode(FAVOMeasureMode);
  d.SetAmpMeterSens(FAmpMeterSens);
  d.SetOhmMeterSens(FOhmMeterSens);

  for (int ch = 1; ch <= 4; ++ch) {
    d.TraceActive[ch] = TraceActive[ch];
    CopyChannelTo(ch, d);
  }

  d.SetSampleFrequency(FSampleFrequency);
  d.SetTransSampleTime(FTransSampleTime);
  d.SetRecordLength(FRecordLength);
  // Needs the target's new record length, as the number is limited by it.
  d.SetPostSamples(lPostSamples());
  // Has to follow SetRecordLength, which rescales the target's old offset by the ratio of the
  // lengths.
  d.SetHorOffset(FHorOffset);
  d.SetHorGain(FHorGain);
  d.SetSpectrumHorOffset(FSpectrumHorOffset);
  d.SetSpectrumHorGain(FSpectrumHorGain);
  d.SetSpectrumHorAxisType(FSpectrumHorAxisType);
  // A copy describes a record: its split as in effect.
  d.SetPreTrigKind(FRecordFromStart ? ptPercentage : FPreTrigKind);
  // Read in the kind set just before. A record from the start is copied as 0 percent, which stands
  // for no pre-trigger at any length or rate.
  d.SetPreTrigValue(FRecordFromStart ? 0 : FPreTrigValue);
  d.SetTriggerSource(FTriggerSource);
  d.SetTriggerKind(FTriggerKind);

  for (int ch = 1; ch <= 4; ++ch) {
    const TChannel &c = Chan(ch);
    d.SetAutoLevelMode(ch, c.AutoLevelMode);
    d.SetAutoHystMode(ch, c.AutoHystMode);
    // The target limits both codes by its own MaxSampleCode, which is not copied here.
    d.SetTrigHystCode(ch, c.TrigHystCode);
    d.SetTrigLevelCode(ch, c.TrigLevelCode);
    d.SetTrigLevel(ch, c.TrigLevel);
    d.SetTrigHysteresis(ch, c.TrigHysteresis);
    d.SetLevelPercentage(ch, c.LevelPercentage);
    d.SetHystPercentage(ch, c.HystPercentage);
  }

  d.SetTrigTimeOut(FTrigTimeOut);
  d.SetTrigDipTime(FTrigDipTime);

  d.Comments = Comments;

  d.SetScopeShowRiseTime(FScopeShowRiseTime);
  d.SetNrHarmonics(FNrHarmonics);
  d.SetTHDPresentation(FTHDPresentation);
  d.SetIsolateHarmonics(FIsolateHarmonics);
  d.SetTransAutoStart(FTransAutoStart);
  d.SetTransAutoDiskName(FTransAutoDiskName);
  d.SetTransAutoDiskDir(FTransAutoDiskDir);
  d.SetScopeAutoStart(FScopeAutoStart);
  d.SetScopeAutoDiskName(FScopeAutoDiskName);
  d.SetScopeAutoDiskDir(FScopeAutoDiskDir);
  d.SetDFTMode(bDFTMode);
}

void TSettings::CopyChannelTo(int ch, TSettings &d) const {
  const TChannel &c = Chan(ch);
  d.SetShowChannel(ch, c.ShowChannel);
  // Precedes both offsets, because a new sensitivity rescales the target's old ones; set the other
  // way round, the copied offsets would be changed.
  d.SetSensitivity(ch, c.Sensitivity);
  d.SetCoupling(ch, c.Coupling);
  // Passes the stored choice rather than the limited reading of GetDCLevel, so the copy can also
  // return to it at a higher sensitivity.
  d.SetDCLevel(ch, c.DCLevel);
  d.SetAutoRanging(ch, c.AutoRanging);
  d.SetInvert(ch, c.Invert);
  d.SetGain(ch, c.Gain);
  d.SetOffset(ch, c.Offset);
  d.SetSpectrumGain(ch, c.SpectrumGain);
  d.SetSpectrumOffset(ch, c.SpectrumOffset);
  d.SetUnitsOffset(ch, c.UnitsOffset);
  d.SetUnits(ch, c.Units.view());
  d.SetUnitsGain(ch, c.UnitsGain);
  d.SetSpectrumUnitsOffset(ch, c.SpectrumUnitsOffset);
  d.SetSpectrumUnitsGain(ch, c.SpectrumUnitsGain);
  d.SetProbeX10(ch, c.ProbeX10);
  d.SetAxisType(ch, c.AxisType);
}

TRecordFrame TRecordFrame::Of(const TSettings &s) {
  return {s.lRecordLength(), s.lPreSamples(), s.rSampleFrequency(), s.rTransSampleTime()};
}

// Changes how a record is shown and leaves the target's account of how it was taken: sample rate,
// record length, pre-trigger split, sensitivity, coupling, DC level and probe stay. The order
// rules of CopyTo hold here too: math mode after measure mode, AVO mode before the channels.
void TSettings::CopyDisplaySettingsTo(TSettings &d) const {
  d.FBoxChannels = FBoxChannels;
  d.FSpectrumLines = FSpectrumLines;
  d.ftDataFileType = ftDataFileType;
  d.dtActiveDevice = dtActiveDevice;
  d.wHardwareResolution = wHardwareResolution;

  d.SetMeasureMode(FMeasureMode);
  d.SetReferenceMode(FReferenceMode);
  for (int i = 5; i <= 8; ++i) d.TraceActive[i] = TraceActive[i];

  d.SetMathMode(FMathMode);
  d.SetScaleReferences(FScaleReferences);
  d.SetWindowtype(FWindowtype);
  d.SetAveragingNumber(FAveragingNumber);
  d.nCurrAvgNumber = nCurrAvgNumber;
  d.SetFFTMaxValues(FFFTMaxValues);
  d.SetTransTimebase(FTransTimebase);

  d.MeasureMoment = MeasureMoment;

  d.SetScopeCursorType(FScopeCursorType);
  d.CursorBlocks[cbScope] = CursorBlocks[cbScope];
  d.SetTransCursorType(FTransCursorType);
  d.CursorBlocks[cbTrans] = CursorBlocks[cbTrans];
  d.SetSpectrumCursorType(FSpectrumCursorType);
  d.CursorBlocks[cbSpectrum] = CursorBlocks[cbSpectrum];

  d.SetAVOMeasureMode(FAVOMeasureMode);
  d.SetAmpMeterSens(FAmpMeterSens);
  d.SetOhmMeterSens(FOhmMeterSens);

  for (int ch = 1; ch <= 4; ++ch) {
    const TChannel &c = Chan(ch);
    d.TraceActive[ch] = TraceActive[ch];
    d.SetShowChannel(ch, c.ShowChannel);
    d.SetAutoRanging(ch, c.AutoRanging);
    d.SetInvert(ch, c.Invert);
    d.SetGain(ch, c.Gain);
    d.SetOffset(ch, c.Offset);
    d.SetSpectrumGain(ch, c.SpectrumGain);
    d.SetSpectrumOffset(ch, c.SpectrumOffset);
    d.SetUnitsOffset(ch, c.UnitsOffset);
    d.SetUnits(ch, c.Units.view());
    d.SetUnitsGain(ch, c.UnitsGain);
    d.SetAxisType(ch, c.AxisType);
    d.SetLevelPercentage(ch, c.LevelPercentage);
    d.SetHystPercentage(ch, c.HystPercentage);
  }

  d.SetHorOffset(FHorOffset);
  // If the gain changes, the offset just copied is checked against the target's own length: with
  // 500 samples, gain 2 and offset 600, it becomes 250.
  d.SetHorGain(FHorGain);
  d.SetSpectrumHorOffset(FSpectrumHorOffset);
  d.SetSpectrumHorGain(FSpectrumHorGain);
  d.SetSpectrumHorAxisType(FSpectrumHorAxisType);

  d.Comments = Comments;

  d.SetScopeShowRiseTime(FScopeShowRiseTime);
  d.SetNrHarmonics(FNrHarmonics);
  d.SetTHDPresentation(FTHDPresentation);
  d.SetIsolateHarmonics(FIsolateHarmonics);
}
