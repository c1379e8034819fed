// What other programs ask while the program is in the middle of something:
// a settings file, a data set and "QUIT.SET" sent under each dialog, box and
// running loop take effect only after it has ended, in the order sent; the
// dialog's result (page printed, image saved, log, data file or recording
// written, value taken) is that of the state it began with; and a message
// that comes after "QUIT.SET" was taken is told that the program is ending.
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QToolButton>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AppAutoDisk.h"
#include "controls/FileChooserDialog.h"
#include "app/AppFileHost.h"
#include "app/AppHosts.h"
#include "app/LangText.h"
#include "app/NumberInputDlg.h"
#include "app/OutsideMessages.h"
#include "app/ProgramSettingsDlg.h"
#include "app/StringInputDlg.h"
#include "controls/CompleteDisplay.h"
#include "controls/VerticalAxis.h"
#include "controls/SpinNumberEdit.h"
#include "driver/KV520.h"
#include "driver/ui/CalibrationDialog.h"
#include "files/AutoDisk.h"
#include "files/ui/AutoDiskDlg.h"
#include "files/ui/HardcopyDlg.h"
#include "files/ui/PreviewForm.h"
#include "files/print/HardcopyPage.h"
#include "files/print/HardcopyView.h"
#include "files/ui/SaveImageDlg.h"
#include "modal_steps.h"
#include "PrivateCups.h"
#include "shared/Rtl.h"
#include "program_fixture.h"
#include "shared/IniFile.h"
#include "voltmeter/VoltDialogs.h"

namespace {

// The text of a PDF's pages.
std::string PdfText(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  WaitForEnd(p);
  return p.readAllStandardOutput().toStdString();
}

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Lines of a voltmeter log: the number of words of its column heads (the
// last header line) and of each data line.
// Columns of a voltmeter log: the displays its column heads name (the last
// header line) and the values of each data line (after date and time).
struct TLogShape {
  size_t heads = 0;
  std::vector<size_t> lines;
};
TLogShape ShapeOfLog(const std::string &name) {
  TLogShape shape;
  std::ifstream in(name);
  auto words = [](const std::string &line) {
    std::istringstream w(line);
    std::vector<std::string> all;
    for (std::string s; w >> s;) all.push_back(s);
    return all;
  };
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = words(line);
    if (line.find('\t') != std::string::npos) shape.heads = size_t(std::count(w.begin(), w.end(), "Display"));
    else if (w.size() >= 2) shape.lines.push_back(w.size() - 2);
  }
  return shape;
}

}  // namespace

class OutsideWaitTest;

// A dialog or loop of the program: `run` opens it and returns once it has
// ended, sending the messages (Send) while it is up and noting (Closing) just
// before ending it; `check` looks at its result.
struct TWaitCase {
  const char *name;
  std::function<void(OutsideWaitTest &)> run;
  std::function<void(OutsideWaitTest &)> check;
};
void PrintTo(const TWaitCase &c, std::ostream *os) { *os << c.name; }

class OutsideWaitTest : public WholeProgramTest, public testing::WithParamInterface<TWaitCase> {
 public:
  static std::vector<TWaitCase> Cases();

 protected:
  QTemporaryDir files;
  std::string set, dat, quit;
  QString pdf;
  // The settings file sent holds another record length and moment.
  static constexpr int32_t kSentLength = 5000, kOwnLength = 1000;
  static constexpr int kSentYear = 2020;

  void SetUp() override {
    WholeProgramTest::SetUp();
    AddLanguageFile();
    MakeProgramWindows();
    main->ShowError = [](const QString &) {};
    // A printer that writes a PDF file, a spooler and port free at once.
    pdf = files.path() + QStringLiteral("/page.pdf");
    hardcopy->Setup()->File = pdf.toStdString();
    hardcopy->PrinterNames = [] { return QStringList{QStringLiteral("Test printer")}; };
    serviceJobs = main->SpoolerJobs;
    serviceCancel = main->CancelSpoolerJobs;
    main->SpoolerJobs = [] { return 0; };
    main->PortDeviceFree = [](const std::string &) { return true; };
    main->ScopeButton->setChecked(true);
    main->ScopeButtonClick();
    TSettings &s = *main->Setting;
    const std::string dir = files.path().toStdString();
    s.SetRecordLength(kSentLength);
    s.MeasureMoment = EncodeDate(kSentYear, 1, 2) + 0.25;
    s.dtActiveDevice = dtScope;
    set = dir + "/sent.SET";
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(set));
    s.SetRecordLength(kOwnLength);
    s.MeasureMoment = Now();
    // A data set: taken, it only measures again and brings its window up.
    dat = dir + "/sent.DAT";
    ASSERT_TRUE(main->Hosts->Files->WriteDataFile(1, dat));
    quit = dir + "/QUIT.SET";
    std::ofstream(quit) << "[Common]\r\n";
  }

  struct TSeen {
    bool sent = false, closed = false;
    std::vector<std::string> answers;
    std::vector<std::string> ran;         // the test's markers in the order they ran
    bool changedUnder = false;            // anything ran before the wait was ended
    int32_t lengthAfterSettings = 0;      // seen by the marker behind the settings file
    bool measuringAfterDataSet = false;   // seen by the marker behind the data set
  } seen;
  // Run by the first marker, before anything sent: the state the wait left.
  std::function<void()> atWaitEnd;
  // Run once the program has ended.
  std::function<void()> atEnd;
  // Answers a question the messages bring once the wait has ended.
  std::unique_ptr<TStepper> answerer;

  // Sends the three messages with markers of the test queued in front of and
  // between them, then three that come after "QUIT.SET" was taken.
  void Send() {
    if (seen.sent) return;
    seen.sent = true;
    if (onSend) onSend();
    auto marker = [this](const std::string &name, std::function<void()> look) {
      main->QueueOutsideAction([this, name, look] {
        seen.ran.push_back(name);
        if (look) look();
      });
    };
    marker("wait ended", atWaitEnd);
    seen.answers.push_back(main->HandleOutsideMessage({ocOpenFile, set}));
    marker("settings", [this] {
      seen.lengthAfterSettings = main->Setting->lRecordLength();
      main->Hardware->StopMeasurements();
    });
    seen.answers.push_back(main->HandleOutsideMessage({ocOpenFile, dat}));
    marker("data set", [this] { seen.measuringAfterDataSet = main->Hardware->bMeasuring(); });
    seen.answers.push_back(main->HandleOutsideMessage({ocOpenFile, quit}));
    seen.answers.push_back(main->HandleOutsideMessage({ocOpenFile, set}));
    seen.answers.push_back(main->HandleOutsideMessage({ocPause, ""}));
    seen.answers.push_back(main->HandleOutsideMessage({ocIdentify, ""}));
  }
  // Just before the wait is ended: nothing may have run yet.
  void Closing() {
    seen.closed = true;
    seen.changedUnder = seen.changedUnder || !seen.ran.empty() || main->Setting->lRecordLength() != kOwnLength || main->Exiting;
  }
  void ExpectMessagesAfterTheWait() {
    ASSERT_TRUE(seen.sent) << "the wait never came";
    ASSERT_TRUE(seen.closed);
    EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
    const std::string ending = std::string(OutsideMessages::ErrorPrefix) + "the program is ending";
    const std::vector<std::string> answers = {"OK", "OK", "OK", ending, ending,
                                              std::to_string(OutsideMessages::Handshake + main->Hardware->byInstrumentType)};
    EXPECT_EQ(seen.answers, answers);
    EXPECT_FALSE(seen.changedUnder) << "a message took effect under the wait";
    EXPECT_EQ(seen.ran, (std::vector<std::string>{"wait ended", "settings", "data set"}));
    EXPECT_EQ(seen.lengthAfterSettings, kSentLength);
    EXPECT_TRUE(seen.measuringAfterDataSet);
    EXPECT_TRUE(main->Exiting);
  }
  // Prints go to a queue of a print service of the test's own (skipped
  // where none can run).
  std::unique_ptr<TPrivateCups> cups;
  std::function<int()> serviceJobs, serviceCancel;
  std::function<void()> onSend;  // as the messages are sent
  inline static const QString kQueue = QStringLiteral("TravuneOutside");
  void UseQueue() {
    if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
    cups = std::make_unique<TPrivateCups>();
    ASSERT_EQ(cups->Start(), "");
    ASSERT_TRUE(cups->AddQueue(kQueue));
    hardcopy->Setup()->File.clear();
    hardcopy->Setup()->Queue = kQueue.toStdString();
    hardcopy->PrinterNames = nullptr;
    main->SpoolerJobs = serviceJobs;
    main->CancelSpoolerJobs = serviceCancel;
  }
  // The pages the queue put out, once it holds no job of ours (the queue's
  // PDF printer draws the text as glyphs, so the pages are counted).
  int QueuedPages() {
    const QDir out(cups->PdfFolder());
    auto printed = [&] {
      QString queued;
      return cups->Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &queued) == 0 && queued.trimmed().isEmpty() &&
             !out.entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty();
    };
    WaitFor(printed);
    return int(out.entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
  }
  // The printed page names the record length the print began with.
  void ExpectPageOfTheOwnState() {
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "nothing printed";
    EXPECT_TRUE(Contains(text, std::to_string(kOwnLength))) << text;
    EXPECT_FALSE(Contains(text, std::to_string(kSentLength))) << text;
  }
  static std::unique_ptr<TSettings> GegOf(const std::string &datName) {
    auto s = std::make_unique<TSettings>();
    s->LoadFromFile(datName.substr(0, datName.size() - 3) + "GEG", 15);
    return s;
  }
  void VoltButtonOn() {
    main->VoltButton->setChecked(true);
    main->VoltButtonClick();
  }
  // The voltmeter's log printed page by page: Stop ends it under the messages.
  void PrintLog(const QString &title) {
    VoltButtonOn();
    TStepper s("a printed log under outside messages", [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (m == hardcopy->Dialog()) {
        Later(hardcopy->Dialog()->PrintBtn);
      } else if (m == StringInputDlg) {
        StringInputDlg->InputEdit->setText(title);
        Later(StringInputDlg->OKBtn);
      } else if (m && m == realVolt->LogDialog) {
        if (!seen.sent) return Send(), false;
        Closing();
        Later(realVolt->LogDialog->CancelButton);
        return true;
      } else if (auto *ask = qobject_cast<TMessageDialog *>(m)) {
        Later(ask->OKButton);  // landscape for the columns
      }
      return false;
    });
    realVolt->PrintAquisitionClick();
  }
  // The print dialog's Print; the preview's when `preview`.
  void Print(bool preview) {
    THardcopyDlg &dlg = *hardcopy->Dialog();
    TPreviewForm &form = *hardcopy->Preview();
    TStepper s("a print under outside messages", [&] {
      if (QApplication::activeModalWidget() != &dlg) return false;
      if (preview && !form.isVisible()) {
        if (!seen.sent && dlg.PreviewBtn->isVisible()) Later(dlg.PreviewBtn);
        return false;
      }
      if (!seen.sent) return Send(), false;
      Closing();
      if (preview) {
        ClickThroughWindow(form.PrintButton);
      } else {
        // The dialog's loop goes on with the rest of the pass it closed in,
        // timers and all, before the print builds its page.
        dlg.PrintBtn->click();
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);  // not a limit
      }
      return true;
    });
    main->PrintHardcopy(1);
  }
  // A recording of the recorder; with automatic saving its files go to `autoDir`.
  void Record(bool automatic, const QString &autoDir) {
    main->TransButton->setChecked(true);
    main->TransButtonClick();
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetMeasureMode(mCh12);
    s.SetTransSampleTime(0.002L);
    s.SetRecordLength(kOwnLength);
    s.ReleaseNotification();
    if (!automatic) {
      // The settings file sent would close the recorder: the recording stops
      // for it, and nothing sent has run before it has ended.
      TStepper step("a recording under outside messages", [&] {
        if (!main->TransRecording) return false;
        Send();
        Closing();
        return true;
      });
      realTrans->RecordGivenUp();  // the record before is the test's to replace
      realTrans->StartButtonClick();
      return;
    }
    QDir().mkpath(autoDir);
    bool started = false;
    TStepper step("automatic saving under outside messages", [&] {
      auto *d = qobject_cast<TAutoDiskDlg *>(QApplication::activeModalWidget());
      if (!d) return false;
      if (!started) {
        started = true;
        d->Controller().SetDirectory(autoDir.toStdString());
        d->Controller().SetPrefixText("REC_");
        Later(d->OKBtn);
      } else if (main->TransRecording && !seen.sent) {
        Send();
      } else if (main->TransRecording && !QDir(autoDir).entryList({QStringLiteral("*.DAT")}).isEmpty()) {
        // The second recording: Stop saves it and ends automatic saving.
        Closing();
        Later(d->CancelBtn);
        return true;
      }
      return false;
    });
    main->Hosts->AutoDisk->Open(realTrans.get(), true);
  }
};

std::vector<TWaitCase> OutsideWaitTest::Cases() {
  using T = OutsideWaitTest;
  return {
      {"PrintDialog", [](T &t) { t.Print(false); }, [](T &t) { t.ExpectPageOfTheOwnState(); }},
      {"Preview", [](T &t) { t.Print(true); }, [](T &t) { t.ExpectPageOfTheOwnState(); }},
      // Printed to a queue, a page chosen after "QUIT.SET" was taken reaches
      // it before the end.
      {"PrintDialogToAQueue",
       [](T &t) {
         t.UseQueue();
         if (!t.IsSkipped() && !t.HasFatalFailure()) t.Print(false);
       },
       [](T &t) { EXPECT_EQ(t.QueuedPages(), 1) << "the page did not reach the queue"; }},
      {"PreviewToAQueue",
       [](T &t) {
         t.UseQueue();
         if (!t.IsSkipped() && !t.HasFatalFailure()) t.Print(true);
       },
       [](T &t) { EXPECT_EQ(t.QueuedPages(), 1) << "the page did not reach the queue"; }},
      {"LogPrintedToAQueue",
       [](T &t) {
         t.UseQueue();
         if (!t.IsSkipped() && !t.HasFatalFailure()) t.PrintLog(QStringLiteral("Outside log"));
       },
       [](T &t) { EXPECT_GE(t.QueuedPages(), 1) << "the log's page did not reach the queue"; }},
      // A queue that refuses the page once the dialog is up: the user is told
      // before the program ends.
      {"PrintDialogToAQueueThatRefuses",
       [](T &t) {
         t.UseQueue();
         if (t.IsSkipped() || t.HasFatalFailure()) return;
         t.onSend = [&t] { ASSERT_EQ(t.cups->Tool(QStringLiteral("cupsreject"), {kQueue}), 0); };
         auto told = std::make_shared<QStringList>();
         t.main->ShowError = [&t, told](const QString &e) { *told << (t.main->Exiting ? QStringLiteral("after the end: ") : QString()) + e; };
         t.Print(false);
         t.atEnd = [told] {
           ASSERT_EQ(told->size(), 1) << told->join('|').toStdString();
           EXPECT_TRUE(told->front().startsWith(LangText::AppQ(3901))) << told->front().toStdString();
         };
       },
       {}},
      {"PortWait",
       [](T &t) {
         // The printer hangs on the instrument's port; its queue empties once
         // the messages are in, and the program's end ends the wait.
         t.hardcopy->Dialog()->PortOfEntry = [&t](const QString &) { return t.main->Hardware->nHardwareAddress; };
         t.main->SpoolerJobs = [&t] { return t.seen.closed ? 0 : 1; };
         TShowings dialog(t.hardcopy->Dialog()), info(TextInfoDlg);
         TStepper s("a print's port wait under outside messages", [&] {
           QWidget *m = QApplication::activeModalWidget();
           if (m == t.hardcopy->Dialog() && dialog.Unanswered()) Later(t.hardcopy->Dialog()->PrintBtn);
           else if (m == TextInfoDlg && info.Unanswered()) Later(TextInfoDlg->OKBtn);  // the port question, the reconnect
           else if (!m && TextInfoDlg->isVisible() && t.main->SpoolerBusy && !t.seen.sent) {
             // "QUIT.SET" among them ends the wait itself, before anything runs.
             t.Send();
             t.Closing();
           }
           return false;
         });
         t.main->PrintHardcopy(1);
       },
       [](T &t) { t.ExpectPageOfTheOwnState(); }},
      {"SaveImage",
       [](T &t) {
         // The page saved as an image is that of the window as the dialog found it.
         t.main->Setting->SetAcquisitionMode(amHold);
         t.WaitFor([] { return false; }, 300);
         // The export starts in the scope's data folder.
         t.main->asApplicationSetting->SetScopeDataDir(t.files.path().toStdString());
         QImage atOpen(kHardcopyImageWidth[1], kHardcopyImageHeight[1], QImage::Format_RGB32);
         TStepper s("the image export under outside messages", [&] {
           auto *d = qobject_cast<TSaveImageDlg *>(QApplication::activeModalWidget());
           if (!d) return false;
           if (!t.seen.sent) {
             atOpen.fill(Qt::white);
             THardcopyView v = t.hardcopy->BuildView(1);
             v.ColorHardcopy = true;
             DrawHardcopyOnImage(atOpen, v, 1);
             return t.Send(), false;
           }
           t.Closing();
           d->TypeItems[3]->click();    // the page, low resolution
           d->ColourItems[0]->click();  // in colour
           d->FormatItems[1]->click();  // BMP
           d->Edit1->setText(QStringLiteral("shot.bmp"));
           Later(d->OKBtn);
           return true;
         });
         t.hardcopy->SaveDeviceImage(1);
         const QImage written(t.files.filePath(QStringLiteral("shot.bmp")));
         EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), atOpen);
       },
       {}},
      {"ProgramSettingsAndItsTextInput",
       [](T &t) {
         t.main->ExecuteProgramSettings = [&t] { return ExecProgramSettings(*t.main); };
         const std::string typed = t.files.path().toStdString() + "/scope data";
         t.atWaitEnd = [&t, typed] { EXPECT_EQ(t.main->asApplicationSetting->strScopeDataDir(), typed); };
         bool subOpened = false;
         TStepper s("the program settings under outside messages", [&] {
           QWidget *m = QApplication::activeModalWidget();
           if (auto *d = qobject_cast<TProgramSettingsDialog *>(m)) {
             if (!subOpened) {
               subOpened = true;
               QTimer::singleShot(0, d, [d] { d->PopupItemClick(1); });
             } else if (t.seen.sent) {
               t.Closing();
               Later(d->OKBtn);
               return true;
             }
           } else if (m == StringInputDlg && !t.seen.sent) {
             t.Send();
             t.Closing();
             StringInputDlg->InputEdit->setText(QString::fromStdString(typed));
             Later(StringInputDlg->OKBtn);
           }
           return false;
         });
         t.main->SettingsButtonClick();
       },
       {}},
      {"Calibration",
       [](T &t) {
         TCalibrationDialog cal(*t.main->Hardware, t.main.get());
         TStepper s("the calibration under outside messages", [&] {
           if (QApplication::activeModalWidget() != &cal) return false;
           if (!t.seen.sent) return t.Send(), false;
           t.Closing();
           Later(cal.CancelButton);
           return true;
         });
         cal.exec();
       },
       {}},
      {"NumberInput",
       [](T &t) {
         t.VoltButtonOn();
         t.atWaitEnd = [&t] { EXPECT_EQ(double(t.realVolt->Meter.rMeasureTime), 2.5); };
         TStepper s("a number input under outside messages", [&] {
           if (QApplication::activeModalWidget() != NumberInputDlg) return false;
           if (!t.seen.sent) return t.Send(), false;
           t.Closing();
           NumberInputDlg->InputEdit->SetValue(2.5);
           Later(NumberInputDlg->OKBtn);
           return true;
         });
         t.realVolt->AskVoltMeasureTime();
       },
       {}},
      {"FileChooser",
       [](T &t) {
         const std::string name = t.files.path().toStdString() + "/saved.DAT";
         TStepper s("a file chooser under outside messages", [&] {
           auto *d = dynamic_cast<TFileChooserDialog *>(QApplication::activeModalWidget());
           if (!d) return false;
           if (!t.seen.sent) return t.Send(), false;
           t.Closing();
           d->SetDirectory(t.files.path().toStdString());
           if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) edit->setText(QStringLiteral("saved.DAT"));
           QTimer::singleShot(0, d, [d] { static_cast<QDialog *>(d)->accept(); });
           return true;
         });
         // A record to write: a window holding none asks for no name.
         ASSERT_TRUE(t.WaitFor([&] { return t.main->MeasurementReceived; }));
         t.main->SaveDataFile(1);
         ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(name)));
         EXPECT_EQ(GegOf(name)->lRecordLength(), kOwnLength);
       },
       {}},
      {"VoltmeterLog",
       [](T &t) {
         t.VoltButtonOn();
         const std::string name = t.files.path().toStdString() + "/log.dat";
         t.realVolt->ChooseLogFile = [name] { return name; };
         t.realVolt->Meter.rMeasureTime = 0.5;
         t.realVolt->SettingsToggle(5);  // mean values off: a line per step
         const TDateTime started = Now();
         TStepper s("a voltmeter log under outside messages", [&] {
           if (!t.realVolt->LogDialog || QApplication::activeModalWidget() != t.realVolt->LogDialog) return false;
           if (!t.seen.sent) return t.Send(), false;
           // A few lines with the messages waiting.
           if (ShapeOfLog(name).lines.size() < 2) return false;
           t.Closing();
           Later(t.realVolt->LogDialog->CancelButton);
           return true;
         });
         t.realVolt->SaveAquisitionClick();
         const TDateTime stopped = Now();
         // Heads and lines agree, and the settings beside the log are the run's own.
         const TLogShape shape = ShapeOfLog(name);
         ASSERT_GE(shape.lines.size(), 2u);
         EXPECT_GT(shape.heads, 0u);
         for (size_t values : shape.lines) EXPECT_EQ(values, shape.heads);
         const auto geg = GegOf(name);
         EXPECT_GE(geg->VoltLogStartMoment, started - 2.0 / 86400);
         EXPECT_LE(geg->VoltLogStopMoment, stopped + 2.0 / 86400);
       },
       {}},
      {"MessageBox",
       [](T &t) {
         TStepper s("a message box under outside messages", [&] {
           auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
           if (!box) return false;
           if (!t.seen.sent) return t.Send(), false;
           t.Closing();
           Later(box->button(QMessageBox::Ok));
           return true;
         });
         t.main->Hosts->FileHost->ShowMessage("A box of the program");
       },
       {}},
      {"Recording",
       [](T &t) {
         t.atWaitEnd = [&t] {
           // Stopped early: the held record is the samples taken, never the sent length.
           EXPECT_EQ(t.main->MeasurementSetting->lRecordLength(),
                     std::clamp<int32_t>(t.main->Hardware->lTransientCount, 1, kOwnLength));
           EXPECT_EQ(t.main->MeasurementSetting->MeasureMoment, t.realTrans->StartTime);
         };
         // The settings file would close the recorder: its user keeps the
         // recording by saving it first.
         const std::string kept = t.files.path().toStdString() + "/kept.DAT";
         t.main->ChooseFile = [kept](auto &&...) { return kept; };
         t.answerer = std::make_unique<TStepper>("the unsaved-recording question", [&t] {
           auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
           if (!box || box->objectName() != "UnsavedRecordQuestion") return false;
           Later(box->findChild<QPushButton *>("SaveRecord"));
           return true;
         });
         t.Record(false, {});
       },
       [](T &t) {
         t.answerer.reset();
         const auto saved = GegOf(t.files.path().toStdString() + "/kept.DAT");
         EXPECT_GE(saved->lRecordLength(), 1);
         EXPECT_LE(saved->lRecordLength(), kOwnLength);
       }},
      {"RecordingWithAutomaticSaving",
       [](T &t) { t.Record(true, t.files.path() + QStringLiteral("/auto")); },
       [](T &t) {
         // Every recording saved (the last one once the dialog has closed),
         // under its own moment and with its own length.
         const QString dir = t.files.path() + QStringLiteral("/auto");
         const QStringList saved = QDir(dir).entryList({QStringLiteral("REC_*.DAT")});
         EXPECT_EQ(saved.size(), 2);
         for (const QString &f : saved) {
           SCOPED_TRACE(f.toStdString());
           EXPECT_FALSE(f.startsWith(QStringLiteral("REC_%1").arg(kSentYear)));
           // The last one was stopped early and holds the samples it took.
           const int32_t length = GegOf((dir + QLatin1Char('/') + f).toStdString())->lRecordLength();
           EXPECT_GE(length, 1);
           EXPECT_LE(length, kOwnLength);
         }
       }},
  };
}

TEST_P(OutsideWaitTest, MessagesTakeEffectAfterTheWaitInOrder) {
  GetParam().run(*this);
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectMessagesAfterTheWait();
  if (GetParam().check) GetParam().check(*this);
  if (atEnd) atEnd();
}

INSTANTIATE_TEST_SUITE_P(Waits, OutsideWaitTest, testing::ValuesIn(OutsideWaitTest::Cases()),
                         [](const testing::TestParamInfo<TWaitCase> &i) { return std::string(i.param.name); });

namespace {

// Every key of the voltmeter's display sections in a settings file.
std::map<std::string, std::string> DisplaySections(const std::string &file) {
  std::map<std::string, std::string> out;
  const TIniFile ini(file);
  for (const std::string &section : ini.ReadSections())
    if (section.rfind("Voltmeter display", 0) == 0)
      for (const std::string &key : ini.ReadSection(section)) out[section + "/" + key] = ini.ReadString(section, key, "");
  return out;
}

}  // namespace

// A voltmeter log while a settings file of other display kinds and channels
// arrives, and another program takes the port and gives it back: the log
// keeps its columns, writes no line while the instrument is paused, and the
// settings beside it are the run's, with the run's moments, from which it
// reads back. The settings file, applied after the log, leaves the log's
// moments alone.
TEST_F(OutsideWaitTest, ALogKeepsItsColumnsAndTimesWhateverArrivesMidRun) {
  VoltButtonOn();
  TVoltMeter &v = *realVolt;
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  const std::string other = files.path().toStdString() + "/other.SET";
  const TVoltDisplayRec own = v.Meter.Displays[1][1];
  v.Meter.Displays[1][1].byMeasurement = vmFrequency;
  s.SetMeasureMode(mCh1);
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(other));
  v.Meter.Displays[1][1] = own;
  s.SetMeasureMode(mCh12);
  v.RefreshDisplays();

  const std::string name = files.path().toStdString() + "/run.dat", before = files.path().toStdString() + "/before.SET";
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(before));
  v.ChooseLogFile = [name] { return name; };
  v.Meter.rMeasureTime = 0.5;
  v.SettingsToggle(5);  // mean values off: a line per step
  auto lines = [&] { return ShapeOfLog(name).lines.size(); };
  int phase = 0;
  size_t atPause = 0, atResume = 0;
  QElapsedTimer paused;
  const TDateTime started = Now();
  TStepper step("a log while messages arrive", [&] {
    if (!v.LogDialog || QApplication::activeModalWidget() != v.LogDialog) return false;
    if (phase == 0 && lines() >= 2) {
      EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, other}), "OK");
      ++phase;
    } else if (phase == 1 && lines() >= 3) {
      EXPECT_EQ(main->HandleOutsideMessage({ocPause, ""}), "OK");
      atPause = lines();
      paused.start();
      ++phase;
    } else if (phase == 2 && paused.elapsed() > 1500) {  // not a limit: three steps' time
      atResume = lines();
      EXPECT_EQ(main->HandleOutsideMessage({ocResume, ""}), "OK");
      ++phase;
    } else if (phase == 3 && lines() > atResume) {
      EXPECT_EQ(v.Meter.Displays[1][1].byMeasurement, own.byMeasurement) << "the settings file ran under the log";
      Later(v.LogDialog->CancelButton);
      return true;
    }
    return false;
  }, std::chrono::seconds(60));
  v.SaveAquisitionClick();
  const TDateTime stopped = Now();
  ASSERT_EQ(phase, 3);
  EXPECT_EQ(atResume, atPause) << "lines written while the instrument was paused";

  const TLogShape shape = ShapeOfLog(name);
  EXPECT_GT(shape.heads, 0u);
  for (size_t values : shape.lines) EXPECT_EQ(values, shape.heads);
  const std::string geg = name.substr(0, name.size() - 3) + "GEG";
  EXPECT_EQ(DisplaySections(geg), DisplaySections(before));
  const auto settings = GegOf(name);
  const TDateTime start = settings->VoltLogStartMoment, stop = settings->VoltLogStopMoment;
  EXPECT_GE(start, started - 1.5 / 86400);
  EXPECT_LE(stop, stopped + 1.5 / 86400);
  EXPECT_GE(stop, start);

  // The settings file came after the log, and took nothing of its moments.
  ASSERT_TRUE(WaitFor([&] { return s.mMeasureMode() == mCh1; }));
  EXPECT_EQ(v.Meter.Displays[1][1].byMeasurement, vmFrequency);
  EXPECT_GE(s.VoltLogStartMoment, started - 1.5 / 86400);

  main->ChooseFile = [name](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  ASSERT_TRUE(main->DataFileLoaded);
  const TSettings &back = *main->MeasurementSetting;
  // The pause's steps (three, at least two) are noted beside the line that
  // came after it, and the record keeps them: those lines stand at their own steps.
  const std::string note = TIniFile(geg).ReadString("Voltmeter log", "Lines left out", "");
  const std::string first = std::to_string(atResume) + ":";
  ASSERT_EQ(note.rfind(first, 0), 0u) << note;
  const int leftOut = std::atoi(note.c_str() + first.size());
  EXPECT_GE(leftOut, 2) << note;
  EXPECT_EQ(back.lRecordLength(), int32_t(shape.lines.size()) + leftOut);
  EXPECT_DOUBLE_EQ(back.MeasureMoment, start);
  EXPECT_NEAR(1 / double(back.rSampleFrequency()), 0.5, 1e-3);  // the log's own pace
}

// A settings file for the recorder sent while it holds a record: during a
// recording it waits for the recording's end, and the recording is the record
// shown afterwards, with its samples and its length, and can be written; a
// data set read into the recorder stays shown just as well. The file's
// settings are those of the next recording.
TEST_F(OutsideWaitTest, ASettingsFileForTheRecorderKeepsTheRecordItHolds) {
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  const std::string dir = files.path().toStdString();
  // The file: the recorder, with another record length and other units on
  // channel 1 than the records held take theirs in.
  s.dtActiveDevice = dtTrans;
  s.SetRecordLength(kSentLength);
  s.MeasureMoment = EncodeDate(2020, 1, 1) + EncodeTime(8, 0, 0, 0);
  const std::string recSet = dir + "/recorder.SET";
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(recSet));
  s.SetRecordLength(kOwnLength);
  s.SetUnitsGain(1, 2);
  s.SetUnitsOffset(1, 0.25L);
  s.SetUnits(1, "mA");
  // A data set of the recorder: 800 samples of a ramp.
  const std::string recDat = dir + "/record.DAT";
  for (int i = 0; i < 800; ++i) hw.pSamples[1][i] = uint16_t(20000 + 10 * i);
  s.CopyTo(*main->MeasurementSetting);
  main->MeasurementSetting->SetRecordLength(800);
  main->MeasurementSetting->SetPreTrigValue(0);
  main->MeasurementSetting->SetPostSamples(800);
  main->MeasurementSetting->dtActiveDevice = dtTrans;
  ASSERT_TRUE(main->Hosts->Files->WriteDataFile(3, recDat));

  main->TransButton->setChecked(true);
  main->TransButtonClick();
  s.HoldNotification();
  s.SetMeasureMode(mCh12);
  s.SetTransSampleTime(0.002L);
  s.SetRecordLength(kOwnLength);
  s.ReleaseNotification();
  const struct {
    const char *what;
    bool recording, fileMenu;
  } holds[] = {{"a recording", true, false},
               {"a data set read", false, false},
               {"a data set read, the file from the File menu", false, true}};
  for (const auto &h : holds) {
    SCOPED_TRACE(h.what);
    std::string answer;
    if (h.recording) {
      TStepper step("a recording under a settings file", [&] {
        if (!main->TransRecording || hw.lTransientCount < 20) return false;
        answer = main->HandleOutsideMessage({ocOpenFile, recSet});
        realTrans->StopButtonClick();
        return true;
      });
      realTrans->RecordGivenUp();  // the record before is the test's to replace
      realTrans->StartButtonClick();
    } else {
      main->ChooseFile = [&](auto &&...) { return recDat; };
      main->OpenDataFile(3, mCh12, rmNone);
      QCoreApplication::processEvents();
      if (h.fileMenu)
        answer = main->DataFiles->LoadSettingsFile(recSet) ? "OK" : "not loaded";
      else
        answer = main->HandleOutsideMessage({ocOpenFile, recSet});
    }
    EXPECT_EQ(answer, "OK");
    const TDateTime moment = h.recording ? realTrans->StartTime : main->MeasurementSetting->MeasureMoment;
    // Stopped early, the recording holds the samples it took.
    const int32_t length = h.recording ? std::clamp<int32_t>(hw.lTransientCount, 1, kOwnLength)
                                       : main->MeasurementSetting->lRecordLength();
    ASSERT_GE(length, 1);
    ASSERT_LT(length, kSentLength);
    const std::vector<uint16_t> samples(hw.pSamples[1], hw.pSamples[1] + length);
    ASSERT_TRUE(WaitFor([&] { return s.lRecordLength() == kSentLength && !main->TransRecording; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(realTrans->isVisible());
    EXPECT_TRUE(realTrans->HoldsRecord());
    EXPECT_EQ(main->MeasurementSetting->lRecordLength(), length);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), hw.pSamples[1]));
    const std::string written = dir + "/kept.DAT";
    EXPECT_TRUE(main->Hosts->Files->WriteDataFile(3, written));
    EXPECT_EQ(GegOf(written)->lRecordLength(), length);
    // In its own units, on screen and saved; the file's are the next record's.
    EXPECT_EQ(double(s.GetUnitsGain(1)), 1);
    EXPECT_EQ(double(realTrans->Display->VerticalAxes[1]->rUnitsGain()), 2);
    EXPECT_EQ(double(GegOf(written)->GetUnitsGain(1)), 2);
    EXPECT_EQ(double(GegOf(written)->GetUnitsOffset(1)), 0.25);
    EXPECT_EQ(GegOf(written)->GetUnits(1), "mA");
    // Saved from the menu as a user would: the record's moment, never the file's.
    const std::string menuSaved = dir + "/menu" + std::to_string(&h - holds) + ".DAT";
    main->ChooseFile = [&](auto &&...) { return menuSaved; };
    main->SaveDataFile(3);
    main->ChooseFile = nullptr;
    ASSERT_TRUE(GegOf(menuSaved));
    EXPECT_NEAR(GegOf(menuSaved)->MeasureMoment, moment, 1.0 / 86400);
    EXPECT_EQ(double(GegOf(menuSaved)->GetUnitsGain(1)), 2);
    s.SetRecordLength(kOwnLength);
    s.SetUnitsGain(1, 2);
    s.SetUnitsOffset(1, 0.25L);
    s.SetUnits(1, "mA");
  }
}
