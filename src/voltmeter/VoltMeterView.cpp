// The voltmeter window's refresh from the settings, texts, layout, life
// cycle, keyboard and settings sections.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/ScreenHold.h"
#include "controls/BitmapProgressBar.h"
#include "controls/ColorResolve.h"
#include "controls/ControlHelpers.h"
#include "controls/Led.h"
#include "controls/OwnSpeedButton.h"
#include "controls/VoltDisplay.h"
#include "menus/MenuContext.h"
#include "menus/QtMenuAdapter.h"
#include "menus/VoltMenus.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"
#include "voltmeter/VoltLayout.h"
#include "voltmeter/VoltMeter.h"

namespace {

QString AppQ(size_t o) { return LangText::AppQ(o); }

// "short|long": the tooltip is the short part, the status line the long one.
void SetHint(QWidget *w, const QString &h) {
  const int bar = h.indexOf('|');
  w->setToolTip(bar >= 0 ? h.left(bar) : h);
  w->setStatusTip(bar >= 0 ? h.mid(bar + 1) : h);
}
void SetHint(QWidget *w, const std::string &hint) { SetHint(w, LangText::Decode(hint)); }

}  // namespace

std::string TVoltMeter::RangeText(int ch) const {
  const Extended r = set_.GetSensitivity(ch);
  const int s = ch <= 2 ? main_->Hardware->GetNrSignificantFigures(ch) : 2;
  int32_t e = 0;
  FormatWithSIPrefix(r, s, e);
  int32_t e2 = 0;
  return FormatWithSIPrefix(r, std::max(0, s + e), e2) + main_->UnitsContents[0].UnitSymbol.str();
}

// ---- texts --------------------------------------------------------------------------------

void TVoltMeter::FillTexts() {
  FillLanguageTexts();
  FillSettingTexts();
}

// The key the language's texts were last filled for: the language and the
// instrument (title, channels) they name.
std::string TVoltMeter::LanguageTextsKey() const {
  const TKV520 &hw = *main_->Hardware;
  return std::to_string(int(main_->asApplicationSetting->lAppLanguage())) + '|' + hw.sPortName + '|' +
         std::to_string(hw.nSerialNumber) + '|' + std::to_string(hw.nChannels);
}

// Texts that name nothing a settings file holds: filled once per language.
void TVoltMeter::FillLanguageTexts() {
  const TKV520 &hw = *main_->Hardware;
  TApplicationSettings &as = *main_->asApplicationSetting;
  ++LanguageTextFills;
  languageTextsKey_ = LanguageTextsKey();
  const QString fontName = QString::fromStdString(GetLanguageFontName(as.lAppLanguage()));
  QFont f = font();
  f.setFamily(fontName);
  setFont(f);
  NumberOfSamplesToSmallPanel->setText(AppQ(39390));
  // Caption: with a USB port the serial number follows.
  std::string caption = LangText::Menu(9508);
  if (hw.sPortName.find("USB") != std::string::npos) {
    caption = caption.substr(0, 50) + "  ";
    caption = (caption.substr(0, 52) + "[SN# ").substr(0, 57) + std::to_string(hw.nSerialNumber) + "]";
  }
  setWindowTitle(LangText::Decode(caption));
  // Engine texts.
  TVoltCycleTexts &t = Meter.Texts;
  t.Lo = LangText::App(28372);
  t.Hi = LangText::App(28483);
  t.Pass = LangText::App(28594);
  t.Fail = LangText::App(28705);
  t.NoValue = LangText::App(28816);
  t.Hz = LangText::App(6548);
  if (!ctx_) return;
  // The display popup and the display submenus of the channel menus.
  const std::string dots = LangText::Menu(5);
  const size_t items[13] = {31591, 32590, 31924, 32701, 31813, 32368, 32479, 32035, 32146, 32257, 0, 32812, 32923};
  for (TMenuItem *m : DisplayMenus()) {
    FillDisplayMenu(*m);
    TMenuItem &p = *m;
    for (int i = 0; i < 13; ++i)
      p[i].Caption = i == 10 ? LangText::Menu(0) : LangText::App(items[i]) + (i >= 4 && i <= 8 ? dots : "");
    for (int k = 0; k < 11; ++k) p[0][k].Caption = LangText::Menu(8353 + 21 * size_t(k));
    for (int k = 0; k < 18; ++k) p[1][k].Caption = LangText::Menu(8584 + 21 * size_t(k));
    const int n = hw.nChannels;
    for (int k = 0; k < 18; ++k) {
      const bool hide = (n == 1 && ((k >= 1 && k <= 9) || k >= 16)) || (n == 2 && (k == 2 || k == 3));
      if (hide) p[1][k].Visible = false;
    }
    for (int k = 0; k < 7; ++k) p[3][k].Caption = LangText::Menu(9396 + 16 * size_t(k));
  }
  // Display hints and captions.
  // No short hint, the right-button tail as the long one, in every language.
  const QString hint = "|" + MenuHintAlone(LangText::AppQ(20158));
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayControls &c = DisplayControls[ch][d];
      for (QWidget *w : std::initializer_list<QWidget *>{c.Display, c.Bar, c.MinLabel, c.MaxLabel}) SetHint(w, hint);
      c.Display->SetFontName(font().family());
    }
  // Channel buttons and tool buttons.
  for (int ch = 1; ch <= 4; ++ch) {
    const size_t i = size_t(ch);
    SetHint(InputRangeButtons[i], ReplaceHashByNumber(LangText::App(20935), ch));
    SetHint(CouplingButtons[i], ReplaceHashByNumber(LangText::App(20602), ch));
    SetHint(ProbeGainButtons[i], ReplaceHashByNumber(LangText::App(21712), ch));
    SetHint(ResetMinMaxButtons[i], ReplaceHashByNumber(LangText::App(33145), ch));
  }
  SetHint(OneShotBtn, LangText::App(24709));
  SetHint(PrintAquisitionBtn, LangText::App(27817));
  SetHint(SaveAquisitionBtn, LangText::App(27928));
  SetHint(Ch2Btn, LangText::App(21823));
  SetHint(VoltBtn, LangText::App(21934));
  SetHint(AmpBtn, LangText::App(22156));
  SetHint(OhmBtn, LangText::App(22045));
  if (DisplaySettingsDialog) FillDialogTexts();
}

std::vector<TMenuItem *> TVoltMeter::DisplayMenus() {
  std::vector<TMenuItem *> menus{&DisplaySettingsPopup};
  for (int c = 1; c <= 4; ++c)
    for (int d = 7; d <= 9; ++d) menus.push_back(&MainMenuModel().At({c + 1, d}));
  return menus;
}

// Texts that name a setting (units, ranges, what each display shows, the
// acquisition mode) or sit in menus a settings file rebuilds.
void TVoltMeter::FillSettingTexts() {
  const TKV520 &hw = *main_->Hardware;
  TVoltCycleTexts &t = Meter.Texts;
  int units = 0;
  for (size_t i = 0; i < 12 && i < main_->UnitsContents.size(); ++i) {
    t.UnitSymbols[i] = main_->UnitsContents[i].UnitSymbol.str();
    if (!t.UnitSymbols[i].empty() && units == int(i)) ++units;
  }
  if (!ctx_) return;
  CaptionVoltMenus(*ctx_, set_.amAcquisitionMode() == amContinuous);
  for (TMenuItem *m : DisplayMenus()) {
    TMenuItem &p = *m;
    for (int k = 0; k < units && k < 12; ++k) p[2][k].Caption = main_->UnitsContents[size_t(k)].Caption;
    while (p[2].Count() > units + 1) p[2].Delete(p[2].Count() - 1);
    p[2][units].Caption = LangText::App(11389);
  }
  Meter.RefreshUnitsCaptions();
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayControls &c = DisplayControls[ch][d];
      const TVoltDisplayRec &r = Meter.Displays[ch][d];
      const QString m = LangText::Decode(LangText::Menu(8353 + 21 * size_t(std::min<int>(r.byMeasurement, 10))));
      const QString v = LangText::Decode(LangText::Menu(8584 + 21 * size_t(std::min<int>(r.byDisplayMeasureValue, 17))));
      if (c.Display->MeasurementCaption() != m) c.Display->SetMeasurementCaption(m);
      if (c.Display->CalculationCaption() != v) c.Display->SetCalculationCaption(v);
      const QString u = LangText::Decode(Meter.Views[ch][d].UnitsCaption);
      if (c.Display->UnitsCaption() != u) c.Display->SetUnitsCaption(u);
    }
  // Range popup: the ranges, then autoranging.
  {
    TMenuItem &p = InputRangeItems;
    const int n = std::max(0, hw.nRanges);
    while (p.Count() < n + 1) p.Add();
    while (p.Count() > n + 1) p.Delete(p.Count() - 1);
    for (int i = 0; i < n && size_t(i) < main_->SensitivityContents.size(); ++i)
      p[i].Caption = main_->SensitivityContents[size_t(i)].Caption;
    p[n].Caption = LangText::Menu(2519);
  }
  SetHint(HoldRunBtn, LangText::App(set_.amAcquisitionMode() == amContinuous ? 24487 : 24598));
  CaptionChannelControls();
  if (adapter_) adapter_->RefreshMenuBar(MenuBar, mwVolt);
}

// A settings file or a showing changes no language: its own texts only,
// unless the language's were not filled for this language and instrument.
void TVoltMeter::RefreshSettingTexts() {
  if (languageTextsKey_ != LanguageTextsKey())
    FillTexts();
  else
    FillSettingTexts();
}

// The channel buttons' captions and the range labels, in the language of the
// moment: from the settings refresh and after a change of language.
void TVoltMeter::CaptionChannelControls() {
  for (int ch = 1; ch <= 4; ++ch) {
    const size_t i = size_t(ch);
    CouplingButtons[i]->setText(AppQ(set_.GetCoupling(ch) == 0 ? 6641 : 6672));
    const QString rc = set_.GetAutoRanging(ch) ? AppQ(6703) : LangText::Decode(RangeText(ch));
    if (InputRangeButtons[i]->text() != rc) InputRangeButtons[i]->setText(rc);
    ProbeGainButtons[i]->setText(AppQ(set_.GetProbeX10(ch) ? 7509 : 6734));
  }
  // Range labels: a change restarts the history and the bars.
  const std::string pattern = LangText::App(28261);
  const size_t hash = pattern.find('#');
  for (int ch = 1; ch <= 4; ++ch) {
    const std::string text = hash == std::string::npos
                                 ? pattern + RangeText(ch)
                                 : pattern.substr(0, hash) + std::to_string(ch) + pattern.substr(hash + 1) + RangeText(ch);
    const QString q = LangText::Decode(text);
    if (RangeLabels[size_t(ch)]->text() != q) {
      RangeLabels[size_t(ch)]->setText(q);
      RangeLabels[size_t(ch)]->adjustSize();
      Meter.Stats.bRestartHistory = true;
      for (int d = 1; d <= 3; ++d) {
        const TVoltDisplayRec &r = Meter.Displays[ch][d];
        DisplayControls[ch][d].Bar->SetValue(r.bRelativeMeasuring ? r.rRelativeValue : 0);
      }
    }
  }
}

// ---- refresh from the settings --------------------------------------------------------------

void TVoltMeter::ApplyDisplayVisibility() {
  const TKV520 &hw = *main_->Hardware;
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      const TVoltDisplayRec &r = Meter.Displays[ch][d];
      const bool active = set_.TraceActive[ch] && ch <= Meter.Instrument.nChannels;
      TVoltDisplayView &v = Meter.Views[ch][d];
      v.DisplayVisible = r.bShowDisplay && active && !(ch == 2 && hw.bDoubleRateActive);
      v.BarVisible = r.bShowIndicator && active;
    }
}

void TVoltMeter::UpdateVoltmeter(bool fromVoltmeter) {
  if (destroying_) return;
  SyncInstrument();
  const TAcquisitionMode mode = set_.amAcquisitionMode();
  const bool held = mode == amHold || mode == amOneShot;
  TApplicationSettings &as = *main_->asApplicationSetting;
  for (int ch = 1; ch <= 4; ++ch) {
    const size_t i = size_t(ch);
    const bool on = set_.TraceActive[ch];
    for (TOwnSpeedButton *b : {InputRangeButtons[i], CouplingButtons[i], ResetMinMaxButtons[i], ProbeGainButtons[i]})
      b->SetEnabled(on);
    if (ctx_) {
      MainMenuModel()[ch + 1].Enabled = on;
      // The bar shows the channel menus: they follow the measure mode at once.
      const QList<QAction *> top = MenuBar->actions();
      if (ch + 1 < top.size()) top[ch + 1]->setEnabled(on);
    }
    InputRangeButtons[i]->SetDown(set_.GetAutoRanging(ch));
    CouplingButtons[i]->SetDown(set_.GetCoupling(ch) == 0);
    ProbeGainButtons[i]->SetDown(set_.GetProbeX10(ch));
  }
  CaptionChannelControls();
  HoldRunBtn->SetDown(held);
  OneShotBtn->setEnabled(held);
  ApplyDisplayVisibility();
  // Colours of the channels.
  const TColor back = as.clBackGroundColor();
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayControls &c = DisplayControls[ch][d];
      TDigitSettings &ds = *c.Display->DigitSettings();
      ds.SetEnabledColor(as.GetChannelColor(ch));
      ds.SetBackgroundColor(back);
      ds.SetDisabledColor(back);
      c.Bar->SetFillColor(as.GetChannelColor(ch));
      c.Bar->SetNoFillColor(back);
      c.Bar->SetBorderColor(clWindowText);
    }
  {
    QPalette p = NumberOfSamplesToSmallPanel->palette();
    p.setColor(QPalette::Window, ColorToQColor(as.GetChannelColor(1)));
    p.setColor(QPalette::WindowText, ColorToQColor(back));
    NumberOfSamplesToSmallPanel->setPalette(p);
  }
  // Frequency range from the menu's check marks.
  if (ctx_ && isVisible()) {
    TMenuItem &freq = MainMenuModel().At({7, 3});
    const int n = freq.Count();
    int i = -1;
    for (int k = 0; k < n && i < 0; ++k)
      if (freq[k].Checked) i = k;
    if (i < 0) i = n - 2;
    if (i == n - 1) {
      SetFrequencyRangeAuto(true);
      SetFrequencyRangeScope(false);
    } else if (i == n - 2) {
      SetFrequencyRangeAuto(false);
      SetFrequencyRangeScope(true);
    } else if (i >= 0 && i < 12) {
      SetFrequencyRangeAuto(false);
      SetFrequencyRangeScope(false);
      const Extended r = FrequencyRangeRates[size_t(i)];
      if (std::fabs(r - set_.rSampleFrequency()) > 1e-6L) set_.SetSampleFrequency(r);
    }
  }
  bool anyShown = false;
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) anyShown = anyShown || Meter.Views[ch][d].DisplayVisible || Meter.Views[ch][d].BarVisible;
  // Whether a printer exists is asked when the print is: one added later is found.
  PrintAquisitionBtn->setEnabled(anyShown);
  SaveAquisitionBtn->setEnabled(anyShown);
  if (ctx_) {
    MainMenuModel().At({6, 2}).Enabled = anyShown;
    MainMenuModel().At({6, 2, 1}).Enabled = true;
  }
  UpdateDisplayRanges();
  if ((!fromVoltmeter && LayoutMeasureMode != set_.mMeasureMode()) || set_.mMeasureMode() == mXY) ArrangeDisplays();
  // Single-channel measuring cannot show another channel's values.
  const TMeasureMode m = set_.mMeasureMode();
  if (m == mCh1 || m == mCh2 || m == mCh3 || m == mCh4) {
    const int n = m == mCh1 ? 1 : m == mCh2 ? 2 : m == mCh3 ? 3 : 4;
    bool changed = false;
    for (int d = 1; d <= 3; ++d) {
      uint8_t &v = Meter.Displays[n][d].byDisplayMeasureValue;
      const bool needsPair = v == dvCh1 || v == dvCh2 || (v >= dvProduct && v <= dvSum) || v == dvLog12 || v == dvLog21;
      if (needsPair && v != n - 1) {
        v = static_cast<uint8_t>(n - 1);
        changed = true;
      }
    }
    if (changed) FillTexts();
  }
  if (mode != amHold) Meter.bHoldAtActivation = false;
  if (ctx_) {
    TMenuItem &measure = MainMenuModel()[1];
    measure[7].Enabled = held;
    measure[6].Caption = LangText::Menu(held ? 2108 : 2144);
  }
  // An input range chosen since the record shown was taken: the displays
  // reading it say so at once, not with that record's value in its digits.
  bool rangeLeft = false;
  for (int ch = 1; ch <= 4; ++ch)
    rangeLeft = rangeLeft || main_->MeasurementSetting->GetSensitivity(ch) != set_.GetSensitivity(ch);
  if (rangeLeft && isVisible() && !inCycle_) RefreshDisplays();
  ShowViews();
}

void TVoltMeter::RefreshDisplays() {
  // The samples held are computed with the settings they were taken (or read
  // from a file) with: the live ones may already hold the acquisition the
  // next record is to get, after a window switch or a preset.
  const bool recordHeld = (main_->MeasurementReceived || main_->DataFileLoaded) && !ownRecordDue_;
  TSettings &record = recordHeld ? *main_->MeasurementSetting : set_;
  if (Meter.UpdateSamplesWarning(record)) ArrangeDisplays();
  NumberOfSamplesToSmallPanel->setVisible(!Meter.bEnoughSamples);
  // Without a record held there is nothing measured to show.
  Meter.ClearReadings(ownRecordDue_ || !recordHeld);
  if (main_->DataFileLoaded || ownRecordDue_) ownCycleShown_ = false;
  // Only the meter's own last record can be one taken while a range searched.
  if (!ownCycleShown_)
    for (int ch = 1; ch <= 4; ++ch) Meter.Searching[ch] = false;
  // A measured record of another input range than the one now chosen shows
  // no value on the displays that read its channel (its digits would claim
  // the new range's resolution): the first record on that range does.
  if (recordHeld && !main_->DataFileLoaded)
    for (int ch = 1; ch <= 4; ++ch)
      if (record.GetSensitivity(ch) != set_.GetSensitivity(ch)) Meter.Searching[ch] = true;
  if (Meter.bEnoughSamples && recordHeld) {
    const TVoltRecord rec = CurrentRecord();
    const bool hold = Meter.bHoldAtActivation;
    Meter.bHoldAtActivation = true;  // a redisplay never changes the sample frequency
    Meter.CalculateAllChannels(rec, record, false);
    Meter.bHoldAtActivation = hold;
    Meter.UpdateDisplayValues(rec);
  }
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      const TVoltDisplayRec &r = Meter.Displays[ch][d];
      QString mark;
      if (r.bRelativeMeasuring) {
        mark = "Rel=" + QString::fromStdString(FormatFixed(r.rRelativeValue, 2));
        if (mark.size() > 11) mark = "Rel= ...";
      }
      DisplayControls[ch][d].Display->SetRelMeasCaption(mark);
    }
  Meter.ShowDisplayValues(set_);
  ShowViews();
}

TVoltRecord TVoltMeter::CurrentRecord() const {
  const TKV520 &hw = *main_->Hardware;
  TVoltRecord r;
  for (int ch = 1; ch <= 4; ++ch) {
    if (ch <= 2 && hw.pSamples[size_t(ch)])
      r.Samples[ch] = std::span<const uint16_t>(hw.pSamples[size_t(ch)], SampleBufferLength);
    if (ch <= 2) r.FirstRead[ch] = hw.FirstRead[size_t(ch)];
    if (ch <= 2) r.NotMeasured[ch] = hw.NotMeasured[size_t(ch)];
    if (size_t(ch) < hw.awChannelMax.size()) {
      r.ChannelMax[ch] = hw.awChannelMax[size_t(ch)];
      r.ChannelMin[ch] = hw.awChannelMin[size_t(ch)];
      r.OverRange[ch] = hw.abOverRange[size_t(ch)];
    }
    if (ch <= 2) r.RangeStepping[ch] = hw.RangeStep[ch] != 0 && hw.GetChannelAutoRanging(ch);
  }
  r.PreSamples = hw.lPreSamples();
  return r;
}

bool TVoltMeter::HeldRecordTooShortForIt() const {
  const TMainWindow &m = *main_;
  if (!(m.MeasurementReceived || m.DataFileLoaded)) return false;
  for (TInstrumentForm *w : {static_cast<TInstrumentForm *>(m.ScopeWindow), static_cast<TInstrumentForm *>(m.SpectrumWindow),
                             static_cast<TInstrumentForm *>(m.TransWindow)})
    if (w && w->Showing()) return false;
  return !TVoltEngine::EnoughSamples(*m.MeasurementSetting) && TVoltEngine::EnoughSamples(set_);
}

void TVoltMeter::MeasurementReady() {
  if (!isVisible() || inCycle_) return;
  inCycle_ = true;
  ownRecordDue_ = false;
  SyncInstrument();
  // Readings under another calibration are not averaged with this one's.
  if (main_->Hardware->nCalibrationChanges != seenCalibration_) {
    seenCalibration_ = main_->Hardware->nCalibrationChanges;
    Meter.Stats.bRestartHistory = true;
  }
  TVoltRecord record = CurrentRecord();
  record.SettingsChanged = !askedKeyKnown_ || VoltAcquisitionKey(set_) != askedKey_;
  const Extended rate = set_.rSampleFrequency();
  Meter.MeasurementCycle(record, set_);
  // The meter measures on while another window is active: the rate its
  // automatic range takes meanwhile is the one coming back to it restores,
  // not the one it had when left (which would start the search again).
  if (set_.rSampleFrequency() != rate && main_->AwayFromInstrument == 2) main_->KeepAcquisitionChangedWhileAway();
  askedKey_ = VoltAcquisitionKey(set_);
  askedKeyKnown_ = true;
  ownCycleShown_ = true;
  NumberOfSamplesToSmallPanel->setVisible(!Meter.bEnoughSamples);
  ShowViews();
  // A log's line that waits is the next settled record's.
  if (Meter.byLogTarget != 0) {
    recordSinceLine_ = true;
    if (logLinePending_ && main_->Hardware->bMeasuring()) LogLineFromSettledRecord();
    // A paced log whose line waits asks for the next record.
    if (logLinePending_ && Meter.rMeasureTime >= 0.5L) set_.SetAcquisitionMode(amOneShot);
  }
  const std::string problem = sound_ ? sound_->Problem() : std::string();
  if (!problem.empty() && problem != lastProblem_) HintBar->setText(QString::fromStdString(problem));
  lastProblem_ = problem;
  inCycle_ = false;
}

void TVoltMeter::ShowViews() {
  const QString noHint = LangText::Decode(LangText::App(26041));
  for (int ch = 1; ch <= 4; ++ch) {
    ChannelLeds[size_t(ch)]->SetLedOn(Meter.PeriodLeds[ch]);
    const QString h = Meter.PeriodLeds[ch] ? noHint.mid(noHint.indexOf('|') + 1) : QString();
    ChannelLeds[size_t(ch)]->setToolTip(h);
    for (int d = 1; d <= 3; ++d) {
      const TVoltDisplayView &v = Meter.Views[ch][d];
      TVoltDisplayControls &c = DisplayControls[ch][d];
      TDigitSettings &ds = *c.Display->DigitSettings();
      ds.SetNumberOfDigitsAfterSeparator(std::clamp(v.Decimals, 0, 5));
      const QString text = LangText::Decode(v.DigitText);
      if (c.Display->DigitText() != text) c.Display->SetDigitText(text);
      if (text.isEmpty()) c.Display->SetDigitValue(v.DigitValue);
      const QString u = LangText::Decode(v.UnitsCaption);
      if (c.Display->UnitsCaption() != u) c.Display->SetUnitsCaption(u);
      c.Bar->SetMinValue(v.BarMin);
      c.Bar->SetMaxValue(v.BarMax);
      c.Bar->SetValue(v.BarValue);
      c.MinLabel->setText(QString::fromStdString(v.MinLabel));
      c.MaxLabel->setText(QString::fromStdString(v.MaxLabel));
      c.Display->setVisible(v.DisplayVisible);
      for (QWidget *w : std::initializer_list<QWidget *>{c.Bar, c.MinLabel, c.MaxLabel}) w->setVisible(v.BarVisible);
    }
  }
}

void TVoltMeter::RestoreTones() {
  Meter.Tones.Device = bySoundDevice;
  Meter.Tones.RestoreTones([this](int ch, int d) { return Meter.ToneOf(ch, d); });
}

void TVoltMeter::SetSimpleMode(bool on) {
  for (int ch : {1, 2}) {
    ProbeGainButtons[size_t(ch)]->setVisible(on);
    ResetMinMaxButtons[size_t(ch)]->setVisible(!on);
  }
  PrintAquisitionBtn->setVisible(!on);
  SaveAquisitionBtn->setVisible(!on);
  if (!on) {
    RangeLabels[1]->show();
    ChannelLeds[1]->show();
  }
  if (ctx_) {
    TMenuItem &m = MainMenuModel();
    if (!on)
      for (int k : {0, 1, 4, 5}) m[1][k].Visible = true;
    m[6].Visible = !on;
    for (int k : {0, 1, 4}) m[7][k].Visible = !on;
    if (adapter_) adapter_->RefreshMenuBar(MenuBar, mwVolt);
  }
  if (on || set_.mMeasureMode() == mCh12)
    for (int d = 1; d <= 3; ++d) {
      DisplayControls[1][d].Display->hide();
      DisplayControls[1][d].Bar->hide();
    }
  ArrangeDisplays();
}

// ---- layout --------------------------------------------------------------------------------

void TVoltMeter::ArrangeDisplays() {
  if (!isVisible() || destroying_) return;
  QWidget *client = SpeedButtonPanel->parentWidget();
  const TKV520 &hw = *main_->Hardware;
  const bool simple = main_->asApplicationSetting->bSimpleMode();
  const int nCh = Meter.Instrument.nChannels;
  TMeasureMode mode = set_.mMeasureMode();
  if (mode == mNone) mode = LayoutMeasureMode == mNone ? mCh1 : LayoutMeasureMode;
  const TVoltPlaces places = VoltPlacesFor(mode, nCh);
  const int frameW = width() - client->width();
  ApplyDisplayVisibility();
  TRangeArray<bool, 1, 4> shown{};
  int N = 0;
  for (int ch = 1; ch <= 4; ++ch) {
    for (int d = 1; d <= 3; ++d)
      shown[ch] = shown[ch] || Meter.Views[ch][d].DisplayVisible || Meter.Views[ch][d].BarVisible;
    shown[ch] = shown[ch] && set_.TraceActive[ch];
    if (shown[ch]) ++N;
  }
  // The button row's width.
  const bool groupA = ModelGroupA.contains(hw.byInstrumentType);
  std::vector<QWidget *> row{InputRangeButtons[1], CouplingButtons[1]};
  if (simple) {
    row.push_back(ProbeGainButtons[1]);
    if (!groupA) row.push_back(ResetMinMaxButtons[1]);
  } else {
    row.push_back(ResetMinMaxButtons[1]);
  }
  row.insert(row.end(), {HoldRunBtn, OneShotBtn});
  if (!(simple && groupA)) row.insert(row.end(), {PrintAquisitionBtn, SaveAquisitionBtn});
  if (groupA) row.insert(row.end(), {VoltBtn, AmpBtn, OhmBtn, Ch2Btn});
  if (simple) row.push_back(groupA ? static_cast<QWidget *>(ProbeGainButtons[2]) : ResetMinMaxButtons[2]);
  if (simple && !groupA) row.push_back(ProbeGainButtons[2]);
  if (!simple) row.push_back(ResetMinMaxButtons[2]);
  row.insert(row.end(), {CouplingButtons[2], InputRangeButtons[2]});
  int W = 1;
  for (QWidget *b : row) W += b->width() + 1;
  bool resizeWindow = false;
  if (mode == LayoutMeasureMode) {
    if (N == 1) W = std::max(W, frameW + 244);
    if (N >= 2) W = std::max(W, frameW + 490);
  } else {
    const int D = DisplayControls[1][1].Display->width();
    if (N == 1) {
      W = std::max(W, D + 4 + frameW);
      resizeWindow = N != LayoutChannelCount && !isMaximized();
    } else if (N >= 2) {
      // Twice one channel's width, so the digits keep their size, as far as
      // the screen has room: a minimum past it pushes the window off the
      // screen, and each further change doubled it again.
      const int room = ctl::ScreenArea().width() - (frameGeometry().width() - width());
      W = std::max(W, std::min(2 * D + 8 + frameW, std::max(room, width())));
    }
    LayoutChannelCount = N;
    LayoutMeasureMode = mode;
  }
  setMinimumWidth(W);
  if (resizeWindow) resize(W, height());
  const int CW = client->width() > 0 ? std::max(client->width(), W - frameW) : W - frameW;
  const int panelH = nCh == 4 ? 47 : 25;
  SpeedButtonPanel->setGeometry(0, 0, CW, panelH);
  // The middle buttons.
  if (!simple) {
    int x = CW / 2;
    if (groupA) x = CW / 2 - (mode == mCh12 ? 24 : 48);
    OneShotBtn->move(x - OneShotBtn->width() - 1, 2);
    HoldRunBtn->move(OneShotBtn->x() - HoldRunBtn->width() + 1, 2);
    PrintAquisitionBtn->move(x + 1, 2);
    SaveAquisitionBtn->move(PrintAquisitionBtn->x() + PrintAquisitionBtn->width() - 1, 2);
  } else {
    int x = CW / 2;
    if (groupA && mode != mCh12) x = CW / 2 - 45;
    HoldRunBtn->move(x - HoldRunBtn->width() + 1, 2);
    OneShotBtn->move(HoldRunBtn->x() + HoldRunBtn->width() - 1, 2);
  }
  for (int ch = 1; ch <= 4; ++ch) RangeLabels[size_t(ch)]->setVisible(shown[ch]);
  const int labelTop = panelH + 2;
  const int labelH = std::max(RangeLabels[1]->sizeHint().height(), 14);
  // Rows: 3, or 6 on a four-channel instrument.
  const int rows = nCh == 4 ? 6 : 3;
  const int colW = N >= 2 ? CW / 2 - 4 : CW - 4;
  const int colH = static_cast<int>(colW / 6.2);
  std::array<int, 2> lowerLabelTop{labelTop, labelTop};
  auto place = [&](int col, int k) { return places.Displays[size_t(col + (k > 3 ? 2 : 0))]; };
  for (int k = 1; k <= rows; ++k) {
    const int d = (k - 1) % 3 + 1;
    bool prevBar = false, prevDisplay = false, rowDisplay = false;
    if (k > 1) {
      const int pd = (k - 2) % 3 + 1;
      for (int col = 0; col < 2; ++col) {
        prevBar = prevBar || Meter.Views[place(col, k - 1)][pd].BarVisible;
        prevDisplay = prevDisplay || Meter.Views[place(col, k - 1)][pd].DisplayVisible;
      }
    }
    for (int col = 0; col < 2; ++col) rowDisplay = rowDisplay || Meter.Views[place(col, k)][d].DisplayVisible;
    for (int col = 0; col < 2; ++col) {
      const int ch = place(col, k);
      TVoltDisplayControls &c = DisplayControls[ch][d];
      int top;
      if (k == 1) {
        top = labelTop + labelH + 2;
      } else {
        const TVoltDisplayControls &p = DisplayControls[place(col, k - 1)][(k - 2) % 3 + 1];
        int base = prevBar ? p.Bar->y() + p.Bar->height() : prevDisplay ? p.Display->y() + p.Display->height() : -1;
        if (k == 4) {
          lowerLabelTop[size_t(col)] = (base >= 0 ? base : p.Display->y()) + 10;
          top = lowerLabelTop[size_t(col)] + labelH + 2;
        } else {
          top = base >= 0 ? base + 2 : p.Display->y();
        }
      }
      if (N >= 2) {
        c.Display->setGeometry(col == 0 ? 2 : CW / 2 + 2, top, colW, colH);
      } else if (col == 0) {
        c.Display->setGeometry(2, top, colW, colH);
      } else {
        c.Display->move(nCh == 2 ? CW / 2 + 2 : c.Display->x(), top);
      }
      // The display takes its own least height and places its digits and
      // unit now: a display not yet shown would do so only when shown, after
      // its bar and the row below had been placed by the old size.
      c.Display->Layout();
      c.MinLabel->move(c.Display->x(), rowDisplay ? c.Display->y() + c.Display->height() - 2 : c.Display->y());
      c.MaxLabel->move(c.Display->x() + c.Display->width() - c.MaxLabel->width(), c.MinLabel->y());
      c.Bar->setGeometry(c.MinLabel->x() + c.MinLabel->width() + 1, c.MinLabel->y() + 3,
                         std::max(1, c.MaxLabel->x() - 1 - (c.MinLabel->x() + c.MinLabel->width() + 1)), 8);
    }
  }
  // Range labels and lamps of the four places.
  for (int p = 0; p < 4; ++p) {
    const int ch = places.Labels[size_t(p)];
    const int col = p % 2;
    const int displayCh = places.Displays[size_t(p)];
    const int left = DisplayControls[displayCh][1].Display->x();
    const int top = p < 2 ? labelTop : lowerLabelTop[size_t(col)];
    TLed *led = ChannelLeds[size_t(ch)];
    QLabel *label = RangeLabels[size_t(ch)];
    led->setVisible(label->isVisible() && ch <= nCh);
    led->move(left, top - 1);
    label->move(led->x() + led->width() + 4, top);
    label->setVisible(label->isVisible() && ch <= nCh);
  }
  // Minimum height from the lowest row with anything visible.
  int bottom = 0;
  for (int k = rows; k >= 1 && bottom == 0; --k) {
    const int d = (k - 1) % 3 + 1;
    const TVoltDisplayControls &a = DisplayControls[place(0, k)][d];
    bool bar = false, disp = false;
    for (int col = 0; col < 2; ++col) {
      bar = bar || Meter.Views[place(col, k)][d].BarVisible;
      disp = disp || Meter.Views[place(col, k)][d].DisplayVisible;
    }
    if (bar) bottom = a.Bar->y() + a.Bar->height();
    else if (disp) bottom = a.Display->y() + a.Display->height();
  }
  const int hintH = 18;
  HintBar->setGeometry(0, client->height() - hintH, CW, hintH);
  const int minClientH = std::max(bottom + hintH + 9, panelH + hintH + 6);
  // A window its minimum had pushed up (a taller menu bar of another
  // language) follows it down again, as a fresh start would size it.
  const int oldMinimum = minimumHeight(), minimum = minClientH + (height() - client->height());
  setMinimumHeight(minimum);
  if (minimum < oldMinimum && height() == oldMinimum && !isMaximized()) resize(width(), minimum);
  // The too-few-samples notice over the first display of channel 1.
  const TVoltDisplayControls &first = DisplayControls[1][1];
  NumberOfSamplesToSmallPanel->setGeometry((CW - (CW - 10)) / 2, first.Display->y() + first.Display->height() / 2,
                                           CW - 10, 24);
  NumberOfSamplesToSmallPanel->raise();
  // Channel buttons: channel 1 at the left edge, channel 2 at the right on a
  // two-channel instrument; otherwise by the side of the channel's displays.
  for (int ch = 1; ch <= 4; ++ch) {
    const size_t i = size_t(ch);
    TOwnSpeedButton *grp[4] = {InputRangeButtons[i], CouplingButtons[i], ResetMinMaxButtons[i], ProbeGainButtons[i]};
    const int top = places.ButtonTop[i];
    const bool right = nCh == 2 ? ch == 2 : DisplayControls[ch][1].Display->x() > CW / 2;
    if (!right) {
      int x = 2;
      for (TOwnSpeedButton *b : grp) {
        b->move(x, top);
        if (b->isVisibleTo(SpeedButtonPanel) || b == grp[3]) x += b->isVisibleTo(SpeedButtonPanel) ? b->width() : 0;
        b->raise();
      }
    } else {
      int x = CW - grp[0]->width() - 2;
      for (TOwnSpeedButton *b : grp) {
        if (b != grp[0]) x -= b->isVisibleTo(SpeedButtonPanel) ? b->width() : 0;
        b->move(b == grp[0] ? CW - grp[0]->width() - 2 : x, top);
        b->raise();
      }
    }
    const bool inInstrument = ch <= nCh;
    if (nCh > 2) {
      for (TOwnSpeedButton *b : {grp[0], grp[1], grp[2]}) b->setVisible(shown[ch]);
      grp[3]->setVisible(shown[ch] && simple);
    } else {
      for (TOwnSpeedButton *b : {grp[0], grp[1], grp[2]}) b->setVisible(inInstrument);
      grp[3]->setVisible(inInstrument && simple);
      for (TOwnSpeedButton *b : grp) b->SetEnabled(shown[ch]);
    }
  }
  ShowViews();
}

// ---- life ----------------------------------------------------------------------------------

void TVoltMeter::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (e->spontaneous() || destroying_) return;
  UpdateVoltmeter(true);
  ArrangeDisplays();
  RefreshSettingTexts();
  RestoreTones();
  FormActivate();
}

void TVoltMeter::FormActivate() {
  TKV520 &hw = *main_->Hardware;
  set_.dtActiveDevice = dtVolt;
  main_->SwitchInstrument(2, false);
  PrintAquisitionBtn->setEnabled(true);
  if (ctx_) MainMenuModel().At({6, 2, 1}).Enabled = true;
  if (bFirstActivate) {
    bFirstActivate = false;
    TWindowPositionRec &pos = main_->asApplicationSetting->WindowPositions[wpVoltmeter];
    ctl::PlaceAsRecorded(this, pos, PlacementGeometry(pos));
    pos.Pending = false;
    if (ctx_) {
      TMenuItem &m = MainMenuModel();
      const int n = hw.nChannels;
      for (int c = 1; c <= 4; ++c) m[c + 1].Visible = c <= n;
      for (int k = 0; k < 6; ++k) m[1][k].Visible = n == 1 ? false : n == 2 ? (k <= 1 || k == 4 || k == 5) : k != 4;
      if (adapter_) adapter_->RefreshMenuBar(MenuBar, mwVolt);
    }
    for (TOwnSpeedButton *b : {VoltBtn, AmpBtn, OhmBtn, Ch2Btn}) b->setVisible(ModelGroupA.contains(hw.byInstrumentType));
  }
  Meter.bHoldAtActivation = set_.amAcquisitionMode() == amHold;
  // Opened on its own over a record too short for it that another window
  // took (a recording stopped after a few samples, a scope record triggered
  // at its end, a set read), the meter does not show that one as its own
  // acquisition's: it measures its own next record, and in hold takes one as
  // a one shot does, then stands still again.
  // A record it waits for already (a settings file opened it) stays awaited.
  const bool due = ownRecordDue_;
  ownRecordDue_ = due || HeldRecordTooShortForIt();
  if (ownRecordDue_ && !due && Meter.bHoldAtActivation) OneShotBtnClick();
  RefreshDisplays();
  UpdateVoltmeter(true);
}

void TVoltMeter::AwaitOwnRecord() {
  if (!isVisible() || ownRecordDue_) return;
  // A file that asks for Hold keeps it: the meter shows no value until it
  // measures a record of its own, and takes none of its own accord.
  ownRecordDue_ = true;
  RefreshDisplays();
}

void TVoltMeter::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  if (e->spontaneous() || destroying_) return;
  main_->SwitchInstrument(2, true);
  Meter.Tones.SilenceAll();
}

void TVoltMeter::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || destroying_ || !isVisible()) return;
  if (isActiveWindow()) {
  // The form holds the keyboard from its activation on, so a menu closed
  // with Escape hands it back here rather than leaving it on the menu bar.
    if (!focusWidget()) setFocus(Qt::ActiveWindowFocusReason);
    set_.dtActiveDevice = dtVolt;
    main_->SwitchInstrument(2, false);
  } else {
    main_->SwitchInstrument(2, true);
    HintBar->clear();
  }
}

void TVoltMeter::closeEvent(QCloseEvent *e) {
  QWidget::closeEvent(e);
  if (main_->VoltButton) main_->VoltButton->setChecked(false);
  main_->ShowIfNoInstrumentOpen();
}

void TVoltMeter::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  ArrangeDisplays();
}

bool TVoltMeter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize && watched == SpeedButtonPanel->parentWidget()) {
    ArrangeDisplays();
    return false;
  }
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto *me = static_cast<QMouseEvent *>(event);
  if (me->button() != Qt::RightButton) return false;
  for (int ch = 1; ch <= 4; ++ch) {
    if (watched == InputRangeButtons[size_t(ch)] || watched == RangeLabels[size_t(ch)]) {
      RangePopupChannel = ch;
      if (InputRangeMenu) InputRangeMenu->popup(me->globalPosition().toPoint());
      return true;
    }
    for (int d = 1; d <= 3; ++d) {
      const TVoltDisplayControls &c = DisplayControls[ch][d];
      if (watched == c.Bar || watched == c.MinLabel || watched == c.MaxLabel) {
        MenuChannel = ch;
        MenuDisplay = d;
        if (DisplaySettingsMenu) DisplaySettingsMenu->popup(me->globalPosition().toPoint());
        return true;
      }
    }
  }
  return false;
}

void TVoltMeter::keyPressEvent(QKeyEvent *e) {
  if (!FormKeyDown(e->key(), e->modifiers())) QWidget::keyPressEvent(e);
}

bool TVoltMeter::FormKeyDown(int key, Qt::KeyboardModifiers mods) {
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
  RangePopupChannel = shift && ctrl ? 4 : ctrl ? 3 : shift ? 2 : 1;
  const TKV520 &hw = *main_->Hardware;
  const int c = RangePopupChannel;
  switch (key) {
    case Qt::Key_Escape:
      if (hw.nProductVariant == 1) close();
      return false;
    case Qt::Key_Space:
    case Qt::Key_O:
      if (set_.amAcquisitionMode() == amHold) {
        Meter.nHoldCount = Meter.HoldStartCount();
        set_.SetAcquisitionMode(amOneShot);
      }
      return false;
    case Qt::Key_S:
      set_.SetAcquisitionMode(set_.amAcquisitionMode() == amContinuous ? amHold : amContinuous);
      return false;
    case Qt::Key_A:
      if (CouplingButtons[size_t(c)]->isEnabled() && !CouplingButtons[size_t(c)]->Down()) {
        CouplingClick(c);
        CouplingButtons[size_t(c)]->SetDown(true);
      }
      return false;
    case Qt::Key_D:
      if (CouplingButtons[size_t(c)]->isEnabled() && CouplingButtons[size_t(c)]->Down()) {
        CouplingClick(c);
        CouplingButtons[size_t(c)]->SetDown(false);
      }
      return false;
    case Qt::Key_F1:
      main_->ShowHelp("VoltmeterTag");
      return false;
    case Qt::Key_F5:
    case Qt::Key_F6: {
      int ch = c;
      if (hw.nChannels <= 2) {
        if (!InputRangeButtons[1]->isEnabled()) return true;
        ch = RangePopupChannel = 1;
      }
      if (key == Qt::Key_F5) main_->SelectPreviousRange(ch); else main_->SelectNextRange(ch);
      return true;
    }
    case Qt::Key_F7:
    case Qt::Key_F8:
      if (hw.nChannels > 2) return key == Qt::Key_F7;
      if (InputRangeButtons[2]->isEnabled()) {
        RangePopupChannel = 2;
        if (key == Qt::Key_F7) main_->SelectPreviousRange(2); else main_->SelectNextRange(2);
      }
      return true;
    default:
      return false;
  }
}

// ---- settings sections ----------------------------------------------------------------------

bool TVoltMeter::WriteSections(TIniFile &ini) {
  WriteVoltmeterSections(ini, Meter, main_->Hardware->nChannels, bySoundDevice, set_.rSampleFrequency());
  return true;
}

bool TVoltMeter::WriteSettings(const std::string &fileName) {
  try {
    TIniFile ini(fileName);
    WriteSections(ini);
    ini.UpdateFile();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void TVoltMeter::ReadSettings(const std::string &fileName) { ReadSections(TIniFile(fileName)); }

void TVoltMeter::ReadSections(const TIniFile &ini) {
  const TVoltSettingsRead r = ReadVoltmeterSections(
      ini, Meter, main_->Hardware->nChannels, {sound_ && sound_->WavePresent(), sound_ && sound_->MidiPresent()},
      bySoundDevice);
  Meter.Tones.Device = bySoundDevice;
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d)
      DisplayControls[ch][d].Display->SetRelMeasCaption(Meter.Displays[ch][d].bRelativeMeasuring ? "R" : "");
  if (ctx_) {
    MainMenuModel().At({6, 1}).Enabled = Meter.rMeasureTime < 0.5L;
    TMenuItem &freq = MainMenuModel().At({7, 3});
    for (int i = 0; i < freq.Count(); ++i) freq[i].Checked = false;
    const int m = freq.Count() - 2;
    if (r.Frequency == fcAuto) {
      SetFrequencyRangeAuto(true);
      SetFrequencyRangeScope(false);
      if (freq.Count() >= 1) freq[freq.Count() - 1].Checked = true;
      // The rate a file holds under the automatic range is where the last
      // signal's search led, not the user's choice. A file that starts
      // measuring at a rate whose record lasts half a second or more (the
      // box takes twice that: it fills before the trigger as after) would
      // spend the first reading's time on that one record, and a record a
      // step on a range that must step: its search starts afresh at the
      // fastest rate, where records cost little. Another window's file, a
      // set read back (held) and a faster rate keep theirs: one record there
      // shows the signal it held.
      const Extended rate = set_.rSampleFrequency();
      if (set_.dtActiveDevice == dtVolt && set_.amAcquisitionMode() != amHold && rate > 0 &&
          Extended(set_.lRecordLength()) / rate >= 0.5L) {
        const auto &t = main_->SampleFreqContents;
        set_.SetSampleFrequency(set_.mMeasureMode() == mCh1 ? t[0].Value : t[1].Value);
        Meter.Stats.nConfirmedIndex = -1;
        Meter.Stats.rConfirmedFrequency = 0;
        Meter.Stats.bFlatFromFastest = false;
      }
    } else if (r.Frequency == fcScope) {
      SetFrequencyRangeAuto(false);
      SetFrequencyRangeScope(true);
      if (m >= 0) freq[m].Checked = true;
    } else if (m > 0) {
      int chosen = m - 1;
      for (int k = 0; k <= m - 2; ++k)
        if (FrequencyRangeRates[size_t(k)] - 1e-6L <= r.Rate && r.Rate < FrequencyRangeRates[size_t(k + 1)] - 1e-6L) {
          chosen = k;
          break;
        }
      SampleFrequencyClick(chosen);
    }
    if (r.MeanValues != Meter.bMeanValues) SettingsToggle(5);
    if (r.FastMeasuring != Meter.bFastMeasuring) SettingsToggle(4);
    BuildVoltInputRangeMenu(ctx_->Menus, 3, main_->Hardware->nRanges, set_.AVOMeasureMode());
  } else {
    Meter.bAutoFrequencyRange = r.Frequency == fcAuto;
    Meter.bScopeFrequencyRange = r.Frequency == fcScope;
    Meter.bMeanValues = r.MeanValues;
    Meter.bFastMeasuring = r.FastMeasuring;
  }
  UpdateVoltmeter(true);
  RefreshSettingTexts();
  ArrangeDisplays();
}
