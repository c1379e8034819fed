// Services every trace window uses: references, opening and saving data file
// sets, printing (also when the printer shares the instrument's port).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QPushButton>
#include <algorithm>
#include <sys/stat.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "platform/PpdevPort.h"
#include "app/ShownFaults.h"
#include "app/TextInfoDlg.h"
#include "files/print/PrinterInfo.h"
#include "shared/Global.h"
#include "shared/MessageWaits.h"

namespace {

std::string DataDirOf(const TApplicationSettings &as, uint8_t kind) {
  switch (kind) {
    case 3: return as.strTransDataDir();
    case 4: return as.strSpectrumDataDir();
    default: return as.strScopeDataDir();
  }
}


// The settings the window of kind draws its record with: a save or print-out
// snapshots their view, so that a held record of another length or range is
// written and printed as it is on screen.
const TSettings &ShownSettingOf(TMainWindow &m, uint8_t kind) {
  TTraceForm *w = kind == 1 ? static_cast<TTraceForm *>(m.ScopeWindow)
                  : kind == 3 ? static_cast<TTraceForm *>(m.TransWindow)
                  : kind == 4 ? static_cast<TTraceForm *>(m.SpectrumWindow)
                              : nullptr;
  const TSettings *shown = w ? w->ShownSetting() : nullptr;
  return shown ? *shown : *m.Setting;
}

}  // namespace

void TMainWindow::StoreReferences(uint8_t kind) {
  Hardware->StopMeasurements();
  TSettings &s = *Setting;
  for (int r = 1; r <= 4; ++r) RefPresent[r] = s.TraceActive[4 + r];
  TTraceForm *windows[3] = {ScopeWindow, TransWindow, SpectrumWindow};
  const int32_t last = std::min<int32_t>(Hardware->lMaxRecordLength, SampleBufferLength - 1);
  // The references are the record in the buffers, with its length, rate and
  // ranges, whatever is set for the next record; past its samples they read
  // as the zero line.
  const TSettings &record = HeldRecordSetting();
  const int32_t length = std::clamp<int32_t>(record.lRecordLength(), 0, last + 1);
  // Only the references stored now take the record's frame and its
  // channels' scaling; the others keep those they were taken with.
  TSettings kept;
  ReferenceSetting->CopyTo(kept);
  std::array<bool, 5> stored{};
  for (int c = 4; c >= 1; --c) {
    if (!s.TraceActive[c] || c > Hardware->nChannels || !Hardware->pSamples[c]) continue;
    stored[static_cast<size_t>(c)] = true;
    // A short record's reference is the part it measured, its trigger at
    // the same sample: places never read are no level to compare with.
    const int32_t first = std::clamp<int32_t>(Hardware->FirstRead[c], 0, length);
    RefFrames[c] = TRecordFrame::Of(record);
    RefFrames[c].RecordLength = length - first;
    RefFrames[c].PreSamples -= first;
    std::memcpy(RefData[c], Hardware->pSamples[c] + first, sizeof(uint16_t) * size_t(length - first));
    std::fill(RefData[c] + (length - first), RefData[c] + last + 1, ZeroSampleCode);
    RefNotMeasured[c].clear();
    const std::vector<uint8_t> &marks = Hardware->NotMeasured[c];
    if (marks.size() > size_t(first))
      RefNotMeasured[c].assign(marks.begin() + first, marks.begin() + std::min<size_t>(marks.size(), size_t(length)));
    RefPresent[c] = true;
    if (SpectrumWindow) SpectrumWindow->MarkReferencePending(c);
    for (TTraceForm *w : windows)
      if (w) w->SetReferenceButton(c, true);
    if (c == 1 && Hardware->bDoubleRateActive) {
      RefPresent[2] = false;
      for (TTraceForm *w : windows)
        if (w) w->SetReferenceButton(2, false);
    }
  }
  record.CopyTo(*ReferenceSetting);
  for (int r = 1; r <= 4; ++r)
    if (!stored[static_cast<size_t>(r)]) kept.CopyChannelTo(r, *ReferenceSetting);
  int mode = 0;
  for (int r = 1; r <= 4; ++r)
    if (RefPresent[r]) mode |= 1 << (r - 1);
  s.SetReferenceMode(static_cast<TReferenceMode>(mode));
  if (kind != 3) Hardware->StartMeasurements();
  RefsFromDataFile = false;
  for (TTraceForm *w : windows)
    if (w) w->RefPresent = RefPresent;
}

void TMainWindow::OpenDataFile(uint8_t kind, TMeasureMode channels, TReferenceMode references) {
  const std::string name =
      ChooseFile ? ChooseFile(LangText::AppQ(11056), DataDirOf(*asApplicationSetting, kind), LangText::AppQ(5298),
                              LangText::AppQ(5420), false)
                 : std::string();
  ReadDataSet(kind, name, channels, references);
}

void TMainWindow::ReadDataSet(uint8_t kind, const std::string &name, TMeasureMode channels, TReferenceMode references) {
  if (name.empty() || !DataFiles) return;
  // The set read takes the recorder's record's place: a recording not saved
  // is asked about once the user has named what replaces it.
  if (kind == 3 && !MayReplaceRecorderRecord(false, [this, kind, name, channels, references] {
        ReadDataSet(kind, name, channels, references);
      }))
    return;
  DataFiles->ReadDataFile(kind, name, channels, references);
}

bool TMainWindow::HoldsRecord(uint8_t kind) {
  if (kind == 3) return TransWindow && TransWindow->HoldsRecord();
  return MeasurementReceived || DataFileLoaded;
}

void TMainWindow::SaveDataFile(uint8_t kind) {
  // Cleared buffers are no measurement: saved, they would read back as one.
  if (!HoldsRecord(kind)) {
    if (ShowError) ShowError(LangText::OwnQ(&TOwnStrings::NoRecordToWrite));
    return;
  }
  std::string title = AppText(10945);
  if (title.size() > 111) title.resize(111);
  title += ": " + StripAmpersands(asApplicationSetting->ftDataFileType() == ftASCII ? MenuText(1448) : MenuText(1484));
  const std::string name = ChooseFile ? ChooseFile(LangText::Decode(title), DataDirOf(*asApplicationSetting, kind),
                                                   LangText::AppQ(5298), LangText::AppQ(5420), true)
                                      : std::string();
  if (name.empty()) return;
  ShownSettingOf(*this, kind).CopyDisplaySettingsTo(*MeasurementSetting);
  if (DataFiles) DataFiles->WriteDataFile(kind, name);
}

void TMainWindow::ProcessMessagesFor(int lookMs) {
  QTimer look;
  look.setSingleShot(true);
  look.start(lookMs);
  MessageWaits::Process(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool TMainWindow::WaitUntil(const std::function<bool()> &done, int limitMs, bool *cancelled) {
  // Waits process messages; the information window's Cancel ends them, and
  // so do the program's end and the time limit: a printer that never answers
  // must not hang the program.
  bool stop = false;
  QMetaObject::Connection c;
  if (TextInfoDlg) {
    TextInfoDlg->CancelBtn->show();
    c = QObject::connect(TextInfoDlg->CancelBtn, &QPushButton::clicked, [&stop] { stop = true; });
  }
  bool *outer = waitStop_;
  waitStop_ = &stop;
  QElapsedTimer steady;
  steady.start();
  auto elapsed = [this, &steady, start = WaitClockMs ? WaitClockMs() : 0] { return WaitClockMs ? WaitClockMs() - start : steady.elapsed(); };
  MessageWaits::Process();
  bool ok = done();
  // An ending program waits no longer.
  while (!ok && !stop && !EndPending() && elapsed() < limitMs) {
    ProcessMessagesFor(std::min<qint64>(LookMs, std::max<qint64>(1, limitMs - elapsed())));
    ok = done();
  }
  waitStop_ = outer;
  if (c) QObject::disconnect(c);
  if (TextInfoDlg) TextInfoDlg->CancelBtn->hide();
  if (cancelled) *cancelled = stop;
  return ok;
}

bool TMainWindow::CancelOurPrint() {
  // One request cancels the jobs and says where they stand then.
  const int left = CancelSpoolerJobs ? CancelSpoolerJobs() : 0;
  return left == 0 || left == kJobsNotPrinted;
}

bool TMainWindow::PrintMayStart() {
  if (!PrintRunning) return true;
  MessageBeep();
  if (TextInfoDlg && TextInfoDlg->isVisible()) {
    TextInfoDlg->raise();
    TextInfoDlg->activateWindow();
  }
  return false;
}

void TMainWindow::RememberPrint(const TQueuedPrint &print) {
  // A record that cannot be written is said of when the print is left
  // queued at the end (LeavePrintQueued), the one time it matters.
  QueuedPrint::Remember(print);
}

void TMainWindow::ForgetPrint() { QueuedPrint::Forget(); }

void TMainWindow::LeavePrintQueued() {
  const TQueuedPrint jobs = LastPrintJobs ? LastPrintJobs() : TQueuedPrint{};
  const bool kept = !jobs.Jobs.empty() && QueuedPrint::Remember(jobs);
  const QString text = LangText::OwnQ(&TOwnStrings::PrintLeftQueued) + QLatin1Char(' ') +
                       LangText::OwnQ(kept ? &TOwnStrings::PrintLookedForAtStart : &TOwnStrings::PrintCancelItYourself);
  if (TellBeforeEnd) TellBeforeEnd(text);
}

void TMainWindow::ReportQueuedPrintOfLastRun() {
  // Missing: the last run left nothing queued. Not to be looked at (its
  // folder refuses a look, a loop of links): kept for a start that can look,
  // and the folder's fault is told with the settings it holds.
  struct stat queued {};
  if (::lstat(QueuedPrint::FileName().c_str(), &queued) != 0) return;
  TFileFault unreadable;
  const std::optional<TQueuedPrint> print = QueuedPrint::Recall(&unreadable);
  if (unreadable) {
    // Not provably the program's own: told, and left for its owner.
    if (ShowError)
      ShowError(LangText::OwnQ(&TOwnStrings::ErrorOpening)
                    .arg(QString::fromStdString(QueuedPrint::FileName()), ShownQ(unreadable, QueuedPrint::FileName())));
    return;
  }
  if (!print) {
    QueuedPrint::Forget();
    return;
  }
  StartupLog.push_back("queued print");
  const QString printer = QString::fromStdString(print->Printer);
  auto cannotLook = [this, &printer] {
    // Kept while the service cannot say: the next start asks again.
    if (ShowError) ShowError(LangText::OwnQ(&TOwnStrings::PrintFoundNotCancelled).arg(printer));
  };
  // A job whose id the last run never learnt (it ended while the service
  // took the page) is looked for by its name with the print's token.
  std::vector<TOwnJob> jobs;
  for (const TOwnJob &j : print->Jobs) {
    if (j.Id > 0) {
      jobs.push_back(j);
      continue;
    }
    const std::optional<TFoundJobs> found =
        AskPrintService<TFoundJobs>(PrintService::rkJobState, [j](const std::atomic<bool> &) { return FindOwnJobs(j); });
    if (!found || !found->Ok()) return cannotLook();
    jobs.insert(jobs.end(), found->Jobs.begin(), found->Jobs.end());
  }
  // Only jobs that are still the program's own are followed and cancelled:
  // after a restart of the service another program's job may carry the id.
  std::optional<TOwnJobStates> before = TOwnJobStates{{true, {}}, {}};
  if (!jobs.empty())
    before = AskPrintService<TOwnJobStates>(PrintService::rkJobState, [jobs](const std::atomic<bool> &) { return OwnJobStates(jobs); });
  const int waiting = before ? JobsLeft(*before) : -1;
  if (waiting == -1) return cannotLook();
  // Printed, or never taken by the service: nothing to say.
  if (waiting == 0) {
    QueuedPrint::Forget();
    return;
  }
  if (waiting == kJobsNotPrinted) {
    // Gone before: lost with the service, cancelled, or its id given to
    // another program's job.
    QueuedPrint::Forget();
    if (ShowError) ShowError(LangText::OwnQ(&TOwnStrings::PrintFoundLost).arg(printer));
    return;
  }
  // Still waiting for the port: the user chooses. A page let print is the
  // user's to follow from then on.
  if (AskYesNo && !AskYesNo(LangText::OwnQ(&TOwnStrings::PrintFoundAsk).arg(printer))) {
    QueuedPrint::Forget();
    return;
  }
  const std::optional<TOwnJobStates> after =
      AskPrintService<TOwnJobStates>(PrintService::rkCancel, [jobs](const std::atomic<bool> &) { return CancelOwnJobs(jobs); });
  const int left = after ? JobsLeft(*after) : -1;
  if (left == 0 || left == kJobsNotPrinted) {
    QueuedPrint::Forget();
    return;
  }
  QueuedPrint::Remember({print->Printer, jobs});
  cannotLook();
}

bool TMainWindow::WaitForQueueConfirmed() {
  TTextInfoDlg *info = TextInfoDlg;
  if (info) {
    info->ClearLines();
    info->AddLine([] { return LangText::OwnQ(&TOwnStrings::PrintServiceNoAnswer); });
    info->AddLine([info] { return LangText::OwnQ(&TOwnStrings::PrintQueueConfirm).arg(info->OKBtn->text().remove(QLatin1Char('&'))); });
    info->OKBtn->show();
    info->CancelBtn->hide();
    info->show();
  }
  bool confirmed = false;
  QMetaObject::Connection c;
  if (info) c = QObject::connect(info->OKBtn, &QPushButton::clicked, [&confirmed] { confirmed = true; });
  // Asked again every so often: the print is cancelled as soon as the service
  // answers again. An ending program takes the port back no more.
  QElapsedTimer since;
  since.start();
  bool gone = false;
  while (!gone && !confirmed && !EndPending()) {
    ProcessMessagesFor(LookMs);
    if (!confirmed && since.elapsed() >= QueueRetryMs) {
      gone = CancelOurPrint();
      since.restart();
    }
  }
  if (c) QObject::disconnect(c);
  if (info) {
    info->hide();
    info->ClearLines();
    info->OKBtn->hide();
  }
  return gone;
}

void TMainWindow::HandPortBack(int port, QWidget *near) {
  TTextInfoDlg *info = TextInfoDlg;
  // The wait box's lines follow a change of language while it is up.
  if (info) info->AddLine([] { return LangText::AppQ(4143); });
  bool cancelled = false, lost = false, toldSilent = false;
  // Our own jobs are followed: a queue the print service says is empty is not
  // a page printed, and a service that does not answer may still hold the page
  // for the port (which the user is told while the wait goes on).
  const bool emptied = WaitUntil(
      [this, &lost, &toldSilent, info] {
        const int left = SpoolerJobs ? SpoolerJobs() : 0;
        if (left == -1 && !toldSilent && info && !WaitGivenUp()) {
          toldSilent = true;
          info->AddLine([] { return LangText::OwnQ(&TOwnStrings::PrintServiceNoAnswer); });
        }
        lost = left == kJobsNotPrinted;
        SpoolerBusy = left != 0 && !lost;
        return !SpoolerBusy;
      },
      PrintWaitLimitMs, &cancelled);
  // Given up by the user, by the time limit or by the program's end: the job
  // is cancelled, or the queue would take the port back from the instrument.
  const bool timedOut = !emptied && !cancelled && !EndPending();
  if (!emptied && info) {
    // Given up by the user or the program's end alike: the box says what is
    // done until the service has answered, however long it takes to.
    info->show();
    info->AddLine(QString());
    info->AddLine([ending = EndPending()] {
      return ending ? LangText::OwnQ(&TOwnStrings::PrintEndCancelling) : LangText::OwnQ(&TOwnStrings::PrintCancelling);
    });
    info->CancelBtn->hide();
  }
  const bool unsure = !emptied && !CancelOurPrint();
  SpoolerBusy = false;
  // Cancelled for sure: by the service now, or once it answers again; an
  // ending program waits for that no more.
  const bool printCancelled = !emptied && (!unsure || (!EndPending() && WaitForQueueConfirmed()));
  // Printed, cancelled, or the user has made sure that the queue is empty:
  // nothing of the print is left to look for.
  if (!unsure || !EndPending()) ForgetPrint();
  // An ending program neither waits for the port nor takes it back; a job it
  // could not cancel is told of, and looked for by the next start.
  if (EndPending()) {
    if (unsure && !printCancelled) LeavePrintQueued();
    if (info) info->close();
    return;
  }
  if (info) {
    if (unsure) info->show();
    info->AddLine(QString());
    info->AddLine([] { return LangText::AppQ(4264); });
  }
  const char *device = port == 888 ? "/dev/parport0" : port == 632 ? "/dev/parport1" : port == 956 ? "/dev/parport2" : nullptr;
  if (device) {
    const std::string dev = device;
    WaitUntil([this, dev] { return PortDeviceFree ? PortDeviceFree(dev) : TPpdevPort::DeviceFree(dev); }, PrintWaitLimitMs);
  }
  if (EndPending()) {
    if (info) info->close();
    return;
  }
  if (info) {
    info->close();
    info->ClearLines();
    if (lost) {
      info->AddLine([] { return LangText::OwnQ(&TOwnStrings::PrintNotPrinted).arg(LangText::AppQ(3901)); });
      info->AddLine(QString());
    }
    if (timedOut && printCancelled) {
      info->AddLine([s = PrintWaitLimitMs / 1000] { return LangText::OwnQ(&TOwnStrings::PrintNotTaken).arg(LangText::AppQ(3901)).arg(s); });
      info->AddLine(QString());
    }
    info->AddLine([] { return LangText::AppQ(4385); });
    info->AddLine([] { return LangText::AppQ(4506); });
    info->AddLine(QString());
    info->OKBtn->show();
    info->CancelBtn->hide();
    if (near) PlaceDialogNearControl(near, info);
    info->exec();
    info->CancelBtn->show();
  }
}

void TMainWindow::ReopenInstrument(bool start) {
  // An ending program does not take the port back from the printer.
  if (EndPending()) return;
  Hardware->InitInstrument();
  InstrumentIdentifiedAgain(start);
}

void TMainWindow::InstrumentIdentifiedAgain(bool start) {
  if (Hardware->bInstrumentPresent && asApplicationSetting->bUseCalFile()) LoadCalibrationFile();
  Hardware->DisableSettingsEvents();
  SettingSettingChanged(Setting);
  Hardware->EnableSettingsEvents();
  if (GeneratorWindow) GeneratorWindow->ApplyAllSettings();
  if (VoltMeterWindow) VoltMeterWindow->RestartReadings();
  if (start) Hardware->StartMeasurements();
}

void TMainWindow::PrintHardcopy(uint8_t kind) {
  if (!Hardcopy || !PrintMayStart()) return;
  Hardcopy->DeviceKind = kind;
  Hardcopy->ReportMode = false;
  Hardcopy->InstrumentClosed = false;
  QWidget *near = kind == 1 && ScopeWindow ? ScopeWindow->Form()
                  : kind == 3 && TransWindow ? TransWindow->Form()
                  : kind == 4 && SpectrumWindow ? SpectrumWindow->Form()
                                                : static_cast<QWidget *>(this);
  if (kind != 2) PlaceDialogNearControl(near, Hardcopy->Form());
  TTextInfoDlg *info = TextInfoDlg;
  // The "printing" note, shown while the copy is made, whichever port it goes to.
  auto showPrinting = [this, info] {
    if (!info) return;
    info->ClearLines();
    info->AddLine([] { return LangText::AppQ(4022); });
    info->AddLine(QString());
    info->OKBtn->hide();
    info->CancelBtn->hide();
    PlaceDialogNearControl(Hardcopy->Form(), info);
    info->show();
  };
  if (Hardcopy->Execute()) {
    const TPrintRun running(*this);
    ShownSettingOf(*this, kind).CopyDisplaySettingsTo(*MeasurementSetting);
    const int port = Hardcopy->DeterminePrinterPort();
    if (port != Hardware->nHardwareAddress) {
      Hardware->StopMeasurements();
      showPrinting();
      SpoolerBusy = true;
      Hardcopy->MakeHardcopy(kind, false);
      if (info) info->close();
      if (kind != 3) Hardware->StartMeasurements();
    } else {
      showPrinting();
      SpoolerBusy = true;
      // A page that did not go out leaves nothing to wait for.
      Hardcopy->ForInstrumentPort = true;
      const bool sent = Hardcopy->MakeHardcopy(kind, false);
      Hardcopy->ForInstrumentPort = false;
      if (sent) HandPortBack(port, Hardcopy->Form());
      else if (info) info->close();
      ReopenInstrument(kind != 3);
    }
  } else if (Hardcopy->InstrumentClosed) {
    // The shared-port question closed the instrument and the user went back.
    ReopenInstrument(kind != 3);
  }
  Hardcopy->InstrumentClosed = false;
  if (info) {
    info->ClearLines();
    info->OKBtn->show();
    info->CancelBtn->show();
  }
}
