// Creation, life cycle, settings display, per-record processing and drawing
// of the spectrum analyser window; its controls' layout and its commands
// are in SpectrumLayout and SpectrumCommands.
#include "spectrum/ui/Spectrum.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <utility>

#include "app/AppGlobals.h"
#include "app/AppHint.h"
#include "app/AppHosts.h"
#include "app/AppMenuDialogs.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/SectionOwners.h"
#include "controls/ScreenHold.h"
#include "controls/ControlHelpers.h"
#include "controls/ControlTypes.h"
#include "controls/CompleteDisplay.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoTextDlg.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "menus/MenuContext.h"
#include "menus/QtMenuAdapter.h"
#include "shared/AppSet.h"
#include "shared/ChannelScale.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/SpectrumView.h"
#include "spectrum/ui/DFTProgressForm.h"
#include "spectrum/ui/FFTWindowDlg.h"
#include "spectrum/ui/SpectrumMenuLink.h"
#include "spectrum/ui/SpectrumValuesWindow.h"

namespace {
constexpr size_t kTextSpectrumAnalyzer = 16273;
constexpr size_t kTextChannel = 7540;   // "Ch#"
constexpr size_t kTextReference = 7137; // "Ref#"
constexpr size_t kTextComponents = 7106;
constexpr size_t kTextSamplesPerSecond = 6982;
constexpr size_t kTextClipped = 17605;
constexpr size_t kTextSpectrum = 17383, kTextOf = 17494;

QString Replaced(QString text, int n) { return text.replace('#', QString::number(n)); }
static_assert(TSpectrumUpdate::kNoColumnLow == kNoStrokeLow && TSpectrumUpdate::kNoColumnHigh == kNoStrokeHigh);

// Said in the hint bar; the bar is cleared when it holds this text.
QString NoPeriodText() { return LangText::OwnQ(&TOwnStrings::NoWholePeriod); }
}  // namespace

TSpectrum::TSpectrum(TMainWindow *main, QWidget *parent) : QWidget(parent), main_(main) {
  setObjectName("Spectrum");
  setWindowFlags(Qt::Window);
  setWindowTitle("Spectrum");
  resize(738, 544);
  move(323, 150);
  engine_ = std::make_unique<TFFTEngine>(*main_->Setting, *main_->MeasurementSetting);
  engine_->FFTLength = 512;
  engine_->FFTLineCount = 256;
  update_ = std::make_unique<TSpectrumUpdate>(
      *engine_, *main_->Setting, [m = main_]() -> const TSettings & { return m->HeldRecordSetting(); },
      [m = main_]() -> const TRecordFrames & { return m->RefFrames; });
  CreateControls();
  // Step 0 of the zoom undo: the standard view.
  for (int c = 1; c <= 4; ++c) {
    ZoomSteps[0].Gains[c] = 1;
    ZoomSteps[0].Offsets[c] = 0;
    UserViewOffsets[c] = 0;
    UserViewGains[c] = 1;
  }
  const Extended values[9] = {2, 3, 4, 5, 10, 20, 50, 100, 0};
  for (int i = 0; i < 9; ++i) {
    HarmonicsContents[i].Value = values[i];
    const std::string n = std::to_string(static_cast<int>(values[i]));
    HarmonicsContents[i].Caption = (values[i] < 100 ? " " : "") + std::string(values[i] < 10 ? " " : "") + n;
  }
  // Cursors unset: beyond any range.
  TSettings &s = *main_->Setting;
  const Extended far = main_->Hardware ? 2 * main_->Hardware->GetSensitivityRange(main_->Hardware->nRanges) : 1000;
  for (int c = 1; c <= 4; ++c) {
    TCursorSetting &cs = s.CursorBlocks[cbSpectrum][c];
    cs.LeftSampleNr = cs.RightSampleNr = -1;
    cs.LeftVoltValue = cs.RightVoltValue = far;
  }
  menuLink_ = std::make_unique<TSpectrumMenuLink>(*this);
  menuLink_->Attach();
  const int channels = main_->Hardware ? main_->Hardware->nChannels : 2;
  valuesWindow_ = std::make_unique<TSpectrumValuesWindow>(*engine_, *main_->Setting, channels, this);
  valuesWindow_->RecordSetting = [m = main_]() -> const TSettings & { return m->HeldRecordSetting(); };
  {
    const std::string prefix = LangText::App(6460) + LangText::App(34699);
    if (!prefix.empty()) valuesWindow_->SectionPrefix = prefix;
  }
  valuesWindow_->OnChannelChange = [this] { CursorChannelChange(valuesWindow_->ActiveChannel); };
  valuesWindow_->OnTrackingChange = [this] {
    // Tracked levels follow the spectrum: the level cursors are not dragged.
    Display->Cursors->AutoTracking = valuesWindow_->AutoTracking();
    UpdateCursorValues();
    Display->Cursors->update();
  };
  valuesWindow_->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
  valuesWindow_->OnClose = [this] {
    if (destroying_) return;
    StoreCursorSettings();
    main_->Setting->SetSpectrumCursorType(ctNoCursors);
    Display->Cursors->SetVisible(false);
  };
  valuesSlot_ = std::make_unique<TSectionOwnerSlot>(
      RegisterSectionOwner(main_->DataFiles, &TSettingsFileOwners::SpectrumValues, *valuesWindow_));
  memosOwner_ = std::make_unique<TMemoSectionOwner>(*Display, "Spectrum Analyzer", "SpectrumMemo ");
  memosSlot_ = std::make_unique<TSectionOwnerSlot>(
      RegisterSectionOwner(main_->DataFiles, &TSettingsFileOwners::SpectrumMemos, *memosOwner_));
  if (main_->Hosts && main_->Hosts->Dialogs)
    main_->Hosts->Dialogs->FFTWindowDialog = [this](TWindowType &wt) { return ChooseFFTWindow(wt); };
  ApplyColors();
  FillHints();
  SetSpectrumCaption(false, {});
  qApp->installEventFilter(this);
  // The form takes the keyboard itself: on the menu bar a plain letter would
  // open the menu it underlines.
  setFocusPolicy(Qt::StrongFocus);
}

TSpectrum::~TSpectrum() {
  destroying_ = true;
  qApp->removeEventFilter(this);
  if (main_ && main_->Hardware) main_->Hardware->StopMeasurements();
  memosSlot_.reset();
  memosOwner_.reset();
  valuesSlot_.reset();
  valuesWindow_.reset();
  menuLink_.reset();
  if (main_ && main_->Hosts && main_->Hosts->Dialogs) main_->Hosts->Dialogs->FFTWindowDialog = nullptr;
  if (main_ && main_->SpectrumWindow == this) main_->SpectrumWindow = nullptr;
}

// ---------------------------------------------------------------- life cycle

void TSpectrum::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  FormActivate();
}

void TSpectrum::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || destroying_ || !isVisible()) return;
  if (isActiveWindow()) {
    // The form holds the keyboard from its activation on, so a menu closed
    // with Escape hands it back here rather than leaving it on the menu bar.
    if (!focusWidget()) setFocus(Qt::ActiveWindowFocusReason);
    main_->Setting->dtActiveDevice = dtSpectrum;
    // Back from a dialog or another program nothing else measured meanwhile:
    // what this window's menus set in between stays (the activation may come
    // after a choice made right after the dialog).
    if (!leftForDialog_) main_->SwitchInstrument(4, false);
    else main_->ResumeInstrument(4);
    leftForDialog_ = false;
  } else {
    // Leaving stores the spectrum's acquisition settings.
    leftForDialog_ = !main_->IsInstrumentWindow(QApplication::activeWindow());
    main_->SwitchInstrument(4, true);
    HintBar->clear();
    if (isMinimized())
      if (ISpectrumValuesWindow *v = ValuesWindow(); v && v->Form()) v->Form()->hide();
  }
}

void TSpectrum::AbortDft() {
  if (inDFT_) engine_->DFTAborted = true;
}

void TSpectrum::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  // The DFT's progress box belongs to this window: it does not run on unseen.
  if (!e->spontaneous()) AbortDft();
  cursorsOnRecordShown_ = false;
  if (destroying_) return;
  HintBar->clear();
  if (ISpectrumValuesWindow *v = ValuesWindow(); v && v->Form() && v->Form()->isVisible()) {
    v->Form()->hide();
    main_->SwitchInstrument(4, true);
  }
}

void TSpectrum::closeEvent(QCloseEvent *e) {
  QWidget::closeEvent(e);
  if (main_->SpectrumButton) main_->SpectrumButton->setChecked(false);
  main_->ShowIfNoInstrumentOpen();
}

void TSpectrum::FormActivate() {
  TSettings &s = *main_->Setting;
  s.dtActiveDevice = dtSpectrum;
  main_->SwitchInstrument(4, false);
  PrintButton->SetEnabled(true);
  SetSpectrumCaption(false, {});
  if (FirstActivation) {
    FirstActivation = false;
    TWindowPositionRec &pos = main_->asApplicationSetting->WindowPositions[wpSpectrum];
    ctl::PlaceAsRecorded(this, pos, PlacementGeometry(pos));
    pos.Pending = false;
    // The auto buttons offer the voltmeter's input ranges.
    if (main_->VoltMeterWindow)
      if (QMenu *ranges = main_->VoltMeterWindow->InputRangePopup())
        for (int c = 1; c <= 4; ++c) {
          AutoBtns[c]->setProperty(RangeChannelProperty, c);
          AutoBtns[c]->SetPopupMenu(ranges);
        }
    ApplyColors();
    Display->GraphDisplay->Repaint();
    if (menuLink_) menuLink_->BuildMenuBar();
  }
  for (int a = 1; a <= 6; ++a) s.ChangedAreas[a] = true;
  SetupAxes();
  UpdateFromSettings();
  Display->ZoomBox->hide();
  for (int i = 1; i <= 4; ++i) Display->VerticalAxes[i]->SetOffsetStep(main_->asApplicationSetting->GetMouseAdjustSens(i));
  FormResize();
}

void TSpectrum::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TSpectrum::SetHintBarText(const QString &text) { HintBar->setText(text); }

void TSpectrum::SetMemoDialogs(QWidget *colorDlg, QWidget *textDlg) {
  Display->SetMemoColorDialog(qobject_cast<TMemoColorDlg *>(colorDlg));
  Display->SetMemoTextDialog(qobject_cast<TMemoTextDlg *>(textDlg));
}

void TSpectrum::SetReferenceButton(int r, bool down) {
  if (r >= 1 && r <= 4) RefBtns[r]->SetDown(down);
}

void TSpectrum::SetSpectrumCaption(bool showFile, const std::string &fileName) {
  const TKV520 *hw = main_->Hardware;
  const std::string serial = hw && hw->sPortName.find("USB") != std::string::npos
                                 ? "  [SN# " + std::to_string(hw->nSerialNumber) + "]"
                                 : std::string();
  const QString title = LangText::AppQ(kTextSpectrumAnalyzer);
  const QString caption = QString::fromStdString(
      SpectrumCaption(title.toStdString(), serial, showFile, fileName,
                      windowTitle().toStdString()));
  setWindowTitle(title.isEmpty() ? QString("Spectrum") : caption);
  if (valuesWindow_) valuesWindow_->setWindowTitle(title + LangText::AppQ(34810));
}

void TSpectrum::PlaceValuesWindow() {
  // Beside the window where the screen has room, else over the plot's top
  // right corner: never over the menu or the buttons.
  const QRect frame = frameGeometry();
  const QRect area = screen()->availableGeometry();
  const QSize size = valuesWindow_->frameGeometry().size();
  QPoint at(frame.right() + 1, frame.top());
  if (at.x() + size.width() - 1 > area.right()) at.setX(frame.left() - size.width());
  if (at.x() < area.left()) {
    const QPoint plot = Display->GraphDisplay->mapToGlobal(QPoint(Display->GraphDisplay->width(), 0));
    at = QPoint(plot.x() - size.width(), plot.y());
  }
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
  valuesWindow_->move(at);
}

void TSpectrum::FillHints() {
  // The language's font: a Chinese text drawn with a Chinese face, a Japanese one with a Japanese face.
  const QString family = QString::fromStdString(GetLanguageFontName(main_->asApplicationSetting->lAppLanguage()));
  ctl::SetFontFamily({this, HintBar, THDButton, DFTButton, Readout}, family);
  for (int c = 1; c <= 4; ++c) ctl::SetFontFamily({UnitLabels[c], AutoBtns[c]}, family);
  // The buttons worded by their state are worded anew at the next update.
  HoldRunTag = -1;
  for (int c = 1; c <= 4; ++c)
    if (FullViewBtns[c]) FullViewBtns[c]->setProperty("Tag", -1);
  const auto hint = [](QWidget *w, size_t offset) {
    const QString t = LangText::AppQ(offset);
    const int bar = t.indexOf('|');
    w->setToolTip(bar >= 0 ? t.mid(bar + 1) : t);
  };
  hint(WindowButton, 26929);
  THDButton->setText(LangText::AppQ(18715).isEmpty() ? "THD" : LangText::AppQ(18715));
  hint(THDButton, 27373);
  DFTButton->setText(LangText::AppQ(19381).isEmpty() ? "DFT" : LangText::AppQ(19381));
  hint(DFTButton, 27484);
  hint(AveragingButton, 27151);
  hint(InterpolationButton, 25708);
  hint(TimebaseFullViewButton, 26374);
  hint(OneShotButton, 24709);
  hint(CopyToRefButton, 24820);
  hint(ReadWavButton, 25042);
  hint(SaveWavButton, 24931);
  hint(PrintButton, 25153);
  hint(ZoomButton, 25375);
  hint(CommentButton, 26263);
  for (int r = 1; r <= 4; ++r) RefBtns[r]->setToolTip(Replaced(LangText::AppQ(24376).section('|', 1), r));
  for (int c = 1; c <= 4; ++c) ProbeGainBtns[c]->setToolTip(Replaced(LangText::AppQ(21712).section('|', 1), c));
  Display->HorizontalAxis->SetUnit(LangText::AppQ(6548).isEmpty() ? QString("Hz") : LangText::AppQ(6548));
  SetSpectrumCaption(false, {});
  // A spectrum held on the screen is captioned in the new language too.
  if (!Readout->GetReadoutText(3).isEmpty()) ShowSpectrumCount();
}

// ---------------------------------------------------------------- settings display

Extended TSpectrum::LineSpacing() const { return engine_->ShownLineSpacing(); }

const TSettings &TSpectrum::Shown() const { return main_->HeldRecordSetting(); }

void TSpectrum::SetValuesDecimals() {
  if (!main_->Hardware || !valuesWindow_) return;
  const TSettings &shown = Shown();
  for (int c = 1; c <= std::min<int>(main_->Hardware->nChannels, 4); ++c)
    valuesWindow_->Decimals[static_cast<size_t>(c)] = main_->Hardware->SignificantFiguresOf(shown.GetSensitivity(c));
}

TSpectrum::TAxisScale TSpectrum::AxisScaleOf(const TSettings &record, int c) {
  return {record.GetSensitivity(c), record.GetSpectrumUnitsGain(c), record.GetSpectrumUnitsOffset(c), record.GetUnits(c)};
}

Extended TSpectrum::LiveOverShown(int c) const {
  const Extended live = main_->Setting->GetSensitivity(c), shown = Shown().GetSensitivity(c);
  return live > 0 && shown > 0 ? live / shown : 1;
}

void TSpectrum::UpdateFromSettings() {
  if (!MenusCreated || destroying_) return;
  TSettings &s = *main_->Setting;
  TKV520 *hw = main_->Hardware;
  const int n = hw ? hw->nChannels : 2;
  bool relayout = false;
  for (int c = 1; c <= 4; ++c) {
    const bool on = c <= n && s.TraceActive[c];
    if (Display->VerticalAxes[c]->isVisible() != on) {
      Display->VerticalAxes[c]->setVisible(on);
      UnitLabels[c]->setVisible(on);
      AutoBtns[c]->SetEnabled(on);
      CouplingBtns[c]->SetEnabled(on);
      FullViewBtns[c]->SetEnabled(on);
      relayout = true;
    }
  }
  if (menuLink_) menuLink_->ApplyStates();
  if (relayout) {
    Display->Resize();
    FormResize();
    Refresh();
  }
  // Unit labels: the units of the record on screen.
  const TSettings &shown = Shown();
  for (int c = 1; c <= std::min(n, 4); ++c) {
    const std::string unit =
        SpectrumUnitText(shown.GetAxisType(c), shown.GetSpectrumUnitsOffset(c), shown.GetUnits(c), std::string(MicroSign.view()));
    UnitLabels[c]->setText(Replaced(LangText::AppQ(kTextChannel), c) + "\n" + LangText::DecodeShown(unit));
    valuesWindow_->ChannelUnits[static_cast<size_t>(c)] = EscapeControlBytes(unit.substr(0, 5));
  }
  SetValuesDecimals();
  int32_t exponent = 0;
  // The panel names the spectrum on screen: the rate of its record, beside
  // its lines (the next record's rate shows once that record is here).
  Readout->SetReadoutText(0, QString::fromStdString(FormatWithSIPrefix(main_->HeldRecordSetting().rSampleFrequency(), 2, exponent)) +
                                 LangText::AppQ(kTextSamplesPerSecond));
  if (engine_->FFTLength < 32) {
    Readout->SetTriggered(true);
    Readout->SetReadoutText(1, "<16" + LangText::AppQ(kTextComponents));
  } else {
    // The lamp goes on showing a clipping record on screen.
    Readout->SetTriggered(clipped_ != 0);
    Readout->SetReadoutText(1, QString::number(engine_->FFTLineCount) + LangText::AppQ(kTextComponents));
  }
  if (s.wtWindowtype() <= wtWelch) Readout->SetReadoutText(2, LangText::AppQ(kWindowNames[s.wtWindowtype()]));
  for (int c = 1; c <= std::min(n, 4); ++c) {
    ProbeGainBtns[c]->SetDown(s.GetProbeX10(c));
    ProbeGainBtns[c]->setText(s.GetProbeX10(c) ? "1:10" : "1:1");
  }
  const TReferenceMode rm = s.rmReferenceMode();
  for (int r = 1; r <= 4; ++r) RefBtns[r]->SetDown((rm & (1 << (r - 1))) != 0);
  if (HoldRunTag != s.amAcquisitionMode()) {
    HoldRunButton->SetDown(false);
    const bool running = s.amAcquisitionMode() == amContinuous;
    HoldRunButton->setText(running ? "||" : "▶");
    HoldRunButton->setToolTip(LangText::AppQ(running ? 24487 : 24598).section('|', 1));
    OneShotButton->SetEnabled(!running);
    HoldRunTag = s.amAcquisitionMode();
  }
  DFTButton->SetEnabled(OneShotButton->Enabled() && !inDFT_);
  for (int c = 1; c <= std::min(n, 4); ++c) {
    AutoBtns[c]->SetDown(s.GetAutoRanging(c));
    if (s.GetAutoRanging(c))
      AutoBtns[c]->setText(LangText::AppQ(6703));
    else {
      int32_t e = 0;
      AutoBtns[c]->setText(QString::fromStdString(FormatWithSIPrefix(s.GetSensitivity(c), 1, e)));
    }
    CouplingBtns[c]->SetDown(s.GetCoupling(c) == 0);
    CouplingBtns[c]->setText(s.GetCoupling(c) == 0 ? "~" : "=");
    // The full-view button shows the view now on screen; its next click
    // goes on from there.
    const int view = SpectrumViewState(s.GetSpectrumOffset(c), s.GetSpectrumGain(c), s.GetSensitivity(c));
    if (FullViewBtns[c]->property("Tag").toInt() != view) {
      static const char *const glyphs[4] = {"F", "F2", "FT", "U"};
      static const size_t hints[4] = {21157, 21601, 21268, 21490};
      FullViewBtns[c]->setProperty("Tag", view);
      FullViewBtns[c]->setText(glyphs[view - 1]);
      FullViewBtns[c]->setToolTip(Replaced(LangText::AppQ(hints[view - 1]), c));
    }
  }
  TimebaseFullViewButton->SetEnabled(!(s.lSpectrumHorOffset() == 0 && s.rSpectrumHorGain() == 1));
  InterpolationButton->SetDown(main_->asApplicationSetting->itSpectrumInterpolation() != itStep);
  // Cursors.
  const bool cursors = s.ctSpectrumCursorType() != ctNoCursors;
  const bool appearing = cursors && !Display->Cursors->isVisible();
  Display->Cursors->SetVisible(cursors);
  // Shown anew: the stored positions of the cursor channel, then the
  // spectrum's own vertical scale below.
  if (appearing) CursorChannelChange(CursorChannel);
  if (cursors) {
    Display->Cursors->SetDrawSmallCursors(s.ctSpectrumCursorType() == ctSmallCursors);
    ApplyCursorScale(CursorChannel);
  }
  if (cursors && isVisible()) Display->Cursors->SetBackgroundColor(main_->asApplicationSetting->clBackGroundColor());
  ScrollBar->SetCursorMark(1, cursors ? Display->Cursors->LeftCursorSampleNr() : -1);
  ScrollBar->SetCursorMark(2, cursors ? Display->Cursors->RightCursorSampleNr() : -1);
  AdjustTimerTimer();
}

void TSpectrum::CursorChannelChange(int channel) {
  TSettings &s = *main_->Setting;
  if (channel < 1 || channel > 4) return;
  if (!s.TraceActive[channel]) channel = CursorChannel;
  TVoltSampleCursors *c = Display->Cursors;
  c->DisableOnChange();
  if (channel != CursorChannel) StoreCursorSettings();
  CursorChannel = channel;
  PlaceCursorsFromBlock(channel);
  c->EnableOnChange();
  // The values window shows what the cursors now show, whether they moved or not.
  UpdateCursorValues();
}

void TSpectrum::ApplyCursorScale(int channel) {
  // The lines of the record on screen, the levels on its axis of channel.
  const TSettings &s = *main_->Setting;
  TVoltSampleCursors *c = Display->Cursors;
  c->SetGainFactorHor(s.rSpectrumHorGain());
  c->SetSamplesOffsetHor(s.lSpectrumHorOffset());
  c->SetSamplesTotalHor(engine_->FFTLineCount);
  const int a = std::clamp(channel, 1, 4);
  const TSettings &r = Shown();
  const TSpectrumCursorScale scale =
      SpectrumCursorScale(r.GetAxisType(a), r.GetSensitivity(a), r.GetSpectrumGain(a), r.GetSpectrumOffset(a), AlignOffsets[a]);
  c->SetGainFactorVert(r.GetSpectrumGain(a));
  c->SetVoltOffsetVert(scale.VoltOffset);
  c->SetSensitivity(scale.Sensitivity);
}

void TSpectrum::PlaceCursorsFromBlock(int channel) {
  const TSettings &s = *main_->Setting;
  TVoltSampleCursors *c = Display->Cursors;
  const int a = std::clamp(channel, 1, 4);
  // The scale first: lines and levels are placed on the record's own (on
  // another count of lines a line is rounded, or refused beyond it).
  ApplyCursorScale(a);
  if (isVisible() && !update_->Stale()) cursorsOnRecordShown_ = true;
  const TCursorSetting cs = s.CursorBlocks[cbSpectrum][a];
  const int32_t L = engine_->FFTLineCount;
  TKV520 *hw = main_->Hardware;
  const Extended largest = hw ? hw->GetSensitivityRange(hw->nRanges) : 80;
  const TSettings &r = Shown();
  const Extended sens = r.GetSensitivity(a);
  // A block never stored (or stored beyond any range) counts as unset; so
  // does a level the record's axis does not reach (stored on another range):
  // its line would be off the plot while the readout shows it.
  const bool levelsUnset = cs.LeftVoltValue > 1.5L * largest;
  const TTraceValueScale range = SpectrumValueScale({sens, 0, 1, 0}, 1, 0, AlignOffsets[a], r.GetAxisType(a) == atLog);
  const auto reached = [&range](Extended v) { return range.Top <= range.Bottom || (v >= range.Bottom && v <= range.Top); };
  c->SetLeftCursorVoltValue(levelsUnset || !reached(cs.LeftVoltValue) ? 1.5L * sens : cs.LeftVoltValue);
  c->SetRightCursorVoltValue(levelsUnset || !reached(cs.RightVoltValue) ? 0.5L * sens : cs.RightVoltValue);
  // Placed lines stay where they were placed whatever the record shown:
  // lines beyond its spectrum are shown at its end and kept, and come back
  // with a record that holds them.
  if (levelsUnset || cs.LeftSampleNr < 0 || cs.RightSampleNr < 0) {
    c->SetRightCursorSampleNr(3 * (L / 4));
    c->SetLeftCursorSampleNr(L / 4);
    c->SetRightCursorSampleNr(3 * (L / 4));
  } else {
    c->SetCursorSampleNrs(cs.LeftSampleNr, cs.RightSampleNr);
  }
}

void TSpectrum::SetupAxes() {
  TSettings &s = *main_->Setting;
  // The vertical axes are those of the record on screen: its ranges, the
  // live view on them.
  const TSettings &shown = Shown();
  const TSettings &ref = *main_->ReferenceSetting;
  TKV520 *hw = main_->Hardware;
  const int n = hw ? hw->nChannels : 2;
  TFFTEngine &e = *engine_;
  for (int i = 1; i <= std::min(n, 4); ++i) {
    AlignOffsets[i] =
        shown.GetAxisType(i) == atLog ? SpectrumAlignOffset(shown.GetSensitivity(i), shown.GetSpectrumGain(i)) : 0;
    AlignOffsets[i + 4] = ReferenceTraceScale(e.ShownInDB(i + 4) ? atLog : atLin, ref.GetSensitivity(i), ref.GetSpectrumGain(i),
                                              shown.GetSensitivity(i), s.bScaleReferences())
                              .Align;
  }
  AveragingButton->SetDown(s.nFFTAveragingNumber() != 0);
  // The lines are those of the record on screen (its own length and rate):
  // a record of another length or rate changes them when it is processed.
  // A record too short for a spectrum still has its frequency axis.
  const int32_t L = e.FFTLineCount;
  // The view chosen is held to these lines; it comes back on a record of more.
  s.SetSpectrumLines(L);
  const Extended delta = LineSpacing();
  const int32_t o = s.lSpectrumHorOffset();
  const Extended g = s.rSpectrumHorGain() > 0 ? s.rSpectrumHorGain() : 1;
  if (s.ChangedAreas[5]) {
    Display->ZoomBox->SetSampleFrequency(delta > 0 ? 1 / delta : 0);
    Display->ZoomBox->SetHorOffset(o);
    Display->ZoomBox->SetHorGain(g);
    Display->ZoomBox->SetRecordLength(L);
    Display->ZoomBox->SetPostSamples(L);
  }
  for (int i = 1; i <= std::min(n, 4); ++i) {
    if (!s.ChangedAreas[i]) continue;
    axisScales_[i] = AxisScaleOf(shown, i);
    TZoomBox *z = Display->ZoomBox;
    // The zoom box reads the plot as the axis below labels it.
    z->SetChannelOffset(i, shown.GetSpectrumOffset(i));
    z->SetChannelAlignOffset(i, AlignOffsets[i]);
    z->SetChannelInDB(i, shown.GetAxisType(i) == atLog);
    z->SetChannelGain(i, shown.GetSpectrumGain(i));
    z->SetChannelSensitivity(i, shown.GetSensitivity(i));
    z->SetChannelUnitsOffset(i, shown.GetSpectrumUnitsOffset(i));
    z->SetChannelUnitsGain(i, shown.GetSpectrumUnitsGain(i));
    z->SetChannelDCLevel(i, 0);
    z->SetChannelInvert(i, false);
    TVerticalAxis *a = Display->VerticalAxes[i];
    a->DisableOnChange();
    a->SetNrSignificantFigures(3);
    a->SetSensitivity(shown.GetSensitivity(i));
    a->SetGain(shown.GetSpectrumGain(i));
    a->SetOffset(shown.GetSpectrumOffset(i));
    a->SetAlignOffset(AlignOffsets[i]);
    a->SetUnitsOffset(shown.GetSpectrumUnitsOffset(i));
    a->SetUnitsGain(shown.GetSpectrumUnitsGain(i));
    a->SetDClevel(0);
    a->SetInvert(itInvertOff);
    a->SetOffsetStep(main_->asApplicationSetting->GetMouseAdjustSens(i));
    a->SetAxisType(shown.GetAxisType(i));
    a->EnableOnChange();
  }
  TGraphDisplay *plot = Display->GraphDisplay;
  const TSpectrumAxisType type = s.atSpectrumHorAxisType();
  if (s.ChangedAreas[5]) {
    axisLines_ = L;
    axisSpacing_ = static_cast<double>(delta);
    const TFrequencyRange r = SpectrumFrequencyRange(type, delta, L, o, g, [&e, type](int32_t p) {
      return type == atOctaves ? e.OctaveBandCentre(p) : e.ThirdOctaveBandCentre(p);
    });
    plot->SetHoldUpdating(type != atLinear);
    plot->SetHorAxisType(type == atLinear ? atLin : atLog);
    plot->SetLoFreq(r.Lo);
    plot->SetHiFreq(r.Hi);
    plot->SetHoldUpdating(false);
    THorizontalAxis *h = Display->HorizontalAxis;
    h->SetSampleFrequency(delta > 0 ? 1 / delta : 0);
    h->SetHorOffset(o);
    h->SetHorGain(g);
    h->SetPostSamples(L);
    h->SetRecordLength(L);
    h->SetAxisType(type == atLinear ? atLinear : atLogarithmic);
    if (type != atLinear) {
      if (h->rHiFreq() < r.Lo) {
        h->SetHiFreq(r.Hi);
        h->SetLoFreq(r.Lo);
      } else {
        h->SetLoFreq(r.Lo);
        h->SetHiFreq(r.Hi);
      }
    }
    ScrollBar->DisableOnChange();
    ScrollBar->SetMax(L);
    ScrollBar->SetGain(g);
    ScrollBar->SetPosition(o);
    ScrollBar->SetGain(g);
    ScrollBar->EnableOnChange();
  }
  FLoFrequency = plot->rLoFreq();
  if (type == atLinear && FLoFrequency <= 1e-6L) FLoFrequency = delta;
  FHiFrequency = plot->rHiFreq();
  // The generator's sweep takes its range from this view.
  if (isActiveWindow() && main_->GeneratorWindow && main_->GeneratorWindow->SweepActive() &&
      main_->GeneratorWindow->SweepStepsWithSpectrum())
    main_->GeneratorWindow->SweepRangeFromSpectrum();
  if (s.ChangedAreas[1] || s.ChangedAreas[2] || s.ChangedAreas[3] || s.ChangedAreas[4] || s.ChangedAreas[5]) {
    // Placed whole: a change reported half-way would store the old places
    // of the rest over the settings' own.
    Display->Cursors->DisableOnChange();
    PlaceCursorsFromBlock(CursorChannel);
    Display->Cursors->EnableOnChange();
  }
  for (int k = 1; k <= 8; ++k) plot->TraceShown[k] = s.TraceActive[k];
  for (int r = 1; r <= 4; ++r) RefSpectrumPending[r] = s.TraceActive[r + 4];
  if (s.rmReferenceMode() != rmNone && s.bScaleReferences())
    for (int i = 1; i <= std::min(n, 4); ++i) {
      main_->ReferenceSetting->SetSpectrumOffset(i, shown.GetSpectrumOffset(i));
      main_->ReferenceSetting->SetSpectrumGain(i, shown.GetSpectrumGain(i));
    }
  if (s.ctSpectrumCursorType() != ctNoCursors) {
    if (!valuesWindow_->isVisible() && isVisible() && !isMinimized()) {
      if (!valuesPlaced_) PlaceValuesWindow();
      valuesPlaced_ = true;
      valuesWindow_->show();
    }
  } else if (valuesWindow_->isVisible())
    valuesWindow_->hide();
  if (valuesWindow_->isVisible()) {
    int mask = ~0;
    for (int c = 1; c <= 4; ++c)
      if (s.TraceActive[c]) mask &= ~(1 << (c - 1));
    valuesWindow_->SetDisabledChannels(mask);
    switch (s.mMeasureMode()) {
      case mCh1: valuesWindow_->SetChannel(1); break;
      case mCh2: valuesWindow_->SetChannel(2); break;
      case mCh3: valuesWindow_->SetChannel(3); break;
      case mCh4: valuesWindow_->SetChannel(4); break;
      default: break;
    }
  }
  if (s.ChangedAreas[0]) plot->Repaint();
  Display->MemoComponent->SetSensitivity(80.0);
  Display->MemoComponent->SetTotalSamples(L);
  Display->MemoComponent->SetHorizontalOffset(o);
  Display->MemoComponent->SetHorizontalGain(g);
  Display->MemoPaintBox->update();
  RedrawPending = true;
  Refresh();
}

void TSpectrum::AdjustTimerTimer() {
  if (!RedrawPending) return;
  TSettings &s = *main_->Setting;
  if (s.bSpectrumRedrawRequest) {
    DrawSpectrum();
    s.SetSpectrumRedrawRequest(false);
  }
  RedrawPending = false;
}

// ---------------------------------------------------------------- measurement

void TSpectrum::RefreshSources() {
  TSpectrumSources &src = engine_->Sources;
  TKV520 *hw = main_->Hardware;
  if (hw) {
    src.nChannels = hw->nChannels;
    src.lMaxRecordLength = hw->lMaxRecordLength;
    src.nAdcResolution = hw->nAdcResolution;
    for (int c = 1; c <= 4; ++c) {
      src.Samples[c] = c <= hw->nChannels ? hw->pSamples[c] : nullptr;
      src.FirstRead[c] = hw->FirstRead[c];
      src.NotMeasured[c] = hw->NotMeasured[c];
    }
  }
  for (int r = 1; r <= 4; ++r) {
    src.Samples[4 + r] = main_->RefData[r];
    src.NotMeasured[4 + r] = main_->RefNotMeasured[size_t(r)];
  }
  src.bRealisticLogRange = main_->asApplicationSetting->bRealisticLogRange();
  src.AveragingTarget = AveragingTarget();
}

int TSpectrum::AveragingTarget() const {
  if (main_->Setting->amAcquisitionMode() != amContinuous || !AveragingButton->Down()) return 1;
  return AveragingCounts[std::clamp(main_->SpectrumAverageIndex, 0, 19)];
}

void TSpectrum::ShowClipping(int clippedChannels) {
  clipped_ = clippedChannels;
  Readout->SetTriggered(clippedChannels != 0);
  if (clippedChannels) {
    // Every channel that clips is named, whatever the others do.
    QStringList channels;
    for (int c = 1; c <= 4; ++c)
      if (clippedChannels & (1 << (c - 1))) channels << QString::number(c);
    HintBar->setText(" " + LangText::AppQ(kTextClipped).replace('#', channels.join(", ")));
    return;
  }
  if (const QString none = NoPeriodMessage(); !none.isEmpty()) {
    HintBar->setText(" " + none);
    return;
  }
  const QPoint m = QCursor::pos();
  const QRect r = frameGeometry();
  const bool inside = r.left() < m.x() && m.x() < r.left() + r.width() && r.top() < m.y() && m.y() < r.top() + r.height();
  if (isActiveWindow() && inside)
    HintBar->setText(" " + GetLongHint(TAppHint::HintOf(QApplication::widgetAt(m))));
  else if (!isActiveWindow() || HintBar->text().contains(ClipMessageTail()) || (!NoPeriodText().isEmpty() && HintBar->text().contains(NoPeriodText())))
    HintBar->clear();  // no clip message once nothing clips
}

QString TSpectrum::NoPeriodMessage() const {
  const int none = update_->NoWholePeriod();
  if (!none) return {};
  QStringList names;
  for (int k = 1; k <= 8; ++k)
    if (none & (1 << (k - 1)))
      names << Replaced(LangText::AppQ(k <= 4 ? kTextChannel : kTextReference), k <= 4 ? k : k - 4);
  return NoPeriodText() + names.join(", ");
}

QString TSpectrum::ClipMessageTail() const {
  // The message without its channel number.
  const QString text = LangText::AppQ(kTextClipped);
  const int hash = text.indexOf('#');
  return hash >= 0 ? text.mid(hash + 1) : text;
}

void TSpectrum::MarkReferencePending(int r) {
  // The references' spectra follow their samples: a new one is seen there.
  if (r >= 1 && r <= 4) RefSpectrumPending[r] = true;
}

void TSpectrum::NewMeasurement() {
  if (inDFT_) return;
  OneShotButton->SetDown(false);
  if (main_->GeneratorWindow && main_->GeneratorWindow->SweepActive() && AveragingButton->Down())
    AveragingButton->SetDown(false);
  RefreshSources();
  processing_ = true;
  update_->NewRecord(update_->ShownMask());
  AfterProcessing();
  processing_ = false;
  UpdateCursorValues();
  // Every spectrum steps a running sweep, whatever its step rule.
  if (main_->GeneratorWindow && main_->GeneratorWindow->SweepActive()) main_->GeneratorWindow->SweepStep();
}

void TSpectrum::Refresh() {
  // A record being handed on is processed by NewMeasurement, with its snapshot.
  if (inDFT_ || processing_ || destroying_ || main_->InMeasurementReady) return;
  RefreshSources();
  if (!update_->Stale()) {
    // The same spectra, perhaps on other scales (a view).
    DrawSpectrum();
    return;
  }
  processing_ = true;
  update_->Again();
  AfterProcessing();
  processing_ = false;
  UpdateCursorValues();
}

void TSpectrum::AfterProcessing() {
  TSettings &s = *main_->Setting;
  // A record of other lines or spacing: the view keeps its place and the
  // frequency axis is set up for it.
  const int32_t L = engine_->FFTLineCount;
  bool axes = false;
  const bool viewRead = std::exchange(s.bSpectrumViewRead, false);
  if (L != axisLines_ || engine_->ShownLineSpacing() != axisSpacing_) {
    const int32_t l0 = axisLines_;
    // The first line shown stays at its frequency, the lines hold it; a
    // view a file gave is already that of its record.
    if (L != l0 && l0 != 0 && !viewRead)
      s.SetSpectrumHorOffset(static_cast<int32_t>(Round(static_cast<Extended>(s.lSpectrumHorOffsetChoice()) * L / l0)));
    s.ChangedAreas[5] = true;
    axes = true;
  }
  // A record on other ranges or in other units: the vertical axes are set
  // up for them.
  for (int c = 1; c <= 4; ++c)
    if (!(AxisScaleOf(Shown(), c) == axisScales_[c])) {
      s.ChangedAreas[c] = true;
      axes = true;
    }
  if (axes) {
    SetupAxes();
    UpdateFromSettings();
  }
  // The cursors stand on this record's lines: placed anew above when they
  // changed.
  if (isVisible()) cursorsOnRecordShown_ = true;
  // A held record (stopped, or read from a file) clips by its own samples;
  // the instrument's flags belong to the record it measured last.
  if (main_->Setting->amAcquisitionMode() == amHold)
    ShowClipping(update_->ClippedChannelsOfRecord());
  else if (main_->Hardware)
    ShowClipping(update_->ClippedChannels(main_->Hardware->ClipFlags));
  ShowSpectrumCount();
  DrawSpectrum();
}

void TSpectrum::ShowSpectrumCount() {
  const TSettings &s = *main_->Setting;
  const bool averaging = AveragingButton->Down();
  Readout->SetReadoutText(
      3, LangText::AppQ(kTextSpectrum) + QString::number(averaging ? s.nCurrFFTAvgNumber : 1) + LangText::AppQ(kTextOf) +
             QString::number(averaging ? AveragingCounts[std::clamp(main_->SpectrumAverageIndex, 0, 19)] : 1));
}

void TSpectrum::DrawSpectrum() {
  if (!isVisible()) return;
  const TSettings &s = *main_->Setting;
  TGraphDisplay *plot = Display->GraphDisplay;
  const int n = main_->Hardware ? main_->Hardware->nChannels : 2;
  TSpectrumPlotView view;
  view.Width = plot->Width();
  view.Height = plot->Height();
  view.HorGain = s.rSpectrumHorGain();
  view.HorOffset = s.lSpectrumHorOffset();
  view.Interpolate = main_->asApplicationSetting->itSpectrumInterpolation() != itStep;
  for (int k = 1; k <= 8; ++k) view.Points[k] = &plot->TracePoints[k];
  update_->MapTraces(view, Shown(), *main_->ReferenceSetting, AlignOffsets, TraceOffsets);
  for (int i = 1; i <= 4; ++i) {
    plot->TraceShown[i] = i <= n && s.TraceActive[i];
    if (plot->TraceShown[i]) plot->DrawTrace(i);
  }
  // A shown reference stays on screen: drawn again over its last image it
  // changes only where its points did.
  for (int k = 5; k <= 8; ++k) {
    plot->TraceShown[k] = s.TraceActive[k] && (k - 4 <= 2 || n >= 4);
    if (!plot->TraceShown[k]) continue;
    plot->DrawTrace(k);
    RefSpectrumPending[k - 4] = false;
  }
}

// ---------------------------------------------------------------- commands

void TSpectrum::DFTButtonClick() {
  if (inDFT_) return;
  TKV520 *hw = main_->Hardware;
  // No record may arrive while the run rewrites the spectrum arrays.
  const bool wasRunning = hw && hw->PollTimer && hw->PollTimer->isActive();
  if (hw) hw->StopMeasurements();
  inDFT_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RefreshSources();
  auto *form = new TDFTProgressForm(
      *engine_,
      [](int k) { return Replaced(LangText::AppQ(k <= 4 ? kTextChannel : kTextReference), k <= 4 ? k : k - 4); },
      this);
  PlaceDialogNearControl(this, form);
  form->show();
  // Aborted, the record's FFT is back.
  update_->RunDFT(form);
  form->close();
  delete form;
  QApplication::restoreOverrideCursor();
  inDFT_ = false;
  TSettings &s = *main_->Setting;
  for (int a = 0; a <= 5; ++a) s.ChangedAreas[a] = true;
  processing_ = true;
  SetupAxes();
  UpdateFromSettings();
  AfterProcessing();
  processing_ = false;
  UpdateCursorValues();
  if (hw && wasRunning) hw->StartMeasurements();
}

void TSpectrum::FillMenuContents() {
  if (menuLink_) menuLink_->CaptionPopups();
  // The view items: the hint after '|', without ", right mouse button for menu".
  const QString rightButton = LangText::AppQ(20158);
  const size_t viewTexts[4] = {21157, 21601, 21268, 21490};
  for (int c = 1; c <= 4; ++c)
    if (QMenu *views = FullViewBtns[c]->PopupMenu()) {
      const auto acts = views->actions();
      for (int i = 0; i < acts.size() && i < 4; ++i) {
        QString t = LangText::AppQ(viewTexts[i]).section('|', 1);
        if (!rightButton.isEmpty()) t.remove(rightButton);
        acts[i]->setText(Replaced(t, 1));
      }
    }
  const auto acts = WindowMenu->actions();
  for (int i = 0; i < acts.size() && i < 8; ++i) acts[i]->setText(LangText::AppQ(kWindowNames[i]));
}

void TSpectrum::CreateMenus() {
  if (MenusCreated) return;
  MenusCreated = true;
  if (menuLink_) menuLink_->BuildMenuBar();
}

bool TSpectrum::eventFilter(QObject *o, QEvent *e) {
  // The form sees keys first and leaves them to the focused control.
  // Once per key: at the focused control, or at the form when none has focus.
  QWidget *focus = QApplication::focusWidget();
  // An open menu keeps its keys, also those it hands to the menu bar.
  if (e->type() == QEvent::KeyPress && isActiveWindow() && o->isWidgetType() && !QApplication::activePopupWidget() &&
      static_cast<QWidget *>(o)->window() == this && (o == focus || (!focus && o == this))) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (!k->isAutoRepeat() || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Left ||
        k->key() == Qt::Key_Right)
      FormKeyDown(k->key(), k->modifiers());
  }
  return QWidget::eventFilter(o, e);
}
