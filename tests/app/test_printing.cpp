// Printing as the user meets it, on the simulated instrument with the real
// scope, spectrum and voltmeter windows: the preview over the modal print
// dialog, every comment label on the page, a printer on the instrument's own
// port, the spectrum page's cursor rows, failures and the screen dump.
#include "main_fixture.h"
#include "program_fixture.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <algorithm>
#include <fstream>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QThread>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWindow>
#include <cups/cups.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "app/AppHardcopy.h"
#include "app/OutsideMessages.h"
#include "app/QueuedPrint.h"
#include "app/ShownFaults.h"
#include "app/LangText.h"
#include "app/TextInfoDlg.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SampleCommentMemo.h"
#include "files/print/HardcopyPage.h"
#include "files/print/HardcopyView.h"
#include "files/print/LogPrintJob.h"
#include "files/print/PrintService.h"
#include "files/print/ThdPrintout.h"
#include "files/ui/HardcopyDlg.h"
#include "files/ui/PreviewForm.h"
#include "files/ui/PrintSetupDlg.h"
#include "driver/PortAccess.h"
#include "scope/Scope.h"
#include "scope/ScopeKeys.h"
#include "shared/FolderListing.h"
#include "shared/Global.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/THDDlg.h"
#include "voltmeter/VoltMeter.h"
#include "FullDisk.h"
#include "PrivateCups.h"
#include "modal_steps.h"


class PrintingTest : public MainWindowTest {
 protected:
  std::unique_ptr<TScope> realScope;
  std::unique_ptr<TVoltMeter> realVolt;
  std::unique_ptr<TSpectrum> realSpectrum;
  std::unique_ptr<TAppHardcopy> hardcopy;
  QStringList errors;
  QString pdf;
  // The print service's own queue queries, which the fixture replaces.
  std::function<int()> serviceJobs;
  std::function<int()> serviceCancel;

  void StartProgram() {
    QFile::remove(progDir.path() + QStringLiteral("/lexi001.dll"));  // an earlier start's
    AddLanguageFile();
    main = std::make_unique<TMainWindow>();
    ASSERT_FALSE(main->Terminated);
    realScope = std::make_unique<TScope>(main.get());
    main->ScopeWindow = realScope.get();
    realVolt = std::make_unique<TVoltMeter>(main.get());
    main->VoltMeterWindow = realVolt.get();
    realSpectrum = std::make_unique<TSpectrum>(main.get());
    main->SpectrumWindow = realSpectrum.get();
    TextInfoDlg = new TTextInfoDlg(main.get());
    hardcopy = std::make_unique<TAppHardcopy>(*main);
    main->Hardcopy = hardcopy.get();
    main->ShowError = [this](const QString &e) { errors << e; };
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
    // A print without a file of its own goes into the window's data folder: the test's.
    const std::string data = progDir.path().toStdString() + "/";
    main->asApplicationSetting->SetScopeDataDir(data);
    main->asApplicationSetting->SetTransDataDir(data);
    main->asApplicationSetting->SetSpectrumDataDir(data);
    // A printer that writes a PDF file, and a spooler and port that are free at once.
    pdf = progDir.path() + QStringLiteral("/page.pdf");
    hardcopy->Setup()->File = pdf.toStdString();
    hardcopy->PrinterNames = [] { return QStringList{QStringLiteral("Test printer")}; };
    serviceJobs = main->SpoolerJobs;
    serviceCancel = main->CancelSpoolerJobs;
    main->SpoolerJobs = [] { return 0; };
    main->PortDeviceFree = [](const std::string &) { return true; };
    main->PrintWaitLimitMs = ProgramLimitMs(3000);
  }
  void TearDown() override {
    PrintService::OnRequest = nullptr;
    if (main) main->Hardcopy = nullptr;
    hardcopy.reset();
    realSpectrum.reset();
    realVolt.reset();
    realScope.reset();
    MainWindowTest::TearDown();
    TextInfoDlg = nullptr;
  }
  // The program is gone (it ended, or the test ends it), so that the next
  // StartProgram is a start of its own.
  void EndProgram() {
    main->Hardcopy = nullptr;
    hardcopy.reset();
    realSpectrum.reset();
    realVolt.reset();
    realScope.reset();
    main.reset();
    TextInfoDlg = nullptr;
    errors.clear();
  }
  // Prints go to a queue of the private print service, as the program asks
  // it: its list, the queue's details, its jobs.
  void UseQueue(const QString &queue) {
    hardcopy->Setup()->File.clear();
    hardcopy->Setup()->Queue = queue.toStdString();
    hardcopy->PrinterNames = nullptr;
    main->SpoolerJobs = serviceJobs;
    main->CancelSpoolerJobs = serviceCancel;
  }
  THardcopyDlg &Dlg() { return *hardcopy->Dialog(); }
  TPreviewForm &Preview() { return *hardcopy->Preview(); }
  bool Printed() const { return QFileInfo(pdf).size() > 0; }
  // The printer hangs on the instrument's port.
  void SharePort() {
    Dlg().PortOfEntry = [this](const QString &) { return main->Hardware->nHardwareAddress; };
  }
  bool MeasuresAgain() {
    main->MeasurementReceived = false;
    main->Hardware->StartMeasurements();
    return WaitFor([this] { return main->MeasurementReceived; });
  }
};

// Each window's print job names that window: the spectrum's and the
// recorder's jobs were called "Quorel oscilloscope hardcopy".
TEST_F(PrintingTest, EachWindowsPrintJobNamesTheWindow) {
  StartProgram();
  const struct {
    int kind;
    const char *name;
  } cases[] = {{1, "Quorel oscilloscope hardcopy"}, {3, "Quorel Transient recorder Hardcopy"},
               {4, "Quorel Spectrum analyzer Hardcopy"}};
  for (const auto &c : cases) {
    ASSERT_TRUE(hardcopy->MakeHardcopy(c.kind, false)) << c.kind;
    EXPECT_EQ(hardcopy->Setup()->DocName.toStdString(), c.name);
    EXPECT_TRUE(Printed()) << c.kind;
    QFile::remove(pdf);
  }
}

// The preview shows the sheet as it comes out: the page inside the
// printer's margins, its frame from a tenth of the printable height below
// the top margin down to the bottom margin (it filled the whole sheet).
TEST_F(PrintingTest, ThePreviewPlacesThePageAsOnPaper) {
  StartProgram();
  TPrintSetup &pr = *hardcopy->Setup();
  pr.Layout = QPageLayout(pr.Layout.pageSize(), pr.Layout.orientation(), QMarginsF(20, 25, 20, 30), QPageLayout::Millimeter);
  QPageLayout sheet = pr.Layout;
  sheet.setOrientation(QPageLayout::Landscape);
  const QRectF full = sheet.fullRect(QPageLayout::Millimeter), paint = sheet.paintRect(QPageLayout::Millimeter);
  QImage img(int(std::lround(full.width() * 4)), int(std::lround(full.height() * 4)), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    hardcopy->Preview()->PaintBox1->OnPaint(p, img.size());
  }
  // The frame's rows: the first and last with a dark run across the page's middle.
  int top = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y) {
    int dark = 0;
    for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x) dark += qGray(img.pixel(x, y)) < 128;
    if (dark > img.width() / 3) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  const double k = img.height() / full.height();
  EXPECT_NEAR(top, (paint.y() + 0.1 * paint.height()) * k, 3);
  EXPECT_NEAR(bottom, (paint.y() + paint.height()) * k, 3);
}

TEST_F(PrintingTest, PreviewPrintAndCloseWorkWhileTheDialogIsOpen) {
  StartProgram();
  // Print in the preview: the preview closes and the dialog prints.
  int step = 0;
  bool dialogOpenWithPreview = false;
  {
    TStepper s("print from the preview", [&] {
      if (step == 0 && Dlg().isVisible()) {
        Later(Dlg().PreviewBtn);
        ++step;
      } else if (step == 1 && Preview().isVisible()) {
        dialogOpenWithPreview = Dlg().isVisible();
        ClickThroughWindow(Preview().PrintButton);
        ++step;
        return true;
      }
      return false;
    });
    main->PrintHardcopy(1);
  }
  EXPECT_TRUE(dialogOpenWithPreview);
  EXPECT_EQ(step, 2);
  EXPECT_FALSE(Preview().isVisible());
  EXPECT_TRUE(Printed());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
  QFile::remove(pdf);

  // Close in the preview, by its button or by Escape as the window system
  // delivers it: only the preview goes (Escape took the dialog along); the
  // dialog's Cancel prints nothing.
  const std::function<void()> closings[] = {
      [&] { ClickThroughWindow(Preview().CancelButton); },
      [&] {
        QWindow *win = Preview().windowHandle();
        ASSERT_TRUE(win);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(win, &press);
        QCoreApplication::sendEvent(win, &release);
      }};
  for (size_t way = 0; way < std::size(closings); ++way) {
    SCOPED_TRACE(way == 0 ? "Close button" : "Escape");
    step = 0;
    bool dialogStayed = false;
    {
      TStepper s("closing the preview", [&] {
        if (step == 0 && Dlg().isVisible()) {
          Later(Dlg().PreviewBtn);
          ++step;
        } else if (step == 1 && Preview().isVisible()) {
          closings[way]();
          ++step;
        } else if (step == 2) {
          dialogStayed = Dlg().isVisible() && !Preview().isVisible();
          if (!Dlg().isVisible()) return true;
          Later(Dlg().PreviewBtn);
          ++step;
        } else if (step == 3 && Preview().isVisible()) {
          // A preview left open goes with the dialog.
          Later(Dlg().CancelBtn);
          return true;
        }
        return false;
      });
      main->PrintHardcopy(1);
    }
    EXPECT_TRUE(dialogStayed);
    EXPECT_FALSE(Preview().isVisible());
    EXPECT_FALSE(Printed());
  }
}

// The print dialog's colour choice is the job's colour mode, whatever the
// printer's own default: ticked, the page goes out in colour; cleared, in grey.
TEST_F(PrintingTest, TheColourChoiceIsTheJobsColourMode) {
  StartProgram();
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    hardcopy->Setup()->Colour = !colour;  // the last print's
    main->asApplicationSetting->SetColorHardcopy(colour);
    QFile::remove(pdf);
    bool ticked = !colour;
    {
      TStepper s("printing", [&] {
        if (!Dlg().isVisible()) return false;
        ticked = Dlg().ColorCheckBox->isChecked();
        Later(Dlg().PrintBtn);
        return true;
      });
      main->PrintHardcopy(1);
    }
    EXPECT_EQ(ticked, colour);
    ASSERT_TRUE(Printed());
    EXPECT_EQ(hardcopy->Setup()->Colour, colour);
    // The page as it came out: coloured ink or none.
    const QString base = pdf + QStringLiteral(".colour");
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("40"),
                                                   QStringLiteral("-singlefile"), pdf, base});
    const QImage page(base + QStringLiteral(".ppm"));
    ASSERT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 48;
      }
    if (colour) EXPECT_GT(coloured, 0);
    else EXPECT_EQ(coloured, 0);
  }
}

TEST_F(PrintingTest, PreviewRepaintsWhenColourPrintOutChanges) {
  StartProgram();
  int paints = 0;
  auto draw = Preview().PaintBox1->OnPaint;
  Preview().PaintBox1->OnPaint = [&](QPainter &p, QSize size) {
    ++paints;
    draw(p, size);
  };
  int before = -1;
  {
    TStepper s("the preview's repaint", [&] {
      if (!Dlg().isVisible()) return false;
      if (!Preview().isVisible()) {
        Later(Dlg().PreviewBtn);
        return false;
      }
      if (before < 0) {
        QCoreApplication::processEvents();
        before = paints;
        Later(Dlg().ColorCheckBox);
        return false;
      }
      QCoreApplication::processEvents();
      Later(Dlg().CancelBtn);
      return true;
    });
    main->PrintHardcopy(1);
  }
  EXPECT_GT(paints, before);
}

TEST_F(PrintingTest, EveryCommentLabelReachesThePage) {
  StartProgram();
  TCompleteDisplay &d = *realScope->Display;
  // The page's label boxes, drawn into an image, with and without labels.
  auto page = [this] {
    QImage img(kHardcopyImageWidth[2], kHardcopyImageHeight[2], QImage::Format_RGB32);
    img.fill(Qt::white);
    DrawHardcopyOnImage(img, hardcopy->BuildView(1), 2);
    return img;
  };
  const QImage blank = page();
  realScope->CommentButtonClick();
  EXPECT_EQ(hardcopy->BuildView(1).Memos.size(), 1u);
  realScope->CommentButtonClick();
  ASSERT_EQ(d.MemoComponent->MemoCount(), 2);
  // One label on the left of the screen, one on the right.
  const int w = d.MemoPaintBox->width(), h = d.MemoPaintBox->height();
  d.MemoComponent->Memos(1)->SetShapeLeft(w / 10);
  d.MemoComponent->Memos(1)->SetShapeTop(h / 3);
  d.MemoComponent->Memos(2)->SetShapeLeft(w * 6 / 10);
  d.MemoComponent->Memos(2)->SetShapeTop(h / 3);
  const THardcopyView v = hardcopy->BuildView(1);
  ASSERT_EQ(v.Memos.size(), 2u);
  EXPECT_EQ(v.Memos[0].Lines.value(0), QStringLiteral("Memo 1"));
  EXPECT_EQ(v.Memos[1].Lines.value(0), QStringLiteral("Memo 2"));
  const QImage two = page();
  int left = 0, right = 0;
  for (int y = 0; y < two.height(); ++y)
    for (int x = 0; x < two.width(); ++x)
      if (two.pixel(x, y) != blank.pixel(x, y)) ++(x < two.width() / 2 ? left : right);
  EXPECT_GT(left, 20);
  EXPECT_GT(right, 20);
}

TEST_F(PrintingTest, SpectrumPageHasEveryCursorRow) {
  StartProgram();
  main->Setting->SetSpectrumCursorType(ctLargeCursors);
  realSpectrum->ValuesWindow()->FillCaptions();
  const THardcopyView v = hardcopy->BuildView(4);
  // Frequency left, right and difference, voltage left, right and difference.
  ASSERT_EQ(v.CursorRows.size(), 6u);
  EXPECT_EQ(v.CursorRows[0][0], LangText::Decode(StripAmpersands(LangText::Menu(10477))));
  EXPECT_EQ(v.CursorRows[5][0], LangText::Decode(StripAmpersands(LangText::Menu(11038))));
}

TEST_F(PrintingTest, PrintOnTheInstrumentsPortOpensTheInstrumentAgain) {
  StartProgram();
  SharePort();
  // answer: what the user does with the shared-port question (true: OK),
  // jobStays: the queue keeps the job (the printer is not on the port),
  // cancelWait: Cancel while the spooler is waited for, else the wait's limit ends it.
  struct Case {
    const char *name;
    bool answer, jobStays, cancelWait;
    bool printed;
  };
  const Case cases[] = {{"printed", true, false, false, true},
                        {"question cancelled", false, false, false, false},
                        {"spooler wait cancelled", true, true, true, true},
                        {"spooler wait timed out", true, true, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(pdf);
    int cancelledJobs = 0;
    bool toldWhileCancelling = false;
    main->CancelSpoolerJobs = [&] {
      ++cancelledJobs;
      toldWhileCancelling = TextInfoDlg->isVisible() &&
                            TextInfoDlg->Lines().contains(LangText::OwnQ(&TOwnStrings::PrintCancelling));
      return 0;
    };
    main->SpoolerJobs = [&] { return c.jobStays && cancelledJobs == 0 ? 1 : 0; };
    main->PrintWaitLimitMs = ProgramLimitMs(c.jobStays && !c.cancelWait ? 1000 : 3000);
    bool lastHasOnlyOk = false, waitCancelled = false;
    int infos = 0, cancelledWhenTold = -1;
    QStringList lastLines;
    {
      TShowings dialog(&Dlg()), info(TextInfoDlg);
      TStepper s("the print on the instrument's port", [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m == &Dlg()) {
          if (dialog.Unanswered()) Later(Dlg().PrintBtn);
        } else if (m == TextInfoDlg) {
          if (!info.Unanswered()) return false;
          ++infos;
          lastHasOnlyOk = TextInfoDlg->OKBtn->isVisible() && !TextInfoDlg->CancelBtn->isVisible();
          lastLines = TextInfoDlg->Lines();
          cancelledWhenTold = cancelledJobs;
          Later(infos == 1 && !c.answer ? TextInfoDlg->CancelBtn : TextInfoDlg->OKBtn);
        } else if (!m && TextInfoDlg->isVisible() && c.cancelWait && !waitCancelled && TextInfoDlg->CancelBtn->isVisible()) {
          waitCancelled = true;
          Later(TextInfoDlg->CancelBtn);
        }
        return false;
      });
      main->PrintHardcopy(1);
    }
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(infos, c.printed ? 2 : 1);
    if (c.printed) {
      EXPECT_TRUE(lastHasOnlyOk);
    }
    // A job the queue kept is cancelled, whoever gave up waiting, before the
    // user is asked to connect the instrument again.
    EXPECT_EQ(cancelledJobs, c.jobStays ? 1 : 0);
    // While the service takes the cancel, the box says so.
    EXPECT_EQ(toldWhileCancelling, c.jobStays);
    if (c.printed) {
      EXPECT_EQ(cancelledWhenTold, cancelledJobs);
    }
    // A wait ended by its limit says that the print was cancelled.
    const bool toldCancelled = !lastLines.isEmpty() && lastLines[0].startsWith(LangText::AppQ(3901)) && lastLines[0].contains("cancelled");
    EXPECT_EQ(toldCancelled, c.jobStays && !c.cancelWait) << lastLines.join('|').toStdString();
    EXPECT_TRUE(MeasuresAgain());
  }
}

// The print service hangs (stopped) or dies (killed) while a print on the
// instrument's port waits for its queue: the print is never taken for gone.
// The user is told that it may still be pending, it is cancelled once the
// service answers again, and only then does the instrument measure again.
TEST_F(PrintingTest, AHungOrDeadPrintServiceLeavesNoJobOfOursForThePort) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("TravunePort")));
  // The printer is busy elsewhere: our job waits in the queue.
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {QStringLiteral("TravunePort")}), 0);
  StartProgram();
  SharePort();
  UseQueue(QStringLiteral("TravunePort"));
  main->PrintWaitLimitMs = ProgramLimitMs(2000);
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "stopped");
    bool failed = false, told = false;
    TShowings dialog(&Dlg()), info(TextInfoDlg);
    TStepper s(
        "a print whose service stops answering",
        [&] {
          QWidget *m = QApplication::activeModalWidget();
          if (m == &Dlg() && dialog.Unanswered()) {
            Later(Dlg().PrintBtn);
          } else if (m == TextInfoDlg && info.Unanswered()) {
            Later(TextInfoDlg->OKBtn);  // the shared-port question, then the reconnect
          } else if (!m && !failed && TextInfoDlg->Lines().contains(LangText::AppQ(4143))) {
            // The page is in the queue and the spooler is waited for.
            failed = true;
            if (killed) cups.Kill();
            else cups.Signal(SIGSTOP);
          } else if (!m && failed && !told && TextInfoDlg->Lines().join(' ').contains(QStringLiteral("does not answer"))) {
            told = true;
            if (killed) EXPECT_EQ(cups.Restart(), "");
            else cups.Signal(SIGCONT);
          }
          return false;
        },
        std::chrono::seconds(90));
    main->PrintHardcopy(1);
    EXPECT_TRUE(told) << "the user was not told that the print may be pending";
    QString queued;
    EXPECT_EQ(cups.Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &queued), 0);
    EXPECT_EQ(queued.trimmed(), QString()) << "a job of ours still waits for the port";
    EXPECT_TRUE(MeasuresAgain());
  }
}

TEST_F(PrintingTest, ThdPrintOutWaitsForThePortAndPrintsTheShownMoment) {
  StartProgram();
  SharePort();
  int portChecks = 0;
  main->PortDeviceFree = [&](const std::string &) { return ++portChecks > 2; };
  // The record the distortion dialog shows was measured at noon; a later
  // record arrives while it is open.
  main->Setting->MeasureMoment = EncodeDate(2026, 3, 4) + 0.5;
  TTHDDlg dlg(realSpectrum->Engine(), *main->Setting, main->Hardware->nChannels, realSpectrum.get());
  main->PrinterPresent = true;
  realSpectrum->EnableThdPrint(dlg);
  main->Setting->MeasureMoment = EncodeDate(2026, 3, 5) + 0.75;
  main->Setting->CopyTo(*main->MeasurementSetting);
  TShowings dialog(&Dlg()), info(TextInfoDlg);
  TStepper s("the distortion print-out on the instrument's port", [&] {
    QWidget *m = QApplication::activeModalWidget();
    if (m == &Dlg() && dialog.Unanswered()) Later(Dlg().PrintBtn);
    else if (m == TextInfoDlg && info.Unanswered()) Later(TextInfoDlg->OKBtn);
    return false;
  });
  dlg.PrintBtn->click();
  EXPECT_GT(portChecks, 2);
  EXPECT_TRUE(Printed());
  EXPECT_TRUE(MeasuresAgain());
  // The moment on the page: read back from the printer's PDF is not
  // possible as text, so the print-out is asked again through a stand-in.
  struct TCapture : IHardcopy {
    TThdPrintout got;
    QWidget *Form() override { return nullptr; }
    bool Execute() override { return false; }
    void PrintThd(const TThdPrintout &t, QWidget *) override { got = t; }
  } capture;
  main->Hardcopy = &capture;
  dlg.PrintBtn->click();
  main->Hardcopy = hardcopy.get();
  const TApplicationSettings &app = *main->asApplicationSetting;
  EXPECT_EQ(capture.got.Moment, LangText::Decode(FormatDateTimeByIndex(app.wDateTimeFormatIndex(), EncodeDate(2026, 3, 4) + 0.5)));
}

TEST_F(PrintingTest, FailedPrintSaysSoAndPrintersAreAskedEachTime) {
  StartProgram();
  // A printer that refuses the page: begin fails.
  hardcopy->Setup()->File = progDir.path().toStdString() + "/missing/folder/page.pdf";
  TStepper s("a refused page", [&] {
    if (QApplication::activeModalWidget() == &Dlg()) {
      Later(Dlg().PrintBtn);
      return true;
    }
    return false;
  });
  main->PrintHardcopy(1);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(LangText::AppQ(3901))) << errors[0].toStdString();
  EXPECT_TRUE(MeasuresAgain());
  // The printers go away and come back: each opening of the dialog knows,
  // and without one it prints into the window's PDF file and says why.
  hardcopy->Setup()->File.clear();
  hardcopy->Setup()->Queue = "P";
  for (bool present : {false, true, false}) {
    SCOPED_TRACE(present ? "with a printer" : "without a printer");
    hardcopy->PrinterNames = [present] { return present ? QStringList{QStringLiteral("P")} : QStringList{}; };
    QString note, target;
    TStepper close("the print dialog's printer list", [&] {
      if (QApplication::activeModalWidget() != &Dlg()) return false;
      note = Dlg().NoteLabel->isVisible() ? Dlg().NoteLabel->text() : QString();
      target = Dlg().PrinterLabel->text();
      Later(Dlg().CancelBtn);
      return true;
    });
    main->PrintHardcopy(1);
    EXPECT_TRUE(main->PrinterPresent);
    EXPECT_EQ(note.contains(LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled)), !present) << note.toStdString();
    EXPECT_EQ(target.startsWith(QStringLiteral("P on ")), present) << target.toStdString();
    EXPECT_EQ(hardcopy->Setup()->Queue, "P");
  }
}

// A print into a file is the whole document or nothing new at its name: on a
// disk that fills up, past a file-size limit, or at a name held by a link, a
// folder or a FIFO, what stood there stays as it was (an earlier print byte
// for byte, the link and its file, the folder, the FIFO), no part of the new
// one is left beside it, and the user is told why: the hard copy at once, a
// page of the voltmeter's log in a box that does not wait.
TEST_F(PrintingTest, APrintIntoAFileIsWholeOrNothingAndSaysWhy) {
  StartProgram();
  QStringList told;
  hardcopy->TellWithoutWaiting = [&told](const QString &t) { told << t; };
  const QString own = LangText::OwnQ(&TOwnStrings::FileIsLink), odd = LangText::OwnQ(&TOwnStrings::NotRegularFile);
  struct TCase {
    const char *name;
    // Puts what stands at the name; the disk's constraint while printing.
    std::function<void(const std::string &dir, const std::string &file)> plant;
    std::function<TConstraint(const std::string &dir)> constrain;
    QString why;  // what the user is told, besides the file's name
  };
  const TCase cases[] = {
      {"a disk that fills up", {}, [](const std::string &dir) { return FillDisk(dir, 4); }, QString::fromLocal8Bit(std::strerror(ENOSPC))},
      {"a file-size limit", {}, [](const std::string &dir) { return LimitFileSize(dir, 4); }, QString::fromLocal8Bit(std::strerror(EFBIG))},
      {"a link", [](const std::string &dir, const std::string &file) {
         std::ofstream(dir + "/elsewhere.pdf") << "the user's own file";
         std::filesystem::remove(file);
         std::filesystem::create_symlink(dir + "/elsewhere.pdf", file);
       }, {}, own.left(own.indexOf(QLatin1Char('%')))},
      {"a folder", [](const std::string &, const std::string &file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       }, {}, odd.left(odd.indexOf(QLatin1Char('%')))},
      {"a FIFO", [](const std::string &, const std::string &file) {
         std::filesystem::remove(file);
         ::mkfifo(file.c_str(), 0600);
       }, {}, odd.left(odd.indexOf(QLatin1Char('%')))},
  };
  // A file's bytes, short enough to read in a failure.
  auto Summary = [](const std::string &bytes) {
    return std::to_string(bytes.size()) + " bytes, " + (bytes.rfind("%PDF-", 0) == 0 ? "a PDF " : "") +
           (bytes.size() >= 6 && bytes.find("%%EOF", bytes.size() - 8) != std::string::npos ? "whole, " : "") + "hash " +
           std::to_string(std::hash<std::string>()(bytes));
  };
  // What stands in the folder, each entry with its kind and bytes.
  auto state = [&Summary](const std::string &dir) {
    std::map<std::string, std::string> s;
    for (const auto &e : std::filesystem::directory_iterator(dir)) {
      const auto st = std::filesystem::symlink_status(e.path());
      const std::string name = e.path().filename().string();
      if (name == "filler") continue;
      s[name] = std::filesystem::is_symlink(st)     ? "link to " + std::filesystem::read_symlink(e.path()).string()
                : std::filesystem::is_directory(st) ? std::string("folder")
                : std::filesystem::is_fifo(st)      ? std::string("FIFO")
                                                    : Summary(ReadWholeFile(e.path().string()));
    }
    return s;
  };
  for (const TCase &c : cases) {
    for (const bool log : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (log ? ", a page of the voltmeter's log" : ", the hard copy"));
      TScratchDir scratch;
      const std::string dir = scratch.Path() + "/disk";
      std::filesystem::create_directory(dir);
      std::unique_ptr<TSmallDisk> disk;
      if (std::string(c.name) == "a disk that fills up") {
        disk = std::make_unique<TSmallDisk>(dir, 16384);
        if (!disk->Error().empty()) {
          std::cout << "skipped: " << disk->Error() << "\n";
          continue;
        }
      }
      const std::string file = dir + "/page.pdf";
      hardcopy->Setup()->File = file;
      // An earlier print of the same page, whole.
      ASSERT_TRUE(hardcopy->MakeHardcopy(1, false)) << errors.join('|').toStdString();
      const std::string earlier = ReadWholeFile(file);
      ASSERT_EQ(earlier.rfind("%PDF-", 0), 0u);
      ASSERT_NE(earlier.find("%%EOF", earlier.size() - 8), std::string::npos);
      ASSERT_GT(earlier.size(), 4096u * 2);
      if (c.plant) c.plant(dir, file);
      const auto before = state(dir);
      errors.clear();
      told.clear();
      {
        TConstraint limit = c.constrain ? c.constrain(dir) : TConstraint();
        if (!log) {
          EXPECT_FALSE(hardcopy->MakeHardcopy(1, false));
        } else {
          TLogPrintJob job([this](const QString &t) { return hardcopy->NewDocument(t); },
                           [this](std::unique_ptr<TPrintDocument> d) { hardcopy->SendDocument(std::move(d)); });
          // A name the gate refuses is refused before the page is begun.
          if (job.Begin(QStringLiteral("Voltmeter log, page 1"), QStringLiteral("Liberation Mono"))) {
            for (int line = 0; line < 40; ++line) job.Text(0, line * job.lh, QStringLiteral("14-12-2026  1.2345  %1").arg(line));
            job.End();
          } else {
            told << ShownQ(job.FileFault(), file);
          }
        }
      }
      EXPECT_EQ(state(dir), before) << "what stood at the name changed, or a part of the new file was left";
      const QStringList said = log ? told : errors;
      ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
      EXPECT_TRUE(said[0].contains(c.why)) << said[0].toStdString();
      // The cause is set apart once, the system's own text too.
      EXPECT_FALSE(said[0].contains(QStringLiteral("(("))) << said[0].toStdString();
      if (!log) EXPECT_TRUE(said[0].contains(QString::fromStdString(file))) << said[0].toStdString();
    }
  }
}

namespace {

// A PDF's pages and its first page's size in points, as pdfinfo reads them.
struct TPdfInfo {
  int Pages = -1;
  QSizeF Size;
};
TPdfInfo ReadPdfInfo(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  WaitForEnd(p);
  TPdfInfo info;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QStringList w = line.simplified().split(QLatin1Char(' '));
    if (line.startsWith(QLatin1String("Pages:")) && w.size() >= 2) info.Pages = w[1].toInt();
    if (line.startsWith(QLatin1String("Page size:")) && w.size() >= 6) info.Size = QSizeF(w[2].toDouble(), w[4].toDouble());
  }
  return info;
}

}  // namespace

// The German language file beside the program, before it starts.
static void AddGerman(const std::string &binDir, const QString &dir) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(binDir) + QStringLiteral("/lexi049.dll"), dir + QStringLiteral("/lexi049.dll")));
}

// A page that can turn is printed as the user chose (a hard copy before it
// left every later page landscape); a graph page is landscape whatever the
// choice, which it leaves as it was. A file holds every copy asked for (it
// held one), and the distortion print-out counts its pages in the
// program's language.
TEST_F(PrintingTest, EveryPageThatCanTurnKeepsTheChosenOrientationAndAFileHoldsEveryCopy) {
  AddGerman(BinDir(), progDir.path());
  StartProgram();
  ASSERT_TRUE(main->ChangeLanguage(lDeutsch));
  TPrintSetup &pr = *hardcopy->Setup();
  pr.Layout.setOrientation(QPageLayout::Portrait);
  pr.Copies = 3;
  auto expectPages = [this](const char *what, int pages, bool landscape) {
    const TPdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.Pages, pages) << what;
    EXPECT_EQ(info.Size.width() > info.Size.height(), landscape) << what << ": " << info.Size.width() << " x " << info.Size.height();
    QFile::remove(pdf);
  };
  ASSERT_TRUE(hardcopy->MakeHardcopy(1, false)) << errors.join('|').toStdString();
  expectPages("the scope's page", 3, true);
  EXPECT_EQ(pr.Layout.orientation(), QPageLayout::Portrait);
  ASSERT_TRUE(hardcopy->PrintTextPages({"Zeile 1", "Zeile 2"}));
  expectPages("text pages", 3, false);

  TThdPrintout thd;
  thd.Title = QStringLiteral("Klirrfaktor");
  thd.Cells = {{QStringLiteral("Harmonische"), QStringLiteral("Ch1")}, {QStringLiteral("2"), QStringLiteral("-61.2 dB")}};
  // What the information window says while the pages are drawn.
  QStringList pagesSaid;
  ASSERT_TRUE(TextInfoDlg);
  QObject::connect(TextInfoDlg->Memo1, &QPlainTextEdit::textChanged, &Dlg(), [&pagesSaid] {
    for (const QString &l : TextInfoDlg->Lines())
      if (!l.isEmpty() && !pagesSaid.contains(l)) pagesSaid << l;
  });
  TShowings dialog(&Dlg());
  TStepper s("the distortion print-out", [&] {
    if (QApplication::activeModalWidget() == &Dlg() && dialog.Unanswered()) Later(Dlg().PrintBtn);
    return false;
  });
  hardcopy->PrintThd(thd, nullptr);
  expectPages("the distortion print-out", 3, false);
  // Each copy's page is counted as it is drawn.
  EXPECT_TRUE(pagesSaid.contains(QStringLiteral("Seite 1"))) << pagesSaid.join('|').toStdString();
  EXPECT_FALSE(pagesSaid.join(' ').contains(QStringLiteral("Page"))) << pagesSaid.join('|').toStdString();
}

// A print into a file takes a name per window: the window's own last file,
// or a new one beside it, never another window's; a file that is there is
// replaced only after a question in the program's language, and "No" leaves
// it as it was with the print dialog open.
TEST_F(PrintingTest, APrintIntoAFileTakesTheWindowsOwnNameAndAsksBeforeReplacingIt) {
  AddGerman(BinDir(), progDir.path());
  StartProgram();
  ASSERT_TRUE(main->ChangeLanguage(lDeutsch));
  std::vector<std::string> questions;
  // Prints the window's page through its print dialog; a question about
  // replacing a file is answered `answer`.
  auto printFrom = [&](int kind, QMessageBox::StandardButton answer) {
    TShowings dialog(&Dlg());
    bool asked = false;
    TStepper s("a print into a file", [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (auto *box = qobject_cast<QMessageBox *>(m)) {
        if (!asked) {
          asked = true;
          questions.push_back(box->text().toStdString());
          Later(box->button(answer));
        }
      } else if (m == &Dlg()) {
        if (dialog.Unanswered()) Later(Dlg().PrintBtn);
        else if (asked && answer == QMessageBox::No && Dlg().CancelBtn->isVisible()) {
          Later(Dlg().CancelBtn);
          return true;
        }
      }
      return false;
    });
    main->PrintHardcopy(kind);
  };
  const QString scopeFile = pdf, spectrumFile = progDir.path() + QStringLiteral("/spectrum.pdf");
  printFrom(1, QMessageBox::Yes);
  ASSERT_TRUE(QFileInfo(scopeFile).size() > 0) << errors.join('|').toStdString();
  EXPECT_TRUE(questions.empty());
  // What stands in the scope's file from now on: the user's, to be kept.
  const std::string first = "the user's own page";
  std::ofstream(scopeFile.toStdString(), std::ios::trunc) << first;

  // Another window: a name of its own beside the first, asked about by nobody.
  printFrom(4, QMessageBox::Yes);
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(QFileInfo(spectrumFile).size() > 0);
  EXPECT_TRUE(ReadWholeFile(scopeFile.toStdString()) == first) << "the scope's file was replaced by another window's print";
  EXPECT_EQ(hardcopy->Setup()->File, spectrumFile.toStdString());

  // The scope again: its own file, which is there now.
  printFrom(1, QMessageBox::No);
  const std::string question = (scopeFile + QLatin1Char('\n') + LangText::OwnQ(&TOwnStrings::FileExistsOverwrite)).toStdString();
  EXPECT_EQ(questions, std::vector<std::string>{question});
  EXPECT_NE(question.find("überschreiben"), std::string::npos) << question;
  EXPECT_TRUE(ReadWholeFile(scopeFile.toStdString()) == first) << "the file was replaced after \"No\"";
  printFrom(1, QMessageBox::Yes);
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(ReadWholeFile(scopeFile.toStdString()).rfind("%PDF-", 0), 0u) << "the file was not replaced after \"Yes\"";
  EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();

  // A window's new name never is a file that is there.
  std::ofstream(progDir.path().toStdString() + "/recorder.pdf") << "the user's own";
  EXPECT_EQ(hardcopy->FileFor(3), (progDir.path() + QStringLiteral("/recorder-2.pdf")).toStdString());
}

// Without a print service, or with one that has no queue, a print goes into
// the window's PDF file: the print dialog says why in the program's
// language, the set-up offers the file alone (named already, with the
// reason), the note stays after the set-up while its cause holds, and the
// page is written there. The queue chosen stays the
// user's: once the service lists it, the next print goes to it again.
TEST_F(PrintingTest, APageGoesIntoAPdfFileWithoutAPrintServiceOrAQueue) {
  AddGerman(BinDir(), progDir.path());
  StartProgram();
  ASSERT_TRUE(main->ChangeLanguage(lDeutsch));
  const struct {
    const char *name;
    bool service;  // else the test's print service address, where nobody listens
    QString why;
  } cases[] = {{"no print service", false, LangText::OwnQ(&TOwnStrings::PrintServiceSilent)},
               {"a print service without a queue", true, LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled)}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    UseQueue(QStringLiteral("Weg"));
    if (c.service) hardcopy->PrinterNames = [] { return QStringList{}; };
    errors.clear();
    const QString file = progDir.path() + QStringLiteral("/scope.pdf");
    QFile::remove(file);
    QString note, noteBack, target, status;
    bool setUpOpened = false, setUpFileOnly = false, printed = false;
    TStepper s("a print without a queue", [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (auto *setUp = qobject_cast<TPrintSetupDlg *>(m)) {
        if (!setUpOpened) {
          setUpOpened = true;
          setUpFileOnly = setUp->PrinterBox->count() == 1 && setUp->PrinterBox->currentIndex() == setUp->FileEntry() &&
                          setUp->FileEdit->text() == file && setUp->OKBtn->isEnabled();
          status = setUp->StatusLabel->text();
        }
        // Again on each tick it stays open: a click queued while it was
        // still being shown can come before its loop runs.
        Later(setUp->OKBtn);
      } else if (m == &Dlg() && !setUpOpened) {
        note = Dlg().NoteLabel->isVisible() ? Dlg().NoteLabel->text() : QString();
        target = Dlg().PrinterLabel->text();
        Later(Dlg().SetupPrnBtn);
      } else if (m == &Dlg() && !printed) {
        printed = true;
        noteBack = Dlg().NoteLabel->isVisible() ? Dlg().NoteLabel->text() : QString();
        Later(Dlg().PrintBtn);
      }
      return false;
    });
    main->PrintHardcopy(1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(note, LangText::OwnQ(&TOwnStrings::PrintIntoFileInstead).arg(c.why));
    EXPECT_EQ(noteBack, note) << "the note went with the set-up, its cause still there";
    EXPECT_TRUE(note.startsWith(QStringLiteral("Die Seite wird in eine PDF-Datei"))) << note.toStdString();
    EXPECT_EQ(target, file + QStringLiteral(" an file:"));
    EXPECT_TRUE(setUpFileOnly);
    EXPECT_EQ(status, c.why);
    const TPdfInfo info = ReadPdfInfo(file);
    EXPECT_EQ(info.Pages, 1);
    EXPECT_TRUE(info.Size.width() > info.Size.height()) << info.Size.width() << " x " << info.Size.height();
    EXPECT_TRUE(MeasuresAgain());
  }
  // The queue is there again: the print dialog shows it, without a note.
  UseQueue(QStringLiteral("Weg"));
  hardcopy->PrinterNames = [] { return QStringList{QStringLiteral("Weg")}; };
  QString target = QStringLiteral("none"), note = QStringLiteral("none");
  TStepper s("a print with the queue back", [&] {
    if (QApplication::activeModalWidget() != &Dlg()) return false;
    target = Dlg().PrinterLabel->text();
    note = Dlg().NoteLabel->isVisible() ? Dlg().NoteLabel->text() : QString();
    Later(Dlg().CancelBtn);
    return true;
  });
  main->PrintHardcopy(1);
  EXPECT_TRUE(target.startsWith(QStringLiteral("Weg an "))) << target.toStdString();
  EXPECT_EQ(note, QString());
  EXPECT_FALSE(hardcopy->Setup()->ToFile());
}

// A file that is there is asked about once on every path: a file the user
// chose in the file chooser, whose replacing the chooser asked about, is not
// asked about again by the print; the same file named by the window's own
// last print, or left as the set-up shows it, is asked about once. The file
// lies in a folder whose name is no UTF-8: it is written by its bytes.
TEST_F(PrintingTest, ReplacingAFileIsAskedOnce) {
  StartProgram();
  const std::string folder = progDir.path().toStdString() + "/\xfc", file = folder + "/mine.pdf";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  int asked = 0;
  hardcopy->AskReplace = [&asked](const std::string &) {
    ++asked;
    return true;
  };
  // The chooser's user agreed to replace the file: it hands its name back.
  main->ChooseFile = [&file](auto &&...) { return file; };
  const struct {
    const char *name;
    bool setUp, browse;
    int questions;
  } cases[] = {{"chosen in the file chooser", true, true, 0},
               {"the window's own last file", false, false, 1},
               {"typed into the set-up", true, false, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::trunc) << "the user's own";
    asked = 0;
    bool setUpDone = !c.setUp, printed = false;
    TStepper s("a print into a file that is there", [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (auto *setUp = qobject_cast<TPrintSetupDlg *>(m); setUp && !setUpDone) {
        setUpDone = true;
        setUp->PrinterBox->setCurrentIndex(setUp->FileEntry());
        if (c.browse) setUp->BrowseBtn->click();
        else setUp->FileEdit->setText(ShownFileName(file));
        Later(setUp->OKBtn);
      } else if (m == &Dlg() && !setUpDone) {
        Later(Dlg().SetupPrnBtn);
      } else if (m == &Dlg() && setUpDone && !printed) {
        printed = true;
        Later(Dlg().PrintBtn);
      }
      return false;
    });
    main->PrintHardcopy(1);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(ReadWholeFile(file).rfind("%PDF-", 0), 0u) << "the file was not replaced";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
  }
}

// The word between a printer and its port is the language's: the print
// dialog and the set-up show it, and a printer on a parallel port is still
// known as the instrument's port's neighbour in every language.
TEST_F(PrintingTest, ThePrinterAndItsPortAreJoinedByTheLanguagesWord) {
  AddGerman(BinDir(), progDir.path());
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + QStringLiteral("/lexi081.dll"), progDir.path() + QStringLiteral("/lexi081.dll")));
  StartProgram();
  for (const auto &[language, word] : {std::pair{lDeutsch, QStringLiteral("an")}, std::pair{lJapanese, QStringLiteral("ポート")}}) {
    ASSERT_TRUE(main->ChangeLanguage(language));
    SCOPED_TRACE(word.toStdString());
    ASSERT_EQ(LangText::OwnQ(&TOwnStrings::PrinterOnPort), word);
    hardcopy->Setup()->File.clear();
    hardcopy->Setup()->Queue = "A4Q";
    TPrinterDetails lpt = QueueNamed("A4Q");
    lpt.DeviceUri = "parallel:/dev/lp1";
    Dlg().Details = lpt;
    Dlg().OnActivate();
    Dlg().ShowPrinter();
    EXPECT_EQ(Dlg().PrinterLabel->text(), QStringLiteral("A4Q ") + word + QStringLiteral(" LPT2:"));
    EXPECT_EQ(Dlg().DeterminePrinterPort(), Lpt2Base);
    TPrintSetupDlg setUp(hardcopy->SetupTexts());
    setUp.Fill({lpt}, *hardcopy->Setup(), lpt);
    EXPECT_EQ(setUp.PrinterBox->itemText(0), QStringLiteral("A4Q ") + word + QStringLiteral(" LPT2:"));
  }
}

TEST_F(PrintingTest, VoltmeterTextPrintDialogOpensNearTheVoltmeter) {
  StartProgram();
  realVolt->show();
  realVolt->move(500, 300);
  main->move(0, 0);
  QPoint at;
  TStepper s("the voltmeter's text print dialog", [&] {
    if (QApplication::activeModalWidget() != &Dlg()) return false;
    at = Dlg().frameGeometry().center();
    Later(Dlg().CancelBtn);
    return true;
  });
  main->Hardcopy->DeviceKind = 2;
  main->Hardcopy->ReportMode = true;
  main->Hardcopy->Execute();
  const QPoint volt = realVolt->frameGeometry().center(), own = main->frameGeometry().center();
  EXPECT_LT((at - volt).manhattanLength(), (at - own).manhattanLength())
      << at.x() << "," << at.y() << " volt " << volt.x() << "," << volt.y() << " main " << own.x() << "," << own.y();
}

TEST_F(PrintingTest, ScreenDumpLeavesTheMenuBarOut) {
  StartProgram();
  realScope->show();
  QCoreApplication::processEvents();
  auto *bar = realScope->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(bar && bar->isVisible());
  const QString file = progDir.path() + QStringLiteral("/dump.bmp");
  ASSERT_TRUE(hardcopy->WriteDeviceImage(1, 0, file.toStdString(), true));
  const QImage img(file);
  EXPECT_EQ(img.width(), realScope->width());
  EXPECT_EQ(img.height(), realScope->height() - bar->height());
}

// An image that cannot be written is reported with its file and the cause.
TEST_F(PrintingTest, AnImageThatCannotBeWrittenSaysWhy) {
  StartProgram();
  const std::string file = progDir.path().toStdString() + "/missing/dump.bmp";
  ModalAnswerer boxes;
  boxes.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
  EXPECT_FALSE(hardcopy->WriteDeviceImage(1, 1, file, true));
  EXPECT_EQ(boxes.seen, std::vector<std::string>{"Error writing file " + file + ": " +
                                                 LangText::OwnQ(&TOwnStrings::LogPathNotFound).toStdString()});
}

// Whether a printer exists is asked each time printing is asked for: every
// way to print stays on without one and says why it cannot, and a printer
// added while the program runs is used by the next print.
class PrintAskTest : public WholeProgramTest {};

TEST_F(PrintAskTest, EveryWayToPrintAsksForAPrinterThen) {
  AddLanguageFile();
  MakeProgramWindows();
  QStringList printers;  // none when the program started, nor now
  hardcopy->PrinterNames = [&printers] { return printers; };
  QStringList errors;
  main->ShowError = [&errors](const QString &e) { errors << e; };
  TTHDDlg thd(realSpectrum->Engine(), *main->Setting, main->Hardware->nChannels, realSpectrum.get());
  realSpectrum->EnableThdPrint(thd);
  // The File menu's print item of a window, as the menu bar opens it.
  auto printItem = [](QMenuBar *bar) -> QAction * {
    QMenu *file = bar && !bar->actions().isEmpty() ? bar->actions().first()->menu() : nullptr;
    if (!file) return nullptr;
    emit file->aboutToShow();
    for (QAction *a : file->actions())
      if (a->isVisible() && a->text().section('\t', 0, 0).remove('&').trimmed() == QStringLiteral("Print ...")) return a;
    return nullptr;
  };
  struct Way {
    const char *name;
    std::function<QObject *()> control;  // what the user clicks, when it is one
    std::function<void()> ask;
  };
  auto click = [](QObject *o) {
    if (auto *b = qobject_cast<QAbstractButton *>(o)) b->click();
    else if (auto *a = qobject_cast<QAction *>(o)) a->trigger();
  };
  const Way ways[] = {
      {"scope's button", [&]() -> QObject * { return realScope->PrintButton; }, {}},
      {"scope's menu", [&]() -> QObject * { return printItem(realScope->MainMenu); }, {}},
      {"scope's Ctrl+P", {}, [&] { uint16_t k = VK_P; realScope->FormKeyDown(k, ssCtrl); }},
      {"recorder's button", [&]() -> QObject * { return realTrans->PrintButton; }, {}},
      {"recorder's menu", [&]() -> QObject * { return printItem(realTrans->MainMenu); }, {}},
      {"recorder's Ctrl+P", {}, [&] { realTrans->FormKeyDown(VK_P, ssCtrl); }},
      {"spectrum's button", [&]() -> QObject * { return realSpectrum->PrintButton; }, {}},
      {"spectrum's menu", [&]() -> QObject * { return printItem(realSpectrum->MainMenu); }, {}},
      {"spectrum's Ctrl+P", {}, [&] { realSpectrum->FormKeyDown(Qt::Key_P, Qt::ControlModifier); }},
      {"distortion print-out", [&]() -> QObject * { return thd.PrintBtn; }, {}},
  };
  for (QWidget *w : std::initializer_list<QWidget *>{realScope.get(), realTrans.get(), realSpectrum.get()}) {
    w->show();
    w->activateWindow();
    QCoreApplication::processEvents();
  }
  for (bool present : {false, true}) {
    printers = present ? QStringList{QStringLiteral("Test printer")} : QStringList{};
    for (const Way &w : ways) {
      SCOPED_TRACE(std::string(w.name) + (present ? " with a printer" : " without a printer"));
      errors.clear();
      QObject *control = w.control ? w.control() : nullptr;
      if (w.control) {
        ASSERT_TRUE(control);
        const bool enabled = qobject_cast<QWidget *>(control) ? static_cast<QWidget *>(control)->isEnabled()
                                                              : static_cast<QAction *>(control)->isEnabled();
        EXPECT_TRUE(enabled);
      }
      bool dialogShown = false;
      QString note;
      {
        TShowings dialog(hardcopy->Dialog());
        TStepper s("printing through the " + std::string(w.name), [&] {
          if (QApplication::activeModalWidget() == hardcopy->Dialog() && dialog.Unanswered()) {
            dialogShown = true;
            note = hardcopy->Dialog()->NoteLabel->isVisible() ? hardcopy->Dialog()->NoteLabel->text() : QString();
            Later(hardcopy->Dialog()->CancelBtn);
          }
          return false;
        });
        if (w.ask) w.ask();
        else click(control);
      }
      // Without a printer the page goes into a PDF file: the dialog says so.
      EXPECT_TRUE(dialogShown);
      EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
      EXPECT_EQ(note.contains(LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled)), !present) << note.toStdString();
    }
  }
}

// While a print on the instrument's port waits, for its queue and then for
// the port, no other print, preview or image export starts from any window:
// the first print's own wait box stays up, and measuring stays stopped.
TEST_F(PrintingTest, NoOtherPrintStartsWhileAPrintWaits) {
  StartProgram();
  SharePort();
  int phase = 0;  // 0 the queue wait, 1 the port wait, 2 the port free
  main->SpoolerJobs = [&phase] { return phase == 0 ? 1 : 0; };
  main->PortDeviceFree = [&phase](const std::string &) { return phase >= 2; };
  main->PrintWaitLimitMs = 120000;
  TTHDDlg thd(realSpectrum->Engine(), *main->Setting, main->Hardware->nChannels, realSpectrum.get());
  TThdPrintout page;
  const std::pair<const char *, std::function<void()>> entries[] = {
      {"scope's print button", [&] { realScope->PrintButtonClick(nullptr); }},
      {"spectrum's print button", [&] { realSpectrum->PrintButtonClick(); }},
      {"recorder's print", [&] { main->PrintHardcopy(3); }},
      {"print dialog of a text print", [&] { EXPECT_FALSE(hardcopy->Execute()); }},
      {"preview", [&] { EXPECT_FALSE(hardcopy->MakeHardcopy(1, true)); }},
      {"image export", [&] { hardcopy->SaveDeviceImage(1); }},
      {"distortion print-out", [&] { hardcopy->PrintThd(page, nullptr); }},
  };
  QStringList opened;  // every dialog or preview a refused entry opened
  int waitsTried = 0;
  bool inEntries = false;
  TShowings dialog(&Dlg()), info(TextInfoDlg);
  TStepper s("a print that waits while others are asked for", [&] {
    QWidget *m = QApplication::activeModalWidget();
    if (inEntries) {
      // Reached only when an entry opened a dialog of its own.
      if (m && m != TextInfoDlg) {
        opened << QString::fromLatin1(m->metaObject()->className());
        if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
      }
      return false;
    }
    if (m == &Dlg() && dialog.Unanswered()) {
      Later(Dlg().PrintBtn);
    } else if (m == TextInfoDlg && info.Unanswered()) {
      Later(TextInfoDlg->OKBtn);  // the shared-port question, then the reconnect
    } else if (!m && phase < 2 && TextInfoDlg->isVisible() &&
               TextInfoDlg->Lines().contains(LangText::AppQ(phase == 0 ? 4143 : 4264))) {
      SCOPED_TRACE(phase == 0 ? "the queue wait" : "the port wait");
      ++waitsTried;
      inEntries = true;
      for (const auto &[name, ask] : entries) {
        SCOPED_TRACE(name);
        ask();
        EXPECT_FALSE(Preview().isVisible());
        EXPECT_TRUE(TextInfoDlg->isVisible());
        EXPECT_FALSE(main->Hardware->bMeasuring());
      }
      inEntries = false;
      ++phase;
    }
    return false;
  });
  main->PrintHardcopy(1);
  EXPECT_EQ(waitsTried, 2);
  EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
  EXPECT_EQ(dialog.Count(), 1);
  EXPECT_TRUE(Printed());
  EXPECT_TRUE(MeasuresAgain());
}

namespace {

bool Holds(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// A print on the instrument's port waits for its queue, with another
// program's jobs queued before and after ours on the same queue (same user).
// Whatever gives the wait up (Cancel, Exit, "QUIT.SET", the time limit),
// only our job is cancelled: it was all of this user's later jobs.
TEST_F(PrintingTest, AnotherProgramsJobsSurviveEveryWayOurPrintIsGivenUp) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  const QString queue = QStringLiteral("TravunePort");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {queue}), 0);  // every job stays queued
  const std::string quitFile = progDir.path().toStdString() + "/QUIT.SET";
  std::ofstream(quitFile) << "[Common]\r\n";
  enum TWay { wCancel, wExit, wQuit, wLimit };
  const struct {
    const char *name;
    TWay way;
  } ways[] = {{"Cancel", wCancel}, {"Exit", wExit}, {"QUIT.SET", wQuit}, {"the time limit", wLimit}};
  for (const auto &w : ways) {
    SCOPED_TRACE(w.name);
    if (main) EndProgram();
    StartProgram();
    SharePort();
    UseQueue(queue);
    // The wait's limit as in use, on a clock the test moves: it passes when
    // the test says so, and only then.
    qint64 now = 0;
    main->WaitClockMs = [&now] { return now; };
    main->PrintWaitLimitMs = 120000;
    main->TellBeforeEnd = [this](const QString &e) { errors << e; };
    const int before = cups.OtherProgramsJob(queue);
    int after = 0;
    bool gaveUp = false;
    {
      TShowings dialog(&Dlg()), info(TextInfoDlg);
      TStepper s("a print given up by " + std::string(w.name), [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m == &Dlg() && dialog.Unanswered()) {
          Later(Dlg().PrintBtn);
        } else if (m == TextInfoDlg && info.Unanswered()) {
          Later(TextInfoDlg->OKBtn);  // the shared-port question, then the reconnect
        } else if (!m && !gaveUp && TextInfoDlg->Lines().contains(LangText::AppQ(4143))) {
          gaveUp = true;
          after = cups.OtherProgramsJob(queue);
          if (w.way == wCancel) Later(TextInfoDlg->CancelBtn);
          else if (w.way == wExit) main->ExitButtonClick();
          else if (w.way == wQuit) EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, quitFile}), "OK");
          else now += 120000;
        }
        return false;
      }, std::chrono::seconds(60));
      main->PrintHardcopy(1);
    }
    ASSERT_TRUE(gaveUp);
    ASSERT_EQ(hardcopy->OwnJobs().size(), 1u);
    const int ours = hardcopy->OwnJobs()[0].Id;
    EXPECT_TRUE(before < ours && ours < after) << before << " " << ours << " " << after;
    if (w.way == wExit || w.way == wQuit) {
      EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
    } else {
      EXPECT_TRUE(MeasuresAgain());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    const std::vector<int> held = cups.QueuedIds(queue);
    EXPECT_TRUE(Holds(held, before)) << "the other program's job before ours was cancelled";
    EXPECT_TRUE(Holds(held, after)) << "the other program's job after ours was cancelled";
    EXPECT_FALSE(Holds(held, ours)) << "our job still waits for the port";
  }
}

// A print on the instrument's port waits for a print service that has
// stopped answering; the program is asked to end, by Exit or by "QUIT.SET".
// The wait ends at once, and while the program tries to cancel the job (one
// request, no more) the wait box says so; the user is told that the job
// could not be cancelled, and the next start looks for it before it opens
// the port: when the service answers again, the user is asked and the job
// is cancelled; but when the service was restarted and another program's job
// got the same id, that job is left alone and our print is said to be not
// printed.
TEST_F(PrintingTest, TheProgramsEndEndsAStalledPrintWait) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  const QString queue = QStringLiteral("TravunePort");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {queue}), 0);  // our job stays queued
  const std::string quitFile = progDir.path().toStdString() + "/QUIT.SET";
  std::ofstream(quitFile) << "[Common]\r\n";
  const struct {
    bool byMessage, restarted;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.byMessage ? "QUIT.SET" : "Exit") + (c.restarted ? ", service restarted" : ", service answers again"));
    if (main) EndProgram();
    StartProgram();
    SharePort();
    UseQueue(queue);
    main->PrintWaitLimitMs = 600000;  // only the end can end the wait in time
    bool ended = false, toldEnding = false, screenEmpty = false, toldEnd = false;
    main->TellBeforeEnd = [this, &toldEnd](const QString &e) {
      toldEnd = true;
      errors << e;
    };
    std::vector<PrintService::TRequestKind> afterEnd;
    PrintService::OnRequest = [&](PrintService::TRequestKind k) {
      if (ended) afterEnd.push_back(k);
    };
    {
      TShowings dialog(&Dlg()), info(TextInfoDlg);
      TStepper s("a stalled print wait when the program is to end", [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m == &Dlg() && dialog.Unanswered()) {
          Later(Dlg().PrintBtn);
        } else if (m == TextInfoDlg && info.Unanswered()) {
          Later(TextInfoDlg->OKBtn);
        } else if (!m && !ended && TextInfoDlg->Lines().contains(LangText::AppQ(4143))) {
          ended = true;
          cups.Signal(SIGSTOP);
          if (c.byMessage) EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, quitFile}), "OK");
          else main->ExitButtonClick();
        } else if (ended && TextInfoDlg->isVisible() && TextInfoDlg->Lines().contains(LangText::OwnQ(&TOwnStrings::PrintEndCancelling))) {
          toldEnding = true;
        }
        // From the end's request to the message about the job, the wait box
        // stays up and the program has not yet told its windows to close
        // (a running event loop would close them at once): the screen is
        // never left without a word.
        if (ended && !toldEnd && (!TextInfoDlg->isVisible() || main->Terminated)) screenEmpty = true;
        return false;
      }, std::chrono::seconds(60));
      main->PrintHardcopy(1);
    }
    PrintService::OnRequest = nullptr;
    ASSERT_TRUE(ended);
    EXPECT_TRUE(toldEnding) << "the wait box did not say what the ending program does";
    EXPECT_FALSE(screenEmpty) << "the wait box went before the user was told about the job";
    EXPECT_EQ(afterEnd, std::vector<PrintService::TRequestKind>{PrintService::rkCancel});
    EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString &e) { return e.contains("could not be cancelled"); }))
        << errors.join('|').toStdString();
    ASSERT_EQ(hardcopy->OwnJobs().size(), 1u);
    const int ours = hardcopy->OwnJobs()[0].Id;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(QueuedPrint::FileName())));
    // The next start, with the service answering again, or restarted with
    // its jobs lost and our id given to another program's job.
    int other = 0;
    if (c.restarted) {
      cups.Kill();
      for (const QString &dir : {QStringLiteral("/spool"), QStringLiteral("/cache")})
        for (const QFileInfo &f : QDir(QString::fromStdString(cups.Folder()) + dir).entryInfoList(QDir::Files))
          if (f.fileName().startsWith('c') || f.fileName().startsWith('d') || f.fileName() == QStringLiteral("job.cache"))
            QFile::remove(f.filePath());
      ASSERT_EQ(cups.Restart(), "");
      while (other < ours && (other = cups.OtherProgramsJob(queue)) > 0) {
      }
      ASSERT_EQ(other, ours);
    } else {
      cups.Signal(SIGCONT);
    }
    EndProgram();
    ModalAnswerer boxes;
    boxes.answer = [](QWidget *m) { ClickMessageBox(m, qobject_cast<QMessageBox *>(m)->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok); };
    main = std::make_unique<TMainWindow>();
    const auto &log = main->StartupLog;
    const auto told = std::find(log.begin(), log.end(), "queued print"), search = std::find(log.begin(), log.end(), "search");
    EXPECT_TRUE(told != log.end() && told < search);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(boxes.seen[0]).contains(c.restarted ? "it was not printed" : "Cancel it?")) << boxes.seen[0];
    const std::vector<int> held = cups.QueuedIds(queue);
    EXPECT_FALSE(Holds(held, ours) && !c.restarted) << "a job of ours still waits for the port";
    if (c.restarted) {
      EXPECT_TRUE(Holds(held, other)) << "the job that got our id was cancelled";
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(QueuedPrint::FileName())));
    main.reset();
    // The other program's job goes, so that the next round starts empty.
    if (other > 0) cups.Tool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
  }
}

// The print service is stopped (SIGSTOP) just as the program asks it for
// something: the printer list, a queue's details, the submission of the
// page, a job's state, the cancel of our job. While the request is out, the
// program's windows go on (a timer of the test fires, the main window takes
// a click); the user is told that the service does not answer, never that
// there is no printer; once it answers again, the program measures again,
// and the first print after that finds both queues.
TEST_F(PrintingTest, TheGuiAnswersWhileTheServiceIsStoppedAtEachKindOfRequest) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  const QString queue = QStringLiteral("TravunePort");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("TravuneOther")));
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {queue}), 0);  // our job stays queued
  StartProgram();
  // A print without an answer of the service goes into the scope's PDF
  // file, replacing the last one; that file is no port, the queue hangs on
  // the instrument's.
  hardcopy->AskReplace = [](const std::string &) { return true; };
  Dlg().PortOfEntry = [this](const QString &entry) {
    return entry.endsWith(QLatin1String(" file:")) ? -1 : main->Hardware->nHardwareAddress;
  };
  UseQueue(queue);
  using PrintService::TRequestKind;
  const struct {
    const char *name;
    TRequestKind kind;
  } cases[] = {{"printer list", PrintService::rkList},
               {"details", PrintService::rkDetails},
               {"submission", PrintService::rkSubmit},
               {"job state", PrintService::rkJobState},
               {"cancel", PrintService::rkCancel}};
  const QString silent = QStringLiteral("does not answer");
  // The click the main window takes: the Exit button's press, swallowed so
  // that it only shows that the window's events run.
  struct TPresses : QObject {
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
      n += e->type() == QEvent::MouseButtonPress;
      return true;
    }
  } presses;
  main->ExitButton->installEventFilter(&presses);
  auto click = [this] {
    QWidget *b = main->ExitButton, *top = b->window();
    const QPointF local = b->mapTo(top, b->rect().center()), global = b->mapToGlobal(b->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(top->windowHandle(), &press);
    QCoreApplication::sendEvent(top->windowHandle(), &release);
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    main->PrintWaitLimitMs = 600000;
    bool stopped = false, resumed = false;
    int ticks = 0, clicksTaken = 0;
    PrintService::OnRequest = [&](TRequestKind k) {
      if (k == c.kind && !stopped) {
        stopped = true;
        cups.Signal(SIGSTOP);
      }
    };
    // The test's own timer, beside the program's events: it fires while
    // the stopped service holds the request.
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
      if (!stopped || resumed || PrintService::Outstanding() == 0) return;
      ++ticks;
      const int before = presses.n;
      click();
      clicksTaken += presses.n > before;
    });
    beat.start(20);
    auto told = [&] {
      return errors.join(' ').contains(silent) || TextInfoDlg->Lines().join(' ').contains(silent) ||
             (Dlg().isVisible() && Dlg().NoteLabel->text().contains(silent));
    };
    {
      TShowings dialog(&Dlg()), info(TextInfoDlg);
      bool cancelled = false;
      TStepper s(std::string("the service stopped at the ") + c.name, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (stopped && !resumed && told()) {
          resumed = true;
          cups.Signal(SIGCONT);
        }
        if (m == &Dlg() && dialog.Unanswered()) {
          Later(Dlg().PrintBtn);
        } else if (m == TextInfoDlg && info.Unanswered()) {
          Later(TextInfoDlg->OKBtn);  // the shared-port question, the reconnect
        } else if (!m && c.kind == PrintService::rkCancel && !cancelled && TextInfoDlg->Lines().contains(LangText::AppQ(4143)) &&
                   TextInfoDlg->CancelBtn->isVisible()) {
          cancelled = true;
          Later(TextInfoDlg->CancelBtn);
        } else if (!m && resumed && c.kind == PrintService::rkJobState && TextInfoDlg->CancelBtn->isVisible()) {
          Later(TextInfoDlg->CancelBtn);  // the wait goes on after the service answers again
        }
        return false;
      }, std::chrono::seconds(90));
      main->PrintHardcopy(1);
    }
    PrintService::OnRequest = nullptr;
    const bool wasTold = resumed || told();
    if (!resumed) cups.Signal(SIGCONT);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(wasTold) << "the user was not told that the service does not answer: " << errors.join('|').toStdString();
    EXPECT_GE(ticks, 2) << "the test's timer did not fire while the request was out";
    EXPECT_GE(clicksTaken, 1) << "the main window took no click while the request was out";
    EXPECT_FALSE(errors.join(' ').contains(LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled))) << errors.join('|').toStdString();
    EXPECT_TRUE(MeasuresAgain());
    cups.Tool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
  }
  // The first print after the service came back lists both queues.
  errors.clear();
  bool dialogShown = false;
  {
    TStepper s("the first print after the service came back", [&] {
      if (QApplication::activeModalWidget() != &Dlg()) return false;
      dialogShown = true;
      Later(Dlg().CancelBtn);
      return true;
    });
    main->PrintHardcopy(1);
  }
  EXPECT_TRUE(dialogShown) << errors.join('|').toStdString();
  EXPECT_TRUE(main->PrinterPresent);
  EXPECT_TRUE(MeasuresAgain());
}

// The print service is stopped (SIGSTOP) in each step of the print dialog
// (the hard copy's and the voltmeter's text print's) and its printer set-up:
// as the dialog asks for the printers and for the queue's details, as Setup
// asks for the printers, and inside the set-up when another queue is chosen. Throughout, the program's windows go on (a timer
// of the test fires; the window in front takes a click) and the user is
// told that the service does not answer. Once it answers again, the set-up
// takes the other queue and the next print dialog shows it.
TEST_F(PrintingTest, TheGuiAnswersWhileTheServiceIsStoppedInEachPrintDialogAndSetUpStep) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  const QString queue = QStringLiteral("TravunePort"), other = QStringLiteral("TravuneOther");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_TRUE(cups.AddQueue(other));
  StartProgram();
  UseQueue(queue);
  using PrintService::TRequestKind;
  const QString silent = QStringLiteral("does not answer");
  // A click as the window system delivers it, on the window in front: true
  // when the control took it (a button's checked state turned, a number
  // box's up arrow counted).
  auto clickTaken = [](QWidget *w) {
    auto *b = qobject_cast<QAbstractButton *>(w);
    auto *spin = qobject_cast<QSpinBox *>(w);
    const bool before = b && b->isChecked();
    const int value = spin ? spin->value() : 0;
    QWidget *top = w->window();
    QPoint at = w->rect().center();
    // A box's own square, at its left: its line may reach far past its text.
    if (b && !qobject_cast<QPushButton *>(b)) at = QPoint(b->height() / 2, b->height() / 2);
    if (spin) {
      QStyleOptionSpinBox o;
      o.initFrom(spin);
      o.subControls = QStyle::SC_SpinBoxUp;
      o.stepEnabled = QAbstractSpinBox::StepUpEnabled;
      at = spin->style()->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxUp, spin).center();
    }
    const QPointF local = w->mapTo(top, at), global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(top->windowHandle(), &press);
    QCoreApplication::sendEvent(top->windowHandle(), &release);
    return b ? b->isChecked() != before : spin->value() != value;
  };
  // The control of the window in front that a click can turn: a box or a
  // choice of the modal dialog (a number box where a page's orientation is
  // fixed and the colour not known yet), else one of the test's own window.
  QPushButton probe(QStringLiteral("probe"));
  probe.setCheckable(true);
  probe.show();
  auto frontButton = [&probe]() -> QWidget * {
    QWidget *front = QApplication::activeModalWidget();
    if (!front) return &probe;
    for (QAbstractButton *b : front->findChildren<QAbstractButton *>())
      if (b->isCheckable() && b->isVisible() && b->isEnabled() && !b->autoExclusive()) return b;
    // A choice among several turns only to the one not chosen.
    for (QAbstractButton *b : front->findChildren<QAbstractButton *>())
      if (b->isCheckable() && b->isVisible() && b->isEnabled() && !b->isChecked()) return b;
    for (QSpinBox *n : front->findChildren<QSpinBox *>())
      if (n->isVisible() && n->isEnabled() && n->value() < n->maximum()) return n;
    return nullptr;
  };
  // What the window in front says about the service, besides the boxes.
  auto saidInFront = [&] {
    QStringList s = errors;
    if (QWidget *front = QApplication::activeModalWidget())
      for (QLabel *l : front->findChildren<QLabel *>())
        if (l->isVisible()) s << l->text();
    return s.join(' ');
  };
  // The set-up's list of queues, and the entry of a queue in it.
  auto queueList = [&]() -> QComboBox * {
    QWidget *front = QApplication::activeModalWidget();
    if (!front || front == &Dlg()) return nullptr;
    for (QComboBox *b : front->findChildren<QComboBox *>())
      for (int i = 0; i < b->count(); ++i)
        if (b->itemText(i).contains(other)) return b;
    return nullptr;
  };
  auto entryOf = [](QComboBox *b, const QString &name) {
    for (int i = 0; i < b->count(); ++i)
      if (b->itemText(i).startsWith(name + QLatin1Char(' '))) return i;
    return -1;
  };
  const struct {
    const char *name;
    TRequestKind kind;
    int nth;     // stopped at the nth request of its kind in the case
    bool setUp;  // the step lies inside the printer set-up
    bool text;   // the voltmeter's print of text, else the hard copy
  } cases[] = {{"the print dialog's printer list", PrintService::rkList, 1, false, false},
               {"the print dialog's queue details", PrintService::rkDetails, 1, false, false},
               {"Setup's printer list", PrintService::rkList, 2, true, false},
               {"a queue chosen in the set-up", PrintService::rkDetails, 2, true, false},
               {"the text print dialog's printer list", PrintService::rkList, 1, false, true},
               {"a queue chosen in the text print's set-up", PrintService::rkDetails, 2, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    bool stopped = false, resumed = false, setUpClicked = false, setUpShown = false, chosen = false, chosenAgain = false,
         told = false, cancelled = false, setUpFileOnly = false;
    int asked = 0, ticks = 0, clicksTaken = 0;
    PrintService::OnRequest = [&](TRequestKind k) {
      if (k == c.kind && ++asked == c.nth && !stopped) {
        stopped = true;
        cups.Signal(SIGSTOP);
      }
    };
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
      if (!stopped || resumed) return;
      ++ticks;
      told = told || saidInFront().contains(silent);
      if (QWidget *b = frontButton()) clicksTaken += clickTaken(b);
    });
    beat.start(20);
    {
      TStepper s(std::string("the service stopped at ") + c.name, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (stopped && !resumed && told && ticks >= 2) {
          resumed = true;
          cups.Signal(SIGCONT);
        }
        if (m == &Dlg()) {
          // The set-up once; then, nothing asked any more, Cancel.
          if (c.setUp && !setUpClicked) {
            setUpClicked = true;
            Later(Dlg().SetupPrnBtn);
          } else if (!cancelled && PrintService::Outstanding() == 0 && resumed) {
            // Only once the request was stopped and answered again: between the
            // list's answer and the details it leads to nothing is out either.
            cancelled = true;
            Later(Dlg().CancelBtn);
          }
          return false;
        }
        QComboBox *list = queueList();
        if (!list) {
          // Setup's list not answered: the set-up offers the PDF file alone.
          if (auto *setUp = qobject_cast<TPrintSetupDlg *>(m); setUp && resumed && setUp->CancelBtn->isVisible()) {
            setUpFileOnly = setUp->PrinterBox->count() == 1 && setUp->PrinterBox->currentIndex() == setUp->FileEntry() &&
                            setUp->OKBtn->isEnabled();
            Later(setUp->CancelBtn);
          }
          return false;
        }
        setUpShown = true;
        if (!chosen) {
          chosen = true;
          list->setCurrentIndex(entryOf(list, other));
        } else if (resumed && !chosenAgain) {
          // Asked again once the service answers: the queue comes, OK takes it.
          chosenAgain = true;
          list->setCurrentIndex(entryOf(list, queue));
          list->setCurrentIndex(entryOf(list, other));
        } else if (chosenAgain) {
          for (QPushButton *b : m->findChildren<QPushButton *>())
            if (b->isDefault() && b->isEnabled()) {
              Later(b);
              return false;
            }
        }
        return false;
      }, std::chrono::seconds(90));
      if (c.text) {
        hardcopy->DeviceKind = 2;
        hardcopy->ReportMode = true;
        hardcopy->Execute();
        hardcopy->ReportMode = false;
      } else {
        main->PrintHardcopy(1);
      }
    }
    told = told || saidInFront().contains(silent);
    PrintService::OnRequest = nullptr;
    if (!resumed) cups.Signal(SIGCONT);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(told) << "the user was not told that the service does not answer: " << errors.join('|').toStdString();
    EXPECT_GE(ticks, 2) << "the test's timer did not fire while the service was stopped";
    EXPECT_GE(clicksTaken, 1) << "the window in front took no click while the service was stopped";
    EXPECT_FALSE(errors.join(' ').contains(LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled))) << errors.join('|').toStdString();
    EXPECT_EQ(setUpShown, c.nth == 2 && c.kind == PrintService::rkDetails);
    EXPECT_EQ(setUpFileOnly, c.setUp && c.kind == PrintService::rkList);
    // The other queue, taken once the service answered again.
    EXPECT_EQ(chosenAgain, c.setUp && c.kind == PrintService::rkDetails);
    if (chosenAgain) {
      EXPECT_EQ(hardcopy->Setup()->Queue, other.toStdString());
      EXPECT_TRUE(Dlg().PrinterLabel->text().startsWith(other + QLatin1Char(' '))) << Dlg().PrinterLabel->text().toStdString();
    }
    UseQueue(queue);
  }
}

// The print service is killed before it recorded our job and started again:
// the queue is empty, yet the page never came out, and the user learns so.
TEST_F(PrintingTest, AJobTheServiceLostIsAPageNotPrinted) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("TravunePort")));
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {QStringLiteral("TravunePort")}), 0);
  StartProgram();
  SharePort();
  UseQueue(QStringLiteral("TravunePort"));
  main->PrintWaitLimitMs = 600000;
  bool lost = false;
  QStringList lastLines;
  TShowings dialog(&Dlg()), info(TextInfoDlg);
  TStepper s("a print whose job the service lost", [&] {
    QWidget *m = QApplication::activeModalWidget();
    if (m == &Dlg() && dialog.Unanswered()) {
      Later(Dlg().PrintBtn);
    } else if (m == TextInfoDlg && info.Unanswered()) {
      lastLines = TextInfoDlg->Lines();
      Later(TextInfoDlg->OKBtn);
    } else if (!m && !lost && TextInfoDlg->Lines().contains(LangText::AppQ(4143))) {
      lost = true;
      // Killed, and its record of the job gone with it.
      cups.Kill();
      for (const QString &dir : {QStringLiteral("/spool"), QStringLiteral("/cache")})
        for (const QFileInfo &f : QDir(QString::fromStdString(cups.Folder()) + dir).entryInfoList(QDir::Files))
          if (f.fileName().startsWith('c') || f.fileName().startsWith('d') || f.fileName() == QStringLiteral("job.cache"))
            QFile::remove(f.filePath());
      EXPECT_EQ(cups.Restart(), "");
    }
    return false;
  }, std::chrono::seconds(90));
  main->PrintHardcopy(1);
  ASSERT_TRUE(lost);
  EXPECT_TRUE(lastLines.join(' ').contains(QStringLiteral("it was not printed"))) << lastLines.join('|').toStdString();
  EXPECT_TRUE(MeasuresAgain());
}

namespace {

// The "print-color-mode" a job of the private print service was given: the
// value after its name in the newest job's control file ("" without one).
std::string LastJobColourMode(const std::string &spool) {
  std::filesystem::path newest;
  for (const auto &e : std::filesystem::directory_iterator(spool))
    if (e.path().filename().string().rfind("c", 0) == 0 && (newest.empty() || e.path().filename() > newest.filename()))
      newest = e.path();
  if (newest.empty()) return {};
  const std::string job = ReadWholeFile(newest);
  const std::string name = "print-color-mode";
  const size_t at = job.find(name);
  if (at == std::string::npos || at + name.size() + 2 > job.size()) return {};
  const size_t length = size_t(uint8_t(job[at + name.size()])) << 8 | uint8_t(job[at + name.size() + 1]);
  return job.substr(at + name.size() + 2, length);
}

}  // namespace

// On a queue whose default is grey, "Color print out" ticked sends the hard
// copy and the distortion print-out as colour jobs, and the page printed
// shows its colours.
TEST_F(PrintingTest, TheColourChoiceReachesAGreyQueueAsTheJobsColourMode) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  const QString queue = QStringLiteral("TravuneGrey");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_EQ(cups.Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                                                   QStringLiteral("print-color-mode-default=monochrome")}),
            0);
  StartProgram();
  UseQueue(queue);
  main->asApplicationSetting->SetColorHardcopy(true);
  const QDir out(cups.PdfFolder());
  auto printed = [&] {
    QString queued;
    return cups.Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &queued) == 0 && queued.trimmed().isEmpty() &&
           !out.entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty();
  };
  auto answerDialogs = [this] {
    QWidget *m = QApplication::activeModalWidget();
    if (m == &Dlg()) Later(Dlg().PrintBtn);
    else if (m == TextInfoDlg) Later(TextInfoDlg->OKBtn);
    return false;
  };

  {
    TStepper s("the hard copy on a grey queue", answerDialogs);
    main->PrintHardcopy(1);
  }
  ASSERT_TRUE(WaitFor(printed)) << "no page from the print service";
  EXPECT_EQ(LastJobColourMode(cups.Folder() + "/spool"), "color");
  const QString page = out.filePath(out.entryList({QStringLiteral("*.pdf")}, QDir::Files).front());
  const QString base = progDir.filePath(QStringLiteral("grey-queue"));
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("40"),
                                                 QStringLiteral("-singlefile"), page, base});
  const QImage image(base + QStringLiteral(".ppm"));
  ASSERT_FALSE(image.isNull());
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 48;
    }
  EXPECT_GT(coloured, 0);

  // The distortion print-out is black on white; its job says colour all the same.
  for (const QString &f : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) QFile::remove(out.filePath(f));
  TTHDDlg dlg(realSpectrum->Engine(), *main->Setting, main->Hardware->nChannels, realSpectrum.get());
  main->PrinterPresent = true;
  realSpectrum->EnableThdPrint(dlg);
  {
    TStepper s("the distortion print-out on a grey queue", answerDialogs);
    dlg.PrintBtn->click();
  }
  ASSERT_TRUE(WaitFor(printed)) << "no page from the print service";
  EXPECT_EQ(LastJobColourMode(cups.Folder() + "/spool"), "color");
}

// The record of a print left queued is read back as written, job names with
// blanks included, and anything else in its place (cut, edited, another
// kind of file) is no record at all: nothing is cancelled on its word.
TEST_F(MainWindowTest, AQueuedPrintRecordReadsBackAsWrittenAndNothingElse) {
  // A job read back, one whose creation time the service did not tell, and
  // one whose submission was under way (no id yet).
  const TOwnJob job{"TravunePort", 17, "Quorel oscilloscope hardcopy #00ff00ff00ff00ff", "user", 1765000000};
  const TQueuedPrint print{"TravunePort",
                           {job,
                            {"TravunePort", 18, "Total Harmonic Distortion #0123456789abcdef", "user", kCreationUnknown},
                            {"TravunePort", 0, "Quorel oscilloscope hardcopy #0123456789abcdef", "user", kCreationUnknown}}};
  ASSERT_TRUE(QueuedPrint::Remember(print));
  const std::optional<TQueuedPrint> back = QueuedPrint::Recall();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Printer, print.Printer);
  ASSERT_EQ(back->Jobs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->Jobs[i].Printer, print.Jobs[i].Printer);
    EXPECT_EQ(back->Jobs[i].Id, print.Jobs[i].Id);
    EXPECT_EQ(back->Jobs[i].Name, print.Jobs[i].Name);
    EXPECT_EQ(back->Jobs[i].User, print.Jobs[i].User);
    EXPECT_EQ(back->Jobs[i].Created, print.Jobs[i].Created);
  }
  const struct {
    const char *what;
    std::string text;
  } odd[] = {
      {"no job", "TravunePort\n"},
      {"an id alone (an older record)", "TravunePort\n17\n"},
      {"no name", "TravunePort\n17\t1765000000\tuser\t\n"},
      {"an id of 0", "TravunePort\n0\t1765000000\tuser\tname #0123456789abcdef\n"},
      {"an id that is no number", "TravunePort\n1x\t1765000000\tuser\tname #0123456789abcdef\n"},
      {"a negative time", "TravunePort\n17\t-5\tuser\tname #0123456789abcdef\n"},
      {"a creation time of 0", "TravunePort\n17\t0\tuser\tname #0123456789abcdef\n"},
      {"no creation time", "TravunePort\n17\t\tuser\tname #0123456789abcdef\n"},
      {"a creation time without an id", "TravunePort\n-\t1765000000\tuser\tname #0123456789abcdef\n"},
      {"a name without the print's token", "TravunePort\n17\t1765000000\tuser\tOther program\n"},
      {"a token cut short", "TravunePort\n17\t1765000000\tuser\tname #0123456789abcde\n"},
      {"no user", "TravunePort\n17\t1765000000\t\tname #0123456789abcdef\n"},
      {"a control character in the name", "TravunePort\n17\t1765000000\tuser\tna\x1bme #0123456789abcdef\n"},
      {"no printer", "\n17\t1765000000\tuser\tname #0123456789abcdef\n"},
      {"too large", "TravunePort\n" + std::string(20000, 'x') + "\n"},
  };
  for (const auto &c : odd) {
    SCOPED_TRACE(c.what);
    std::ofstream(QueuedPrint::FileName(), std::ios::trunc | std::ios::binary) << c.text;
    EXPECT_FALSE(QueuedPrint::Recall());
  }
  // Nor does the program write such a record itself.
  EXPECT_FALSE(QueuedPrint::Remember({"TravunePort", {{"TravunePort", 17, job.Name, "user", 0}}}));
  EXPECT_FALSE(QueuedPrint::Remember({"TravunePort", {{"TravunePort", 17, "Other program", "user", 1765000000}}}));
  QueuedPrint::Forget();
  EXPECT_FALSE(QueuedPrint::Recall());
}

namespace {

// The jobs the queue holds, not finished: id and whether the page is in.
std::vector<std::pair<int, bool>> HeldJobs(const QString &queue) {
  cups_job_t *jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
  std::vector<std::pair<int, bool>> held;
  for (int i = 0; i < n; ++i) held.emplace_back(jobs[i].id, jobs[i].size > 0);
  cupsFreeJobs(n, jobs);
  return held;
}

// Answers the start's boxes: `yes` to a question, OK to a message.
// While it lives, this thread reads and writes files by their modes alone:
// a root thread gives up reading past them (the other threads and the
// permitted set keep it). Held() is false where that cannot be had.
class TWithoutPermissionOverride {
 public:
  TWithoutPermissionOverride() {
    if (::geteuid() != 0) {
      held_ = true;
      return;
    }
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct plain[2] = {saved_[0], saved_[1]};
    plain[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    held_ = ::syscall(SYS_capset, &header_, plain) == 0;
    dropped_ = held_;
  }
  ~TWithoutPermissionOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  TWithoutPermissionOverride(const TWithoutPermissionOverride &) = delete;
  TWithoutPermissionOverride &operator=(const TWithoutPermissionOverride &) = delete;
  bool Held() const { return held_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool held_ = false, dropped_ = false;
};

void AnswerStartBoxes(ModalAnswerer &boxes, bool yes) {
  boxes.answer = [yes](QWidget *m) {
    auto *box = qobject_cast<QMessageBox *>(m);
    if (!box) return;
    if (box->button(QMessageBox::Yes)) box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    else box->button(QMessageBox::Ok)->click();
  };
}

}  // namespace

// The record of a print left queued that the program may not read (its
// mode, whoever made it so) is not provably the program's own: a start says
// it cannot open it and leaves it where it is. Root reads past a file's
// mode, so the test's thread gives up that power while the program starts.
TEST_F(MainWindowTest, AQueuedPrintRecordThatCannotBeReadIsToldAndKept) {
  AddLanguageFile();
  const TOwnJob job{"TravunePort", 17, "Quorel oscilloscope hardcopy #00ff00ff00ff00ff", "user", 1765000000};
  ASSERT_TRUE(QueuedPrint::Remember({"TravunePort", {job}}));
  const std::string record = QueuedPrint::FileName();
  ASSERT_EQ(::chmod(record.c_str(), 0000), 0);
  {
    const TWithoutPermissionOverride plain;
    ASSERT_TRUE(plain.Held());
    ModalAnswerer boxes;
    AnswerStartBoxes(boxes, false);
    main = std::make_unique<TMainWindow>();
    main.reset();
    const bool told = std::any_of(boxes.seen.begin(), boxes.seen.end(), [&record](const std::string &seen) {
      return seen.find(record) != std::string::npos && seen.find("Error opening") != std::string::npos;
    });
    EXPECT_TRUE(told) << (boxes.seen.empty() ? "no box" : boxes.seen.front());
  }
  struct stat kept {};
  EXPECT_EQ(::lstat(record.c_str(), &kept), 0) << "the record was removed";
  ::chmod(record.c_str(), 0600);
  const std::optional<TQueuedPrint> back = QueuedPrint::Recall();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Jobs.size(), 1u);
  EXPECT_EQ(back->Jobs[0].Id, job.Id);
  QueuedPrint::Forget();
}

// Records planted or edited in place of the remembered print, each naming
// another program's job on the queue (same user): by its name without a
// token, by a creation time of 0, with another user, with another name.
// None of them is the program's own, so the start cancels nothing: the
// first two cancelled that job.
TEST_F(PrintingTest, APlantedPrintRecordCancelsNothingOfAnotherProgram) {
  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  const QString queue = QStringLiteral("TravunePort");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {queue}), 0);
  const std::string file = progDir.path().toStdString() + "/other.txt", lookalike = "Quorel oscilloscope hardcopy #0123456789abcdef";
  std::ofstream(file) << "page\n";
  const std::string user = cupsUser();
  // What a record names of the other program's two jobs (its plain one and
  // the one whose title looks like ours): id, creation time, user, name.
  struct TJobs {
    int plain = 0, alike = 0;
    std::map<int, long> created;
  };
  auto line = [&](int id, const std::string &time, const std::string &who, const std::string &name) {
    return queue.toStdString() + "\n" + std::to_string(id) + "\t" + time + "\t" + who + "\t" + name + "\n";
  };
  const struct {
    const char *what;
    std::function<std::string(const TJobs &)> record;
  } planted[] = {
      {"its name without a token", [&](const TJobs &j) { return line(j.plain, std::to_string(j.created.at(j.plain)), user, "Other program"); }},
      {"a creation time of 0", [&](const TJobs &j) { return line(j.alike, "0", user, lookalike); }},
      {"another user", [&](const TJobs &j) { return line(j.alike, std::to_string(j.created.at(j.alike)), user + "x", lookalike); }},
      {"another name",
       [&](const TJobs &j) { return line(j.alike, std::to_string(j.created.at(j.alike)), user, "Quorel oscilloscope hardcopy #fedcba9876543210"); }},
      {"another name, its creation time not told",
       [&](const TJobs &j) { return line(j.alike, "-", user, "Quorel oscilloscope hardcopy #fedcba9876543210"); }},
  };
  AddLanguageFile();
  for (const auto &p : planted) {
    SCOPED_TRACE(p.what);
    TJobs jobs;
    jobs.plain = cups.OtherProgramsJob(queue);
    ASSERT_EQ(cups.Tool(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-t"), QString::fromStdString(lookalike),
                                               QString::fromStdString(file)}),
              0);
    {
      cups_job_t *held = nullptr;
      const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &held, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
      for (int i = 0; i < n; ++i) {
        jobs.created[held[i].id] = long(held[i].creation_time);
        if (held[i].id != jobs.plain) jobs.alike = held[i].id;
      }
      cupsFreeJobs(n, held);
    }
    ASSERT_EQ(jobs.created.size(), 2u);
    std::ofstream(QueuedPrint::FileName(), std::ios::trunc | std::ios::binary) << p.record(jobs);
    ModalAnswerer boxes;
    AnswerStartBoxes(boxes, true);
    main = std::make_unique<TMainWindow>();
    main.reset();
    const std::vector<int> held = cups.QueuedIds(queue);
    EXPECT_TRUE(Holds(held, jobs.plain)) << "the other program's job was cancelled";
    EXPECT_TRUE(Holds(held, jobs.alike)) << "the other program's job with a title like ours was cancelled";
    for (const std::string &seen : boxes.seen) EXPECT_FALSE(QString::fromStdString(seen).contains("Cancel it?")) << seen;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(QueuedPrint::FileName())));
    cups.Tool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
  }
}

namespace {

// The moments of a print on the instrument's port at which the program is
// killed: the service taking the page, the page taken (the wait about to
// begin), the wait for the queue, the cancel of that wait on its way.
enum TPrintMoment { pmSubmitting, pmSubmitted, pmWaiting, pmCancelling };

}  // namespace

// A program killed (SIGKILL) at any moment of a print on the instrument's
// port leaves its page queued for the port; the next start finds it before
// it opens the port, whether or not the program had learnt the job's id, and
// asks: "Yes" cancels it (and no other program's job), "No" lets it print
// (it stays queued and prints once the printer is there). The test runs its own
// executable again as the program that prints (TRAVUNE_PRINT_KILL_DRIVER
// says at which moment it stops to be killed) and waits for its word.
TEST_F(PrintingTest, AStartAfterAKillAtAnyMomentOfAPrintFindsThePage) {
  const QString queue = QStringLiteral("TravunePort");
  if (const char *driver = std::getenv("TRAVUNE_PRINT_KILL_DRIVER")) {
    // "<moment>|<fd>|<configuration folder>|<scheduler's socket>"
    const QStringList a = QString::fromLocal8Bit(driver).split(QLatin1Char('|'));
    ASSERT_EQ(a.size(), 4) << driver;
    const int moment = a[0].toInt(), fd = a[1].toInt();
    ProgramPaths::OverrideConfigDir(a[2].toStdString());
    qputenv("CUPS_SERVER", a[3].toUtf8());
    cupsSetServer(a[3].toUtf8().constData());
    StartProgram();
    SharePort();
    UseQueue(queue);
    main->PrintWaitLimitMs = 600000;
    // Says that the moment has come and stays in it until killed.
    auto stop = [fd] {
      if (::write(fd, "K", 1) != 1) ::_exit(4);
      for (;;) ::pause();
    };
    int states = 0;
    PrintService::OnRequest = [&](PrintService::TRequestKind k) {
      // Stopped once the submission's request runs: the service takes the
      // page, the program never hears of it.
      if (moment == pmSubmitting && k == PrintService::rkSubmit) QTimer::singleShot(0, stop);
      if (k == PrintService::rkJobState && ++states == (moment == pmSubmitted ? 1 : 3) && moment != pmCancelling) stop();
      if (moment == pmCancelling && k == PrintService::rkCancel) stop();
    };
    TShowings dialog(&Dlg()), info(TextInfoDlg);
    bool cancelled = false;
    TStepper s("a print killed at its moment", [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (m == &Dlg() && dialog.Unanswered()) {
        Later(Dlg().PrintBtn);
      } else if (m == TextInfoDlg && info.Unanswered()) {
        Later(TextInfoDlg->OKBtn);  // the shared-port question
      } else if (!m && moment == pmCancelling && !cancelled && TextInfoDlg->Lines().contains(LangText::AppQ(4143))) {
        cancelled = true;
        Later(TextInfoDlg->CancelBtn);
      }
      return false;
    }, std::chrono::seconds(60));
    main->PrintHardcopy(1);
    ::_exit(5);  // never reached the moment
  }

  TPrivateCups cups;
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(cups.Start(), "");
  ASSERT_TRUE(cups.AddQueue(queue));
  ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {queue}), 0);  // the printer is not on the port yet
  AddLanguageFile();
  const struct {
    const char *name;
    TPrintMoment moment;
    bool cancel;  // the user's answer at the next start
  } cases[] = {{"while the service takes the page", pmSubmitting, true},
               {"once the page is taken", pmSubmitted, false},
               {"while the queue is waited for", pmWaiting, true},
               {"while the wait's cancel is on its way", pmCancelling, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const int other = cups.OtherProgramsJob(queue);
    ASSERT_GT(other, 0);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const std::string job = std::to_string(c.moment) + "|" + std::to_string(fds[1]) + "|" + configDir.path().toStdString() + "|" +
                            cups.Socket().toStdString();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never left behind by a test that ended
      ::fcntl(fds[1], F_SETFD, 0);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::setenv("TRAVUNE_PRINT_KILL_DRIVER", job.c_str(), 1);
      const char *const argv[] = {"test_app", "--gtest_filter=PrintingTest.AStartAfterAKillAtAnyMomentOfAPrintFindsThePage", nullptr};
      ::execv("/proc/self/exe", const_cast<char *const *>(argv));
      ::_exit(127);
    }
    ::close(fds[1]);
    ASSERT_GT(pid, 0);
    pollfd p{fds[0], POLLIN, 0};
    char word = 0;
    // The child says its word or closes the pipe at its end: no limit of ours.
    const bool reached = ::poll(&p, 1, -1) == 1 && ::read(fds[0], &word, 1) == 1;
    ::close(fds[0]);
    // While the service takes the page the program is stopped; it is killed
    // once the page is in the queue.
    if (reached && c.moment == pmSubmitting) {
      EXPECT_TRUE(WaitFor([&] {
        QThread::msleep(20);  // not a limit: the scheduler is asked every 20 ms while the wait lasts
        const auto held = HeldJobs(queue);
        return std::any_of(held.begin(), held.end(), [other](const auto &j) { return j.first > other && j.second; });
      }));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(reached) << "the printing program did not reach its moment, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    std::vector<int> held = cups.QueuedIds(queue);
    ASSERT_EQ(held.size(), 2u) << "our page is not queued";
    const int ours = held[1];
    ASSERT_GT(ours, other);

    // The next start finds the page before it opens the port, and asks.
    ModalAnswerer boxes;
    AnswerStartBoxes(boxes, c.cancel);
    main = std::make_unique<TMainWindow>();
    const auto &log = main->StartupLog;
    const auto found = std::find(log.begin(), log.end(), "queued print"), search = std::find(log.begin(), log.end(), "search");
    EXPECT_TRUE(found != log.end() && found < search);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes.seen[0]), LangText::OwnQ(&TOwnStrings::PrintFoundAsk).arg(queue));
    main.reset();
    held = cups.QueuedIds(queue);
    EXPECT_TRUE(Holds(held, other)) << "the other program's job was cancelled";
    EXPECT_EQ(Holds(held, ours), !c.cancel);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(QueuedPrint::FileName())));
    if (!c.cancel) {
      // Let print: once the printer is on the port, both pages come out.
      ASSERT_EQ(cups.Tool(QStringLiteral("cupsenable"), {queue}), 0);
      EXPECT_TRUE(WaitFor([&] {
        QThread::msleep(20);  // not a limit: the scheduler is asked every 20 ms while the wait lasts
        return HeldJobs(queue).empty();
      }));
      ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {queue}), 0);
    }
    cups.Tool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
  }
}
