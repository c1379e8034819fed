// Printing as the user meets it, on the simulated instrument with the real
// scope, spectrum and voltmeter windows: the preview over the modal print
// dialog, every comment label on the page, a printer on the instrument's own
// port, the spectrum page's cursor rows, failures and the screen dump.
#include "main_fixture.h"
#include "program_fixture.h"

#include <QDialog>
#include <QDir>
#include <algorithm>
#include <fstream>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QWindow>
#include <signal.h>

#include "app/AppHardcopy.h"
#include "app/OutsideMessages.h"
#include "app/QueuedPrint.h"
#include "app/LangText.h"
#include "app/TextInfoDlg.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SampleCommentMemo.h"
#include "files/print/HardcopyPage.h"
#include "files/print/HardcopyView.h"
#include "files/print/PrintService.h"
#include "files/print/ThdPrintout.h"
#include "files/ui/HardcopyDlg.h"
#include "files/ui/PreviewForm.h"
#include "scope/Scope.h"
#include "scope/ScopeKeys.h"
#include "shared/Global.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/THDDlg.h"
#include "voltmeter/VoltMeter.h"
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
    // The printer object is made off the GUI thread.
    ASSERT_TRUE(WaitFor([this] { return hardcopy->Printer() != nullptr; }));
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
    // A printer that writes a PDF file, and a spooler and port that are free at once.
    pdf = progDir.path() + QStringLiteral("/page.pdf");
    hardcopy->Printer()->setOutputFormat(QPrinter::PdfFormat);
    hardcopy->Printer()->setOutputFileName(pdf);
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
    hardcopy->Printer()->setOutputFileName(QString());
    hardcopy->Printer()->setOutputFormat(QPrinter::NativeFormat);
    hardcopy->Printer()->setPrinterName(queue);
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
    EXPECT_EQ(hardcopy->Printer()->docName().toStdString(), c.name);
    EXPECT_TRUE(Printed()) << c.kind;
    QFile::remove(pdf);
  }
}

// The preview shows the sheet as it comes out: the page inside the
// printer's margins, its frame from a tenth of the printable height below
// the top margin down to the bottom margin (it filled the whole sheet).
TEST_F(PrintingTest, ThePreviewPlacesThePageAsOnPaper) {
  StartProgram();
  QPrinter &pr = *hardcopy->Printer();
  pr.setPageMargins(QMarginsF(20, 25, 20, 30), QPageLayout::Millimeter);
  QPageLayout sheet = pr.pageLayout();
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

  // Close in the preview: only the preview goes; the dialog's Cancel prints nothing.
  step = 0;
  bool dialogStayed = false;
  {
    TStepper s("closing the preview", [&] {
      if (step == 0 && Dlg().isVisible()) {
        Later(Dlg().PreviewBtn);
        ++step;
      } else if (step == 1 && Preview().isVisible()) {
        ClickThroughWindow(Preview().CancelButton);
        ++step;
      } else if (step == 2) {
        dialogStayed = Dlg().isVisible() && !Preview().isVisible();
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

// The print dialog's colour choice is the job's colour mode, whatever the
// printer's own default: ticked, the page goes out in colour; cleared, in grey.
TEST_F(PrintingTest, TheColourChoiceIsTheJobsColourMode) {
  StartProgram();
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "grey");
    hardcopy->Printer()->setColorMode(colour ? QPrinter::GrayScale : QPrinter::Color);  // the queue's default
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
    EXPECT_EQ(hardcopy->Printer()->colorMode(), colour ? QPrinter::Color : QPrinter::GrayScale);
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
  hardcopy->Printer()->setOutputFileName(progDir.path() + QStringLiteral("/missing/folder/page.pdf"));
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
  // The printers go away and come back: each opening of the dialog knows.
  for (bool present : {false, true}) {
    hardcopy->PrinterNames = [present] { return present ? QStringList{QStringLiteral("P")} : QStringList{}; };
    TStepper close("the print dialog's printer list", [&] {
      if (QApplication::activeModalWidget() != &Dlg()) return false;
      Later(Dlg().CancelBtn);
      return true;
    });
    main->PrintHardcopy(1);
    EXPECT_EQ(main->PrinterPresent, present);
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
  EXPECT_EQ(boxes.seen, std::vector<std::string>{"Error writing file " + file + ": No such file or directory"});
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
  hardcopy->Printer()->setOutputFormat(QPrinter::PdfFormat);
  hardcopy->Printer()->setOutputFileName(progDir.path() + QStringLiteral("/page.pdf"));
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
  const QString cannot = LangText::AppQ(3901) + QStringLiteral(": ");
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
      {
        TShowings dialog(hardcopy->Dialog());
        TStepper s("printing through the " + std::string(w.name), [&] {
          if (QApplication::activeModalWidget() == hardcopy->Dialog() && dialog.Unanswered()) {
            dialogShown = true;
            Later(hardcopy->Dialog()->CancelBtn);
          }
          return false;
        });
        if (w.ask) w.ask();
        else click(control);
      }
      EXPECT_EQ(dialogShown, present);
      if (present) {
        EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
      } else {
        // Said once, with the reason after the language's sentence.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(cannot) && errors[0].size() > cannot.size() + 5) << errors[0].toStdString();
      }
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
// the port: it cancels the job when the service answers again, but when the
// service was restarted and another program's job got the same id, that job
// is left alone and our print is said to be not printed.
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
    boxes.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
    main = std::make_unique<TMainWindow>();
    const auto &log = main->StartupLog;
    const auto told = std::find(log.begin(), log.end(), "queued print"), search = std::find(log.begin(), log.end(), "search");
    EXPECT_TRUE(told != log.end() && told < search);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(boxes.seen[0]).contains(c.restarted ? "it was not printed" : "has been cancelled")) << boxes.seen[0];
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
  SharePort();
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
    auto told = [&] { return errors.join(' ').contains(silent) || TextInfoDlg->Lines().join(' ').contains(silent); };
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
  const TOwnJob job{"TravunePort", 17, "Quorel oscilloscope hardcopy #00ff00ff00ff00ff", "user", 1765000000};
  const TQueuedPrint print{"TravunePort", {job, {"TravunePort", 18, "Total Harmonic Distortion #0123456789abcdef", "user", 0}}};
  ASSERT_TRUE(QueuedPrint::Remember(print));
  const std::optional<TQueuedPrint> back = QueuedPrint::Recall();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Printer, print.Printer);
  ASSERT_EQ(back->Jobs.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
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
      {"an id of 0", "TravunePort\n0\t1765000000\tuser\tname #1\n"},
      {"an id that is no number", "TravunePort\n1x\t1765000000\tuser\tname #1\n"},
      {"a negative time", "TravunePort\n17\t-5\tuser\tname #1\n"},
      {"a control character in the name", "TravunePort\n17\t1765000000\tuser\tna\x1bme #1\n"},
      {"no printer", "\n17\t1765000000\tuser\tname #1\n"},
      {"too large", "TravunePort\n" + std::string(20000, 'x') + "\n"},
  };
  for (const auto &c : odd) {
    SCOPED_TRACE(c.what);
    std::ofstream(QueuedPrint::FileName(), std::ios::trunc | std::ios::binary) << c.text;
    EXPECT_FALSE(QueuedPrint::Recall());
  }
  QueuedPrint::Forget();
  EXPECT_FALSE(QueuedPrint::Recall());
}
