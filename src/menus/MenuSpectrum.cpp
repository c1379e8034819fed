// The spectrum analyser's menus: check marks and enabling as a menu opens,
// the frequency-axis type and the THD presentation commands.
#include <cmath>

#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "menus/MenuSpectrum.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

namespace {

// The frequency range and record-length items that the axis type allows:
// band axes need long records and a fixed rate.
void EnableForAxisType(TMenuContext &ctx, TMenuItem &freqRange, TMenuItem &lengths) {
  // The comparison covers linear and logarithmic axes only, so band axes grey the whole frequency
  // list.
  const TSpectrumAxisType t = ctx.Main.Setting().atSpectrumHorAxisType();
  const auto table = ctx.Main.Tables().SpectrumLengthContents;
  freqRange.Enabled = t == atLinear || t == atLogarithmic;
  for (int k = 0; k < lengths.Count(); ++k) {
    // Items beyond the table count as length 0, so a band axis greys them while the other axes
    // keep them enabled. With octaves 1024 is greyed and 2048 stays; with third octaves 4096 is
    // greyed and 8192 stays.
    const Extended v = k < static_cast<int>(table.size()) ? table[static_cast<size_t>(k)].Value : 0;
    lengths[k].Enabled = t == atOctaves ? v >= 2048 : t == atThirdOctaves ? v >= 8192 : true;
  }
}

// Item positions are compared directly with the enum value, so the first four items must keep the
// order of TSpectrumAxisType. A type beyond atThirdOctaves leaves the marks as they were.
void MarkAxisTypes(TMenuItem &types, TSpectrumAxisType t) {
  if (t > atThirdOctaves) return;
  for (int k = 0; k < types.Count() && k < 4; ++k) types[k].Checked = k == t;
}

void MarkFrequencies(TMenuContext &ctx, TMenuItem &list) {
  const auto t = ctx.Main.Tables().SampleFreqContents;
  const Extended fs = ctx.Main.Setting().rSampleFrequency();
  const int n = std::min(list.Count(), static_cast<int>(t.size()));
  MarkFirstMatch(list, n, [&](int i) { return t[static_cast<size_t>(i)].Value == fs; }, true);
}

void MarkLengths(TMenuContext &ctx, TMenuItem &list) {
  const auto t = ctx.Main.Tables().SpectrumLengthContents;
  // Without a spectrum window the length is 0, so no positive table length matches.
  const int32_t n = ctx.Spectrum ? ctx.Spectrum->FFTLength() : 0;
  const int count = std::min(list.Count(), static_cast<int>(t.size()));
  MarkFirstMatch(list, count, [&](int i) { return t[static_cast<size_t>(i)].Value == n; }, true);
}

}  // namespace

// The opened item is recognised by its address in the main menu, so each block below acts for one
// particular submenu and other items pass through unchanged. SpectrumVertMenuPopup also calls this
// for channel submenus that are not opening themselves, to have their marks worked out.
void InitSpectrumMenuPopup(TMenuContext &ctx, TMenuItem &h) {
  TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  // The blocks below index up to main[9], so a menu with fewer than ten top-level items is left
  // alone.
  if (main.Count() < 10) return;
  const TSettings &s = ctx.Main.Setting();
  const TApplicationSettings &app = ctx.Main.AppSetting();
  const int channels = ctx.Caps().nChannels;
  if (&h == &main.At({0, 3})) {
    h[0].Checked = app.ftDataFileType() == ftBinary;
    h[1].Checked = !h[0].Checked;
  }
  if (&h == &main.At({0, 4})) {
    h[1].Checked = app.bReadCurrentSignals();
    h[0].Checked = !h[1].Checked;
  }
  if (&h == &main[1]) {
    // With one or two channels, items 0, 1 and 4 are alternatives of a single measure mode, and
    // item 4 shows only when there are two. With more channels the first four items are
    // independent marks, one per trace.
    if (channels <= 2) {
      h[4].Visible = channels == 2;
      switch (s.mMeasureMode()) {
        case mCh1: h[0].Checked = true; h[1].Checked = h[4].Checked = false; break;
        case mCh2: h[1].Checked = true; h[0].Checked = h[4].Checked = false; break;
        case mCh12: case mXY: h[4].Checked = true; h[0].Checked = h[1].Checked = false; break;
        default: break;
      }
    } else {
      // Traces count from 1 and items from 0: trace 3 marks item 2.
      for (int c = 1; c <= 4; ++c) h[c - 1].Checked = s.TraceActive[c];
      h[4].Visible = false;
    }
    h[11].Checked = s.bFFTMaxValues();
    h[17].Checked = s.bIsolateHarmonics();
  }
  if (&h == &main.At({1, 15})) {
    if (s.THDPresentation() == tpdB) {
      h[0].Checked = true;
      h[1].Checked = false;
    } else if (s.THDPresentation() == tpPercentage) {
      h[0].Checked = false;
      h[1].Checked = true;
    }
  }
  for (int i = 2; i <= 5; ++i)
    if (&h == &main[i]) {
      // The channel menus are main[2] to main[5], so opening main[4] makes channel 3 the current
      // one.
      ctx.MenuChannel = i - 1;
      break;
    }
  if (&h == &main.At({1, 9})) {
    // The averaging setting is compared with the item's position, not with a value from a table.
    for (int k = 0; k < h.Count(); ++k) h[k].Checked = k == s.nFFTAveragingNumber();
  }
  if (&h == &main.At({1, 14})) {
    // Looks for the harmonics setting among at most eight choices. If all eight differ, k ends at
    // 8, the same value as without a spectrum window, and the ninth item gets the mark if the list
    // has one.
    int k = 0;
    if (ctx.Spectrum) {
      const auto choices = ctx.Spectrum->HarmonicsContents();
      while (k < 8 && k < static_cast<int>(choices.size()) &&
             Round(choices[static_cast<size_t>(k)].Value) != s.nNrHarmonics())
        ++k;
    } else
      k = 8;
    for (int i = 0; i < h.Count(); ++i) h[i].Checked = i == k;
  }
  const auto tables = ctx.Main.Tables();
  for (int n = 1; n <= channels && n <= 4; ++n) {
    TMenuItem &m = main[n + 1];
    if (&h == &m[0]) {
      ctx.MenuChannel = n;
      // Auto ranging compares no entries at all, so no fixed sensitivity can match.
      if (s.GetAutoRanging(n))
        MarkFirstMatch(h, 0, [](int) { return false; }, true);
      else {
        // The last item stays out of the comparison: a list of 13 items compares at most 12 table
        // entries.
        const int cmp = std::min(h.Count() - 1, static_cast<int>(tables.SensitivityContents.size()));
        MarkFirstMatch(h, cmp, [&](int i) { return tables.SensitivityContents[static_cast<size_t>(i)].Value == s.GetSensitivity(n); },
                       true);
      }
    } else if (&h == &m[1]) {
      ctx.MenuChannel = n;
      h[0].Checked = s.GetCoupling(n) == 0;
      h[1].Checked = !h[0].Checked;
    } else if (&h == &m[6]) {
      const std::string u = s.GetUnits(n);
      const int cmp = std::min(h.Count() - 1, static_cast<int>(tables.UnitsContents.size()));
      MarkFirstMatch(h, cmp, [&](int i) { return tables.UnitsContents[static_cast<size_t>(i)].UnitSymbol.view() == u; },
                     true);
    } else if (&h == &m[5]) {
      ctx.MenuChannel = n;
      h[0].Checked = s.GetAxisType(n) == atLin;
      h[1].Checked = !h[0].Checked;
    } else if (&h == &m[10]) {
      ctx.MenuChannel = n;
      const int32_t sens = app.GetMouseAdjustSens(n);
      const int cmp = std::min(h.Count(), static_cast<int>(tables.MouseSensContents.size()));
      MarkFirstMatch(h, cmp, [&](int i) { return tables.MouseSensContents[static_cast<size_t>(i)].Value == sens; }, true);
    }
  }
  if (&h == &main[6]) EnableForAxisType(ctx, h[0], h[1]);
  if (&h == &main.At({6, 0})) MarkFrequencies(ctx, h);
  if (&h == &main.At({6, 1})) MarkLengths(ctx, h);
  if (&h == &main.At({6, 5})) MarkAxisTypes(h, s.atSpectrumHorAxisType());
  if (&h == &main[7]) {
    // All marks are cleared first because only one item is set afterwards: 0 for no cursors, 2 for
    // large cursors and 3 for any other type.
    for (int k = 0; k < h.Count(); ++k) h[k].Checked = false;
    const TCursor2Type t = s.ctSpectrumCursorType();
    h[t == ctNoCursors ? 0 : t == ctLargeCursors ? 2 : 3].Checked = true;
  }
  if (&h == &main[8]) {
    // References follow the four channels in TraceActive: reference 1 is entry 5 and is shown at
    // item 2.
    for (int r = 1; r <= 4; ++r) h[r + 1].Checked = s.TraceActive[4 + r];
    h[6].Enabled = ctx.Main.RefFromFile();
    h[7].Checked = s.bScaleReferences();
  }
  if (&h == &main[9]) {
    // These marks sit one level down but are set as the parent menu opens.
    h.At({3, 0}).Checked = app.bRealisticLogRange();
    h.At({3, 1}).Checked = !app.bRealisticLogRange();
  }
  if (&h == &main.At({9, 4})) {
    if (app.itSpectrumInterpolation() == itStep) {
      h[0].Checked = true;
      h[1].Checked = false;
    } else if (app.itSpectrumInterpolation() == itLinear) {
      h[0].Checked = false;
      h[1].Checked = true;
    }
  }
}

// Only the root of a popup runs a model routine in TQtMenuAdapter, as its submenus are merely
// filled from the model. The marks of all three sublists must therefore be ready when the root
// opens.
void SpectrumHorizontalMenuPopup(TMenuContext &ctx) {
  TMenuItem &m = ctx.Menus.Spectrum.HorizontalMenu;
  if (m.Count() < 6) return;
  EnableForAxisType(ctx, m[0], m[1]);
  MarkFrequencies(ctx, m[0]);
  MarkLengths(ctx, m[1]);
  MarkAxisTypes(m[5], ctx.Main.Setting().atSpectrumHorAxisType());
}

void SpectrumVertMenuPopup(TMenuContext &ctx) {
  TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  TMenuItem &v = ctx.Menus.Spectrum.VertMenu;
  const TPopupSource src = v.PopupComponent;
  const bool fromChannel = (src.Control == pcVertAxis || src.Control == pcUnitLabel) && src.Window == mwSpectrum &&
                           src.Index >= 1 && src.Index <= 4;
  // Opened from anywhere but a channel's axis or unit label, the popup serves channel 1. An index
  // of 3 selects main[4].
  const int ch = fromChannel ? src.Index : 1;
  if (main.Count() <= ch + 1) return;
  TMenuItem &chMenu = main[ch + 1];
  if (fromChannel && chMenu.Count() > 5 && v.Count() > 5) {
    v[0].Caption = chMenu[0].Caption;
    v[5].Caption = chMenu[5].Caption;
    for (int i = 0; i < 2 && i < chMenu[1].Count() && i < v[1].Count(); ++i) v[1][i].Caption = chMenu[1][i].Caption;
  }
  // The channel menu's own check marks, copied over.
  for (int j : {0, 1, 5, 6, 10}) {
    if (j >= chMenu.Count() || j >= v.Count()) continue;
    // Runs the main menu's routine as if this submenu had opened, so its marks are current before
    // they are copied.
    InitSpectrumMenuPopup(ctx, chMenu[j]);
    for (int i = 0; i < chMenu[j].Count() && i < v[j].Count(); ++i) v[j][i].Checked = chMenu[j][i].Checked;
  }
  // Set last, because the routine called above may not have set the channel for each submenu.
  ctx.MenuChannel = ch;
}

void HandleSpectrumHorAxisTypeMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &menus = ctx.Menus;
  TSettings &set = ctx.Main.Setting();
  // The same command exists in the main menu and in the popup; the count checks keep At from
  // reaching into a menu that is not filled.
  const auto is = [&](int k) {
    return (menus.Spectrum.MainMenu.Count() > 6 && &s == &menus.Spectrum.MainMenu.At({6, 5, k})) ||
           (menus.Spectrum.HorizontalMenu.Count() > 5 && &s == &menus.Spectrum.HorizontalMenu.At({5, k}));
  };
  if (is(0))
    set.SetSpectrumHorAxisType(atLinear);
  else if (is(1))
    set.SetSpectrumHorAxisType(atLogarithmic);
  else if (is(2)) {
    set.SetSpectrumHorAxisType(atOctaves);
    // Octaves need at least 2048 points: 1024 is raised, 4096 stays.
    if (set.lRecordLength() < 2048) set.SetRecordLength(2048);
    set.SetSampleFrequency(45254);
  } else if (is(3)) {
    set.SetSpectrumHorAxisType(atThirdOctaves);
    // Third octaves set 8192 whatever the length was, also when it was longer.
    set.SetRecordLength(8192);
    set.SetSampleFrequency(45254);
  }
  // Runs for every call, even if the sender matched no axis type.
  if (set.amAcquisitionMode() == amHold && ctx.Spectrum) ctx.Spectrum->NewMeasurement();
}

void HandleTHDPresentMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  if (main.Count() < 2) return;
  if (&s == &main.At({1, 15, 0}))
    ctx.Main.Setting().SetTHDPresentation(tpdB);
  else if (&s == &main.At({1, 15, 1}))
    ctx.Main.Setting().SetTHDPresentation(tpPercentage);
}

namespace {
// Pairs items by position and stops at the shorter list, so it adds or removes nothing. Checked
// and Enabled are not copied. A depth of 1 covers the direct items, 2 also their subitems.
void CopyCaptions(TMenuItem &copy, const TMenuItem &master, int depth) {
  for (int i = 0; i < copy.Count() && i < master.Count(); ++i) {
    copy[i].Caption = master[i].Caption;
    copy[i].Visible = master[i].Visible;
    if (depth > 1) CopyCaptions(copy[i], master[i], depth - 1);
  }
}
}  // namespace

void CaptionSpectrumPopups(TMenuContext &ctx) {
  TSpectrumMenus &sp = ctx.Menus.Spectrum;
  if (sp.MainMenu.Count() < 7) return;
  CopyCaptions(sp.HorizontalMenu, sp.MainMenu[6], 2);
  // Channel 1 is the pattern here; SpectrumVertMenuPopup replaces some captions when another
  // channel opens the popup.
  CopyCaptions(sp.VertMenu, sp.MainMenu[2], 2);
  if (sp.MainMenu[1].Count() > 14) {
    CopyCaptions(sp.AverageMenu, sp.MainMenu.At({1, 9}), 1);
    // The THD button's harmonics: those of the Measure menu.
    if (sp.THDMenu.Count() > 0) {
      // The popup holds the harmonics list one level down, under its item 0, so that item's own
      // caption is copied separately.
      sp.THDMenu[0].Caption = sp.MainMenu.At({1, 14}).Caption;
      CopyCaptions(sp.THDMenu[0], sp.MainMenu.At({1, 14}), 1);
    }
  }
}
