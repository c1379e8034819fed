/*
 * Brings check marks, enabled states and a few captions up to date from the current settings when
 * a menu opens. InitScopeMenuPopup and InitTransMenuPopup compare the opening item with known
 * places in their main menu and pass whatever they do not recognise to MarkChannelMenu; the popups
 * have routines of their own, several of which read PopupComponent to learn what was clicked.
 * Value lists are marked through MarkFirstMatch, which clears the list before it checks an item.
 * MarkChannelMenu and PrepareChannelAdjustMenu also record ctx.MenuChannel, so they have to run
 * before a command of MenuChannel is handled.
 */
#include "menus/MenuChecks.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

namespace {

// The positions are those in which FillScopeMenuTexts captions the trigger source list; a change
// of order there has to be repeated here. An unknown source gives -1.
int SourceItem(TTrigSource s) {
  switch (s) {
    case tsCh1: return 0;
    case tsCh2: return 1;
    case tsCh3: return 2;
    case tsCh4: return 3;
    case tsNoTrig: return 4;
    case tsExternal: return 5;
    case tsAnaExt: return 6;
    case tsAnd: return 7;
    case tsOr: return 8;
    case tsXor: return 9;
    case tsGenStart: return 10;
    case tsGenNew: return 11;
    case tsGenStop: return 12;
    case tsPxiExt: return 13;
    default: return -1;
  }
}

void MarkSources(TMenuItem &sources, TTrigSource s) {
  const int k = SourceItem(s);
  // With k = -1 no item matches, so the whole list ends up unchecked.
  for (int i = 0; i < sources.Count(); ++i) sources[i].Checked = i == k;
}

void MarkModes(TMenuItem &modes, TTrigKind kind) {
  // The kind's numeric value is also its item position. Kinds beyond tkTVFieldEven have no item,
  // and the list is then left without a mark.
  for (int i = 0; i < modes.Count(); ++i) modes[i].Checked = kind <= tkTVFieldEven && i == kind;
}

void MarkCursors(TMenuItem &m, TCursor2Type t) {
  for (int i = 0; i < m.Count(); ++i) m[i].Checked = false;
  // Item 1 is never marked. The menu needs at least four items, since position 3 takes the types
  // not named here.
  m[t == ctNoCursors ? 0 : t == ctLargeCursors ? 2 : 3].Checked = true;
}

void MarkMath(TMenuItem &m, TMathMode mode) {
  for (int i = 0; i < m.Count(); ++i) m[i].Checked = false;
  // Stays -1 for modes without a menu item, which leaves the menu without a mark.
  int k = -1;
  switch (mode) {
    case mmNone: k = 0; break;
    case mmCh1plusCh2: k = 2; break;
    case mmCh1MinCh2: k = 3; break;
    case mmCh2MinCh1: k = 4; break;
    default: break;
  }
  if (k >= 0 && k < m.Count()) m[k].Checked = true;
}

void MarkSampleFreq(TMenuContext &ctx, TMenuItem &list) {
  const auto t = ctx.Main.Tables().SampleFreqContents;
  const Extended fs = ctx.Main.Setting().rSampleFrequency();
  MarkFirstMatch(list, list.Count(), [&](int i) { return t[static_cast<size_t>(i)].Value == fs; }, true);
}

// A length that the table lacks falls through to the last item, which ApplyRemoveRule has made the
// user-defined one.
void MarkRecordLength(TMenuItem &list, std::span<const TMenuItemContent> t, int32_t rl) {
  MarkFirstMatch(list, list.Count(), [&](int i) { return t[static_cast<size_t>(i)].Value == rl; }, true);
}

void MarkPreTrig(TMenuContext &ctx, TMenuItem &list) {
  const auto t = ctx.Main.Tables().PreTrigContents;
  const Extended v = ctx.Main.Setting().rPreTrigValue();
  // Compared with a tolerance, as the setting may differ from the table value by a rounding error;
  // sample frequencies and record lengths are compared exactly.
  MarkFirstMatch(list, list.Count(), [&](int i) { return std::fabs(t[static_cast<size_t>(i)].Value - v) < 1e-9L; },
                 true);
}

void MarkMouseSens(TMenuContext &ctx, TMenuItem &list, int ch) {
  const auto t = ctx.Main.Tables().MouseSensContents;
  const int32_t sens = ctx.Main.AppSetting().GetMouseAdjustSens(ch);
  const int n = std::min(list.Count(), static_cast<int>(t.size()));
  MarkFirstMatch(list, n, [&](int i) { return t[static_cast<size_t>(i)].Value == sens; }, true);
}

// The last item is the fallback as well, so a unit that matches no earlier entry ends up on it
// whether compareLast is set or not.
void MarkUnits(TMenuContext &ctx, TMenuItem &list, int ch, bool compareLast) {
  const auto t = ctx.Main.Tables().UnitsContents;
  const std::string u = ctx.Main.Setting().GetUnits(ch);
  const int n = std::min(compareLast ? list.Count() : list.Count() - 1, static_cast<int>(t.size()));
  MarkFirstMatch(list, n, [&](int i) { return t[static_cast<size_t>(i)].UnitSymbol.view() == u; }, true);
}

void MarkSensitivityMain(TMenuContext &ctx, TMenuItem &list, int ch) {
  const TSettings &s = ctx.Main.Setting();
  if (s.GetAutoRanging(ch)) {
    // Comparing 0 items makes MarkFirstMatch clear the list and go straight to its last item, the
    // one that stands for autoranging.
    MarkFirstMatch(list, 0, [](int) { return false; }, true);
    return;
  }
  const auto t = ctx.Main.Tables().SensitivityContents;
  const Extended v = s.GetSensitivity(ch);
  // The last item is left out of the comparison because its entry is not a range.
  const int n = std::min(list.Count() - 1, static_cast<int>(t.size()));
  MarkFirstMatch(list, n, [&](int i) { return t[static_cast<size_t>(i)].Value == v; }, true);
}

// Compares identity, not content: two items with the same caption in different menus are
// different.
bool IsOneOf(const TMenuItem &h, const TMenuItem &a) { return &h == &a; }

}  // namespace

// With four items, compared = 3 and matches at 1 and 2, only item 1 is checked; without a match it
// is item 3 if elseLast is set, otherwise none. The predicate is not called for positions past the
// list, but a caller whose table is shorter than the list has to limit compared itself.
void MarkFirstMatch(TMenuItem &list, int compared, const std::function<bool(int)> &match, bool elseLast) {
  for (int i = 0; i < list.Count(); ++i) list[i].Checked = false;
  for (int i = 0; i < compared && i < list.Count(); ++i)
    if (match(i)) {
      list[i].Checked = true;
      return;
    }
  if (elseLast && list.Count() > 0) list[list.Count() - 1].Checked = true;
}

// The recorder and spectrum pointers may be null, and other windows give null, so callers have to
// test the result.
IMenuTraceWindow *TraceWindowOf(TMenuContext &ctx, TMenuWindow w) {
  switch (w) {
    case mwScope: return &ctx.Scope;
    case mwTrans: return ctx.Trans;
    case mwSpectrum: return ctx.Spectrum;
    default: return nullptr;
  }
}

// The channel menus of the scope's and the recorder's main menu (items
// 2..5): the channel the shared handlers act on and the marks of the
// submenu that opens. The recorder's range list has no autoranging check.
void MarkChannelMenu(TMenuContext &ctx, TMenuItem &main, TMenuItem &h, TMenuWindow w) {
  const TSettings &s = ctx.Main.Setting();
  for (int i = 2; i <= 5; ++i) {
    const int ch = i - 1;
    TMenuItem &m = main[i];
    if (IsOneOf(h, m)) {
      // Opening the channel menu itself records the channel, before one of its submenus or
      // commands can be chosen.
      ctx.MenuChannel = ch;
      // Only the scope's menu uses item 12; CaptionTransMenus hides it in the recorder's.
      if (w == mwScope) m[12].Checked = s.GetShowChannel(ch);
      return;
    }
    if (IsOneOf(h, m[0])) {
      if (w == mwScope) {
        MarkSensitivityMain(ctx, h, ch);
      } else {
        const auto t = ctx.Main.Tables().SensitivityContents;
        const Extended v = s.GetSensitivity(ch);
        const int n = std::min(h.Count() - 1, static_cast<int>(t.size()));
        MarkFirstMatch(h, n, [&](int k) { return t[static_cast<size_t>(k)].Value == v; }, true);
      }
    } else if (IsOneOf(h, m[1])) {
      h[0].Checked = s.GetCoupling(ch) == 0;
      h[1].Checked = !h[0].Checked;
    } else if (IsOneOf(h, m[5])) {
      h[0].Checked = s.GetInvert(ch) == itInvertOn;
      h[1].Checked = !h[0].Checked;
    } else if (IsOneOf(h, m[6])) {
      MarkUnits(ctx, h, ch, false);
    } else if (IsOneOf(h, m[10])) {
      MarkMouseSens(ctx, h, ch);
    } else {
      // Not one of this channel's submenus, so the next channel is tried. An item that belongs to
      // no channel leaves the loop without any change.
      continue;
    }
    // The recorder also records the channel when a submenu opens; the scope relies on the channel
    // menu having been opened before it.
    if (w == mwTrans) ctx.MenuChannel = ch;
    return;
  }
}

void InitScopeMenuPopup(TMenuContext &ctx, TMenuItem &h) {
  TMenuItem &main = ctx.Menus.Scope.MainMenu;
  const TSettings &s = ctx.Main.Setting();
  const TApplicationSettings &app = ctx.Main.AppSetting();
  const TMenuTableRefs t = ctx.Main.Tables();

  if (IsOneOf(h, main.At({0, 3}))) {
    h[0].Checked = app.ftDataFileType() == ftBinary;
    h[1].Checked = !h[0].Checked;
  } else if (IsOneOf(h, main.At({0, 4}))) {
    h[0].Checked = !app.bReadCurrentSignals();
    h[1].Checked = app.bReadCurrentSignals();
  } else if (IsOneOf(h, main[1])) {
    bool marks[6] = {};
    const TMeasureMode mm = s.mMeasureMode();
    // The same mode is shown in two ways. With more than two channels, items 0 and 1 are both
    // checked; with two channels, the single item 4 is.
    if (mm == mCh12 && ctx.Caps().nChannels > 2) {
      marks[0] = marks[1] = true;
    } else if (mm == mCh12) {
      marks[4] = true;
    } else if (mm == mXY) {
      marks[5] = true;
    } else {
      // The channels are numbered from 1 in TraceActive, so item 0 shows TraceActive[1] and item 3
      // TraceActive[4].
      for (int k = 0; k < 4; ++k) marks[k] = s.TraceActive[k + 1];
    }
    for (int k = 0; k < 6; ++k) h[k].Checked = marks[k];
    h[16].Checked = s.bScopeAutoStart();
  } else if (IsOneOf(h, main.At({1, 11}))) {
    h[0].Checked = s.bEnvelopeMode();
    h[1].Checked = !s.bEnvelopeMode();
  } else if (IsOneOf(h, main.At({1, 12}))) {
    // No fallback here: an envelope number that is not in the table leaves the list unchecked.
    const int n = std::min(ctx.Menus.Scope.EnvelopeMenu[1].Count(), static_cast<int>(t.EnvelopeNumberContents.size()));
    MarkFirstMatch(h, n, [&](int i) { return t.EnvelopeNumberContents[static_cast<size_t>(i)].Value == s.nEnvelopeNumber(); },
                   false);
  } else if (IsOneOf(h, main.At({1, 13}))) {
    for (int i = 0; i < h.Count(); ++i) h[i].Checked = false;
    // The setting is a position in the averaging list, not the number of averages, and must lie
    // within the list.
    h[s.nAveragingNumber()].Checked = true;
  } else if (IsOneOf(h, main.At({6, 0}))) {
    MarkSampleFreq(ctx, h);
  } else if (IsOneOf(h, main.At({6, 1}))) {
    MarkRecordLength(h, t.RecordLengthContents, s.lRecordLength());
  } else if (IsOneOf(h, main.At({6, 2}))) {
    MarkPreTrig(ctx, h);
  } else if (IsOneOf(h, main.At({6, 9}))) {
    CheckHorMouseSensMenu(ctx);
  } else if (IsOneOf(h, main.At({7, 0}))) {
    MarkSources(h, s.tsTriggerSource());
  } else if (IsOneOf(h, main.At({7, 1}))) {
    MarkModes(h, s.tkTriggerKind());
  } else if (IsOneOf(h, main[8])) {
    MarkCursors(h, s.ctScopeCursorType());
  } else if (IsOneOf(h, main[9])) {
    // The three calculations use both channels and can only be chosen while the measure mode is
    // mCh12; the mark is set regardless.
    for (int k = 2; k <= 4; ++k) h[k].Enabled = s.mMeasureMode() == mCh12;
    MarkMath(h, s.mmMathMode());
  } else if (IsOneOf(h, main[10])) {
    // Items 2 to 5 show the reference traces, which follow the four channels in TraceActive as 5
    // to 8.
    for (int k = 2; k <= 5; ++k) h[k].Checked = s.TraceActive[k + 3];
    h[6].Enabled = ctx.Main.RefFromFile();
    h[7].Checked = s.bScaleReferences();
  } else if (IsOneOf(h, main[11])) {
    h[2].Checked = s.bScopeShowRiseTime();
  } else if (IsOneOf(h, main.At({11, 3}))) {
    const TInterpolationType it = app.itScopeInterpolation();
    // The enumeration starts with itNone, so item k stands for the value k + 1. With itNone the
    // marks stay as they were.
    if (it != itNone)
      for (int k = 0; k < 3; ++k) h[k].Checked = k == it - 1;
  } else {
    MarkChannelMenu(ctx, main, h, mwScope);
  }
}

void ScopeFileMenuPopup(TMenuContext &ctx) {
  TMenuItem &f = ctx.Menus.Scope.FileMenu;
  const TApplicationSettings &app = ctx.Main.AppSetting();
  f.At({3, 0}).Checked = app.ftDataFileType() == ftBinary;
  f.At({3, 1}).Checked = app.ftDataFileType() != ftBinary;
  f.At({4, 0}).Checked = !app.bReadCurrentSignals();
  f.At({4, 1}).Checked = app.bReadCurrentSignals();
}

void ScopeEnvelopeMenuPopup(TMenuContext &ctx) {
  TMenuItem &e = ctx.Menus.Scope.EnvelopeMenu;
  const TSettings &s = ctx.Main.Setting();
  e.At({0, 0}).Checked = s.bEnvelopeMode();
  e.At({0, 1}).Checked = !s.bEnvelopeMode();
  const auto t = ctx.Main.Tables().EnvelopeNumberContents;
  // The limit is the shorter of list and table, so the predicate cannot read past the table.
  MarkFirstMatch(e[1], std::min(e[1].Count(), static_cast<int>(t.size())),
                 [&](int i) { return t[static_cast<size_t>(i)].Value == s.nEnvelopeNumber(); }, false);
}

// One popup serves all four channels and both the scope and the recorder. What was clicked decides
// the channel, and the captions, marks and visibility are then rewritten for it.
void PrepareChannelAdjustMenu(TMenuContext &ctx) {
  TMenuItem &p = ctx.Menus.Scope.ChannelAdjustMenu;
  const TPopupSource src = p.PopupComponent;
  const TSettings &s = ctx.Main.Setting();
  const bool scopeAxis = src.Window == mwScope && (src.Control == pcVertAxis || src.Control == pcHorAxis);
  const bool scopeLabel = src.Window == mwScope && src.Control == pcUnitLabel;
  const bool transAxis = src.Window == mwTrans && src.Control == pcVertAxis;
  int ch = 1;
  if (scopeAxis || scopeLabel || transAxis) {
    // The horizontal axis has no channel of its own and counts as channel 1. For a source that is
    // none of the three kinds above, the marks show channel 1 too, but MenuChannel is left alone.
    ch = src.Control == pcHorAxis ? 1 : src.Index;
    if (ch < 1 || ch > 4) ch = 1;
    ctx.MenuChannel = ch;
  }
  TScopeMenus &sm = ctx.Menus.Scope;
  // The key hints differ per channel and were appended in the main menu only, so these captions
  // are fetched from that channel's menu there.
  if (sm.MenusBuilt) {
    const TMenuItem &m = sm.MainMenu[ch + 1];
    p[0].Caption = m[0].Caption;
    p[1][0].Caption = m[1][0].Caption;
    p[1][1].Caption = m[1][1].Caption;
    p[5].Caption = m[5].Caption;
  }
  TMenuItem &sens = p[0];
  for (int i = 0; i < sens.Count(); ++i) sens[i].Checked = false;
  const auto t = ctx.Main.Tables();
  // Autoranging is marked only when the popup was opened on a scope axis; from elsewhere the range
  // in use is marked instead.
  if (s.GetAutoRanging(ch) && scopeAxis) {
    sens[sens.Count() - 1].Checked = true;
  } else {
    for (int k = 0; k < sens.Count() && k < static_cast<int>(t.SensitivityContents.size()); ++k)
      sens[k].Checked = s.GetSensitivity(ch) == t.SensitivityContents[static_cast<size_t>(k)].Value;
  }
  if (scopeAxis || scopeLabel || transAxis) {
    // Picks the item that the recorder must not offer: normally the last one, position 9 when
    // measuring ohms and position 3 when measuring amperes. It is shown again for the scope, since
    // both share this popup.
    int k = sens.Count() - 1;
    if (s.AVOMeasureMode() == OhmMeasure) k = 9;
    if (s.AVOMeasureMode() == AmpMeasure) k = 3;
    if (k < sens.Count()) sens[k].Visible = !transAxis;
  }
  p[1][0].Checked = s.GetCoupling(ch) == 0;
  p[1][1].Checked = s.GetCoupling(ch) != 0;
  p[5][0].Checked = s.GetInvert(ch) == itInvertOn;
  p[5][1].Checked = s.GetInvert(ch) != itInvertOn;
  MarkUnits(ctx, p[6], ch, true);
  MarkMouseSens(ctx, p[10], ch);
  if ((scopeAxis && src.Control == pcVertAxis) || scopeLabel) p[12].Checked = s.GetShowChannel(ch);
}

void ScopeHorViewMenuPopup(TMenuContext &ctx) {
  TMenuItem &v = ctx.Menus.Scope.HorViewMenu;
  const TSettings &s = ctx.Main.Setting();
  for (int i = 0; i < v.Count(); ++i) v[i].Checked = false;
  const Extended rl = s.lRecordLength();
  // The pre-trigger part in percent: with 1000 samples of which 750 follow the trigger, (1000 -
  // 750) / 1000 * 100 = 25. An empty record gives 0 and avoids dividing by zero.
  const Extended pre = rl == 0 ? 0 : (rl - s.lPostSamples()) / rl * 100;
  const bool gain1 = std::fabs(s.rHorGain() - 1) < 0.01L;
  auto near = [&](Extended p) { return std::fabs(pre - p) < 0.1L; };
  // Views and items are numbered differently: view 1 is item 1, view 2 is item 0, and views 3 to 5
  // are items 2 to 4. View 5 is the one for settings that fit none of the others.
  int view = 5, item = 4;
  if (s.lHorOffset() == 0 && gain1 && near(50)) {
    view = 1, item = 1;
  } else if (s.lHorOffset() == rl * 0.5L && std::fabs(s.rHorGain() - 2) < 0.01L && near(50)) {
    view = 2, item = 0;
  } else if (s.lHorOffset() == 0 && gain1 && near(0)) {
    view = 3, item = 2;
  } else if (s.lHorOffset() == 0 && gain1 && near(100)) {
    view = 4, item = 3;
  }
  v[item].Checked = true;
  // The scope window is given the view's number, not the item's position.
  ctx.Scope.TimebaseViewTag = view;
}

void CheckHorMouseSensMenu(TMenuContext &ctx) {
  const int32_t n = ctx.Main.AppSetting().nMouseAdjustSensHor();
  // Item 2 has no value of its own here and takes whatever is not 100, 20 or 4; a sensitivity of
  // 10 ends up there.
  const int k = n == 100 ? 0 : n == 20 ? 1 : n == 4 ? 3 : 2;
  TScopeMenus &s = ctx.Menus.Scope;
  // The main menu's copy exists only once the menus are built; a null pointer takes its place
  // until then and is skipped.
  for (TMenuItem *list : {&s.HorizontalMenu[9], s.MenusBuilt ? &s.MainMenu.At({6, 9}) : nullptr}) {
    if (!list) continue;
    for (int i = 0; i < list->Count(); ++i) (*list)[i].Checked = i == k;
  }
}

void ScopeHorizontalMenuPopup(TMenuContext &ctx) {
  TMenuItem &h = ctx.Menus.Scope.HorizontalMenu;
  MarkSampleFreq(ctx, h[0]);
  MarkRecordLength(h[1], ctx.Main.Tables().RecordLengthContents, ctx.Main.Setting().lRecordLength());
  MarkPreTrig(ctx, h[2]);
  CheckHorMouseSensMenu(ctx);
}

void TransHorizontalMenuPopup(TMenuContext &ctx) {
  // Compared against the recorder's own length table, the one its list was filled from, and not
  // the scope's.
  TMenuItem &h = ctx.Menus.Trans.HorizontalMenu;
  MarkRecordLength(h[1], ctx.Main.Tables().TransRecordLengthContents, ctx.Main.Setting().lRecordLength());
  h[3].Enabled = ctx.Main.Setting().rHorGain() != 1;
}

void ScopeTriggerMenuPopup(TMenuContext &ctx) {
  TMenuItem &t = ctx.Menus.Scope.TriggerMenu;
  const TSettings &s = ctx.Main.Setting();
  // Item 4 stands for tsNoTrig. As it is hidden each time, that source shows no visible mark.
  t.At({0, 4}).Visible = false;
  MarkSources(t[0], s.tsTriggerSource());
  MarkModes(t[1], s.tkTriggerKind());
}

void PrepareCursorsMenu(TMenuContext &ctx) {
  TMenuItem &c = ctx.Menus.Scope.CursorsMenu;
  const TSettings &s = ctx.Main.Setting();
  for (int i = 0; i < c.Count(); ++i) c[i].Checked = false;
  // The tag tells which window the popup belongs to: 1 for the scope, 3 for the recorder, 4 for
  // the spectrum, and 0 when it was not opened from a graph.
  c.Tag = 0;
  if (c.PopupComponent.Control == pcGraph) {
    switch (c.PopupComponent.Window) {
      case mwScope: c.Tag = 1; MarkCursors(c, s.ctScopeCursorType()); break;
      case mwTrans: c.Tag = 3; MarkCursors(c, s.ctTransCursorType()); break;
      case mwSpectrum: c.Tag = 4; MarkCursors(c, s.ctSpectrumCursorType()); break;
      default: break;
    }
  }
  // Cleared after use, so that an opening without a new source does not take over the previous
  // window.
  c.PopupComponent = {};
}

void PrepareMathMenu(TMenuContext &ctx) { MarkMath(ctx.Menus.Scope.MathMenu, ctx.Main.Setting().mmMathMode()); }

void ScopeVertViewMenuPopup(TMenuContext &ctx) {
  TMenuItem &v = ctx.Menus.Scope.VertViewMenu;
  for (int i = 0; i < v.Count(); ++i) v[i].Checked = false;
  const TPopupSource src = v.PopupComponent;
  int ch = 1;
  // Uses the same test as HandleVertViewMenu, so the marks describe the channel that a click will
  // change.
  if (src.Control == pcViewButton && (src.Window == mwScope || src.Window == mwTrans) && src.Index >= 1 &&
      src.Index <= 4)
    ch = src.Index;
  const TSettings &s = ctx.Main.Setting();
  const Extended offset = s.GetOffset(ch), gain = s.GetGain(ch), range = s.GetSensitivity(ch);
  int k = 3;
  // With range 10, offset 0 and gain 1 check item 0, offset 5 and gain 0.5 item 1, and offset -5
  // and gain 0.5 item 2. Other combinations check item 3. The comparisons are exact, so a slightly
  // different offset already counts as item 3.
  if (offset == 0 && gain == 1) k = 0;
  else if (offset == range * 0.5L && gain == 0.5L) k = 1;
  else if (offset == range * -0.5L && gain == 0.5L) k = 2;
  v[k].Checked = true;
}

void PrepareUndoZoomMenu(TMenuContext &ctx) {
  TMenuItem &u = ctx.Menus.Scope.UndoZoomMenu;
  if (u.PopupComponent.Control != pcZoomButton) return;
  // Without a window for this source the item keeps its former state, whereas
  // PrepareRemoveCommentsMenu disables its item in that case.
  if (IMenuTraceWindow *w = TraceWindowOf(ctx, u.PopupComponent.Window)) u[0].Enabled = w->ZoomStepCount() != 0;
}

void PrepareRemoveCommentsMenu(TMenuContext &ctx) {
  TMenuItem &r = ctx.Menus.Scope.RemoveMemosMenu;
  r[0].Caption = ctx.MText(8302);
  IMenuTraceWindow *w =
      r.PopupComponent.Control == pcCommentButton ? TraceWindowOf(ctx, r.PopupComponent.Window) : nullptr;
  r[0].Enabled = w && w->MemoCount() > 0;
}

void InitTransMenuPopup(TMenuContext &ctx, TMenuItem &h) {
  TMenuItem &main = ctx.Menus.Trans.MainMenu;
  if (!ctx.Menus.Trans.MenusBuilt) return;
  const TSettings &s = ctx.Main.Setting();
  const TApplicationSettings &app = ctx.Main.AppSetting();
  if (IsOneOf(h, main.At({0, 3}))) {
    h[0].Checked = app.ftDataFileType() == ftBinary;
    h[1].Checked = !h[0].Checked;
  } else if (IsOneOf(h, main.At({0, 4}))) {
    h[0].Checked = !app.bReadCurrentSignals();
    h[1].Checked = app.bReadCurrentSignals();
  } else if (IsOneOf(h, main[1])) {
    const TMeasureMode m = s.mMeasureMode();
    // The recorder treats XY mode like two-channel mode. With four channels items 0 and 1 are
    // checked, with two channels only item 4.
    if (m == mCh12 || m == mXY) {
      const bool four = ctx.Caps().nChannels > 2;
      for (int k = 0; k <= 3; ++k) h[k].Checked = four && k <= 1;
      h[4].Checked = !four;
    } else {
      for (int k = 0; k <= 3; ++k) h[k].Checked = s.TraceActive[k + 1];
      h[4].Checked = false;
    }
    h[15].Checked = s.bTransAutoStart();
  } else if (IsOneOf(h, main.At({1, 12}))) {
    h[0].Checked = s.tmTransScrollMode() == tmScan;
    h[1].Checked = !h[0].Checked;
  } else if (IsOneOf(h, main.At({6, 1}))) {
    MarkRecordLength(h, ctx.Main.Tables().TransRecordLengthContents, s.lRecordLength());
  } else if (IsOneOf(h, main[8])) {
    MarkCursors(h, s.ctTransCursorType());
  } else if (IsOneOf(h, main[9])) {
    for (int k = 2; k <= 4; ++k) h[k].Enabled = s.mMeasureMode() == mCh12;
    MarkMath(h, s.mmMathMode());
  } else if (IsOneOf(h, main[10])) {
    for (int k = 2; k <= 5; ++k) h[k].Checked = s.TraceActive[k + 3];
    h[6].Enabled = ctx.Main.RefFromFile();
    h[7].Checked = s.bScaleReferences();
  } else if (IsOneOf(h, main[11])) {
    h[2].Checked = s.bScopeShowRiseTime();
    // These two marks belong to a submenu but are set when its parent menu opens, as no branch
    // here handles the opening of the submenu itself.
    h[3][0].Checked = s.afTransTimebase() != afSampleTime;
    h[3][1].Checked = !h[3][0].Checked;
  } else if (IsOneOf(h, main.At({11, 4}))) {
    const TInterpolationType it = app.itTransInterpolation();
    // No interpolation and step interpolation share the first item, so unlike in the scope's menu
    // itNone also gets a mark.
    h[0].Checked = it == itNone || it == itStep;
    h[1].Checked = it == itLinear;
    h[2].Checked = it == itQuadratic;
  } else {
    MarkChannelMenu(ctx, main, h, mwTrans);
  }
}

