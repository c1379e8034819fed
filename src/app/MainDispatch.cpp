// The road of a measurement through the main window: every settings change
// is pushed into the driver, the driver's own changes come back, and every
// finished record is stamped, snapshot and handed to the open windows.
#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QWidget>
#include <utility>

#include "spectrum/FftState.h"
#include "app/MainWindow.h"
#include "shared/Global.h"

namespace {
int AveragingIndex(int i) { return i < 0 ? 0 : i > 19 ? 19 : i; }
}  // namespace

void TMainWindow::SettingSettingChanged(TSettings *) {
  // A window that holds the view to what its scroll bar can show writes it
  // back, which notifies again; two windows whose bars round a far zoom to
  // different pixels would answer each other until the stack ends. A few
  // rounds settle every real change; the outer round still updates the
  // windows after this one with the settings as they are then.
  if (settingDepth_ >= 4) return;
  ++settingDepth_;
  const auto leave = qScopeGuard([this] { --settingDepth_; });
  TSettings &s = *Setting;
  TKV520 &hw = *Hardware;
  // Measuring resumes while a voltmeter log's time base is in force: the
  // acquisition values of its settings file come back before the driver
  // gets anything (the push then runs from the release below).
  if (ResumeAcquisition.Valid && s.amAcquisitionMode() != amHold) {
    const TResumeAcquisition r = ResumeAcquisition;
    ResumeAcquisition.Valid = false;
    if (s.lRecordLength() == r.LogRecordLength && s.rSampleFrequency() == r.LogSampleFrequency) {
      const int pushes = pushCount_;
      s.HoldNotification();
      s.SetRecordLength(r.RecordLength);
      s.SetSampleFrequency(r.SampleFrequency);
      s.SetPreTrigKind(r.PreTrigKind);
      s.SetPreTrigValue(r.PreTrigValue);
      s.SetPostSamples(r.RecordLength - r.PreSamples);
      s.SetTransSampleTime(r.TransSampleTime);
      s.ReleaseNotification();
      if (pushCount_ != pushes) return;
    }
  }
  ++pushCount_;
  const auto pushToDriver = [&] {
    hw.SetSampleFreq(s.rSampleFrequency());
    hw.SetTransSampleTime(s.rTransSampleTime());
    hw.SetMeasureMode(s.mMeasureMode());
    hw.SetAcquisitionMode(s.amAcquisitionMode());
    for (int c = 1; c <= hw.nChannels && c <= 4; ++c) {
      hw.SetChannelSensitivity(c, s.GetSensitivity(c));
      hw.SetChannelCoupling(c, s.GetCoupling(c));
      hw.SetChannelDCLevel(c, s.GetDCLevel(c));
      hw.SetChannelAutoRanging(c, s.GetAutoRanging(c));
      hw.SetTriggerLevel(c, s.GetTrigLevelCode(c));
      hw.SetTriggerHysteresis(c, s.GetTrigHystCode(c));
      hw.SetTriggerKind(c, s.tkTriggerKind());
    }
    hw.SetTriggerKind(0, s.tkTriggerKind());
    hw.SetRecordLength(s.lRecordLength());
    hw.SetPostSamples(s.lPostSamples());
    hw.SetPreSamples(s.lPreSamples());
    hw.SetTriggerSource(s.tsTriggerSource());
    hw.SetTrigTimeOut(s.rTrigTimeOut());
    hw.byPxiExtTrigSlopes = s.byPXIExtTrigSlopes();
    hw.byPxiExtTrigSwitches = s.byPxiExtTrigSwitches();
    // Indices outside the table are clamped rather than read past it.
    hw.nAverageNumber = AveragingCounts[AveragingIndex(s.nAveragingNumber())];
    FFTAverageCount = AveragingCounts[AveragingIndex(s.nFFTAveragingNumber())];
  };
  if (!hw.bSettingsLocked) {
    hw.DisableSettingsEvents();
    pushToDriver();
  }

  // Scaled references follow the channels' vertical zoom and position.
  if (s.rmReferenceMode() != rmNone && s.bScaleReferences()) {
    TSettings &r = *ReferenceSetting;
    for (int c = 1; c <= 4; ++c) {
      r.SetOffset(c, s.GetOffset(c));
      r.SetSpectrumOffset(c, s.GetSpectrumOffset(c));
      r.SetGain(c, s.GetGain(c));
      r.SetSpectrumGain(c, s.GetSpectrumGain(c));
      r.SetInvert(c, s.GetInvert(c));
    }
  }

  // Refresh the windows; while starting up the trace windows are refreshed
  // even when hidden.
  if (ScopeWindow && (Showing(ScopeWindow) || StartingUp)) {
    const TSettings &shown = HeldRecordSetting();
    for (int a = 1; a <= 4; ++a)
      ScopeWindow->SetAxisSignificantFigures(a, a <= hw.nChannels ? hw.SignificantFiguresOf(shown.GetSensitivity(a)) : 2);
    ScopeWindow->UpdateFromSettings();
    ScopeWindow->UpdateButtons();
  }
  if (VoltMeterWindow && Showing(VoltMeterWindow)) VoltMeterWindow->UpdateFromSettings();
  if (SpectrumWindow && (Showing(SpectrumWindow) || StartingUp)) {
    SpectrumWindow->SetupAxes();
    SpectrumWindow->UpdateFromSettings();
  }
  RefreshCursorReadouts();
  // The spectrum's readouts take the form and units of the record shown.
  if (SpectrumWindow)
    if (ISpectrumValuesWindow *v = SpectrumWindow->ValuesWindow(); v && v->Form() && v->Form()->isVisible())
      v->FillCaptions();
  if (TransWindow && !destroying_ && (Showing(TransWindow) || StartingUp)) {
    TransWindow->UpdateFromSettings();
    TransWindow->UpdateButtons();
  }

  // What a window wrote back while refreshed (the trigger marker's bounded
  // kind, level and codes) joined this round unnotified: the driver gets it
  // here instead of from a round of its own.
  if (std::exchange(rewritten_, false) && !hw.bSettingsLocked) pushToDriver();
  if (!hw.bSettingsLocked) hw.EnableSettingsEvents();
  for (int a : {0, 1, 2, 5, 6}) s.ChangedAreas[a] = false;
  asApplicationSetting->SetDataFileType(s.ftDataFileType);
  ReplaceSpectrumValues = true;
}

namespace {
// Whether two settings describe the same samples.
bool SameAcquisition(const TSettings &a, const TSettings &b) {
  if (a.lRecordLength() != b.lRecordLength() || a.lPostSamples() != b.lPostSamples() ||
      a.rSampleFrequency() != b.rSampleFrequency() || a.rTransSampleTime() != b.rTransSampleTime())
    return false;
  for (int c = 1; c <= 4; ++c)
    if (a.GetSensitivity(c) != b.GetSensitivity(c) || a.GetDCLevel(c) != b.GetDCLevel(c) ||
        a.GetUnitsGain(c) != b.GetUnitsGain(c) || a.GetUnitsOffset(c) != b.GetUnitsOffset(c) ||
        a.GetUnits(c) != b.GetUnits(c) || a.GetSpectrumUnitsGain(c) != b.GetSpectrumUnitsGain(c) ||
        a.GetSpectrumUnitsOffset(c) != b.GetSpectrumUnitsOffset(c))
      return false;
  return true;
}
}  // namespace

void TMainWindow::RefreshCursorReadouts() {
  if (destroying_) return;
  const TSettings &s = *Setting;
  auto fillValues = [&](IVoltmeterValuesWindow *v, Extended sampleFrequency) {
    v->SetSampleFrequency(sampleFrequency);
    v->FillCaptions();
    for (int c = 1; c <= 4; ++c) v->SetUnitsGain(c, s.GetUnitsGain(c));
  };
  // The cursor values are times and levels of the record shown, whatever is
  // chosen for the next one.
  if (ScopeWindow)
    if (IVoltmeterValuesWindow *v = ScopeWindow->ValuesWindow();
        v && v->Form() && (v->Form()->isVisible() || StartingUp))
      fillValues(v, HeldRecordSetting().rSampleFrequency());
  if (TransWindow)
    if (IVoltmeterValuesWindow *v = TransWindow->ValuesWindow()) {
      const TSettings *shown = TransWindow->ShownSetting();
      const Extended t = (shown ? *shown : s).rTransSampleTime();
      fillValues(v, t != 0 ? 1 / t : 0);
    }
}

const TSettings &TMainWindow::HeldRecordSetting(bool held) {
  const TSettings &s = *Setting, &m = *MeasurementSetting;
  if (!held || SameAcquisition(s, m)) return s;
  if (!heldRecordSetting_) heldRecordSetting_ = std::make_unique<TSettings>();
  TSettings &v = *heldRecordSetting_;
  s.CopyTo(v);
  // The view stays where the user put it: the setters carry the horizontal
  // position and the vertical offsets over in proportion to length and range.
  // The units are the record's too (its spectrum's as well): its values were
  // taken, logged or read in them, and the units chosen since name the next
  // record's.
  for (int c = 1; c <= 4; ++c) {
    v.SetSensitivity(c, m.GetSensitivity(c));
    v.SetDCLevel(c, m.GetDCLevel(c));
    v.SetUnitsGain(c, m.GetUnitsGain(c));
    v.SetUnitsOffset(c, m.GetUnitsOffset(c));
    v.SetUnits(c, m.GetUnits(c));
    v.SetSpectrumUnitsGain(c, m.GetSpectrumUnitsGain(c));
    v.SetSpectrumUnitsOffset(c, m.GetSpectrumUnitsOffset(c));
  }
  v.SetSampleFrequency(m.rSampleFrequency());
  v.SetTransSampleTime(m.rTransSampleTime());
  v.SetRecordLength(m.lRecordLength());
  v.SetPreTrigKind(m.ptPreTrigKind());
  v.SetPreTrigValue(m.rPreTrigValue());
  v.SetPostSamples(m.lPostSamples());
  return v;
}

void TMainWindow::HardwareSettingsChanged() {
  TSettings &s = *Setting;
  s.HoldNotification();
  for (int c = 1; c <= Hardware->nChannels && c <= 4; ++c) {
    s.SetSensitivity(c, Hardware->GetChannelSensitivity(c));
    // The box holds the level in effect on its range; the choice stays
    // unless the box uses another level than the one derived from it.
    if (Hardware->GetChannelDCLevel(c) != s.GetDCLevel(c)) s.SetDCLevel(c, Hardware->GetChannelDCLevel(c));
  }
  s.ReleaseNotification();
  s.SetSampleFrequency(Hardware->rSampleFreq());
  s.SetAcquisitionMode(Hardware->amAcquisitionMode());
}

void TMainWindow::HardwareMeasurementReady() {
  TSettings &s = *Setting;
  s.SetDFTMode(false);
  // A record that arrives while the previous one is still being handed on
  // (a window processed messages) is dropped.
  if (InMeasurementReady) {
    // The log is for start-up checks; a long run must not grow it without end.
    if (StartupLog.size() < 1000) StartupLog.push_back("dropped record");
    return;
  }
  InMeasurementReady = true;
  DataFileLoaded = false;
  // The windows show this measurement now: none names a set for it.
  for (TTraceForm *w : {static_cast<TTraceForm *>(ScopeWindow), static_cast<TTraceForm *>(SpectrumWindow)})
    if (w) w->SetCaptionFromFile({});
  if (!s.bFFTMaxValues()) ReplaceSpectrumValues = true;
  s.nCurrAvgNumber = Hardware->nCalculations();
  if (!(TransWindow && Showing(TransWindow))) s.MeasureMoment = Now();
  MeasurementReceived = true;
  if (ScopeWindow && s.ctScopeCursorType() != ctNoCursors) ScopeWindow->StoreCursorValues();
  if (TransWindow && s.ctTransCursorType() != ctNoCursors) TransWindow->StoreCursorValues();
  if (SpectrumWindow && s.ctSpectrumCursorType() != ctNoCursors) SpectrumWindow->StoreCursorSettings();
  EndLogRecord();
  s.CopyTo(*MeasurementSetting);

  if (ScopeWindow && Showing(ScopeWindow)) {
    ScopeWindow->UpdateDisplay();
    if (AutoDisk && AutoDisk->AutoSaveActive()) AutoDisk->SaveScopeMeasurement();
  }
  if (VoltMeterWindow && Showing(VoltMeterWindow)) VoltMeterWindow->MeasurementReady();
  if (TransWindow && Showing(TransWindow)) TransWindow->ResetView();
  if (SpectrumWindow && Showing(SpectrumWindow)) SpectrumWindow->NewMeasurement();

  if (StopAfterAveraging && AveragingCounts[AveragingIndex(SpectrumAverageIndex)] == FFTAverageCount) {
    s.SetAcquisitionMode(amHold);
    StopAfterAveraging = false;
  }
  InMeasurementReady = false;
}

void TMainWindow::EndLogRecord() {
  if (!LogRecord.Valid) return;
  LogRecord.Valid = false;
  TSettings &s = *Setting;
  for (int k = 0; k < 3; ++k) {
    std::string &line = s.Comments[LogRecord.FirstComment + k + 1];
    if (line == LogRecord.Written[size_t(k)]) line = LogRecord.Own[size_t(k)];
  }
  // A channel's units come back whole, or stay whole as the user chose them
  // since: a field of one beside the others of another names no units at all.
  s.HoldNotification();
  for (int c = 1; c <= 2; ++c)
    if (SameUnits(ChannelScalingOf(s, c), LogRecord.WrittenUnits[size_t(c)]))
      SetChannelScaling(s, c, LogRecord.OwnUnits[size_t(c)]);
  s.ReleaseNotification();
}

void TMainWindow::HardwareTriggered() {
  if (ScopeWindow) ScopeWindow->SetTriggered(Hardware->bTriggered);
}

void TMainWindow::TransReady() {
  if (TransWindow) TransWindow->RecordingFinished();
  // The recording is the record the other windows read: no set is named.
  for (TTraceForm *w : {static_cast<TTraceForm *>(ScopeWindow), static_cast<TTraceForm *>(SpectrumWindow)})
    if (w) w->SetCaptionFromFile({});
}

bool TMainWindow::event(QEvent *e) {
  if (e->type() == TransReadyEventType()) {
    TransReady();
    return true;
  }
  return QWidget::event(e);
}

void TMainWindow::HardwareTransientUpdate() {
  if (transientUpdateBusy_) return;
  transientUpdateBusy_ = true;
  if (TransWindow) TransWindow->TransientUpdate();
  transientUpdateBusy_ = false;
}

void TMainWindow::RouteHint(const QString &hint) {
  const QPoint m = QCursor::pos();
  TInstrumentForm *order[4] = {ScopeWindow, VoltMeterWindow, TransWindow, SpectrumWindow};
  for (TInstrumentForm *w : order) {
    if (!w || !w->Form()) continue;
    QWidget *f = w->Form();
    const QRect r = f->frameGeometry();
    if (f->isActiveWindow() && r.left() < m.x() && m.x() < r.left() + r.width() && r.top() < m.y() &&
        m.y() < r.top() + r.height()) {
      for (TInstrumentForm *o : order)
        if (o) o->SetHintBarText(o == w ? " " + hint : QString());
    }
  }
}
