// The recorder window's drawing, refresh from the settings, layout, tool
// buttons and keys.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/ControlHelpers.h"
#include "controls/ColorResolve.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "controls/ZoomBox.h"
#include "menus/MenuBuild.h"
#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"
#include "menus/MenuSmall.h"
#include "recorder/Trans.h"
#include "recorder/TransMenuLink.h"
#include "scope/Scope.h"
#include "scope/ScopeGlyphs.h"
#include "scope/ScopeGraphPlot.h"
#include "scope/TraceWindowLook.h"
#include "scope/ValuesWindow.h"
#include "shared/AppSet.h"
#include "scope/ScopeCursorReadout.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"

// AppText looks a text up by its byte offset in TAppStrings, so the field's place in the struct is
// the key. MT gives the same kind of key for the menu texts.
#define AT(name) offsetof(TAppStrings, name)
#define MT(name) offsetof(TMenuStrings, name)

namespace {


// The number goes into the raw text first and the result is decoded as a whole, so callers pass
// AppText's raw string, not a decoded one.
QString HashNumber(const std::string &text, int n) { return LangText::Decode(ReplaceHashByNumber(text, n)); }

}  // namespace

// ---- drawing

void TTrans::TraceConstants(int ch) {
  // The constants come from the record on screen, not from the live settings: a range chosen for
  // the next recording must not rescale samples already taken.
  const TSettings &s = Shown();
  // Slot ch holds a channel, slot ch + 4 its reference (see DrawReferences). Both use the plot
  // height less 2, so a trace and its reference share one vertical scale.
  Drawer.Traces[size_t(ch)] = TransTraceConstants(Display->GraphDisplay->height() - 2, s.GetGain(ch),
                                                  s.GetInvert(ch) == itInvertOn, s.GetOffset(ch),
                                                  s.GetSensitivity(ch));
}

// Gathers what the drawer needs for one pass. Channels and references share the horizontal view of
// the record shown; the flag picks the buffers, the gaps, the shown flags and the index limit. In
// both cases slots 1 to 4 are filled, up to the instrument's channel count.
TTransDrawInput TTrans::DrawInput(bool references) const {
  const TSettings &s = Shown();
  const TKV520 &hw = *main_->Hardware;
  TTransDrawInput in;
  in.RecordLength = s.lRecordLength();
  in.HorGain = s.rHorGain();
  in.HorOffset = s.lHorOffset();
  in.ExtraSamples = ExtraSamples;
  in.Interpolation = main_->asApplicationSetting->itTransInterpolation();
  in.Math = s.mmMathMode();
  const int n = std::min<int>(hw.nChannels, 4);
  for (int c = 1; c <= n; ++c) {
    in.Buffers[size_t(c)] = references ? main_->RefData[size_t(c)] : hw.pSamples[size_t(c)];
    in.NotMeasured[size_t(c)] = references ? main_->RefNotMeasured[size_t(c)] : hw.NotMeasured[size_t(c)];
    // TraceActive keeps channels at 1 to 4 and references at 5 to 8, while the drawing input
    // counts both from 1.
    in.Shown[size_t(c)] = s.TraceActive[references ? c + 4 : c];
  }
  // Live buffers may be read up to their last index, SampleBufferLength - 1; the reference copies
  // have a limit of their own, the instrument's longest record.
  in.Limit = references ? hw.lMaxRecordLength : int32_t(SampleBufferLength) - 1;
  if (references)
    for (int r = 1; r <= n; ++r) {
      const Extended own = main_->RefFrames[r].TransSampleTime;
      // A reference keeps the sample time it was stored with. With 1 ms of its own under a record
      // of 2 ms per sample the factor is 2, which keeps both on one time scale. When either time
      // is zero the default factor stays and nothing is divided by zero.
      if (own > 0 && s.rTransSampleTime() > 0) in.Stretch[size_t(r)] = s.rTransSampleTime() / own;
      in.RefLength[size_t(r)] = main_->RefFrames[r].RecordLength;
    }
  // While a recording runs the buffer is filled just up to the transient count, so the drawer is
  // told where the new samples end. References are finished copies and get no such mark.
  if (!references && main_->TransRecording) in.Newest = hw.lTransientCount;
  return in;
}

// The settings are a parameter, not taken from Shown() here, so the caller decides which recording
// the readout describes. Any field other than 0 gives the record length.
QString TTrans::RecordReadout(int field, const TSettings &s) const {
  if (field != 0) return QString::number(s.lRecordLength()) + LangText::Decode(main_->AppText(AT(Samples)));
  int32_t exponent = 0;
  return ctl::DisplayText(FormatWithSIPrefix(s.rTransSampleTime(), 2, exponent)) + LangText::Decode(main_->AppText(AT(Sec)));
}

void TTrans::DrawChannels() {
  if (!plot_) return;
  // New colours wait until the window is visible. The flag stays set while it is hidden, so the
  // first drawing on screen picks them up.
  if (isVisible() && TraceColorsPending) {
    plot_->UpdateTraceColors();
    TraceColorsPending = false;
  }
  const TSettings &s = *main_->Setting;
  // The enabled stop button serves as the sign of a running recording, here as in UpdateButtons
  // and FormResize.
  const bool recording = StopButton->isEnabled();
  // During a recording the vertical constants stay as they were computed, since drawing follows
  // the samples live. A changed layout is the exception: the plot height goes into the constants,
  // and old ones would draw new samples at the wrong height.
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c)
    if (s.TraceActive[c] && (!recording || LayoutChanged)) TraceConstants(c);
  // This must be a copy: the drawing may change the flags in place, and a reference would then
  // compare them with themselves.
  const auto before = Display->GraphDisplay->TraceShown;
  Drawer.DrawChannels(*plot_, DrawInput(false));
  RepaintIfTraceHidden(before);
  // Cleared after the constants have been renewed, so a size change during a recording is taken up
  // exactly once.
  LayoutChanged = false;
  Display->Cursors->update();
  if (s.bTransShowReferences()) DrawReferences();
}

void TTrans::DrawReferences() {
  if (!plot_) return;
  const TSettings &s = Shown();
  const TSettings &ref = *main_->ReferenceSetting;
  const int H = Display->GraphDisplay->height() - 2;
  // Offset, gain and range come from the reference's own settings, with the shown record's
  // settings passed beside them. They are computed anew on each call, so a change to
  // ReferenceSetting needs nothing more than this call.
  for (int r = 1; r <= 4; ++r) Drawer.Traces[size_t(r + 4)] = TransReferenceConstants(H, ref, s, r);
  const auto before = Display->GraphDisplay->TraceShown;
  Drawer.DrawReferences(*plot_, DrawInput(true), main_->Hardware->nChannels);
  RepaintIfTraceHidden(before);
}

// RepaintIfTraceHidden takes an array of ten flags, with index 0 unused. Changing the number of
// traces stops the build here instead of leaving the traces 1 to 9 out of step.
static_assert(TGraphDisplay::kTraceCount + 1 == 10);

void TTrans::RepaintIfTraceHidden(const std::array<bool, 10> &before) {
  // A trace taken off the plot leaves its last strokes in the picture; a
  // repaint draws only the traces shown.
  const auto &now = Display->GraphDisplay->TraceShown;
  for (size_t t = 1; t < now.size(); ++t)
    if (before[t] && !now[t]) {
      // One repaint removes the strokes of every hidden trace, so the search ends at the first one
      // found.
      Display->GraphDisplay->Repaint();
      return;
    }
}

// ---- from the settings

void TTrans::ApplyColors() {
  ApplyTraceWindowColors(*main_->asApplicationSetting,
                         {this, ScrollbarPanel, Display, Readout, UnitLabels, RefButtons});
}

void TTrans::FillHints() {
  // The language's font: a Chinese text drawn with a Chinese face, a Japanese one with a Japanese face.
  const QString family = QString::fromStdString(GetLanguageFontName(main_->asApplicationSetting->lAppLanguage()));
  // Fonts are set before the texts. The channel labels are handled apart because just those of the
  // instrument's channels take part.
  ctl::SetFontFamily({this, HintBar, Readout, Display->HorizontalAxis}, family);
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c) ctl::SetFontFamily({UnitLabels[size_t(c)]}, family);
  auto A = [this](size_t o) { return main_->AppText(o); };
  // Whole hints: the pop-up shows the part before the '|', the hint bar the
  // part after it.
  auto H = [](QWidget *w, const QString &hint) { w->setToolTip(hint); };
  ScrollBar->SetHintTotal(LangText::Decode(A(AT(HintRecordViewAdjustRecordViewOffset))));
  ScrollBar->SetHintSldr(LangText::Decode(A(AT(HintOffsetDragToAdjustRecordView))));
  ScrollBar->SetHintSldrEdge(LangText::Decode(A(AT(HintGainDragToAdjustRecordView))));
  ScrollBar->SetHintBtn(LangText::Decode(A(23377)));
  Display->ZoomBox->SetHintFirst(LangText::Decode(A(AT(HintSelectTheFirstCornerOfThe))));
  Display->ZoomBox->SetHintSecond(LangText::Decode(A(AT(HintSelectTheOppositeCornerOfThe))));
  Display->SetMemosHint(LangText::Decode(A(AT(HintComment))));
  Readout->SetReadoutHint(0, LangText::Decode(A(AT(HintTheCurrentSamplingFrequency))));
  Readout->SetReadoutHint(1, LangText::Decode(A(AT(HintTheCurrentRecordLength))));
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c) {
    H(CouplingBtns[c], HashNumber(A(AT(HintChCouplingSignalCouplingCh)), c));
    H(InvertBtns[c], HashNumber(A(AT(HintChInvertToggleTheChInvert)), c));
    H(ProbeGainBtns[c], HashNumber(A(AT(HintChProbeAttenuationToggleTheCh)), c));
  }
  // The time base's view button has no menu here: its hint promises none.
  {
    std::string hint = A(AT(HintHorViewResetHorizontalViewGain));
    const std::string menu = A(20158);
    // The phrase is cut from the raw text, before decoding, because both strings come from AppText
    // in the same form. When a language's hint does not contain it, find gives npos and the hint
    // stays whole.
    if (const size_t at = menu.empty() ? std::string::npos : hint.find(menu); at != std::string::npos) hint.erase(at, menu.size());
    H(TimebaseFullViewButton, LangText::Decode(hint));
  }
  H(StartButton, LangText::Decode(A(AT(HintStartStartTransientRecording))));
  H(StopButton, LangText::Decode(A(AT(HintStopStopTransientRecording))));
  H(EraseButton, LangText::Decode(A(AT(HintEraseEraseTheTransientRecorderScreen))));
  H(CopyToRefButton, LangText::Decode(A(AT(HintCopyToRefCopyChannelWaveforms))));
  H(ReadWavButton, LangText::Decode(A(AT(HintReadWaveformReadSavedWaveformsFrom))));
  H(SaveWavButton, LangText::Decode(A(AT(HintWriteWaveformSaveAllWaveformsTo))));
  H(PrintButton, LangText::Decode(A(AT(HintPrintMakeAHardcopyOfThe))));
  H(ZoomButton, LangText::Decode(A(AT(HintZoomZoomInToASpecific))));
  for (int r = 1; r <= 4; ++r) H(RefButtons[r], HashNumber(A(AT(HintRefToggleReference)), r));
  H(CommentButton, LangText::Decode(A(AT(HintCommentAddACommentLabel))));
  // A view button's hint follows its view: worded anew for the view it shows.
  for (int c = 1; c <= 4; ++c) {
    // Tag 0 matches no view, so UpdateViewButton cannot return early and must word the hint again.
    // Otherwise a change of language would leave the old text on a button whose view is unchanged.
    // Buttons beyond the instrument's channels keep the standard text set here.
    SetTag(FullViewBtns[c], 0);
    FullViewBtns[c]->setToolTip(HashNumber(A(AT(HintChViewStandardSettingOffset0)), c));
    if (c <= std::min<int>(main_->Hardware->nChannels, 4)) UpdateViewButton(c);
  }
  // The hint of missed samples stays up until the recording ends.
  if (MissedHintShown) {
    const QString hint = LangText::Decode(A(AT(HintMissedSamplesMissedASampleWhile)));
    Readout->TriggeredLed->setToolTip(hint);
    // section('|', 1) gives what follows the first bar: of "Missed|A sample was lost" the hint bar
    // shows "A sample was lost", while the tool tip receives the whole string.
    HintBar->setText(hint.section('|', 1));
  }
}

void TTrans::UpdateFromSettings() {
  // Settings can be announced before the controls exist; there is nothing to fill then.
  if (!Display) return;
  const TSettings &s = *main_->Setting;
  // Axes and comment labels show the record drawn; the zoom box and the
  // scroll bar work on the live view, which that record follows.
  const TSettings &r = Shown();
  const TKV520 &hw = *main_->Hardware;
  for (int c = 1; c <= 4; ++c) {
    TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
    // The axis must not report the values it is given back as a drag.
    pushingAxes_ = true;
    a->DisableOnChange();
    // The figures of the range the recording shown was taken with.
    if (c <= hw.nChannels) a->SetNrSignificantFigures(hw.SignificantFiguresOf(r.GetSensitivity(c)));
    PushChannelScale(a, r, c);
    a->EnableOnChange();
    pushingAxes_ = false;
  }
  THorizontalAxis *h = Display->HorizontalAxis;
  // A sample time of 0.001 s gives 1000 Hz. A time of zero, not yet set, gives 1 instead of a
  // division by zero.
  h->SetSampleFrequency(r.rTransSampleTime() > 0 ? 1 / r.rTransSampleTime() : 1);
  h->SetHorOffset(r.lHorOffset());
  h->SetHorGain(r.rHorGain());
  h->SetRecordLength(r.lRecordLength());
  h->SetPostSamples(r.lPostSamples());
  const Extended fs = s.rTransSampleTime() > 0 ? 1 / s.rTransSampleTime() : 1;
  h->SetLabelFormat(s.afTransTimebase());
  h->DateTimeFormatIndex = main_->asApplicationSetting->wDateTimeFormatIndex();
  TZoomBox *zoom = Display->ZoomBox;
  zoom->SetSampleFrequency(fs);
  for (int c = 1; c <= std::min<int>(hw.nChannels, 4); ++c) {
    PushChannelToZoomBox(zoom, s, c);
  }
  zoom->SetHorOffset(s.lHorOffset());
  zoom->SetHorGain(s.rHorGain());
  zoom->SetRecordLength(s.lRecordLength());
  zoom->SetPostSamples(s.lPostSamples());
  ScrollBar->DisableOnChange();
  ScrollBar->SetMax(s.lRecordLength());
  ScrollBar->SetGain(s.rHorGain());
  ScrollBar->SetPosition(s.lHorOffset());
  ScrollBar->SetGain(s.rHorGain());
  // A change still waiting from these calls is dropped before reports come back on; otherwise the
  // bar's rounded values could return through ScrollBarChange and become the view.
  ScrollBar->ChangePending = false;
  ScrollBar->EnableOnChange();
  // Every math mode combines channels 1 and 2, so losing either trace turns math off. The test for
  // mmNone keeps the setter from being called again by the refresh it may cause.
  if (!(s.TraceActive[1] && s.TraceActive[2]) && s.mmMathMode() != mmNone) main_->Setting->SetMathMode(mmNone);
  if (s.rmReferenceMode() != rmNone && s.bScaleReferences()) {
    for (int c = 1; c <= 4; ++c) {
      // References that scale along take the live offset, gain and inversion. Their range is not
      // copied: it belongs to the samples stored and is needed to turn them into volts.
      main_->ReferenceSetting->SetOffset(c, s.GetOffset(c));
      main_->ReferenceSetting->SetGain(c, s.GetGain(c));
      main_->ReferenceSetting->SetInvert(c, s.GetInvert(c));
    }
    DrawReferences();
  }
  TVoltmeterValuesWindow *vw = TransValuesWindow();
  // A negative start time tells the values window that there is no clock time to show; the moment
  // of measurement is passed just for the real-time axis.
  vw->StartTime = s.afTransTimebase() == afRealTime ? s.MeasureMoment : -1;
  // The cursors go back to their stored places when one of these areas changed. Other refreshes
  // leave them where they stand on screen.
  if (s.ChangedAreas[5] || s.ChangedAreas[1] || s.ChangedAreas[2] || s.ChangedAreas[3] || s.ChangedAreas[4])
    PlaceCursorsFromBlock();
  if (s.ctTransCursorType() != ctNoCursors) {
    // The values window follows the cursors, but is not opened while this window is hidden or
    // minimized, where it would float on its own.
    if (!vw->isVisible() && isVisible() && !isMinimized()) vw->show();
  } else if (vw->isVisible()) {
    vw->hide();
  }
  if (vw->isVisible()) {
    // A set bit means an inactive channel, bit 0 for channel 1. With channels 1 and 3 active, 15
    // loses 1 and 4 and leaves 10, the bits of channels 2 and 4.
    int mask = 15;
    for (int c = 1; c <= 4; ++c)
      if (s.TraceActive[c]) mask &= ~(1 << (c - 1));
    vw->SetInactiveChannels(mask);
  }
  // The channel traces are not drawn here. The flag leaves that to a later step, so several
  // changes in a row need one drawing.
  RedrawPending = true;
  TCommentMemoComponent *m = Display->MemoComponent;
  m->SetSensitivity(80.0L);
  m->SetTotalSamples(r.lRecordLength());
  m->SetHorizontalOffset(r.lHorOffset());
  m->SetHorizontalGain(r.rHorGain());
  Display->MemoPaintBox->update();
}

void TTrans::UpdateViewButton(int ch) {
  // The button shows the live view, even when the record on screen was taken with other settings.
  const TSettings &s = *main_->Setting;
  const Extended off = s.GetOffset(ch), g = s.GetGain(ch), sens = s.GetSensitivity(ch);
  // The comparisons are exact because FullViewBtnClick stores the presets with the same
  // expressions. With a range of 8, offset 4 and gain 0.5 is the upper half; offset 3.9 already
  // counts as the user's view, 4.
  int view = 4;
  if (off == 0 && g == 1) view = 1;
  else if (off == sens * 0.5L && g == 0.5L) view = 2;
  else if (off == sens * -0.5L && g == 0.5L) view = 3;
  TOwnSpeedButton *b = FullViewBtns[size_t(ch)];
  // The tag remembers the view last shown and saves setting icon and hint on each refresh. To
  // force them anew, set the tag to 0 first.
  if (TagOf(b) == view) return;
  SetTag(b, view);
  static const char *glyphs[5] = {"", "FULL_BMP", "TOP_BMP", "BOT_BMP", "USER_BMP"};
  // Entry 0 is a filler: the view is 1 to 4 by now, so it is not looked up.
  static const size_t hints[5] = {0, AT(HintChViewStandardSettingOffset0), AT(HintChViewSplitScreenUpperHalf),
                                  AT(HintChViewSplitScreenLowerHalf), AT(HintChViewUserSetting)};
  b->setIcon(QIcon(ScopeGlyph(glyphs[view])));
  b->setToolTip(HashNumber(main_->AppText(hints[view]), ch));
}

void TTrans::UpdateButtons() {
  // The second test stops recursion: a changed trace calls FormResize below, and that ends by
  // calling UpdateButtons again.
  if (!MenusBuilt || inUpdateButtons_) return;
  inUpdateButtons_ = true;
  const TSettings &s = *main_->Setting;
  const TKV520 &hw = *main_->Hardware;
  const int n = std::min<int>(hw.nChannels, 4);
  // The record on screen (a recording cut short, a file read), as its page;
  // during a recording the one under way, in the language of the moment.
  Readout->SetReadoutText(0, RecordReadout(0, Shown()));
  Readout->SetReadoutText(1, RecordReadout(1, Shown()));
  // The math field too: its mode cannot change during a recording, its
  // language can.
  switch (s.mmMathMode()) {
    case mmNone: Readout->SetReadoutText(2, LangText::MenuQ(MT(NoMath))); break;
    case mmCh1plusCh2: Readout->SetReadoutText(2, LangText::MenuQ(MT(MathCh1PlusCh2))); break;
    case mmCh1MinCh2: Readout->SetReadoutText(2, LangText::MenuQ(MT(MathCh1MinusCh2))); break;
    case mmCh2MinCh1: Readout->SetReadoutText(2, LangText::MenuQ(MT(MathCh2MinusCh1))); break;
    default: break;
  }
  // From here on the controls are left alone during a recording; the readouts above are brought up
  // to date in either case.
  if (!StopButton->isEnabled()) {
    bool changed = false;
    for (int c = 1; c <= n; ++c) {
      TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
      // The axis itself records which traces were laid out last. isVisibleTo ignores whether the
      // window is on screen; isVisible would be false throughout a hidden window and report a
      // change on every refresh.
      if (a->isVisibleTo(Display) != s.TraceActive[c]) {
        a->setVisible(s.TraceActive[c]);
        for (QWidget *w : std::initializer_list<QWidget *>{CouplingBtns[c], InvertBtns[c], FullViewBtns[c],
                                                           ProbeGainBtns[c]})
          w->setEnabled(s.TraceActive[c]);
        UnitLabels[c]->setVisible(s.TraceActive[c]);
        changed = true;
      }
    }
    if (TTransMenus *m = menuLink_->Model(); m && m->MenusBuilt)
      for (int c = 1; c <= 4; ++c) m->MainMenu[c + 1].Enabled = s.TraceActive[c];
    if (changed) {
      // The room for axes and buttons depends on which traces are visible, so the layout is redone
      // before anything is drawn.
      Display->Resize();
      FormResize();
      DrawChannels();
    }
    for (int c = 1; c <= 4; ++c) Display->GraphDisplay->TraceShown[size_t(c)] = s.TraceActive[c];
    for (int c = 1; c <= n; ++c) {
      // The unit comes from the record shown, since the label stands above the axis of that
      // record.
      const QString units = LangText::DecodeShown(Shown().GetUnits(c));
      UnitLabels[c]->setText(" " + HashNumber(main_->AppText(AT(Ch11611)), c) + "\n " + units + " ");
    }
    if (TTransMenus *m = menuLink_->Model(); m && m->MenusBuilt) {
      m->MainMenu.At({1, 9}).Enabled = !main_->TransRecording;
      m->MainMenu.At({1, 10}).Enabled = main_->TransRecording;
      // A small deviation counts as no zoom: a gain of 1.005 disables the item, 1.02 enables it.
      // The button below tests exactly, and reacts to the offset as well.
      m->MainMenu.At({6, 4}).Enabled = std::fabs(s.rHorGain() - 1) >= 0.01L;
    }
    for (int r = 1; r <= 4; ++r) RefButtons[r]->SetDown(s.TraceActive[r + 4]);
    for (int c = 1; c <= n; ++c) {
      // Coupling 0 is the pressed state with "~"; any other value is shown as "=".
      CouplingBtns[c]->SetDown(s.GetCoupling(c) == 0);
      CouplingBtns[c]->setText(s.GetCoupling(c) == 0 ? "~" : "=");
      InvertBtns[c]->SetDown(s.GetInvert(c) == itInvertOn);
      UpdateViewButton(c);
      ProbeGainBtns[c]->SetDown(s.GetProbeX10(c));
      ProbeGainBtns[c]->setText(s.GetProbeX10(c) ? "1:10" : "1:1");
    }
    TimebaseFullViewButton->setEnabled(s.lHorOffset() != 0 || s.rHorGain() != 1);
    // While the window is being torn down the cursors and the parts drawn with them are left
    // untouched.
    if (!destroying_) {
      TVoltSampleCursors *cur = Display->Cursors;
      cur->SetVisible(s.ctTransCursorType() != ctNoCursors);
      const TSettings &r = Shown();
      ScaleCursors();
      const bool on = s.ctTransCursorType() != ctNoCursors;
      if (on) {
        cur->SetDrawSmallCursors(s.ctTransCursorType() == ctSmallCursors);
        if (isVisible()) cur->SetBackgroundColor(TColor(main_->asApplicationSetting->clBackGroundColor()));
      }
      // The cursor's sample number counts in the record shown, the bar works on the live settings,
      // so the number is converted from one to the other. A mark of -1 takes it off the bar.
      ScrollBar->SetCursorMark(1, on ? ScrollBarSample(cur->LeftCursorSampleNr(), s, r) : -1);
      ScrollBar->SetCursorMark(2, on ? ScrollBarSample(cur->RightCursorSampleNr(), s, r) : -1);
      InterpolationButton->SetDown(main_->asApplicationSetting->itTransInterpolation() != itStep);
      Display->GraphDisplay->SetShowRiseTime(s.bScopeShowRiseTime());
    }
    menuLink_->RefreshMenuBar();
  }
  inUpdateButtons_ = false;
}

void TTrans::PlaceCursorsFromBlock() {
  // Each channel of the values window has its own stored cursor positions; the active one decides
  // which are used.
  const TCursorSetting &b = main_->Setting->CursorBlocks[cbTrans][TransValuesWindow()->ActiveChannel];
  TVoltSampleCursors *cur = Display->Cursors;
  // Reports are off while the cursors move, so restoring stored positions is not taken for a drag
  // by the user.
  cur->DisableOnChange();
  // Scaled to the record first: a stored position within a longer record
  // than the one before is kept.
  ScaleCursors();
  cur->SetLeftCursorVoltValue(b.LeftVoltValue);
  cur->SetRightCursorVoltValue(b.RightVoltValue);
  cur->SetCursorSampleNrs(b.LeftSampleNr, b.RightSampleNr);
  cur->EnableOnChange();
}

void TTrans::ScaleCursors() {
  const TSettings &r = Shown();
  TVoltSampleCursors *cur = Display->Cursors;
  cur->SetGainFactorHor(r.rHorGain());
  cur->SetSamplesOffsetHor(r.lHorOffset());
  cur->SetSamplesTotalHor(r.lRecordLength());
  const int c = TransValuesWindow()->ActiveChannel;
  // An inverted channel gets a negative gain, so a gain of 2 becomes -2 and the cursor voltages
  // run the same way as the trace turned upside down.
  cur->SetGainFactorVert(r.GetInvert(c) == itInvertOn ? -r.GetGain(c) : r.GetGain(c));
  cur->SetVoltOffsetVert(r.GetOffset(c));
  cur->SetSensitivity(r.GetSensitivity(c));
}

// ---- layout

void TTrans::FormResize() {
  // inLayout_ keeps the moves and size changes below from starting a second layout in the middle
  // of this one.
  if (Exiting() || inLayout_ || !Display) return;
  inLayout_ = true;
  const TSettings &s = *main_->Setting;
  const int nc = main_->Hardware->nChannels;
  const bool simple = main_->asApplicationSetting->bSimpleMode();
  MinClientWidth = Screen96Dpi ? 477 : 497;
  MinClientHeight = 300;
  // The menu bar is placed by hand at the top edge. Everything else is measured from below it: CH
  // is the height left, top the first free row.
  menuOffset_ = MainMenu->sizeHint().height();
  MainMenu->setGeometry(0, 0, width(), menuOffset_);
  const int CW = width(), CH = height() - menuOffset_, top = menuOffset_;
  auto W = [](QWidget *w) { return w->width(); };
  int G;
  if (simple) {
    // G is the width of the centred button row. Buttons of one group overlap by a pixel to share a
    // border (- 1), groups stand 2 apart. A button added to the row must be added here too, or the
    // row is no longer centred.
    G = W(CommentButton) + 2 + W(StartButton) - 1 + W(StopButton) + 2 + W(EraseButton);
  } else {
    G = W(CommentButton) + 2 + W(StartButton) - 1 + W(StopButton) + 2 + W(TimebaseFullViewButton) + 2 +
        W(CopyToRefButton) - 1 + W(ReadWavButton) - 1 + W(SaveWavButton) + 2 + W(ZoomButton) + 2 +
        W(InterpolationButton) + 2 + W(PrintButton) + 2 + W(EraseButton);
    for (int r = 1; r <= 4; ++r) G += W(RefButtons[r]) - 1;
  }
  const int bb = ButtonBar->height(), rh = Readout->height(), hb = HintBar->height(), sp = ScrollbarPanel->height();
  // The display gets the height that the bars leave: with CH 400 and bars of 90 together, 310. In
  // a very low window it still keeps one pixel.
  Display->setGeometry(0, top + bb + rh, CW, std::max(1, CH - (hb + sp + rh + bb)));
  // Must precede the lines below: the readout bar, the scroll bar and the channel labels take
  // their places from the plot and the axes, which are positioned here.
  Display->Resize();
  ButtonBar->setGeometry(0, top, CW, bb);
  TGraphDisplay *g = Display->GraphDisplay;
  Readout->setGeometry(g->x(), top + bb, g->width(), rh);
  HintBar->setGeometry(0, top + CH - hb, CW, hb);
  ScrollbarPanel->setGeometry(0, top + CH - hb - sp, CW, sp);
  // The bar reaches past the plot by sp - 1 on the left and sp - 2 on the right. With sp 16 and a
  // plot from 100 to 500 it starts at 85, is 429 wide and ends at 514.
  ScrollBar->setGeometry(g->x() - sp + 1, 0, g->width() + 2 * sp - 3, sp);
  Readout->SetDisplayWidth(g->width());
  for (int c = 1; c <= 4; ++c) {
    TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
    UnitLabels[c]->setGeometry(a->x(), top + bb, a->width(), rh);
  }
  // Rows of the channel groups: 2 upper, 24 lower.
  std::array<int, 5> row{0, 2, 2, 2, 2};
  // Channels on the same side of the plot need two rows. In mCh1234 channels 1 and 3 take the
  // upper row, 2 and 4 the lower. The side itself follows from the axis position below.
  switch (s.mMeasureMode()) {
    case mCh123: case mCh124: row = {0, 2, 24, 2, 2}; break;
    case mCh134: case mCh234: row = {0, 2, 2, 24, 2}; break;
    case mCh1234: row = {0, 2, 24, 2, 24}; break;
    case mXY: row = {0, 2, 2, 24, 24}; break;
    default: break;
  }
  int E1 = 0, E2 = 0;
  for (int c = 1; c <= std::min(nc, 4); ++c) {
    TOwnSpeedButton *inv = InvertBtns[c], *cpl = CouplingBtns[c], *view = FullViewBtns[c], *probe = ProbeGainBtns[c];
    TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
    const int y = row[c];
    // Buttons stand on the side of their channel's axis. On the left they run inward from 2: with
    // widths of 25 they start at 2, 26 and 50, and E1 becomes 78, the first free place.
    if (a->x() <= g->x()) {
      inv->move(2, y);
      cpl->move(inv->x() + inv->width() - 1, y);
      view->move(cpl->x() + cpl->width() - 1, y);
      probe->move(view->x() + view->width() - 1, y);
      E1 = view->x() + view->width() + 3;
    } else {
      // The right side mirrors the left, starting at the bar's right edge; E2 is the last free
      // place before the group.
      inv->move(ButtonBar->width() - inv->width() - 3, y);
      cpl->move(inv->x() - cpl->width() + 1, y);
      view->move(cpl->x() - view->width() + 1, y);
      probe->move(view->x() - probe->width() + 1, y);
      E2 = view->x() - 3;
    }
    if (nc <= 2) {
      // With one or two channels the buttons of a hidden trace stay in place, disabled, and a
      // recording disables them as well. With more channels they are hidden, because groups on the
      // same side could cover each other.
      for (QWidget *w : std::initializer_list<QWidget *>{inv, cpl, view}) {
        w->show();
        w->setEnabled(a->isVisibleTo(Display) && !StopButton->isEnabled());
      }
    } else {
      for (QWidget *w : std::initializer_list<QWidget *>{inv, cpl, view}) w->setVisible(a->isVisibleTo(Display));
    }
  }
  if (simple && nc >= 2) {
    // In simple mode the probe buttons are shown too, so the free space starts beyond them. This
    // relies on channel 1 standing on the left and channel 2 on the right.
    E1 = ProbeGainBtns[1]->x() + ProbeGainBtns[1]->width() + 3;
    ProbeGainBtns[2]->move(FullViewBtns[2]->x() - ProbeGainBtns[2]->width() + 1, ProbeGainBtns[2]->y());
    E2 = ProbeGainBtns[2]->x() - 3;
  }
  // A button still at y 0 has not been placed yet and gets row 2; later layouts keep the row it
  // has.
  const int cy = CommentButton->y() ? CommentButton->y() : 2;
  // The row is centred between the channel groups: with E1 78, E2 522 and G 200 it starts at 300 -
  // 100 = 200. With a single channel there is no right-hand group, so the row follows E1 directly.
  CommentButton->move(nc < 2 ? E1 + 6 : (E1 + E2) / 2 - G / 2, cy);
  auto right = [](QWidget *w) { return w->x() + w->width(); };
  auto place = [cy](QWidget *w, int x) { w->move(x, cy); };
  if (simple) {
    // Each button is placed from the right edge of the one before it, so these calls must stay in
    // the order of the row.
    place(StartButton, right(CommentButton) + 2);
    place(StopButton, right(StartButton) - 1);
    place(EraseButton, right(StopButton) + 2);
  } else {
    place(StopButton, right(CommentButton) + 2);
    place(StartButton, right(StopButton) - 1);
    place(TimebaseFullViewButton, right(StartButton) + 2);
    place(CopyToRefButton, right(TimebaseFullViewButton) + 2);
    place(RefButtons[1], right(CopyToRefButton) - 1);
    QWidget *last = RefButtons[1];
    // Three or four channels show four reference buttons, fewer show one for each channel. The
    // next group starts after the last of them.
    for (int r = 2; r <= (nc >= 3 ? 4 : nc); ++r) {
      place(RefButtons[r], right(last) - 1);
      last = RefButtons[r];
    }
    place(ReadWavButton, right(last) + 2);
    place(SaveWavButton, right(ReadWavButton) - 1);
    place(ZoomButton, right(SaveWavButton) + 2);
    place(InterpolationButton, right(ZoomButton) - 1);
    place(PrintButton, right(InterpolationButton) + 2);
    place(EraseButton, right(PrintButton) + 2);
  }
  // Released before UpdateButtons, which calls FormResize again when a trace has appeared or gone;
  // that inner layout must be allowed to run.
  inLayout_ = false;
  UpdateButtons();
  // Set after UpdateButtons, whose own drawing may clear it. The drawing that follows then renews
  // the vertical constants for the new height, even during a recording.
  LayoutChanged = true;
  DrawChannels();
  DrawReferences();
  // MinClientHeight counts the area below the menu bar, so the bar's height is added for the
  // window.
  setMinimumSize(MinClientWidth, MinClientHeight + menuOffset_);
}

void TTrans::SetTransCaption(bool fromFile, const std::string &fileName) {
  const TKV520 &hw = *main_->Hardware;
  const QString title = LangText::Decode(main_->AppText(AT(TransientRecorder)));
  const bool usb = hw.sPortName.find("USB") != std::string::npos;
  const QString sn = "[SN# " + QString::number(hw.nSerialNumber) + "]";
  QString caption;
  if (fromFile) {
    caption = title;
    if (usb) caption += "  " + sn;
    if (!fileName.empty()) caption += "  (" + QString::fromStdString(fileName) + ")";
  } else {
    const QString current = windowTitle();
    // Without a new file name the part from the first '(' on is kept, which is the file name of an
    // earlier call. The serial number stands in square brackets so that this search passes over
    // it.
    const int p = current.indexOf('(');
    if (usb) caption = title + "  " + sn + "  " + (p >= 0 ? current.mid(p) : QString());
    else caption = p >= 0 ? title + " " + current.mid(p) : title;
  }
  setWindowTitle(caption);
}

void TTrans::SetSimpleMode(bool on) {
  const int n = main_->Hardware->nChannels;
  // Read before the buttons change, as the sign of the mode in force so far: this button is
  // visible in the full mode and hidden in the simple one.
  const bool interpolationWasVisible = InterpolationButton->isVisibleTo(this);
  for (QWidget *w : std::initializer_list<QWidget *>{TimebaseFullViewButton, CopyToRefButton, ReadWavButton,
                                                     SaveWavButton, PrintButton, ZoomButton, InterpolationButton})
    w->setVisible(!on);
  RefButtons[1]->setVisible(!on && n >= 1);
  RefButtons[2]->setVisible(!on && n >= 2);
  RefButtons[3]->setVisible(!on && n >= 4);
  RefButtons[4]->setVisible(!on && n >= 4);
  // Probe buttons appear in simple mode alone, taking the opposite condition to the reference
  // buttons above.
  ProbeGainBtns[1]->setVisible(on && n >= 1);
  ProbeGainBtns[2]->setVisible(on && n >= 2);
  ProbeGainBtns[3]->setVisible(on && n >= 4);
  ProbeGainBtns[4]->setVisible(on && n >= 4);
  if (TTransMenus *m = menuLink_->Model(); m && m->MenusBuilt) {
    m->MainMenu[10].Visible = !on;
    m->MainMenu.At({11, 2}).Visible = !on;
    m->MainMenu.At({11, 3}).Visible = !on;
    menuLink_->RefreshMenuBar();
  }
  // A new layout is needed when the mode really changed: visible before and now simple, or hidden
  // before and now full. Setting the same mode again moves nothing.
  if (interpolationWasVisible == on) FormResize();
}

void TTrans::BuildMenus() {
  // The menu items are built a single time, the bar on each call. UpdateButtons does nothing until
  // MenusBuilt is set.
  if (!MenusBuilt) {
    if (TMenuContext *ctx = menuLink_->Context()) BuildTransMenusOnce(ctx->Menus);
    MenusBuilt = true;
  }
  menuLink_->BuildMenuBar();
}

void TTrans::FillMenus() {
  if (TMenuContext *ctx = menuLink_->Context()) CaptionTransMenus(*ctx);
  menuLink_->RefreshMenuBar();
}

void TTrans::SetReferenceButton(int r, bool down) {
  if (r >= 1 && r <= 4) RefButtons[size_t(r)]->SetDown(down);
}

// ---- tool buttons and the display

void TTrans::InvertButtonClick(int ch) {
  TSettings &s = *main_->Setting;
  s.SetInvert(ch, s.GetInvert(ch) == itInvertOn ? itInvertOff : itInvertOn);
  DrawChannels();
  DrawReferences();
}

void TTrans::CouplingButtonClick(int ch) {
  TSettings &s = *main_->Setting;
  s.SetCoupling(ch, s.GetCoupling(ch) == 0 ? 1 : 0);
}

void TTrans::FullViewBtnClick(int ch) {
  TSettings &s = *main_->Setting;
  TOwnSpeedButton *b = FullViewBtns[size_t(ch)];
  // The views go round 1, 2, 3, 4 and back to 1. Tag 0, no view known, also leads to 1.
  const int tag = TagOf(b) < 4 ? TagOf(b) + 1 : 1;
  const Extended off = s.GetOffset(ch), g = s.GetGain(ch), sens = s.GetSensitivity(ch);
  const bool fixed = (off == 0 && g == 1) || (off == sens * 0.5L && g == 0.5L) || (off == sens * -0.5L && g == 0.5L);
  // A view matching no preset is the user's own. It is kept before it is left, so that the fourth
  // step of the round can bring it back.
  if (!fixed) {
    UserViewOffset[size_t(ch)] = off;
    UserViewGain[size_t(ch)] = g;
  }
  // Offset and gain are changed under one hold, so no listener sees the new offset with the old
  // gain.
  s.HoldNotification();
  switch (tag) {
    case 1: s.SetOffset(ch, 0); s.SetGain(ch, 1); break;
    case 2: s.SetOffset(ch, sens * 0.5L); s.SetGain(ch, 0.5L); break;
    case 3: s.SetOffset(ch, sens * -0.5L); s.SetGain(ch, 0.5L); break;
    default: s.SetOffset(ch, UserViewOffset[size_t(ch)]); s.SetGain(ch, UserViewGain[size_t(ch)]); break;
  }
  // Cleared before the release, so the refresh that follows sets icon and hint for the view
  // reached.
  SetTag(b, 0);
  s.ReleaseNotification();
  DrawChannels();
  DrawReferences();
}

void TTrans::ProbeGainBtnClick(int ch) {
  TSettings &s = *main_->Setting;
  s.SetProbeX10(ch, !s.GetProbeX10(ch));
  main_->ApplyProbeFactor(ch);
  ProbeGainBtns[size_t(ch)]->SetDown(s.GetProbeX10(ch));
}

void TTrans::TimebaseFullViewButtonClick() {
  TSettings &s = *main_->Setting;
  s.HoldNotification();
  s.SetHorOffset(0);
  s.ReleaseNotification();
  // The gain is set after the release, so it is announced apart from the offset, which is already
  // 0 by then.
  s.SetHorGain(1);
}

void TTrans::CopyToRefButtonClick() {
  main_->StoreReferences(3);
  DrawReferences();
  Display->RepaintAll();
}

void TTrans::RefButtonClick() {
  TSettings &s = *main_->Setting;
  // Here the buttons decide the mode; in UpdateButtons it is the other way round, and they follow
  // TraceActive. The mode is set first because the flags read below depend on it.
  s.SetReferenceMode(ReferenceModeOfButtons([this](int r) { return RefButtons[size_t(r)]->Down(); }));
  for (int r = 1; r <= 4; ++r) {
    const bool shown = s.TraceActive[4 + r] && RefRedrawPending[size_t(r)];
    Display->GraphDisplay->TraceShown[size_t(4 + r)] = shown;
    RefRedrawPending[size_t(r)] = !shown;
  }
  DrawReferences();
  Display->GraphDisplay->update();
  Display->Cursors->update();
}

void TTrans::ReadWavButtonClick() {
  const TSettings &s = *main_->Setting;
  // Either the file is read into the channels now in use, or into all those of the instrument.
  if (main_->asApplicationSetting->bReadCurrentSignals()) {
    main_->OpenDataFile(3, s.mMeasureMode(), s.rmReferenceMode());
  } else {
    const int n = main_->Hardware->nChannels;
    // The value has one bit per channel: 1, 3 and 15 for one, two and four channels. The same
    // number is used for the measure mode and the reference mode. Any other channel count gives 0,
    // and no file is opened.
    const int m = n == 1 ? 1 : n == 2 ? 3 : n == 4 ? 15 : 0;
    if (m) main_->OpenDataFile(3, static_cast<TMeasureMode>(m), static_cast<TReferenceMode>(m));
  }
  // Read or cancelled: the start of whatever record is held now.
  ShowRecordStart();
}

void TTrans::SaveWavButtonClick() { main_->SaveDataFile(3); }
void TTrans::PrintButtonClick() { main_->PrintHardcopy(3); }

// The buffers cleared hold no record, of this window or any other reading
// them, until samples are recorded, measured or read.
void TTrans::EraseButtonClick() {
  // The test for a recording comes first, so no question about saving appears while one is
  // running.
  if (main_->TransRecording || !main_->MayReplaceRecorderRecord(false, {})) return;
  EraseRecord();
}

void TTrans::EraseRecord() {
  TKV520 &hw = *main_->Hardware;
  // Released first, because ShowRecordStart takes the start from the record held and must find
  // none.
  ReleaseHeldRecord();
  ShowRecordStart();
  main_->MeasurementReceived = false;
  main_->DataFileLoaded = false;
  SetTransCaption(true, {});  // no record, so no set it came from
  // The fill covers indexes 0 to lMaxRecordLength inclusive, hence the + 1. Channels without a
  // buffer are skipped.
  for (int c = 1; c <= std::min<int>(hw.nChannels, 4); ++c)
    if (uint16_t *b = hw.pSamples[size_t(c)]) std::fill(b, b + hw.lMaxRecordLength + 1, uint16_t(0x8000));
  Display->HorizontalAxis->SetLabelFormat(afSampleTime);
  if (Display->MemoComponent->MemoCount() > 0) {
    if (TMenuContext *ctx = menuLink_->Context()) {
      // The comment menu acts on the window named here, so this is set before RemoveAllComments
      // runs; otherwise it could still name the window where a menu was last opened.
      ctx->Menus.Scope.RemoveMemosMenu.PopupComponent = {pcCommentButton, mwTrans, 0};
      RemoveAllComments(*ctx);
    }
  }
  DrawChannels();
  main_->Setting->SetReferenceMode(rmNone);
  for (int t = 5; t <= 8; ++t) Display->GraphDisplay->TraceShown[size_t(t)] = false;
  RefRedrawPending.fill(false);
  DrawReferences();
}

void TTrans::InterpolationButtonClick() {
  TApplicationSettings &as = *main_->asApplicationSetting;
  const TInterpolationType it = as.itTransInterpolation();
  if (it == itStep) {
    // The button's tag holds the smooth type used last. Leaving itQuadratic for steps stores it,
    // and the next click restores itQuadratic, not itLinear.
    as.SetTransInterpolation(static_cast<TInterpolationType>(TagOf(InterpolationButton)));
  } else if (it == itLinear || it == itQuadratic) {
    SetTag(InterpolationButton, it);
    as.SetTransInterpolation(itStep);
  }
  InterpolationButton->SetDown(as.itTransInterpolation() != itStep);
  DrawChannels();
  DrawReferences();
  Display->Cursors->update();
}

void TTrans::CommentButtonClick() {
  TSampleCommentMemo *m = Display->MemoComponent->AddMemo(Display->MemoPaintBox);
  // No memo could be added; the display stays as it is.
  if (!m) return;
  // The template is copied before caption and visibility are set, since a later copy could
  // overwrite them.
  m->CopyFrom(*Display->MemoTemplate);
  m->SetCaption({"Memo " + QString::number(Display->MemoComponent->MemoCount())});
  m->SetVisible(true);
  Display->MemoPaintBox->show();
  Display->MemoPaintBox->setEnabled(true);
  Display->RepaintAll();
}

void TTrans::ScrollBarChange() {
  // The bar follows the view while a recording starts or runs; its own
  // rounding must not become the view.
  if (main_->TransRecording || FinishPending) return;
  TSettings &s = *main_->Setting;
  // Gain and offset reach the settings as one change. The refresh that follows writes them back to
  // the bar with its reports switched off, so the two do not call each other in a circle.
  s.HoldNotification();
  s.SetHorGain(ScrollBar->rGain());
  s.SetHorOffset(ScrollBar->nPosition());
  s.ReleaseNotification();
  DrawChannels();
  DrawReferences();
}

void TTrans::DisplayVertAxisChange(QObject *sender) {
  // UpdateFromSettings is writing to the axis; taking that for a drag would send the record's
  // scale into the live settings.
  if (pushingAxes_) return;
  int ch = 1;
  for (int c = 1; c <= 4; ++c)
    if (sender == Display->VerticalAxes[size_t(c)]) ch = c;
  TVerticalAxis *a = Display->VerticalAxes[size_t(ch)];
  TSettings &s = *main_->Setting;
  // The axis shows the held record's range; the live offset is kept on the
  // live range, in the same proportion.
  const Extended from = Shown().GetSensitivity(ch), to = s.GetSensitivity(ch);
  s.HoldNotification();
  // With a record range of 4, a live range of 8 and an axis offset of 1 the live offset becomes 1
  // * 8 / 4 = 2, the same share of the screen. Equal ranges, or a record range of zero, take the
  // offset as it is. The gain has no unit and needs no conversion.
  s.SetOffset(ch, from != 0 && from != to ? a->rOffset() * to / from : a->rOffset());
  s.SetGain(ch, a->rGain());
  s.ReleaseNotification();
}

void TTrans::DisplayDblClick() {
  if (main_->TransRecording) return;
  TSettings &s = *main_->Setting;
  const int side = Display->ClickZone;
  // The zone is used up by this double-click, so a later one elsewhere does not act on it again.
  Display->ClickZone = 0;
  if (side != 1 && side != 2) return;
  const TMeasureMode m = s.mMeasureMode();
  TMeasureMode next = m;
  // Zone 1 switches channel 1 on or off, zone 2 channel 2. From mCh12 zone 1 leaves mCh2; from
  // mCh1 zone 2 gives mCh12. The last channel shown cannot be switched off, and modes not named
  // here stay unchanged.
  if (m == mCh1) next = side == 1 ? mCh1 : mCh12;
  else if (m == mCh2) next = side == 1 ? mCh12 : mCh2;
  else if (m == mCh12 || m == mXY) next = side == 1 ? mCh2 : mCh1;
  s.SetMeasureMode(next);
  Display->RepaintAll();
}

// ---- keys

void TTrans::FormKeyDown(uint16_t key, TShiftState shift) { TransKeyDown(*this, *main_->Setting, key, shift); }

int TTrans::nChannels() const { return main_->Hardware->nChannels; }
uint16_t TTrans::nProductVariant() const { return main_->Hardware->nProductVariant; }
// r must be 1 to 4; entry 0 holds no button.
bool TTrans::RefButtonDown(int r) const { return RefButtons[size_t(r)]->Down(); }
void TTrans::SetRefButtonDown(int r, bool down) { RefButtons[size_t(r)]->SetDown(down); }
void TTrans::ShowHelp() { main_->ShowHelp("TransientRecorderTag"); }
void TTrans::SelectPreviousRange(int ch) { main_->SelectPreviousRange(ch); }
void TTrans::SelectNextRange(int ch) { main_->SelectNextRange(ch); }
// The limit is shared with the oscilloscope window's scroll bar; while that window does not exist,
// 1000 applies.
Extended TTrans::ScrollBarMaxGain() const { return Scope ? Scope->SizableScrollBar1->MaxGain : 1000; }

std::vector<Extended> TTrans::RecordLengths() const {
  std::vector<Extended> v;
  for (const TMenuItemContent &e : main_->TransRecordLengthContents) {
    // A value of 0 marks the end of the list, so entries behind it are not offered.
    if (e.Value == 0) break;
    v.push_back(e.Value);
  }
  return v;
}

void TTrans::Refresh() {
  // The order counts: menu contents first, then the settings, where math may be turned off, and
  // last the buttons and readouts that show the result.
  main_->FillMenuContents();
  UpdateFromSettings();
  UpdateButtons();
}

// ---- rubber-band zoom

void TTrans::ZoomButtonClick() {
  TZoomBox *z = Display->ZoomBox;
  // The button has already changed state when the click arrives, so Down means that zooming
  // begins. The box must lie on top to receive the mouse.
  if (ZoomButton->Down()) {
    z->show();
    z->raise();
    z->setCursor(Qt::PointingHandCursor);
  } else {
    z->hide();
    // The comment layer comes back to the top, so that the labels can be reached with the mouse
    // again.
    Display->MemoPaintBox->raise();
    z->unsetCursor();
  }
}

void TTrans::DisplayStopZoom() {
  TSettings &s = *main_->Setting;
  const int n = std::min<int>(main_->Hardware->nChannels, 4);
  // Slots 1 to 9 are used, and ZoomDepth names the newest. A tenth zoom in a row is carried out
  // but not stored, so the first undo then returns to the view before the ninth.
  if (ZoomDepth < 9) {
    ++ZoomDepth;
    TTransZoomStep &z = ZoomSteps[size_t(ZoomDepth)];
    for (int c = 1; c <= n; ++c) {
      z.Gain[size_t(c)] = s.GetGain(c);
      z.Offset[size_t(c)] = s.GetOffset(c);
    }
    z.rHorGain = s.rHorGain();
    z.lHorOffset = s.lHorOffset();
  }
  const TZoomBox &box = *Display->ZoomBox;
  Display->ZoomBox->hide();
  const Extended gain = box.ZoomHorGain;
  // The start is a time counted from the end of the pre-samples. At -0.01 s with 1 ms per sample
  // it is -10; a record of 1000 with 800 post-samples has 200 before that point, so the offset is
  // 190. The sum is kept in 64 bits and clamped below.
  const int64_t offset = Round(box.ZoomHorStart * (1 / s.rTransSampleTime())) + (s.lRecordLength() - s.lPostSamples());
  s.HoldNotification();
  for (int c = 1; c <= n; ++c) {
    // Traces that are off keep their view, as the box was not drawn over them.
    if (!s.TraceActive[c]) continue;
    const Extended g = box.ZoomGains[size_t(c)], o = box.ZoomOffsets[size_t(c)];
    // A vertical zoom above 4 is held at 4, the offset scaled with it.
    if (g > 4) {
      // For a gain of 8 and an offset of 2 this gives 4 / 8 * 2 = 1 at gain 4, so the middle of
      // the chosen area stays in the middle.
      s.SetOffset(c, (4 / g) * o);
      s.SetGain(c, 4);
    } else {
      s.SetOffset(c, o);
      s.SetGain(c, g);
    }
  }
  s.ReleaseNotification();
  // The horizontal view is announced as a second change, after the vertical one is complete.
  s.HoldNotification();
  s.SetHorGain(gain);
  s.SetHorOffset(int32_t(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX)));
  s.ReleaseNotification();
  Display->MemoPaintBox->raise();
  // One zoom for each press: the button comes up again and the box is already hidden.
  ZoomButton->SetDown(false);
}

void TTrans::UndoZoom() {
  if (ZoomDepth <= 0) return;
  TSettings &s = *main_->Setting;
  // The reference stays valid because the depth is lowered at the very end; a zoom stored later
  // may reuse the slot.
  const TTransZoomStep &z = ZoomSteps[size_t(ZoomDepth)];
  s.HoldNotification();
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c) {
    // Every channel returns to its stored gain and offset, including those the zoom left alone, so
    // changes made by hand since then are undone as well.
    s.SetGain(c, z.Gain[size_t(c)]);
    s.SetOffset(c, z.Offset[size_t(c)]);
  }
  s.SetHorGain(z.rHorGain);
  s.SetHorOffset(z.lHorOffset);
  s.ReleaseNotification();
  --ZoomDepth;
}
