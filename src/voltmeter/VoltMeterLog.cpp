// The voltmeter's log to disk and its two acquisition dialogs (time between
// lines, hysteresis).
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/NumberEdit.h"
#include "controls/OwnSpeedButton.h"
#include "files/AtomicFile.h"
#include "files/DataSetCheck.h"
#include "files/FileNames.h"
#include "files/FileTexts.h"
#include "files/FileTextsFromRecords.h"
#include "files/SetSwitch.h"
#include "menus/MenuContext.h"
#include "platform/Clock.h"
#include "shared/AppSet.h"
#include "shared/FileReplace.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/RegularFile.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltLog.h"
#include "voltmeter/VoltMeter.h"

namespace {
QString AppText(size_t offset) { return LangText::AppQ(offset); }
// The messages here are UTF-8, the form of the file names joined to them.
std::string Utf8(std::string_view languageBytes) { return LangText::Decode(languageBytes).toStdString(); }
// The log's creation failure in the user's language.
std::string LogCreateText(int error) {
  switch (VoltLogCreateFault(error)) {
    case TLogCreateFault::PathNotFound: return Utf8(LangText::Own(&TOwnStrings::LogPathNotFound));
    case TLogCreateFault::AccessDenied: return Utf8(LangText::Own(&TOwnStrings::LogAccessDenied));
    case TLogCreateFault::SharingViolation: return Utf8(LangText::Own(&TOwnStrings::LogSharingViolation));
    case TLogCreateFault::Other: break;
  }
  return TextWithArgs(Utf8(LangText::Own(&TOwnStrings::LogIoError)), {std::to_string(error)});
}
TFileTexts OwnFileTexts() {
  TFileTexts t = DefaultFileTexts();
  if (const TOwnStrings *own = LangText::OwnRecord()) TakeOwnTexts(t, *own);
  ConvertShownTexts(t, Utf8);
  return t;
}
// A log name the file gate refused (a link, a FIFO or folder, a read-only
// file), in the user's language.
std::string LogRefusedText(const std::string &name, const TFileFault &why) {
  return FileErrorShown(EFileError(EFileError::faWrite, name, why), OwnFileTexts());
}
}  // namespace

int TVoltMeter::ModalExec(QDialog &dialog) { return dialog.exec(); }

int TVoltMeter::Bracket(const std::function<int()> &show) {
  const TAcquisitionMode mode = set_.amAcquisitionMode();
  set_.SetAcquisitionMode(amHold);
  const bool onTop = ctx_ && ctx_->Main.MainStaysOnTop();
  if (onTop) ctx_->Main.SetMainStaysOnTop(false);
  const int result = show();
  if (onTop) ctx_->Main.SetMainStaysOnTop(true);
  set_.SetAcquisitionMode(mode);
  return result;
}

std::vector<std::pair<int, int>> TVoltMeter::ShownDisplays() const {
  std::vector<std::pair<int, int>> shown;
  for (int d = 1; d <= 3; ++d)
    for (int ch = 1; ch <= 4; ++ch)
      if (Meter.Views[ch][d].DisplayVisible) shown.emplace_back(ch, d);
  return shown;
}

void TVoltMeter::SaveAquisitionClick() {
  auto message = [this](const std::string &caption, const std::string &text) {
    if (ShowMessage) ShowMessage(caption, text);
    else QMessageBox::warning(this, QString::fromStdString(caption), QString::fromStdString(text));
  };
  TMessageDialog dialog(this);
  LogDialog = &dialog;
  wMeanCount = 0;
  Meter.bLogLineDue = false;
  SaveAquisitionBtn->SetDown(false);
  Bracket([&] {
    for (int ch = 1; ch <= 4; ++ch)
      for (int d = 1; d <= 3; ++d) Meter.LastLoggedValues[ch][d] = 1e8;
    std::string name;
    if (ChooseLogFile) {
      name = ChooseLogFile();
    } else if (ctx_) {
      TFileDialogRequest r;
      r.Title = LangText::App(31480);
      r.InitialDir = main_->asApplicationSetting->strVoltDataDir();
      r.DefaultExt = "DAT";
      r.Filter = LangText::App(5298);
      if (ctx_->Dialogs.SaveFile(r)) name = r.FileName;
    }
    if (name.empty()) return 0;
    // A log named like a companion would be overwritten by it at the end.
    if (VoltLogNameRefused(name)) {
      message(Utf8(LangText::App(37081)), Utf8(LangText::Own(&TOwnStrings::LogNameRefused)) + name);
      return 0;
    }
    // The companions are written at once and at the end: a link, a FIFO, a
    // folder or a read-only file at their names is refused now, before the
    // log or its reserve is made, rather than at Stop.
    const std::string geg = tfiles::ChangeFileExt(name, ".GEG"), ref = tfiles::ChangeFileExt(name, ".REF");
    for (const std::string &companion : {geg, ref})
      if (const TFileFault refusal = FileReplace::TargetFault(companion)) {
        message(Utf8(LangText::App(37081)), LogRefusedText(companion, refusal));
        return 0;
      }
    LogFile = MakeLogFile ? MakeLogFile() : std::make_unique<TVoltLogFile>();
    int error = 0;
    TFileFault refused;
    if (!LogFile->Create(name, error, &refused)) {
      // Nothing changed yet: the log target and trigger time-out stay as they were.
      message(Utf8(LangText::App(37081)), error != 0 || !refused ? LogCreateText(error) : LogRefusedText(name, refused));
      LogFile.reset();
      return 0;
    }
    Meter.byLogTarget = 2;
    TKV520 &hw = *main_->Hardware;
    const Extended timeOut = hw.rTrigTimeOut();
    hw.SetTrigTimeOut(0);
    TApplicationSettings &as = *main_->asApplicationSetting;
    TVoltLogTexts t;
    for (auto [field, offset] : std::initializer_list<std::pair<std::string *, size_t>>{
             {&t.TimeBetween, 29038}, {&t.Hysteresis, 31702}, {&t.Measuring, 29149}, {&t.DisplayMeasurement, 29260},
             {&t.RelOn, 29371}, {&t.Impedance, 29482}, {&t.Low, 29593}, {&t.High, 29704}, {&t.Date, 29815},
             {&t.Time, 29926}, {&t.Display, 30037}})
      *field = LangText::App(offset);
    t.Hz = Meter.Texts.Hz;
    t.DefText1 = as.strDefText1();
    t.DefText2 = as.strDefText2();
    t.DefText3 = as.strDefText3();
    std::vector<TVoltLogDisplay> shown;
    for (auto [ch, d] : ShownDisplays()) {
      const TVoltDisplayRec &r = Meter.Displays[ch][d];
      TVoltLogDisplay l;
      l.Channel = ch;
      l.Display = d;
      l.MeasurementCaption = LangText::Menu(8353 + 21 * size_t(std::min<int>(r.byMeasurement, 10)));
      l.CalculationCaption = LangText::Menu(8584 + 21 * size_t(std::min<int>(r.byDisplayMeasureValue, 17)));
      l.UnitsCaption = Meter.Views[ch][d].UnitsCaption;
      l.Hysteresis = r.rHysteresis;
      l.Relative = r.bRelativeMeasuring;
      l.RelativeValue = r.rRelativeValue;
      l.Impedance = r.rImpedance;
      l.LowValue = r.rLowValue;
      l.HighValue = r.rHighValue;
      shown.push_back(l);
    }
    bool headerWritten = LogFile->Write(VoltLogHeader(t, Meter.rMeasureTime, shown));
    bool noRoom = false;
    if (!headerWritten) {
      ShowDiskFullBox();
    } else {
      bLogWriteFailed = false;
      // This run's start moment, in the live settings and in the snapshot the
      // companions are written from: a stop before the first measurement
      // must not store the previous run's moment.
      const TDateTime start = Now();
      set_.VoltLogStartMoment = start;
      TSettings &ms = *main_->MeasurementSetting;
      ms.VoltLogStartMoment = start;
      ms.VoltLogStopMoment = start;
      lastLogLine_ = start;
      logLinesWritten_ = logLinesLeftOut_ = logStepsLeftOut_ = 0;
      logStartUnsettled_ = false;
      logLeftOutNotes_.clear();
      // The companions make the log a data file set. This run's are written
      // at once, so that an earlier run's never stay beside this log (should
      // the run be cut short, or the disk fill), and again at the end with
      // the check that ties them to the whole log.
      std::string companionsFault;  // why they were not written, in the user's language
      std::size_t companionBytes = 0;  // what they took when last written
      auto writeCompanions = [&](bool checked) {
        try {
          // The settings this log is measured with, the voltmeter's: the
          // snapshot may still describe a record another window read or
          // measured before the log's first measurement came in.
          TSettings log;
          set_.CopyTo(log);
          log.dtActiveDevice = dtVolt;
          // Written during the run, they say how far it came: its last line.
          // The measurement snapshot holds the live settings' stop moment,
          // an earlier run's, after every record.
          log.VoltLogStartMoment = ms.VoltLogStartMoment;
          log.VoltLogStopMoment = checked ? ms.VoltLogStopMoment : std::max(lastLogLine_, ms.VoltLogStartMoment);
          TIniFile gegIni, refIni;
          if (!log.SaveToIni(gegIni) || !WriteSections(gegIni) || !main_->ReferenceSetting->SaveToIni(refIni))
            return false;
          if (!logLeftOutNotes_.empty()) gegIni.WriteString("Voltmeter log", "Lines left out", logLeftOutNotes_);
          const std::string refText = refIni.Text();
          if (checked) {
            const TFileCheck refCheck = FileCheckOf(refText);
            WriteDataSetCheck(gegIni, FileCheckOfFile(name, RegularFile::MaxLogFile), &refCheck);
          }
          const std::string gegText = gegIni.Text();
          companionBytes = refText.size() + gegText.size();
          TSetSwitch set(SetNames(name, ref, geg));
          set.Add(ref, refText);
          set.Add(geg, gegText);
          set.Commit();
          return true;
        } catch (const std::exception &e) {
          companionsFault = ShownText(e, OwnFileTexts());
          return false;
        }
      };
      // An earlier run's files go; a link, FIFO or folder at their names is the user's.
      if (!writeCompanions(false)) {
        FileReplace::RemoveIfRegular(geg);
        FileReplace::RemoveIfRegular(ref);
      }
      // Room kept for the companions of the end: a disk the log fills still
      // takes them, with the moment of the last line. A temporary of the file
      // gate beside the log, never put in place: one a killed run left goes
      // on the next write into the folder.
      // Sized from what this run writes, never from the files found at the
      // names: the new companions are written beside the old before they
      // replace them, with the check and the notes of the end on top.
      // The companions grow with the notes of lines left out: each time they
      // are written again the room grows with them, in a part of its own (a
      // part that cannot be made leaves the room there is).
      std::vector<std::unique_ptr<FileReplace::TNewFile>> reserve;
      std::size_t reserved = 0;
      auto keepRoom = [&] {
        const std::size_t room = 2 * (companionBytes > 0 ? companionBytes : 16384) + 8192;
        if (room <= reserved) return true;
        auto part = std::make_unique<FileReplace::TNewFile>(name);
        if (!part->Write(std::string(room - reserved, '\0'))) return false;
        reserve.push_back(std::move(part));
        reserved = room;
        return true;
      };
      // A disk without that room could never take the log's end: the log
      // does not start, rather than end with companions that tell wrong times.
      noRoom = !keepRoom();
      if (noRoom) {
        // Nothing was logged: the run's files go before the box, so that a
        // program ended while it is up leaves none behind.
        reserve.clear();
        FileReplace::RemoveIfRegular(geg);
        FileReplace::RemoveIfRegular(ref);
        FileReplace::RemoveIfRegular(name);
        message(Utf8(LangText::App(37081)), Utf8(LangText::Own(&TOwnStrings::LogNoRoomForEnd)) + name);
      }
      rewriteLogCompanions_ = [&](bool checked) {
        const bool written = writeCompanions(checked);
        keepRoom();
        return written;
      };
      if (!noRoom) {
        StartLogTimer();
        StartLogLines();
      }
      dialog.setWindowTitle(AppText(37030));
      dialog.MessageLine1->setText(AppText(30370));
      dialog.MessageLine2->hide();
      dialog.MessageLine3->hide();
      dialog.OKButton->hide();
      dialog.CancelButton->setText(AppText(6951));
      dialog.HelpButton->hide();
      if (!bLogWriteFailed && !noRoom) Modal(dialog);
      rewriteLogCompanions_ = nullptr;
      reserve.clear();
      // A log cut short by the disk ends at its last line, not at the box.
      ms.VoltLogStopMoment = bLogWriteFailed ? lastLogLine_ : Now();
      if (!noRoom && !writeCompanions(true))
        message(Utf8(LangText::App(37081)), Utf8(LangText::Own(&TOwnStrings::LogSettingsNotWritten)) + geg +
                                          (companionsFault.empty() ? std::string() : "\n" + companionsFault));
    }
    if (MeasurementTimer) MeasurementTimer->stop();
    LogFile->Close();
    LogFile.reset();
    // A log without its header is no log: it goes, rather than stay empty.
    if (!headerWritten) FileReplace::RemoveIfRegular(name);
    hw.SetTrigTimeOut(timeOut);
    Meter.byLogTarget = 0;
    return 0;
  });
  LogDialog = nullptr;
  raise();
}

bool TVoltMeter::LogRunsAlone() const {
  return Meter.byLogTarget != 0 && LogDialog && MeasurementTimer && MeasurementTimer->isActive() &&
         QApplication::activeModalWidget() == LogDialog;
}

void TVoltMeter::ShowDiskFullBox() {
  TMessageDialog box(this);
  box.setWindowTitle(AppText(37081));
  box.MessageLine1->setText(AppText(37132));
  box.MessageLine2->hide();
  box.MessageLine3->hide();
  box.OKButton->setText(AppText(6765));
  box.CancelButton->hide();
  box.HelpButton->hide();
  Modal(box);
}

Extended TVoltMeter::LogPaceMs() const { return std::max<Extended>(Meter.rMeasureTime * 1000, 1); }

int64_t TVoltMeter::LogClockStep() {
  return int64_t(Extended(SystemClock().NowMs() - nLogStartTick) / LogPaceMs());
}

void TVoltMeter::MeasurementTimerTimer() {
  if (!MeasurementTimer || !MeasurementTimer->isActive()) return;
  const int64_t elapsed = SystemClock().NowMs() - nLogStartTick;
  // A paced log's first line still waiting when its first pace is over (a
  // range still steps, no record of its own came) is written with what was
  // measured for it: the user sees the log start within that pace. A faster
  // log writes lines on a change: its first is the first value.
  if (firstLogLine_ && logLinePending_ && Meter.byLogTarget == 2 && Meter.rMeasureTime >= 0.5L && !bInLogStep &&
      elapsed >= LogPaceMs()) {
    bInLogStep = true;
    LogLineFromSettledRecord(true);
    bInLogStep = false;
    return;
  }
  const bool due = nLogStepCount <= elapsed / rLogInterval || (Meter.bLogLineDue && Meter.rMeasureTime < 0.5L);
  if (!due) return;
  ++nLogStepCount;
  LogStep();
}

void TVoltMeter::LogStep() {
  if (bInLogStep) return;
  bInLogStep = true;
  const bool active = MeasurementTimer && MeasurementTimer->isActive();
  if (active && !bLogWriteFailed) {
    ++wMeanCount;
    const bool fast = Meter.rMeasureTime < 0.5L;
    if (!Meter.bMeanValues || wMeanCount >= 4 || (Meter.bLogLineDue && fast)) {
      // An instrument paused by another program measures nothing: it writes
      // no line, rather than the last values again under a new time. A
      // paced log notes the lines it leaves out, so they keep their steps.
      const bool measuring = main_->Hardware->bMeasuring();
      // A log that started before any record settled writes the line of
      // the step now over as its first line was written: no gap after it.
      if (!fast && measuring && logLinePending_ && logStartUnsettled_ && Meter.byLogTarget == 2)
        LogLineFromSettledRecord(true);
      // The log's steps count from its first line. A step whose line still
      // waits for a settled record (a range steps) is left out as well: the
      // line that comes takes the step it is measured in.
      if (!fast && (!measuring || logLinePending_) && !firstLogLine_ && Meter.byLogTarget == 2) {
        ++logLinesLeftOut_;
        ++logStepsLeftOut_;
      }
      Meter.bLogLineDue = (Meter.bLogLineDue || !fast) && measuring;
      if (Meter.bLogLineDue) LogLineFromSettledRecord();
      Meter.bLogLineDue = false;
      wMeanCount = 0;
    }
    set_.SetAcquisitionMode(fast ? amContinuous : amOneShot);
  } else if (active) {
    set_.SetAcquisitionMode(amHold);
    MeasurementTimer->stop();
  }
  bInLogStep = false;
}

void TVoltMeter::StartLogLines() {
  // The values shown now are the first line when they are a settled record
  // this window measured; another window's record, a set read in or one
  // taken while a range stepped is not: the first line is then the first
  // settled record the log's own acquisition brings.
  recordSinceLine_ = ownCycleShown_;
  firstLogLine_ = true;
  set_.SetAcquisitionMode(Meter.rMeasureTime < 0.5L ? amContinuous : amOneShot);
  LogLineFromSettledRecord();
}

void TVoltMeter::LogLineFromSettledRecord(bool paceOver) {
  // A line holds what the display shows when that is a settled record taken
  // on the settings in effect (the first line: one this window measured);
  // else it waits for the next such record.
  const bool settled = Meter.bRecordSettled && !(firstLogLine_ && !recordSinceLine_) && askedKeyKnown_ &&
                       VoltAcquisitionKey(set_) == askedKey_;
  const bool forced = paceOver && (firstLogLine_ || logStartUnsettled_) && !settled;
  // A log faster than 0.5 s writes a line a step at most: a change seen in
  // a step that has its line waits for the next.
  const bool stepTaken = !firstLogLine_ && Meter.byLogTarget == 2 && Meter.rMeasureTime < 0.5L &&
                         LogClockStep() <= lastLineStep_;
  if ((!settled && !forced) || stepTaken) {
    logLinePending_ = true;
    return;
  }
  const bool first = firstLogLine_;
  const bool ownRecord = recordSinceLine_ && askedKeyKnown_ && VoltAcquisitionKey(set_) == askedKey_;
  logLinePending_ = recordSinceLine_ = firstLogLine_ = false;
  logStartUnsettled_ = forced;
  if (Meter.byLogTarget == 1) {
    PrintLogLine();
    return;
  }
  if (first && !bLogWriteFailed) {
    // The log starts with its first line: its moment and the steps after it.
    const TDateTime start = Now();
    set_.VoltLogStartMoment = main_->MeasurementSetting->VoltLogStartMoment = start;
    // A log whose first line cannot be written ran for no time: it stops
    // where it started, not at its header before that.
    lastLogLine_ = start;
    nLogStartTick = SystemClock().NowMs();
    nLogStepCount = 1;
    lastLineStep_ = -1;
  }
  const bool resumed = logLinesLeftOut_ > 0;
  WriteLogLine(forced, ownRecord);
  // The note reaches the companions at once: a log cut short keeps it.
  if (resumed && logLinesLeftOut_ == 0 && rewriteLogCompanions_) rewriteLogCompanions_(false);
}

void TVoltMeter::WriteLogLine(bool blankUnsettled, bool recordIsOwn) {
  if (bLogWriteFailed || !LogFile) return;
  // Line n stands for the log's start + n paces, not for the moment a
  // loaded machine came round to write it: the stamps neither repeat nor
  // skip. A paced log's n counts its lines and the steps it left out; a
  // faster one writes a line on a change, n the step of the log's clock it
  // was measured in.
  const bool paced = Meter.rMeasureTime >= 0.5L;
  const int64_t step = paced ? logLinesWritten_ + logStepsLeftOut_ : std::max<int64_t>(LogClockStep(), 0);
  lastLineStep_ = step;
  const TDateTime now = set_.VoltLogStartMoment + double(step) * double(LogPaceMs()) / 86400000.0;

  const uint16_t f = main_->asApplicationSetting->wDateTimeFormatIndex();
  const std::string date = FormatDateTime(DateFormats[std::min<int>(f >> 8, 12)], now);
  const std::string time = FormatDateTime(TimeFormats[std::min<int>(f & 0xFF, 3)], now);
  std::vector<TVoltLogValue> values;
  for (auto [ch, d] : ShownDisplays()) {
    const TVoltDisplayView &v = Meter.Views[ch][d];
    // A value of a record the log did not measure, or of a range that still
    // steps, was never measured for it: the line says so as the display does.
    if (blankUnsettled && v.DigitText.empty() && (!recordIsOwn || Meter.Searching[ch])) {
      values.push_back({Meter.Texts.NoValue, 0, v.Decimals});
      continue;
    }
    values.push_back({v.DigitText, Meter.DisplayReadings[ch][d].rValue, v.Decimals});
    // Each written line is the new reference of the hysteresis test.
    Meter.LastLoggedValues[ch][d] = Meter.DisplayReadings[ch][d].rValue;
  }
  if (LogFile->Write(VoltLogLine(date, time, values))) {
    lastLogLine_ = now;
    if (logLinesLeftOut_ > 0) {
      logLeftOutNotes_ += (logLeftOutNotes_.empty() ? "" : " ") + std::to_string(logLinesWritten_) + ":" +
                          std::to_string(logLinesLeftOut_);
      logLinesLeftOut_ = 0;
    }
    ++logLinesWritten_;
    return;
  }
  bLogWriteFailed = true;
  ShowDiskFullBox();
  // Ends the run as Stop would.
  if (LogDialog) LogDialog->CancelButton->click();
}

void TVoltMeter::AskVoltMeasureTime() {
  Bracket([this] {
    TNumberInputRequest r;
    r.Prompt = LangText::App(30814);
    r.Min = 0;
    r.Max = 300;
    r.Value = Meter.rMeasureTime;
    r.Over = mwVolt;
    if (ctx_ && ctx_->Dialogs.NumberInput(r)) {
      Meter.rMeasureTime = r.Value;
      MainMenuModel().At({6, 1}).Enabled = Meter.rMeasureTime < 0.5L;
    }
    return 0;
  });
  raise();
}

void TVoltMeter::ShowVoltHysteresisDialog() {
  Bracket([this] {
    const int n = std::clamp<int>(main_->Hardware->nChannels, 1, 4);
    if (!HysteresisDialog) HysteresisDialog = std::make_unique<THysteresisDialog>(n, this);
    THysteresisDialog &h = *HysteresisDialog;
    h.setWindowTitle(AppText(30703));
    h.HysteresisRangeLabel->setText(AppText(8725) + "1" + AppText(7354) + "1000");
    h.HysteresisRangeLabel->adjustSize();
    h.HelpButton->hide();
    for (int ch = 1; ch <= h.Channels(); ++ch)
      for (int d = 1; d <= 3; ++d) {
        h.HysteresisLabels[ch][d]->setText(AppText(30037) + " " + QString::number(d) + "," + QString::number(ch));
        TNumberEdit *e = h.HysteresisEdits[ch][d];
        e->SetMaxValue(1000);
        e->SetMinValue(1);
        e->SetValue(Meter.Displays[ch][d].rHysteresis);
      }
    h.OKButton->setText(AppText(6765));
    h.CancelButton->setText(AppText(6796));
    h.EnableFor(set_.mMeasureMode());
    const int result = Modal(h);
    if (result == QDialog::Accepted)
      for (int ch = 1; ch <= h.Channels(); ++ch)
        if (set_.TraceActive[ch])
          for (int d = 1; d <= 3; ++d) Meter.Displays[ch][d].rHysteresis = h.HysteresisEdits[ch][d]->Value();
    h.HelpButton->show();
    return 0;
  });
  raise();
}

void TVoltMeter::StartLogTimer() {
  // Four readings per measuring time with mean values, else one.
  rLogInterval = Meter.bMeanValues ? Meter.rMeasureTime * 1000 / 4 : Meter.rMeasureTime * 1000;
  if (!(rLogInterval >= 1)) rLogInterval = 1;
  if (!MeasurementTimer) {
    MeasurementTimer = new QTimer(this);
    connect(MeasurementTimer, &QTimer::timeout, this, [this] { MeasurementTimerTimer(); });
  }
  MeasurementTimer->setInterval(50);
  nLogStepCount = 1;
  nLogStartTick = SystemClock().NowMs();
  MeasurementTimer->start();
}
