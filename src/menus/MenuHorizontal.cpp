/*
 * Applies menu clicks to sample rate, record length, view offset, zoom and mouse steps. Handlers
 * identify the command by item address or list position, take the value from a content table or,
 * where the entry is zero, from a number dialog, and store it in the current settings. Both
 * record-length handlers hold change notices from start to end, so that length, trigger split and
 * buffer tails change as one. Recorder and spectrum menus may lack an item, in which case the
 * lookups give null.
 */
#include "menus/MenuHorizontal.h"

#include <vector>

#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

namespace {

TMenuItem *MainAt(TMenuItem &main, int i, int j) { return main[i].Count() > j ? &main.At({i, j}) : nullptr; }

// A null item matches no sender, so commands of menus that are not built drop out.
bool Is(const TMenuItem &s, const TMenuItem *item) { return &s == item; }

// Unchecks the lists, checks sender, gives the first position checked in any.
int Choose(const std::vector<TMenuItem *> &lists, TMenuItem &sender) {
  // The lists are copies of one menu and may be null. All are cleared first, so the position found
  // is the sender's own and can index the content table; it is -1 when no list holds the sender.
  for (TMenuItem *l : lists)
    if (l)
      for (int i = 0; i < l->Count(); ++i) (*l)[i].Checked = false;
  sender.Checked = true;
  int first = -1;
  for (TMenuItem *l : lists)
    if (l)
      for (int i = 0; i < l->Count(); ++i)
        if ((*l)[i].Checked && (first < 0 || i < first)) first = i;
  return first;
}

bool AskNumber(TMenuContext &ctx, TNumberInputRequest &r, size_t prompt, Extended min, Extended max, Extended value,
               TMenuWindow over) {
  r.Prompt = ctx.AText(prompt);
  r.Min = min;
  r.Max = max;
  r.Value = value;
  r.Over = over;
  return ctx.Dialogs.NumberInput(r);
}

void TransSamplingSpeed(TMenuContext &ctx) {
  TSettings &s = ctx.Main.Setting();
  TTransFreqRequest r;
  r.Caption = ctx.AText(15163);
  r.Radio1 = ctx.AText(15274);
  r.Radio2 = ctx.AText(15496);
  r.Radio3 = ctx.AText(15385);
  r.OK = ctx.AText(6765);
  r.Cancel = ctx.AText(6796);
  r.SampleTime = s.rTransSampleTime();
  r.SampleCount = s.lRecordLength();
  r.TotalTime = s.lRecordLength() * s.rTransSampleTime();
  // An answer outside what a recording can take is never applied.
  if (ctx.Dialogs.TransFreq(r) && r.SampleCount >= 1 && r.SampleCount <= ctx.Caps().lMaxRecordLength &&
      r.SampleTime >= 0.01L && r.SampleTime <= 500.0L) {
    s.SetTransSampleTime(r.SampleTime);
    s.SetRecordLength(r.SampleCount);
  }
}

// Codes past the old end of a grown record read as the zero line until the
// next measurement, in the channel buffers and, when shorter, the references.
void FillGrownTails(TMenuContext &ctx, int32_t oldLength) {
  // Callers read oldLength before they change the length, since this compares it with the new one.
  // Channel counts other than 1, 2 and 4 fill nothing.
  const int32_t rl = ctx.Main.Setting().lRecordLength();
  if (oldLength >= rl) return;
  const int n = ctx.Caps().nChannels;
  const int count = n == 1 ? 1 : n == 2 ? 2 : n == 4 ? 4 : 0;
  // Only past the samples the buffers hold: a held record longer than the
  // length set before keeps every sample.
  const int32_t samples = std::max(oldLength, ctx.Main.MeasurementSetting().lRecordLength());
  for (int ch = 1; ch <= count; ++ch) ctx.Driver.FillSampleTail(ch, samples, rl);
  for (int r = 1; r <= count; ++r) {
    // With an old length of 1000, a reference of 500 and a new length of 2000, the fill starts at
    // 1000; a reference of 2000 or more is left alone.
    const int32_t references = ctx.Main.ReferenceFrames()[r].RecordLength;
    if (references < rl) ctx.Main.FillReferenceTail(r, std::max(oldLength, references), rl);
  }
}

}  // namespace

void HandleHorizontalMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  TSettings &set = ctx.Main.Setting();
  const Extended fs = set.rSampleFrequency(), ts = set.rTransSampleTime(), hg = set.rHorGain();
  const int32_t rl = set.lRecordLength(), post = set.lPostSamples(), pre = rl - post;
  TNumberInputRequest r;
  TMenuItem &scopeMain = m.Scope.MainMenu, &transMain = m.Trans.MainMenu, &specMain = m.Spectrum.MainMenu;
  auto popupAt = [](TMenuItem &popup, int j) { return popup.Count() > j ? &popup[j] : nullptr; };

  if (Is(s, MainAt(transMain, 6, 0)) || Is(s, popupAt(m.Trans.HorizontalMenu, 0))) {
    TransSamplingSpeed(ctx);
  } else if (Is(s, &m.Scope.HorizontalMenu[3]) || Is(s, MainAt(scopeMain, 6, 3))) {
    // The offset is asked as time from the trigger, with sample pre as zero. For 1000 samples, 500
    // of them post, fs 1000 and zoom 2, the limits are -0.5 and 0, because half the record fills
    // the view; answer 0 stores offset 500. The fs test guards the divisions.
    if (fs > 0 && AskNumber(ctx, r, 9502, -pre / fs, post / fs - (rl / hg) / fs, (set.lHorOffset() - pre) / fs, mwScope))
      set.SetHorOffset(static_cast<int32_t>(pre + Round(r.Value * fs)));
  } else if (Is(s, MainAt(transMain, 6, 3)) || Is(s, popupAt(m.Trans.HorizontalMenu, 3))) {
    // Here ts is time per sample, so it multiplies where the scope's fs divides.
    if (ts > 0 && AskNumber(ctx, r, 9502, -pre * ts, post * ts - (rl / hg) * ts, (set.lHorOffset() - pre) * ts, mwTrans))
      set.SetHorOffset(static_cast<int32_t>(pre + Round(r.Value / ts)));
  } else if (Is(s, MainAt(specMain, 6, 3)) || Is(s, popupAt(m.Spectrum.HorizontalMenu, 3))) {
    // In Hz of the lines on screen, whatever rate is set for the next record.
    const Extended lines = ctx.Spectrum ? ctx.Spectrum->FFTLineCount() : 0;
    const Extended spacing = ctx.Spectrum ? ctx.Spectrum->LineSpacing() : 0;
    const Extended top = lines * spacing, sg = set.rSpectrumHorGain();
    if (spacing > 0 && lines > 0 &&
        AskNumber(ctx, r, 16384, 0, top - top / sg, set.lSpectrumHorOffset() * spacing, mwSpectrum))
      set.SetSpectrumHorOffset(static_cast<int32_t>(Round(r.Value / spacing)));
  } else if (Is(s, &m.Scope.HorizontalMenu[4]) || Is(s, MainAt(scopeMain, 6, 4))) {
    if (AskNumber(ctx, r, 9613, 1, ctx.Scope.ScrollBarMaxGain(), hg, mwScope)) {
      set.SetHorGain(r.Value);
      ctx.Scope.ScrollBarReportChange();
    }
  } else if (Is(s, MainAt(transMain, 6, 4)) || Is(s, popupAt(m.Trans.HorizontalMenu, 4))) {
    // The scope's plot width limits the zoom here and for the spectrum. Scope and recorder share
    // one gain, while the spectrum has its own.
    if (AskNumber(ctx, r, 9613, 1, ctx.Scope.PlotWidth(), hg, mwTrans)) {
      set.SetHorGain(r.Value);
      if (ctx.Trans) ctx.Trans->ScrollBarReportChange();
    }
  } else if (Is(s, MainAt(specMain, 6, 4)) || Is(s, popupAt(m.Spectrum.HorizontalMenu, 4))) {
    if (AskNumber(ctx, r, 9613, 1, ctx.Scope.PlotWidth(), set.rSpectrumHorGain(), mwSpectrum)) {
      set.SetSpectrumHorGain(r.Value);
      if (ctx.Spectrum) ctx.Spectrum->ScrollBarReportChange();
    }
  }
}

void HandleHorMouseSensMenu(TMenuContext &ctx, TMenuItem &s) {
  TScopeMenus &m = ctx.Menus.Scope;
  const int k = Choose({&m.HorizontalMenu[9], MainAt(m.MainMenu, 6, 9)}, s);
  if (k < 0) return;
  const int32_t steps = k == 0 ? 100 : k == 1 ? 20 : k == 2 ? 10 : 4;
  ctx.Main.AppSetting().SetMouseAdjustSensHor(steps);
  ctx.Scope.SetTriggerPosBarSteps(steps);
}

void HandleSampleFreqMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  TSettings &set = ctx.Main.Setting();
  const bool scope = s.Owner == mwScope;
  const int k = s.MenuIndex();
  // The lists share one table, so the same position is checked in each, whichever copy was
  // clicked.
  for (TMenuItem *l : {&m.Scope.HorizontalMenu[0], MainAt(m.Scope.MainMenu, 6, 0),
                       m.Spectrum.HorizontalMenu.Count() > 0 ? &m.Spectrum.HorizontalMenu[0] : nullptr,
                       MainAt(m.Spectrum.MainMenu, 6, 0)})
    if (l)
      for (int i = 0; i < l->Count(); ++i) (*l)[i].Checked = i == k;
  const auto table = ctx.Main.Tables().SampleFreqContents;
  if (k >= 0 && table[static_cast<size_t>(k)].Value != 0) {
    set.SetSampleFrequency(table[static_cast<size_t>(k)].Value);
  } else {
    const TMenuCapabilities &caps = ctx.Caps();
    TNumberInputRequest r;
    if (scope) {
      const Extended max = caps.bHasDoubleRate ? 2 * caps.rMaxSampleFreq : caps.rMaxSampleFreq;
      if (AskNumber(ctx, r, 9724, 0.01L, max, set.rSampleFrequency(), mwScope)) set.SetSampleFrequency(r.Value);
    } else {
      // The spectrum asks for half the sample rate, the top of its frequency range. With a maximum
      // of 1000000 and double rate, the scope allows 2000000 and the spectrum 1000000, stored
      // doubled.
      const Extended max = caps.bHasDoubleRate ? caps.rMaxSampleFreq : caps.rMaxSampleFreq / 2;
      if (AskNumber(ctx, r, 9835, 0.005L, max, set.rSampleFrequency() / 2, mwSpectrum))
        set.SetSampleFrequency(2 * r.Value);
    }
  }
  ctx.Main.FillMenuContents();
  FillScopeMenuTexts(ctx);
}

void HandleRecordLengthMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  TSettings &set = ctx.Main.Setting();
  const int32_t old = set.lRecordLength();
  // No return may come between this hold and the release at the end, or later changes would go
  // unannounced.
  set.HoldNotification();
  TMenuItem *specMain = MainAt(m.Spectrum.MainMenu, 6, 1);
  TMenuItem *specPopup = m.Spectrum.HorizontalMenu.Count() > 1 ? &m.Spectrum.HorizontalMenu[1] : nullptr;
  const int k = Choose({&m.Scope.HorizontalMenu[1], MainAt(m.Scope.MainMenu, 6, 1), specMain, specPopup}, s);
  // Without the first test, an item with no parent would match a spectrum menu that is null.
  const bool spectrum = s.Parent() && (s.Parent() == specMain || s.Parent() == specPopup);
  const TMenuTableRefs t = ctx.Main.Tables();
  const int32_t maxLength = ctx.Caps().lMaxRecordLength;
  // The spectrum's lists hold only lengths it can use, so their item stands
  // for its own table's entry, never for the scope's user-defined choice.
  const Extended entry = k < 0 ? 0
                         : spectrum ? t.SpectrumLengthContents[static_cast<size_t>(k)].Value
                                    : t.RecordLengthContents[static_cast<size_t>(k)].Value;
  if (entry != 0) {
    if (spectrum) {
      // The entry counts samples after the trigger, so the length is scaled by the present ratio:
      // 1000 samples with 500 post and entry 2048 give 4096. Testing post first avoids a division
      // by zero, and the cast avoids integer division.
      const int32_t rl = set.lRecordLength(), post = set.lPostSamples();
      const bool tooLong = post <= 0 || Round(static_cast<Extended>(rl) / post * entry) > maxLength;
      if (tooLong) {
        // The length is set first because the percentage reads it back. With a maximum of 65520
        // and entry 40960, the pre-trigger becomes 37 percent, cut down so that the entry still
        // fits after it.
        set.SetRecordLength(maxLength);
        set.SetPreTrigKind(ptPercentage);
        set.SetPreTrigValue(Trunc((1 - entry / set.lRecordLength()) * 100));
      } else {
        set.SetRecordLength(static_cast<int32_t>(Round(static_cast<Extended>(rl) / post * entry)));
      }
    } else {
      set.SetRecordLength(static_cast<int32_t>(Round(entry)));
    }
  } else {
    TNumberInputRequest r;
    r.Integer = true;
    if (AskNumber(ctx, r, 9946, 10, maxLength, set.lRecordLength(), s.Owner))
      set.SetRecordLength(static_cast<int32_t>(Trunc(r.Value)));
  }
  if (ctx.Spectrum) {
    // The FFT length comes from the record, so this must follow the length change and precede the
    // new measurement.
    ctx.Spectrum->RecalcFFTLength();
    if (ctx.Spectrum->Showing() && set.amAcquisitionMode() == amHold) ctx.Spectrum->NewMeasurement();
  }
  ctx.Main.FillMenuContents();
  FillScopeMenuTexts(ctx);
  if (spectrum) set.SetPostSamples(set.lRecordLength());
  // Needs the new length in place, and runs before the release so the tails are filled when the
  // change is announced.
  FillGrownTails(ctx, old);
  set.ReleaseNotification();
}

void HandleTransRecordLengthMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  TSettings &set = ctx.Main.Setting();
  const int32_t old = set.lRecordLength();
  set.HoldNotification();
  const int k = Choose({MainAt(m.Trans.MainMenu, 6, 1), m.Trans.HorizontalMenu.Count() > 1 ? &m.Trans.HorizontalMenu[1] : nullptr}, s);
  const Extended entry = k < 0 ? 0 : ctx.Main.Tables().TransRecordLengthContents[static_cast<size_t>(k)].Value;
  if (entry != 0) {
    set.SetRecordLength(static_cast<int32_t>(Round(entry)));
  } else {
    TNumberInputRequest r;
    r.Integer = true;
    if (AskNumber(ctx, r, 9946, 10, ctx.Caps().lMaxRecordLength, set.lRecordLength(), mwTrans))
      set.SetRecordLength(static_cast<int32_t>(Trunc(r.Value)));
  }
  ctx.Main.FillMenuContents();
  FillScopeMenuTexts(ctx);
  // The whole recording counts as post samples, so pre in HandleHorizontalMenu comes out as 0.
  set.SetPostSamples(set.lRecordLength());
  FillGrownTails(ctx, old);
  set.ReleaseNotification();
}
