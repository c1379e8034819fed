#include "app/AppFileHost.h"

#include <span>

#include "files/VoltDataFile.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

#include "app/AppGlobals.h"
#include "shared/Rtl.h"
#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/TextInfoDlg.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "shared/MessageWaits.h"

TAppFileHost::TAppFileHost(TMainWindow &main) : main_(main) {}


void TAppFileHost::ShowMessage(const std::string &text) {
  if (OnMessage) return OnMessage(text);
  QMessageBox::information(&main_, QString(), QString::fromStdString(text));
}

void TAppFileHost::ShowError(const std::string &text) {
  if (OnError) return OnError(text);
  QMessageBox::critical(&main_, QString(), QString::fromStdString(text));
}

void TAppFileHost::ProcessMessages() {
  // What the user clicks or types during a read waits for its end: the read
  // ends whole in the window it was started for.
  MessageWaits::Process(reading_ ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

TInstrumentForm *TAppFileHost::WindowOfKind(int kind) const {
  switch (kind) {
    case 1: return main_.ScopeWindow;
    case 2: return main_.VoltMeterWindow;
    case 3: return main_.TransWindow;
    case 4: return main_.SpectrumWindow;
    default: return nullptr;
  }
}

void TAppFileHost::InfoShow(int kind, const std::string &firstLine) {
  readingKind_ = kind;
  reading_ = true;
  TTextInfoDlg *info = TextInfoDlg;
  if (!info) return;
  TInstrumentForm *w = WindowOfKind(kind);
  PlaceDialogNearControl(w && w->Form() ? w->Form() : static_cast<QWidget *>(&main_), info);
  info->OKBtn->hide();
  info->CancelBtn->hide();
  info->Gauge1->setValue(0);
  info->Gauge1->show();
  info->ClearLines();
  info->AddLine(QString::fromStdString(firstLine));
  info->show();
  // The box belongs to the window the set is read into, which a file from
  // outside may just have opened: it stays above that window, whichever took
  // the last click.
  QWidget *own = w && w->Form() && w->Form()->isVisible() ? w->Form()->window() : nullptr;
  if (own && own->windowHandle() && info->windowHandle()) {
    info->windowHandle()->setTransientParent(own->windowHandle());
    info->raise();
  }
}

void TAppFileHost::InfoAddLine(const std::string &line) {
  if (TextInfoDlg) TextInfoDlg->AddLine(QString::fromStdString(line));
}

void TAppFileHost::InfoProgress(int percent) {
  if (TextInfoDlg) TextInfoDlg->Gauge1->setValue(percent);
}

void TAppFileHost::InfoHide() {
  reading_ = false;
  TTextInfoDlg *info = TextInfoDlg;
  if (!info) return;
  info->OKBtn->show();
  info->CancelBtn->show();
  info->Gauge1->hide();
  info->hide();
}

void TAppFileHost::SetResolution(int bits) { main_.Hardware->SetResolution(bits); }

void TAppFileHost::SetSampleExtremes(int channel, uint16_t max, uint16_t min) {
  if (channel < 1 || channel > 4) return;
  main_.Hardware->MaxCode[channel] = max;
  main_.Hardware->MinCode[channel] = min;
}

void TAppFileHost::StoreCursorValues() {
  if (main_.ScopeWindow) main_.ScopeWindow->StoreCursorValues();
  if (main_.TransWindow) main_.TransWindow->StoreCursorValues();
  if (main_.SpectrumWindow) main_.SpectrumWindow->StoreCursorSettings();
}

void TAppFileHost::SetWindowCaptionFromFile(int kind, const std::string &lowerName) {
  TTraceForm *w = kind == 1 ? static_cast<TTraceForm *>(main_.ScopeWindow)
                  : kind == 3 ? static_cast<TTraceForm *>(main_.TransWindow)
                  : kind == 4 ? static_cast<TTraceForm *>(main_.SpectrumWindow)
                              : nullptr;
  // A name from a file or a user is shown escaped, as every text from outside.
  if (w) w->SetCaptionFromFile(EscapeFileText(lowerName, 4096));
}

void TAppFileHost::DataSetWritten(int kind) {
  if (kind == 3 && main_.TransWindow) main_.TransWindow->RecordWritten();
}

void TAppFileHost::DataSetOpened(int kind, const TOpenedDataSet &set) {
  TMainWindow &m = main_;
  if (!set.LoadedDataFileName.empty()) {
    // A file's record is read whole.
    for (int c = 1; c <= 4; ++c) m.Hardware->FirstRead[c] = 0;
    m.DataFileLoaded = true;
    m.LoadedDataFileName = set.LoadedDataFileName;
  }
  // A buffer the opening cleared or filled holds the set's samples: its
  // marks are the set's, none where the set gave it no sample.
  for (int c = 1; c <= 4; ++c)
    if (!set.LoadedDataFileName.empty() || set.ChannelCleared[static_cast<size_t>(c)])
      m.Hardware->NotMeasured[c] = set.NotMeasured[static_cast<size_t>(c)];
  m.ReferenceFileName = set.ReferenceFileName;
  // A reference read replaces its samples, and with them where it measured nothing.
  for (int r = 1; r <= 4; ++r) {
    if (set.ReferenceRead[static_cast<size_t>(r)]) m.RefFrames[r] = set.ReferenceFrames[r];
    if (set.ReferenceRead[static_cast<size_t>(r)] || set.ReferenceCleared[static_cast<size_t>(r)])
      m.RefNotMeasured[r] = set.RefNotMeasured[static_cast<size_t>(r)];
  }
  if (set.RefFromFile) {
    m.RefsFromDataFile = true;
    m.RefPresent = set.RefPresent;
    TTraceForm *w = kind == 3 ? static_cast<TTraceForm *>(m.TransWindow)
                    : kind == 4 ? static_cast<TTraceForm *>(m.SpectrumWindow)
                                : static_cast<TTraceForm *>(m.ScopeWindow);
    if (w)
      for (int r = 1; r <= 4; ++r) w->SetReferenceButton(r, m.RefPresent[r]);
  }
  if (set.ScopeStoreValid)
    m.ScopeStore = {.Valid = true, .TrigTimeOut = set.StoreTrigTimeOut, .PreTrigKind = set.StorePreTrigKind,
                    .PreTrigValue = set.StorePreTrigValue, .SampleFrequency = set.StoreSampleFrequency,
                    .RecordLength = set.StoreRecordLength};
  m.ResumeAcquisition = set.Resume;
  m.LogRecord = set.LogRecord;
  for (TTraceForm *w : std::initializer_list<TTraceForm *>{m.ScopeWindow, m.TransWindow, m.SpectrumWindow})
    if (w) w->RefPresent = m.RefPresent;
  RefreshTraceWindows();
}

void TAppFileHost::RefreshTraceWindows() {
  TMainWindow &m = main_;
  // The record shown is the file's from here on, its units too: the settings'
  // rounds while it was read still named the record before.
  m.RefreshCursorReadouts();
  if (m.ScopeWindow && m.ScopeButton->isChecked()) {
    if (m.Hosts && m.Hosts->Menus->ScopeAttached()) m.Hosts->Menus->Context().Scope.RepaintAll();
    m.ScopeWindow->UpdateButtons();
    m.ScopeWindow->UpdateDisplay();
  }
  if (m.SpectrumWindow && m.SpectrumButton->isChecked()) {
    m.SpectrumWindow->UpdateFromSettings();
    m.SpectrumWindow->NewMeasurement();
  }
  if (m.TransWindow && m.TransButton->isChecked()) m.TransWindow->DataSetOpened();
  if (m.VoltMeterWindow && m.VoltMeterWindow->Showing()) m.VoltMeterWindow->RefreshDisplays();
}

void TAppFileHost::ClearAllMemos() {
  if (!main_.Hosts) return;
  TMenuContext &ctx = main_.Hosts->Menus->Context();
  ctx.Scope.ClearMemos();
  if (ctx.Trans) ctx.Trans->ClearMemos();
  if (ctx.Spectrum) ctx.Spectrum->ClearMemos();
}

void TAppFileHost::SettingsFileLoaded(const TDataSetDescription &d) {
  TMainWindow &m = main_;
  m.ScopeStore = {.Valid = true, .TrigTimeOut = d.rTrigTimeOut, .PreTrigKind = d.ptPreTrigKind,
                  .PreTrigValue = d.rPreTrigValue, .SampleFrequency = d.rSampleFrequency, .RecordLength = d.lRecordLength};
  m.VoltStore.SampleFrequency = d.rSampleFrequency;
  // The file gives the scope its view and pre-trigger point: its first
  // showing keeps them instead of putting its default view over them.
  m.ScopeFirstShow = false;
  TMenuContext *ctx = m.Hosts ? &m.Hosts->Menus->Context() : nullptr;
  if (m.ScopeWindow && m.ScopeWindow->Showing()) {
    m.ScopeWindow->UpdateFromSettings();
    m.ScopeWindow->UpdateButtons();
    if (ctx) RepaintAfterSettingsFile(m.ScopeWindow, ctx->Scope);
  }
  if (ctx && ctx->Trans && m.TransWindow && m.TransWindow->Showing()) RepaintAfterSettingsFile(m.TransWindow, *ctx->Trans);
  if (ctx && ctx->Spectrum && m.SpectrumWindow && m.SpectrumWindow->Showing())
    RepaintAfterSettingsFile(m.SpectrumWindow, *ctx->Spectrum);
  picturesBeforeFile_ = {};
}

void TAppFileHost::SettingsFileLoading() {
  TTraceForm *windows[] = {main_.ScopeWindow, main_.TransWindow, main_.SpectrumWindow};
  picturesBeforeFile_ = {};
  for (size_t i = 0; i < picturesBeforeFile_.size(); ++i)
    if (const TCompleteDisplay *d = windows[i] ? windows[i]->HardcopyDisplay() : nullptr)
      picturesBeforeFile_[i] = {d->GraphDisplay, d->GraphDisplay->Pictures()};
}

void TAppFileHost::RepaintAfterSettingsFile(TTraceForm *w, IMenuTraceWindow &menu) {
  const TCompleteDisplay *d = w->HardcopyDisplay();
  bool drawn = false;
  for (const auto &[plot, pictures] : picturesBeforeFile_)
    drawn = drawn || (d && plot == d->GraphDisplay && plot->Pictures() != pictures);
  if (!drawn) menu.RepaintAll();
  menu.RepaintCursors();
}

// ---- files passed from outside

void TAppFileHost::BeginBusy() {
  if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TAppFileHost::EndBusy() {
  if (busy_ > 0 && --busy_ == 0) QApplication::restoreOverrideCursor();
}

void TAppFileHost::ExitProgram() {
  // The program ends after the call that asked for it has finished, through
  // the Exit button's path and questions, never inside the call.
  main_.ExitWhenNoDialogWaits();
}

void TAppFileHost::ShowMainWindowNormal() {
  if (!main_.Exiting) main_.showNormal();
}

std::string TAppFileHost::OpenDataSet(const std::string &datFile) {
  TMainWindow &m = main_;
  // The recorder goes as its button closes it; its record was asked about.
  if (m.TransButton->isChecked()) {
    m.TransButton->setChecked(false);
    m.TransButtonClick();
  }
  if (!m.TransButton->isChecked()) {
    if (!m.ScopeButton->isChecked()) OpenDeviceWindow(dtScope);
    if (m.ScopeWindow) m.ScopeWindow->ReadWaveform(datFile);
  }
  return m.DataFileLoaded ? m.LoadedDataFileName : std::string();
}

void TAppFileHost::PrepareForSettingsFile(TDeviceType device) {
  TMainWindow &m = main_;
  m.Setting->SetScopeCursorType(ctNoCursors);
  m.Setting->SetTransCursorType(ctNoCursors);
  m.Setting->SetSpectrumCursorType(ctNoCursors);
  if (m.Hosts) {
    TMenuContext &ctx = m.Hosts->Menus->Context();
    ctx.Scope.CloseValuesWindow();
    if (ctx.Trans) ctx.Trans->CloseValuesWindow();
    if (ctx.Spectrum) ctx.Spectrum->CloseValuesWindow();
  }
  MessageWaits::Process();
  // Each open window closes through its button, as a click would; but an
  // open recorder the file names stays: shown again it would drop the
  // recording or data set it holds, which only the user may do.
  const bool keepRecorder = device == dtTrans && RecorderOpen();
  const std::pair<QToolButton *, void (TMainWindow::*)()> buttons[] = {
      {m.TransButton, &TMainWindow::TransButtonClick},
      {m.ScopeButton, &TMainWindow::ScopeButtonClick},
      {m.VoltButton, &TMainWindow::VoltButtonClick},
      {m.SpectrumButton, &TMainWindow::SpectrumButtonClick}};
  for (const auto &[button, click] : buttons)
    if (button->isChecked() && !(keepRecorder && button == m.TransButton)) {
      button->setChecked(false);
      (m.*click)();
    }
  m.StartingUp = true;
  m.KeepScopeView = true;
}

bool TAppFileHost::ClosesRecorder(const TParameterFileAction &action) const {
  // The recorder is the window whose record goes with it: it erases its
  // buffers when it opens again. An open recorder the file names stays,
  // unless a data set is read into it.
  return (action.Quit || action.Load) && RecorderOpen() &&
         (action.Quit || action.Target.Device != dtTrans || action.ReadsDataSet);
}

bool TAppFileHost::ClosesWindow(int kind, const TParameterFileAction &action) const {
  if (kind == 3) return ClosesRecorder(action);
  TInstrumentForm *w = WindowOfKind(kind);
  if (!(action.Quit || action.Load) || !w || !w->Showing()) return false;
  return action.Quit || action.Target.Device != static_cast<TDeviceType>(kind);
}

bool TAppFileHost::MayCloseWindows(const std::string &file, const TParameterFileAction &action) {
  if (!ClosesRecorder(action)) return true;
  return main_.MayReplaceRecorderRecord(action.Quit, {}, file);
}

void TAppFileHost::OpenDeviceWindow(TDeviceType device) {
  TMainWindow &m = main_;
  TMenuContext *ctx = m.Hosts ? &m.Hosts->Menus->Context() : nullptr;
  switch (device) {
    case dtScope:
      m.ScopeButton->setChecked(true);
      m.ScopeButtonClick();
      if (m.ScopeWindow) {
        m.ScopeWindow->UpdateButtons();
        m.ScopeWindow->UpdateFromSettings();
      }
      if (ctx) ctx->Scope.RepaintAll();
      if (m.VoltMeterWindow) m.VoltMeterWindow->SetFrequencyRangeAuto(false);
      if (ctx && ctx->Trans) ctx->Trans->CloseValuesWindow();
      if (ctx && ctx->Spectrum) ctx->Spectrum->CloseValuesWindow();
      break;
    case dtVolt:
      m.VoltButton->setChecked(true);
      m.VoltButtonClick();
      if (m.VoltMeterWindow) m.VoltMeterWindow->AwaitOwnRecord();
      if (!m.asApplicationSetting->WindowPositions[1].Startup && m.VoltMeterWindow) {
        m.VoltMeterWindow->PresetAcquisition();
        m.VoltMeterWindow->SetFrequencyRangeAuto(true);
      }
      if (ctx) {
        if (ctx->Trans) ctx->Trans->CloseValuesWindow();
        if (ctx->Spectrum) ctx->Spectrum->CloseValuesWindow();
        ctx->Scope.CloseValuesWindow();
      }
      break;
    case dtTrans:
      // A recorder left open keeps its record; it takes the file's settings
      // for the next recording.
      if (!RecorderOpen()) {
        m.TransButton->setChecked(true);
        m.TransButtonClick();
      }
      if (m.TransWindow) {
        m.TransWindow->UpdateButtons();
        m.TransWindow->UpdateFromSettings();
      }
      if (ctx && ctx->Trans) ctx->Trans->RepaintAll();
      if (ctx) {
        if (ctx->Spectrum) ctx->Spectrum->CloseValuesWindow();
        ctx->Scope.CloseValuesWindow();
      }
      break;
    case dtSpectrum:
      m.SpectrumButton->setChecked(true);
      m.SpectrumButtonClick();
      m.Setting->SetSpectrumHorGain(1);
      m.Setting->SetHorOffset(0);
      if (m.SpectrumWindow) {
        m.SpectrumWindow->UpdateFromSettings();
        m.SpectrumWindow->SetupAxes();
      }
      if (ctx && ctx->Spectrum) ctx->Spectrum->RepaintAll();
      if (m.VoltMeterWindow) m.VoltMeterWindow->SetFrequencyRangeAuto(false);
      if (ctx) {
        if (ctx->Trans) ctx->Trans->CloseValuesWindow();
        ctx->Scope.CloseValuesWindow();
      }
      break;
    default: break;
  }
}

bool TAppFileHost::RecorderOpen() const {
  return main_.TransButton->isChecked() && main_.TransWindow && main_.TransWindow->Showing();
}

void TAppFileHost::EndOfWindowOpening(TDeviceType device) {
  main_.StartingUp = false;
  if (main_.Exiting) return;
  if (device == dtNone)
    main_.showMinimized();
  else
    main_.hide();
}

void TAppFileHost::HideMainWindow() {
  if (!main_.Exiting) main_.hide();
}

void TAppFileHost::StartMeasurements() {
  if (main_.Hardware->bInstrumentPresent && !main_.Exiting) main_.Hardware->StartMeasurements();
}

void TAppFileHost::ClearKeepScopeView() { main_.KeepScopeView = false; }

void TAppFileHost::BringWindowToFront(int parameterWindow) {
  TMainWindow &m = main_;
  TInstrumentForm *w = parameterWindow == 5 ? static_cast<TInstrumentForm *>(m.GeneratorWindow)
                                            : WindowOfKind(parameterWindow);
  if (!w || !w->Form() || m.Exiting) return;
  QWidget *f = w->Form();
  // Brought to the front by raising and activating it; no system-wide
  // setting is touched.
  if (f->isMinimized()) f->showNormal();
  f->show();
  f->raise();
  f->activateWindow();
  if (parameterWindow == 1) f->setFocus();
}

TVoltReadOutcome TAppFileHost::ReadVoltDataFile(const std::string &datName) {
  TKV520 &hw = *main_.Hardware;
  TVoltLogReadContext c;
  c.Setting = main_.Setting;
  c.ReferenceSetting = main_.ReferenceSetting;
  for (int k = 0; k < 2; ++k) {
    if (hw.pSamples[size_t(k + 1)]) c.Channels[size_t(k)] = std::span<uint16_t>(hw.pSamples[size_t(k + 1)], SampleBufferLength);
    if (main_.RefData[size_t(k + 1)]) c.References[size_t(k)] = std::span<uint16_t>(main_.RefData[size_t(k + 1)], SampleBufferLength);
  }
  for (int i = 1; i <= hw.nRanges; ++i) {
    c.Ranges.push_back(hw.GetSensitivityRange(i));
    // Range index i is the driver's table entry i + 2, as GetSensitivityRange reads it.
    c.MaxDCLevels.push_back(hw.bHasDCLevel ? hw.arMaxDCLevels.at(size_t(i) + 2) : 0);
  }
  c.MaxRecordLength = hw.lMaxRecordLength;
  c.nChannels = hw.nChannels;
  c.MeasurementWord = [this](uint8_t k) { return main_.MenuText(8353 + 21 * size_t(std::min<int>(k, 10))); };
  c.CalculationWord = [this](uint8_t k) { return main_.MenuText(8584 + 21 * size_t(std::min<int>(k, 17))); };
  for (size_t i = 0; i < c.UnitSymbols.size() && i < main_.UnitsContents.size(); ++i)
    c.UnitSymbols[i] = main_.UnitsContents[i].UnitSymbol.str();
  const int32_t total = std::max<int32_t>(hw.lMaxRecordLength, 1);
  c.Progress = [this, total](int n) { InfoProgress(int(int64_t(n) * 100 / total)); };
  const TVoltReadResult r = ReadVoltLog(readingKind_, datName, c);
  for (int k = 1; k <= 2; ++k) hw.FirstRead[k] = 0;
  for (int k = 0; k < 2; ++k)
    if (c.ExtremesSet[size_t(k)]) SetSampleExtremes(k + 1, c.SampleMax[size_t(k)], c.SampleMin[size_t(k)]);
  TVoltReadOutcome out{r, int32_t(c.LinesRead), c.LinesInLog};
  for (std::size_t k = 0; k < 2; ++k) {
    out.Sensitivity[k + 1] = c.Sensitivity[k];
    out.DCLevel[k + 1] = c.DCLevel[k];
    out.NotMeasured[k + 1] = std::move(c.NotMeasured[k]);
    out.RefNotMeasured[k + 1] = std::move(c.NotMeasured[k + 2]);
  }
  return out;
}
