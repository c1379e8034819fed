// The settings pushed into the scope's controls: axes, trigger markers, bars,
// cursors and comment labels (UpdateFromSettings); buttons, glyphs and
// readouts (UpdateButtons); and the colour scheme (ApplyColors).
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/ColorResolve.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"
#include "scope/Scope.h"
#include "scope/ScopeGlyphs.h"
#include "scope/ScopeMenus.h"
#include "menus/MenuSet.h"
#include "scope/ScopeValuesLink.h"
#include "scope/TraceWindowLook.h"
#include "scope/ValuesWindow.h"
#include "scope/ScopeCursorReadout.h"
#include "shared/Global.h"

namespace {

// Offsets into the language tables. The kText values are read with LangText::App or AppQ and the
// kMenu values with LangText::MenuQ, so a value of one group must not go to the other's reader.
constexpr size_t kTextChannel = 7540, kTextExt = 7571, kTextAnd = 7602, kTextOr = 7633;
constexpr size_t kTextSps = 6982, kTextBits = 36697, kTextSamples = 7013;
constexpr size_t kTextAuto = 6703, kTextProbe10 = 7509, kTextProbe1 = 7478;
constexpr size_t kTextStart = 24598, kTextStop = 24487;
constexpr size_t kMenuNoMath = 5228, kMenuCh1PlusCh2 = 5264, kMenuCh1MinCh2 = 5300, kMenuCh2MinCh1 = 5336;
constexpr size_t kMenuGenStart = 4508, kMenuGenStop = 4580, kMenuGenNew = 4544;


// ReplaceHashByNumber works on the undecoded table text, so the channel number goes in before
// LangText::Decode makes the QString.
QString Hint(size_t offset, int channel) {
  return LangText::Decode(ReplaceHashByNumber(LangText::App(offset), channel));
}

// QColor::name() gives the #rrggbb form, which a style sheet can read.
QString LabelStyle(TColor text, TColor back) {
  return QString("color: %1; background-color: %2;")
      .arg(ColorToQColor(text).name(), ColorToQColor(back).name());
}

}  // namespace

// The time scale comes from the held record and not from main_->Setting, so that the axis fits the
// samples drawn. No change events are held here; PushRecordScales does that around its call.
void TScope::PushTimeScaleToHorAxis() {
  const TSettings &s = main_->HeldRecordSetting();
  THorizontalAxis *h = Display->HorizontalAxis;
  h->SetSampleFrequency(s.rSampleFrequency());
  h->SetHorOffset(s.lHorOffset());
  h->SetHorGain(s.rHorGain());
  h->SetRecordLength(s.lRecordLength());
  h->SetPostSamples(s.lPostSamples());
}

// In XY mode channel 1 runs along the horizontal axis, so its range, gain, offset, units and
// inversion go there instead of to a vertical axis.
void TScope::PushChannelScaleToHorAxis() {
  const TSettings &s = main_->HeldRecordSetting();
  THorizontalAxis *h = Display->HorizontalAxis;
  h->SetNrSignificantFigures(main_->Hardware->SignificantFiguresOf(s.GetSensitivity(1)));
  h->SetSensitivity(s.GetSensitivity(1));
  h->SetGain(s.GetGain(1));
  h->SetOffset(s.GetOffset(1));
  h->SetDClevel(s.GetDCLevel(1));
  h->SetUnitsOffset(s.GetUnitsOffset(1));
  h->SetUnitsGain(s.GetUnitsGain(1));
  h->SetInvert(s.GetInvert(1));
}

// Change events are the caller's business: PushRecordScales holds and releases them around each
// axis, while UpdateFromSettings releases them only after the markers and cursors are set too.
void TScope::PushChannelToAxis(int c) {
  const TSettings &s = main_->HeldRecordSetting();
  TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
  // The record's own range gives its figures (0.277 stayed 0.277 after a
  // range change over a stopped record, not 0.28).
  if (c <= main_->Hardware->nChannels) a->SetNrSignificantFigures(main_->Hardware->SignificantFiguresOf(s.GetSensitivity(c)));
  PushChannelScale(a, s, c);
}

// Comment labels sit on samples of the record shown.
void TScope::PushMemoScale() {
  const TSettings &r = main_->HeldRecordSetting();
  TCommentMemoComponent *m = Display->MemoComponent;
  m->SetSensitivity(80);
  m->SetTotalSamples(r.lRecordLength());
  m->SetHorizontalOffset(r.lHorOffset());
  m->SetHorizontalGain(r.rHorGain());
  Display->MemoPaintBox->update();
}

// The measurement cursors in samples (Yt) and volts of the record shown.
void TScope::PushCursorScale() {
  const TSettings &r = main_->HeldRecordSetting();
  TVoltSampleCursors *cur = Display->Cursors;
  // In XY the horizontal cursor scale does not come from the record; UpdateButtons sets it from
  // the width of the cursor layer, so it is left alone here.
  if (r.mMeasureMode() != mXY) {
    cur->SetGainFactorHor(r.rHorGain());
    cur->SetSamplesOffsetHor(r.lHorOffset());
    cur->SetSamplesTotalHor(r.lRecordLength());
  }
  // The channel indexes the per-channel settings, so it is kept within 1..4; a cursor channel of 0
  // reads channel 1.
  const int vc = std::clamp<int>(State.nCursorChannel, 1, 4);
  // Inversion reaches the cursors as a negative gain: a gain of 2 on an inverted channel is passed
  // as -2.
  cur->SetGainFactorVert(r.GetInvert(vc) == itInvertOn ? -r.GetGain(vc) : r.GetGain(vc));
  cur->SetVoltOffsetVert(r.GetOffset(vc));
  cur->SetSensitivity(r.GetSensitivity(vc));
}

// A new record, a file read or the next record's settings change what the
// held record is drawn with without a change the axes were told of: they,
// the cursors and the comment labels follow the record drawn.
void TScope::PushRecordScales() {
  // Must come before the early return below. It compares against its own copy, triggerSplit_, and
  // the pre-trigger kind and value are not among the scales compared here, so a change of those
  // alone would otherwise be missed.
  PushTriggerPosition();
  const TSettings &r = main_->HeldRecordSetting();
  TRecordScales now;
  now.XY = r.mMeasureMode() == mXY;
  now.RecordLength = r.lRecordLength();
  now.PostSamples = r.lPostSamples();
  now.HorOffset = r.lHorOffset();
  now.SampleFrequency = r.rSampleFrequency();
  now.HorGain = r.rHorGain();
  for (int c = 1; c <= 4; ++c) {
    now.Sensitivity[size_t(c)] = r.GetSensitivity(c);
    now.DCLevel[size_t(c)] = r.GetDCLevel(c);
    now.Offset[size_t(c)] = r.GetOffset(c);
    now.UnitsGain[size_t(c)] = r.GetUnitsGain(c);
    now.UnitsOffset[size_t(c)] = r.GetUnitsOffset(c);
    now.Units[size_t(c)] = r.GetUnits(c);
  }
  if (recordScales_ == now) return;
  recordScales_ = now;
  THorizontalAxis *hor = Display->HorizontalAxis;
  hor->DisableOnChange();
  if (now.XY) PushChannelScaleToHorAxis();
  else PushTimeScaleToHorAxis();
  hor->EnableOnChange();
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c) {
    // Channel 1 has already gone to the horizontal axis, and UpdateButtons hides its vertical axis
    // in XY.
    if (c == 1 && now.XY) continue;
    TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
    a->DisableOnChange();
    PushChannelToAxis(c);
    a->EnableOnChange();
  }
  // Comment labels are placed by sample along the time axis, which an XY plot does not have.
  if (!now.XY) PushMemoScale();
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c) ShowUnitLabel(c, r);
  PushCursorScale();
  PushZoomScale();
  ShowRecordReadout();
}

// A channel's label names the units of the record its axis shows.
void TScope::ShowUnitLabel(int c, const TSettings &record) {
  UnitLabels[c]->setText(" " + Hint(kTextChannel, c) + "\n " + LangText::DecodeShown(record.GetUnits(c)) + " ");
}

// The readout's rate and length are those of the record on screen, as on
// its page; the next record's show once it is here.
void TScope::ShowRecordReadout() {
  // Field 0 is the rate and field 1 the length; fields 2 and 3, math and trigger source, are
  // filled in UpdateButtons.
  for (int field : {0, 1}) Readout->SetReadoutText(field, RecordReadout(field, *ShownSetting()));
}

// Sends the held record's pre-trigger split, length and rate to the trigger position bar. The set
// last sent is kept in triggerSplit_, and an equal one ends the call before the bar is touched.
void TScope::PushTriggerPosition() {
  const TSettings &r = main_->HeldRecordSetting();
  const TTriggerSplit now{r.ptPreTrigKind(), r.rPreTrigValue(), r.rSampleFrequency(), r.lRecordLength()};
  if (triggerSplit_ == now) return;
  triggerSplit_ = now;
  TTriggerPosBar *tp = TriggerPosBar1;
  tp->DisableOnChange();
  tp->SetPreTrigKind(now.Kind);
  tp->SetPreTrigValue(now.Value);
  tp->SetRecordLength(now.RecordLength);
  // Value and kind are each sent a second time, the value after the record length and the kind
  // after the sample frequency, so that neither rests on a call made under the previous record's
  // length or rate.
  tp->SetPreTrigValue(now.Value);
  tp->SetSampleFrequency(now.SampleFrequency);
  tp->SetPreTrigKind(now.Kind);
  tp->EnableOnChange();
}

// The zoom box frames the record shown, in its own length, rate and ranges.
void TScope::PushZoomScale() {
  const TSettings &r = main_->HeldRecordSetting();
  TZoomBox *zoom = Display->ZoomBox;
  zoom->SetSampleFrequency(r.rSampleFrequency());
  zoom->SetHorOffset(r.lHorOffset());
  zoom->SetHorGain(r.rHorGain());
  zoom->SetRecordLength(r.lRecordLength());
  zoom->SetPostSamples(r.lPostSamples());
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c) PushChannelToZoomBox(zoom, r, c);
}

// Brings channel c's trigger marker in line with main_->Setting, not with the held record: the
// marker shows the trigger as it is set now, whatever record is on screen. Painting and change
// events are held through the setters, and one repaint at the end shows the result.
void TScope::PushTriggerSymbol(int c) {
  const TSettings &s = *main_->Setting;
  TTrigSymbol *t = Display->TrigSymbols[size_t(c)];
  t->SetHoldRePaint(true);
  t->DisableOnChange();
  const Extended sens = s.GetSensitivity(c);
  const bool sameSens = t->Sensitivity() == sens;
  // The marker rescales level and hysteresis when its sensitivity changes;
  // this order leaves the manual values in place.
  if ((sameSens || t->rLevel() == s.GetTrigLevel(c)) && (sameSens || t->rHysteresis() == s.GetTrigHysteresis(c))) {
    t->SetLevel(s.GetTrigLevel(c));
    t->SetHysteresis(s.GetTrigHysteresis(c));
    t->SetSensitivity(sens);
  } else {
    // Reached when the sensitivity differs and the settings hold a level or hysteresis the marker
    // does not have yet. The sensitivity goes first, so that the rescaling it causes is
    // overwritten by the values from the settings.
    t->SetSensitivity(sens);
    t->SetLevel(s.GetTrigLevel(c));
    t->SetHysteresis(s.GetTrigHysteresis(c));
  }
  t->SetKind(s.tkTriggerKind());
  t->SetOffset(s.GetOffset(c));
  t->SetGain(s.GetGain(c));
  t->SetInvert(s.GetInvert(c) == itInvertOn);
  t->SetAutoLevel(s.GetAutoLevelMode(c) != 0);
  t->EnableOnChange();
  t->SetHoldRePaint(false);
  t->Repaint();
}

// Places the cursors at the positions stored for the cursor channel in the scope's cursor block.
// Only positions are set here; the scale they are read in comes from PushCursorScale. Change
// events are held, so that placing the cursors is not reported as a move.
void TScope::PushCursors() {
  const TSettings &s = *main_->Setting;
  TVoltSampleCursors *cur = Display->Cursors;
  const int c = std::clamp<int>(State.nCursorChannel, 1, 4);
  const TCursorSetting &cs = s.CursorBlocks[cbScope][c];
  cur->DisableOnChange();
  cur->SetLeftCursorVoltValue(cs.LeftVoltValue);
  cur->SetRightCursorVoltValue(cs.RightVoltValue);
  cur->SetCursorSampleNrs(cs.LeftSampleNr, cs.RightSampleNr);
  cur->EnableOnChange();
}

// Brings the controls in line with main_->Setting. ChangedAreas limits the work: entries 1 to 4
// are the channels, 5 covers the time base with its scroll bar and trigger position, 6 the trigger
// markers, and 0 asks for a repaint of the plot. The switch between XY and Yt comes first because
// the axis pushes after it depend on the mode; markers, cursors and trace visibility follow.
// Captions and pressed states of most buttons are left to UpdateButtons.
void TScope::UpdateFromSettings() {
  if (destroying_) return;
  const TScopedFlag applying(applyingSettings_);
  // Forgets the scales last pushed, so that the next PushRecordScales finds no match and sends the
  // held record's scales again, even if they are the same as before.
  recordScales_.reset();
  TSettings &s = *main_->Setting;
  const TKV520 &hw = *main_->Hardware;
  const bool xy = s.mMeasureMode() == mXY;
  const int nch = std::min<int>(hw.nChannels, 4);
  TGraphDisplay *plot = Display->GraphDisplay;
  THorizontalAxis *hor = Display->HorizontalAxis;
  // An envelope only widens the strokes it already holds, so one gathered under the old settings
  // has to start over.
  State.bEnvelopeRestart = true;

  // XY switch-over.
  bool switched = false;
  // plot->XYMode still tells the mode last applied, so each branch runs once per switch. The flag
  // and the number of divisions are set before Resize, which then lays out the display for the new
  // mode.
  if (xy && !plot->XYMode) {
    plot->SetNumberHorDivs(8);
    plot->XYMode = true;
    Display->Resize();
    Display->SetHorPopupMenu(ChannelAdjustMenu);
    Display->Cursors->SetDisplayMode(dmXY);
    switched = true;
  } else if (!xy && plot->XYMode) {
    plot->SetNumberHorDivs(10);
    plot->XYMode = false;
    Display->Resize();
    Display->SetHorPopupMenu(HorizontalMenu);
    Display->Cursors->SetDisplayMode(dmYt);
    switched = true;
  }
  // The horizontal axis keeps a display mode of its own, which this method sets further down with
  // the trace visibility. Here it still tells the old mode, so a switch pushes the new scale
  // whatever ChangedAreas says. The colours go along, since XY gives channel 2 and the horizontal
  // axis the colour of channel 1.
  if (xy && hor->displayMode() != dmXY) {
    PushChannelScaleToHorAxis();
    ApplyColors();
  } else if (!xy && hor->displayMode() == dmXY) {
    PushTimeScaleToHorAxis();
    ApplyColors();
  }

  Display->ZoomBox->SetXYMode(xy);
  PushZoomScale();

  // Axes and show buttons; their change events are held until all is set.
  for (int c = 1; c <= 4; ++c) {
    if (!s.ChangedAreas[c]) continue;
    if (c == 1 && xy) {
      hor->DisableOnChange();
      PushChannelScaleToHorAxis();
      hor->EnableOnChange();
      continue;
    }
    TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
    // This hold outlasts the loop: the loop after PushCursors releases it, under the same test
    // (channel changed, and not channel 1 in XY). Keep the two tests alike, or an axis stays muted
    // or is released without having been held.
    a->DisableOnChange();
    PushChannelToAxis(c);
    ShowButtons[c]->SetDown(s.GetShowChannel(c));
  }

  bool anyChannel = false;
  for (int c = 1; c <= 4; ++c) anyChannel = anyChannel || s.ChangedAreas[c];
  // One changed channel refreshes every marker, since a marker also carries its channel's offset,
  // gain, sensitivity and inversion. A NumberOfChannels of 0 falls back to the instrument's own
  // count.
  if (s.ChangedAreas[6] || anyChannel)
    for (int c = 1; c <= std::min<int>(NumberOfChannels ? NumberOfChannels : nch, 4); ++c) PushTriggerSymbol(c);

  if (s.ChangedAreas[5]) {
    if (!xy) PushTimeScaleToHorAxis();
    TSizableScrollBar *sb = SizableScrollBar1;
    sb->DisableOnChange();
    // The scroll bar spans the record length in main_->Setting, not that of the held record;
    // UpdateButtons converts the cursor marks for this reason. Maximum and gain go in before the
    // position, so that the offset is not set against the old range.
    sb->SetMax(s.lRecordLength());
    sb->SetGain(s.rHorGain());
    sb->SetPosition(s.lHorOffset());
    sb->SetGain(s.rHorGain());
    sb->EnableOnChange();
    PushTriggerPosition();
  }
  if (s.ChangedAreas[5] || s.ChangedAreas[1] || s.ChangedAreas[2]) PushCursors();
  for (int c = 1; c <= 4; ++c)
    if (s.ChangedAreas[c] && !(c == 1 && xy)) Display->VerticalAxes[size_t(c)]->EnableOnChange();

  // Trace visibility.
  if (xy) {
    plot->XYMode = true;
    hor->SetDisplayMode(dmXY);
    // The XY curve follows channel 2's shown flag, as the readout of the
    // pair is read on channel 2's axis.
    plot->TraceShown[1] = s.GetShowChannel(1) && s.GetShowChannel(2);
  } else {
    // TraceShown holds the channels at 1 to 4, the references at 5 to 8 and the math trace at 9.
    // The channels are cleared first, so that one that is not active, or that the instrument does
    // not have, stays hidden.
    for (int t = 1; t <= 4; ++t) plot->TraceShown[size_t(t)] = false;
    for (int t = 1; t <= std::min<int>(nch, 4); ++t) {
      if (!s.TraceActive[t]) continue;
      plot->XYMode = false;
      hor->SetDisplayMode(dmYt);
      plot->TraceShown[size_t(t)] = s.GetShowChannel(t);
    }
  }

  // Math needs channels 1 and 2.
  const bool mathPossible = s.TraceActive[1] && s.TraceActive[2];
  // The mode itself goes back to none, not just the trace, so math does not return by itself once
  // both channels are active again. The test spares a call of the setter when the mode is none
  // already.
  if (!mathPossible) {
    if (s.mmMathMode() != mmNone) s.SetMathMode(mmNone);
    plot->TraceShown[9] = false;
  }
  MathButton->setEnabled(mathPossible);
  if (menuLink_) menuLink_->ApplyStates();

  for (int r = 1; r <= 4; ++r) {
    TTraceForm::RefPresent[size_t(r)] = false;
    plot->TraceShown[size_t(4 + r)] = false;
  }
  for (int r = 1; r <= 4; ++r)
    if ((static_cast<int>(s.rmReferenceMode()) >> (r - 1)) & 1) {
      // The reference mode is a bit mask with bit r - 1 for reference r: a value of 5 shows
      // references 1 and 3, which are traces 5 and 7.
      TTraceForm::RefPresent[size_t(r)] = true;
      plot->TraceShown[size_t(4 + r)] = true;
    }
  if (s.ChangedAreas[0]) plot->Repaint();

  // The values window follows the cursor type.
  if (ScopeValuesWindow && ScopeValuesWindow->Form()) {
    QWidget *vw = ScopeValuesWindow->Form();
    // Without cursors the window is closed. With them it is opened only while the scope itself is
    // visible and not minimized, so that it does not appear on its own.
    if (s.ctScopeCursorType() == ctNoCursors) {
      if (vw->isVisible()) {
        vw->close();
        ValuesWindowClose(nullptr);
      }
    } else if (!vw->isVisible() && isVisible() && !isMinimized()) {
      vw->show();
    }
    if (vw->isVisible() && valuesLink_) {
      TVoltmeterValuesWindow *w = valuesLink_->Window();
      w->SetXYMode(xy);
      ShowXYValueItems();
      // Bit k - 1 is set for each channel k that is not active: with only channels 1 and 2 active
      // the mask is 4 + 8 = 12.
      int32_t mask = 0;
      for (int k = 1; k <= 4; ++k)
        if (!s.TraceActive[k]) mask |= 1 << (k - 1);
      w->SetInactiveChannels(mask);
      // Only the single-channel modes choose the window's channel; in the others it keeps the one
      // it has.
      switch (s.mMeasureMode()) {
        case mCh1: w->SetChannel(1); break;
        case mCh2: w->SetChannel(2); break;
        case mCh3: w->SetChannel(3); break;
        case mCh4: w->SetChannel(4); break;
        default: break;
      }
    }
  }

  State.bAdjustRedraw = true;
  if (s.ChangedAreas[5] && !xy) PushMemoScale();
  if (switched) ArrangeButtonBar();
}

// Captions channel c's range button with the word for automatic ranging, or else with the
// sensitivity and its unit. FormatWithSIPrefix is called twice: first only for the exponent of the
// prefix it picks, then for the text, with the decimals worked out from that exponent.
void TScope::UpdateAutoButton(int c) {
  const TSettings &s = *main_->Setting;
  if (s.GetAutoRanging(c)) {
    AutoButtons[c]->setText(LangText::AppQ(kTextAuto));
    return;
  }
  int32_t exponent = 0;
  FormatWithSIPrefix(s.GetSensitivity(c), 2, exponent);
  const int figures = c <= main_->Hardware->nChannels ? main_->Hardware->GetNrSignificantFigures(c) : 2;
  // Decimals left after the digits before the point: for a sensitivity of 2 with 2 figures and
  // exponent 0 this is 2 + 0 - 1 - 0 = 1, shown as 2.0, while 20 gives 0 decimals. The lower bound
  // of 1e-30 keeps the logarithm finite for a sensitivity of 0, and the text below takes at most 3
  // decimals.
  const int decimals = std::max(0, figures + exponent - 1 - static_cast<int>(std::floor(std::log10(
                                                              std::max<Extended>(std::fabs(s.GetSensitivity(c)), 1e-30L)))));
  int32_t e2 = 0;
  const std::string text = FormatWithSIPrefix(s.GetSensitivity(c), std::min(decimals, 3), e2);
  AutoButtons[c]->setText(LangText::Decode(text) + LangText::DecodeShown(s.GetUnits(c)));
}

// Finds which preset view channel c is in: full, top half, bottom half or the user's own. With a
// sensitivity of 8 and a gain of 0.5, an offset of 4 is the top view and -4 the bottom one. The
// comparisons are exact, so a view merely close to a preset counts as the user's own.
void TScope::UpdateFullViewButton(int c) {
  const TSettings &s = *main_->Setting;
  const Extended off = s.GetOffset(c), gain = s.GetGain(c), sens = s.GetSensitivity(c);
  int tag;
  const char *glyph;
  size_t hint;
  if (off == 0 && gain == 1) {
    tag = 1, glyph = "FULL_BMP", hint = 21157;
  } else if (off == sens * 0.5L && gain == 0.5L) {
    tag = 2, glyph = "TOP_BMP", hint = 21268;
  } else if (off == sens * -0.5L && gain == 0.5L) {
    tag = 3, glyph = "BOT_BMP", hint = 21379;
  } else {
    tag = 4, glyph = "USER_BMP", hint = 21490;
  }
  // The button's tag remembers the view last shown; while it is the same, glyph and tooltip are
  // left as they are.
  if (TagOf(FullViewButtons[c]) == tag) return;
  SetTag(FullViewButtons[c], tag);
  SetButtonGlyph(FullViewButtons[c], glyph);
  FullViewButtons[c]->setToolTip(Hint(hint, c));
}

void TScope::UpdateTimebaseViewButton() {
  const TSettings &s = *main_->Setting;
  const int32_t len = s.lRecordLength();
  // The share of the record before the trigger, in percent: a length of 1000 with 250 post samples
  // gives 75. An empty record gives 0 instead of a division by zero.
  const Extended pre = len > 0 ? Extended(len - s.lPostSamples()) / len * 100 : 0;
  const Extended g = s.rHorGain();
  const int32_t off = s.lHorOffset();
  int tag;
  const char *glyph;
  size_t hint;
  // The centred presets allow a small deviation, because an odd length cannot be halved exactly:
  // 1001 samples with 500 after the trigger give about 50.05. The presets further down compare
  // exactly, as shares of 0 and 100 come out without rounding.
  if (off == 0 && std::fabs(g - 1) < 0.01L && std::fabs(pre - 50) < 0.1L) {
    tag = 2, glyph = "HFULL_BMP", hint = 22267;
  } else if (off == len * 0.5L && std::fabs(g - 2) < 0.01L && std::fabs(pre - 50) < 0.1L) {
    tag = 1, glyph = "RIGHT_BMP", hint = 22378;
  } else if (off == 0 && g == 1 && pre == 0) {
    tag = 3, glyph = "HFULLR_BMP", hint = 22600;
  } else if (off == 0 && g == 1 && pre == 100) {
    tag = 4, glyph = "HFULL_BMP", hint = 22711;
  } else {
    tag = 5, glyph = "USER_BMP", hint = 22489;
  }
  // A button without an icon is let through even when its tag matches, so that it gets its first
  // glyph whatever the tag starts as.
  if (TagOf(TimebaseFullViewButton) == tag && !TimebaseFullViewButton->icon().isNull()) return;
  SetTag(TimebaseFullViewButton, tag);
  SetButtonGlyph(TimebaseFullViewButton, glyph);
  TimebaseFullViewButton->setToolTip(LangText::AppQ(hint));
}

// Builds the text of one readout field from the settings passed in, so the caller decides which
// record it describes. Field 0 is the rate, with the resolution in bits added for models of groups
// C and D; any other field gives the record length.
QString TScope::RecordReadout(int field, const TSettings &s) const {
  if (field != 0) return QString::number(s.lRecordLength()) + LangText::AppQ(kTextSamples);
  const TKV520 &hw = *main_->Hardware;
  int32_t e = 0;
  std::string rate = FormatWithSIPrefix(s.rSampleFrequency(), 2, e) + LangText::App(kTextSps);
  if (ModelGroupC.contains(hw.byInstrumentType) || ModelGroupD.contains(hw.byInstrumentType))
    rate += " @ " + std::to_string(hw.nAdcResolution) + LangText::App(kTextBits);
  return LangText::Decode(rate);
}

// Brings buttons, glyphs and readouts in line with the settings. It returns at once until
// BuildMenus has run, during destruction, and when one of its own steps leads back here, which
// inUpdateButtons_ catches. It can also change settings: in XY it lowers a rate above
// rMaxSampleFreq on double-rate instruments, and above that rate it replaces an And or Or trigger
// by channel 1.
void TScope::UpdateButtons() {
  if (!State.bMenusBuilt || destroying_ || inUpdateButtons_) return;
  inUpdateButtons_ = true;
  TSettings &s = *main_->Setting;
  const TKV520 &hw = *main_->Hardware;
  TApplicationSettings &as = *main_->asApplicationSetting;
  const bool xy = s.mMeasureMode() == mXY;
  const int n = std::min<int>(NumberOfChannels ? NumberOfChannels : hw.nChannels, 4);
  State.bEnvelopeRestart = true;
  if (xy) {
    // XY draws the pair as one curve read on channel 2's vertical axis, so that axis alone stays
    // visible and both unit labels take the colour of channel 1.
    Display->VerticalAxes[1]->setVisible(false);
    Display->VerticalAxes[2]->setVisible(true);
    Display->VerticalAxes[3]->setVisible(false);
    Display->VerticalAxes[4]->setVisible(false);
    const QString style = LabelStyle(TColor(as.GetChannelColor(1)), TColor(as.clBackGroundColor()));
    UnitLabels[1]->setStyleSheet(style);
    UnitLabels[2]->setStyleSheet(style);
    for (int c = 1; c <= 2; ++c) {
      for (TOwnSpeedButton *b :
           {AutoButtons[c], CouplingButtons[c], InvertButtons[c], FullViewButtons[c], ProbeGainButtons[c]})
        b->setEnabled(true);
      ShowButtons[c]->setEnabled(false);
    }
    if (hw.bHasDoubleRate && s.rSampleFrequency() > hw.rMaxSampleFreq) s.SetSampleFrequency(hw.rMaxSampleFreq);
  } else {
    bool changed = false;
    for (int c = 1; c <= n; ++c) {
      TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
      const bool active = s.TraceActive[c];
      UnitLabels[c]->setVisible(active);
      // isVisibleTo asks whether the axis would show once Display does. isVisible would be false
      // for each axis while the window is hidden, and would then report a change for every active
      // channel. Layout, button bar and plot are redone once after the loop, and only if an axis
      // came or went.
      if (a->isVisibleTo(Display) != active) {
        changed = true;
        a->setVisible(active);
        for (TOwnSpeedButton *b : {AutoButtons[c], CouplingButtons[c], InvertButtons[c], FullViewButtons[c],
                                   ProbeGainButtons[c], ShowButtons[c]})
          b->setEnabled(active);
      }
      UnitLabels[c]->setStyleSheet(LabelStyle(TColor(as.GetChannelColor(c)), TColor(as.clBackGroundColor())));
    }
    if (changed) {
      Display->Resize();
      ArrangeButtonBar();
      UpdateDisplay();
    }
    for (int c = 1; c <= 4; ++c) UnitLabels[c]->setAlignment(Qt::AlignCenter);
  }

  // And and Or exist up to the one-channel maximum rate.
  if (s.rSampleFrequency() > hw.rMaxSampleFreq && (s.tsTriggerSource() == tsAnd || s.tsTriggerSource() == tsOr))
    s.SetTriggerSource(tsCh1);
  // Bit c - 1 stands for channel c's marker: channel 3 gives 4, and And, Or and Xor give 3, the
  // markers of channels 1 and 2. With 0 all markers are hidden; -1, for a source not listed,
  // leaves them as they are.
  const int shownTrig = [&] {
    switch (s.tsTriggerSource()) {
      case tsCh1: case tsAnaExt: return 1;
      case tsCh2: return 2;
      case tsCh3: return 4;
      case tsCh4: return 8;
      case tsAnd: case tsOr: case tsXor: return 3;
      case tsExternal: case tsGenStart: case tsGenStop: case tsGenNew: return 0;
      default: return -1;
    }
  }();
  if (shownTrig >= 0)
    for (int c = 1; c <= 4; ++c)
      Display->TrigSymbols[size_t(c)]->setVisible(c <= n && ((shownTrig >> (c - 1)) & 1));
  Readout->SetTriggerKind(s.tkTriggerKind());

  // The held record's settings are built once, and only when a label changes.
  const TSettings *record = nullptr;
  for (int c = 1; c <= n; ++c)
    if (s.ChangedAreas[c]) {
      if (!record) record = &main_->HeldRecordSetting();
      ShowUnitLabel(c, *record);
    }

  if (s.ChangedAreas[5]) ShowRecordReadout();
  switch (s.mmMathMode()) {
    case mmNone: Readout->SetReadoutText(2, LangText::MenuQ(kMenuNoMath)); break;
    case mmCh1plusCh2: Readout->SetReadoutText(2, LangText::MenuQ(kMenuCh1PlusCh2)); break;
    case mmCh1MinCh2: Readout->SetReadoutText(2, LangText::MenuQ(kMenuCh1MinCh2)); break;
    case mmCh2MinCh1: Readout->SetReadoutText(2, LangText::MenuQ(kMenuCh2MinCh1)); break;
    default: break;
  }
  // TraceActive keeps the references behind the four channels, at 5 to 8.
  for (int r = 1; r <= 4; ++r) RefButtons[r]->SetDown(s.TraceActive[4 + r]);
  if (s.ChangedAreas[6]) {
    switch (s.tsTriggerSource()) {
      case tsCh1: case tsCh2: case tsCh3: case tsCh4:
        // Relies on tsCh1 to tsCh4 being consecutive: tsCh3 - tsCh1 + 1 gives channel 3.
        Readout->SetReadoutText(3, Hint(kTextChannel, s.tsTriggerSource() - tsCh1 + 1));
        break;
      case tsExternal: Readout->SetReadoutText(3, LangText::AppQ(kTextExt)); break;
      case tsAnd: Readout->SetReadoutText(3, LangText::AppQ(kTextAnd)); break;
      case tsOr: Readout->SetReadoutText(3, LangText::AppQ(kTextOr)); break;
      case tsGenStart: Readout->SetReadoutText(3, LangText::MenuQ(kMenuGenStart)); break;
      case tsGenStop: Readout->SetReadoutText(3, LangText::MenuQ(kMenuGenStop)); break;
      case tsGenNew: Readout->SetReadoutText(3, LangText::MenuQ(kMenuGenNew)); break;
      default: break;
    }
  }

  const bool continuous = s.amAcquisitionMode() == amContinuous;
  // The button shows what a press will do, not the present state: pause glyph and stop hint while
  // the acquisition is continuous. Its pressed look carries no meaning, so it is put back up
  // below.
  SetButtonGlyph(HoldRunButton, continuous ? "PAUSE" : "PLAY");
  OneShotButton->setEnabled(!continuous);
  HoldRunButton->setToolTip(LangText::AppQ(continuous ? kTextStop : kTextStart));
  HoldRunButton->SetDown(false);

  for (int c = 1; c <= n; ++c) {
    AutoButtons[c]->SetDown(s.GetAutoRanging(c));
    // Every channel's caption carries its unit once ("2.0VVolt" on channel 2
    // took the units table's word as well, and overflowed the button).
    UpdateAutoButton(c);
    CouplingButtons[c]->SetDown(s.GetCoupling(c) == 0);
    InvertButtons[c]->SetDown(s.GetInvert(c) == itInvertOn);
    UpdateFullViewButton(c);
    ProbeGainButtons[c]->SetDown(s.GetProbeX10(c));
    ProbeGainButtons[c]->setText(LangText::AppQ(s.GetProbeX10(c) ? kTextProbe10 : kTextProbe1));
  }
  for (int c = 1; c <= n; ++c)
    if ((s.ChangedAreas[c] || s.ChangedAreas[6]) && Display->TrigSymbols[size_t(c)]->isVisibleTo(Display))
      Display->TrigSymbols[size_t(c)]->Repaint();
  Display->GraphDisplay->SetShowRiseTime(s.bScopeShowRiseTime());
  if (s.ChangedAreas[5]) UpdateTimebaseViewButton();
  EnvelopeButton->SetDown(s.bEnvelopeMode());
  InterpolationButton->SetDown(as.itScopeInterpolation() != itStep);
  AverageButton->SetDown(s.nAveragingNumber() != 0);

  // Cursors.
  TVoltSampleCursors *cur = Display->Cursors;
  const bool cursorsOn = s.ctScopeCursorType() != ctNoCursors;
  cur->SetVisible(cursorsOn);
  cur->SetDrawSmallCursors(s.ctScopeCursorType() == ctSmallCursors);
  if (xy) {
    // These values make the horizontal cursor scale follow the width of the cursor layer instead
    // of a record. PushCursorScale, called next, leaves them in place in XY and sets the vertical
    // scale only.
    cur->SetGainFactorHor(1);
    cur->SetSamplesOffsetHor(0);
    cur->SetSamplesTotalHor(cur->width() - 2);
  }
  PushCursorScale();
  if (cursorsOn && isVisible()) cur->SetBackgroundColor(TColor(as.clBackGroundColor()));
  if (cursorsOn && !xy) {
    const TSettings &r = main_->HeldRecordSetting();
    // The cursors count samples of the held record while the scroll bar spans the length in
    // main_->Setting, so ScrollBarSample is given both settings to get from one to the other.
    SizableScrollBar1->SetCursorMark(1, ScrollBarSample(cur->LeftCursorSampleNr(), s, r));
    SizableScrollBar1->SetCursorMark(2, ScrollBarSample(cur->RightCursorSampleNr(), s, r));
  } else {
    // No marks on the scroll bar when the cursors are off, nor in XY, where they do not stand on
    // samples in time.
    SizableScrollBar1->SetCursorMark(1, -1);
    SizableScrollBar1->SetCursorMark(2, -1);
  }
  // Channel menus, trigger items, references, start/stop and the view
  // offset item follow the settings.
  if (menuLink_) menuLink_->ApplyStates();
  // The guard is dropped before the timer handler is called, so a call of UpdateButtons made from
  // there is no longer turned away.
  inUpdateButtons_ = false;
  Timer1Timer();
}

void TScope::ApplyColors() {
  const TApplicationSettings &as = *main_->asApplicationSetting;
  const TColor back = TColor(as.clBackGroundColor());
  ApplyTraceWindowColors(as, {this, ScrollBarPanel, Display, Readout, UnitLabels, RefButtons});
  // Must follow ApplyTraceWindowColors, which has just coloured the labels and the display for the
  // general case; run earlier, these XY colours would be open to being overwritten.
  if (main_->Setting->mMeasureMode() == mXY) {
    const TColor c1 = TColor(as.GetChannelColor(1));
    Display->SetChannelColor(2, c1);
    UnitLabels[2]->setStyleSheet(LabelStyle(c1, back));
    Display->SetHorColor(c1);
  }
  for (int c = 1; c <= 4; ++c) {
    const TColor cc = TColor(as.GetChannelColor(c));
    ShowButtons[c]->setIcon(ShowButtonGlyph(cc, true));
  }
}

// Builds the menus once; later calls return at the flag. The menu bar is made from the models the
// forwarded call fills, so that call has to come first.
void TScope::BuildMenus() {
  if (State.bMenusBuilt) return;
  // The main menu and the averaging popup, then the bar shown from them.
  Forward(mhBuildMenus, this);
  // Until this is set, UpdateButtons does nothing.
  State.bMenusBuilt = true;
  if (menuLink_) {
    menuLink_->BuildMenuBar();
    menuLink_->ApplyStates();
  }
}

// The menu bar is refreshed last, so that it takes up the captions set just before.
void TScope::CaptionMainMenu() {
  Forward(mhCaptionMenus, this);
  CaptionCommentPopup();
  if (menuLink_) menuLink_->RefreshMenuBar();
}

// Fills in the menu texts, the window caption and the title of the values window in the current
// language. The refresh of the menu bar stands at the end, after the undo zoom caption has been
// set as well.
void TScope::FillMenus() {
  Forward(mhFillMenuTexts, this);
  SetScopeCaption(false);
  if (ScopeValuesWindow && ScopeValuesWindow->Form()) {
    const QString caption = (LangText::AppQ(627) + LangText::AppQ(34810)).left(150);
    ScopeValuesWindow->Form()->setWindowTitle(caption);
  }
  if (TScopeMenus *m = menuLink_ ? menuLink_->Model() : nullptr) m->UndoZoomMenu[0].Caption = LangText::Menu(8251);
  if (menuLink_) menuLink_->RefreshMenuBar();
}

// Ticks the item for scaling references from the current setting. The item is found by its
// position, so index 7 has to follow any change in the order of the menu. Without a menu model
// nothing happens.
void TScope::ReferenceMenuPopup() {
  if (TScopeMenus *m = menuLink_ ? menuLink_->Model() : nullptr)
    m->ReferenceMenu[7].Checked = main_->Setting->bScaleReferences();
}

// Clears all ticks, then ticks the item whose index equals the averaging number. That number is a
// position in this menu: 0 is the first item, for which UpdateButtons shows the averaging button
// as off. A number outside the menu leaves nothing ticked.
void TScope::AverageMenuPopup() {
  TScopeMenus *m = menuLink_ ? menuLink_->Model() : nullptr;
  if (!m) return;
  TMenuItem &a = m->AverageMenu;
  for (int k = 0; k < a.Count(); ++k) a[k].Checked = false;
  const int i = main_->Setting->nAveragingNumber();
  if (i >= 0 && i < a.Count()) a[i].Checked = true;
}
