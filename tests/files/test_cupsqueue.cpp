// Printing through a real CUPS queue: a private cupsd with a cups-pdf queue
// takes the scope page, the distortion print-out and text pages, and the
// PDF files that come out, in the scheduler's own folder, are read back.
// Skipped where cupsd cannot run.
#include <gtest/gtest.h>
#include <cups/cups.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "FilesTestUtil.h"
#include "HardcopyFixture.h"
#include "PrivateCups.h"
#include "QtTestApp.h"
#include "files/print/HardcopyPage.h"
#include "files/print/PrinterInfo.h"
#include "files/ui/HardcopyDlg.h"
#include "files/print/LogPrintJob.h"
#include "files/print/TextPrintout.h"
#include "files/print/ThdPrintout.h"

namespace {

// Dark pixels of page 1 at 50 dpi. The queue's filters turn text into
// bitmap glyphs, so what came out is judged by its ink.
int Ink(const QString &pdf) {
  const QImage img = RenderPdf(pdf, 50);
  QFile::remove(pdf + QStringLiteral(".render.pgm"));
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

class CupsQueue : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(cups_.Start(), "");
    ASSERT_TRUE(cups_.AddQueue(QStringLiteral("TravuneTest"))) << "lpadmin could not add the cups-pdf queue";
    outDir_ = cups_.PdfFolder();
  }
  void TearDown() override {
    if (HasFailure()) std::system(("grep '\\[Job' " + cups_.Folder() + "/log/error_log | grep -v 'Discarding\\|Auth\\|Loaded\\|Adding' | grep -v envp | tail -25").c_str());
  }
  // Waits as the program does for the queue to empty, then the PDF with the job's title.
  QString Output(const QString &title) {
    QElapsedTimer t;
    t.start();
    while (PendingJobs("TravuneTest") > 0 && t.elapsed() < TimeLimit(std::chrono::seconds(30)).count())
      QThread::msleep(100);
    QString found;
    while (found.isEmpty() && t.elapsed() < TimeLimit(std::chrono::seconds(30)).count()) {
      for (const QFileInfo &fi : QDir(outDir_).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (fi.fileName().contains(QString(title).replace(QLatin1Char(' '), QLatin1Char('_')))) found = fi.filePath();
      if (found.isEmpty()) QThread::msleep(100);
    }
    return found;
  }
  void Open(QPrinter &pr, const QString &title) {
    pr.setPrinterName(QStringLiteral("TravuneTest"));
    pr.setDocName(title);
  }
  TPrivateCups cups_;
  QString outDir_;
};

}  // namespace

TEST_F(CupsQueue, ScopePageThdAndTextPagesComeOutAsPdf) {
  EnsureQApp();
  bool listed = false;
  for (const auto &p : ListPrinters())
    if (p.Name == "TravuneTest") {
      listed = true;
      EXPECT_EQ(PortWord(p.DeviceUri), "cups-pdf");
    }
  EXPECT_TRUE(listed);
  {
    THardcopyFixture f;
    const THardcopyView v = f.View(1, 2, 20000, 0);
    QPrinter pr(QPrinter::HighResolution);
    Open(pr, QStringLiteral("Quorel oscilloscope hardcopy"));
    pr.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    ASSERT_TRUE(p.begin(&pr));
    const QRect page = pr.pageLayout().paintRectPixels(pr.resolution());
    THardcopyLayout l = PrinterLayout(page.width(), page.height(), pr.resolution(), pr.resolution());
    DrawHardcopy(p, l, v);
    p.end();
  }
  const QString scope = Output(QStringLiteral("Quorel oscilloscope hardcopy"));
  ASSERT_FALSE(scope.isEmpty()) << "no PDF from the scope page";
  // The graticule alone: its frame and 79 dotted lines.
  EXPECT_GT(Ink(scope), 1000);
  EXPECT_EQ(PdfPages(scope), 1);
  {
    TThdPrintout t;
    t.Title = QStringLiteral("Total Harmonic Distortion");
    t.Cells = {{QStringLiteral("Harmonic"), QStringLiteral("Ch1")}, {QStringLiteral("2"), QStringLiteral("-61.2 dB")}};
    QPrinter pr(QPrinter::HighResolution);
    Open(pr, t.Title);
    QPainter p;
    ASSERT_TRUE(p.begin(&pr));
    DrawThdPrintout(pr, p, t);
    p.end();
  }
  const QString thd = Output(QStringLiteral("Total Harmonic Distortion"));
  ASSERT_FALSE(thd.isEmpty());
  EXPECT_GT(Ink(thd), 50);
  EXPECT_EQ(PdfPages(thd), 1);
  {
    QPrinter pr(QPrinter::HighResolution);
    Open(pr, QStringLiteral("Voltmeter log, page 1"));
    // The voltmeter log's job: columns of 12 characters, two apart.
    TLogPrintJob job(pr);
    ASSERT_TRUE(job.Begin(QStringLiteral("Liberation Mono")));
    job.Text(0, 0, QStringLiteral("Voltmeter log, page 1"));
    job.Text(0, 3 * job.lh, QStringLiteral("Date"), 12);
    job.Text(28, 3 * job.lh, QStringLiteral("Display 1,1"), 12);
    job.Text(0, 4 * job.lh + job.q, QStringLiteral("14-12-2026"), 12);
    job.Text(28, 4 * job.lh + job.q, QStringLiteral("1.2345"), 12);
    job.End();
  }
  const QString log = Output(QStringLiteral("Voltmeter log"));
  ASSERT_FALSE(log.isEmpty());
  EXPECT_GT(Ink(log), 20);
  EXPECT_EQ(PdfPages(log), 1);
}

// The print dialog shows, and the page is drawn at, the queue's own default
// resolution (300 dpi for this queue's driver); it read "1200dpi x 1200dpi".
TEST_F(CupsQueue, ThePrintDialogTakesTheQueuesResolution) {
  EnsureQApp();
  EXPECT_EQ(DefaultResolution("TravuneTest"), 300);
  EXPECT_EQ(DefaultResolution("NoSuchQueue"), 0);
  QPrinter pr(QPrinter::HighResolution);
  pr.setPrinterName(QStringLiteral("TravuneTest"));
  THardcopyDlg dlg(pr);
  dlg.ShowPrinter();
  EXPECT_EQ(dlg.ResolutionLabel->text(), "300dpi x 300dpi");
  EXPECT_EQ(pr.resolution(), 300);
}

TEST_F(CupsQueue, APageThatNeverReachedTheQueueIsNoticed) {
  EnsureQApp();
  // The printer is chosen while CUPS runs, as in the print dialog.
  QPrinter pr(QPrinter::HighResolution);
  Open(pr, QStringLiteral("Delivery check"));
  auto print = [&pr] {
    const int before = LastJobId("TravuneTest");
    QPainter p;
    if (!p.begin(&pr)) return false;
    p.drawText(100, 100, QStringLiteral("page"));
    // Qt's end() says yes also when CUPS never took the job.
    return p.end() && JobReachedQueue("TravuneTest", before);
  };
  EXPECT_TRUE(print());
  Output(QStringLiteral("Delivery check"));
  cups_.Terminate();
  EXPECT_FALSE(print());
  EXPECT_FALSE(LastPrintError().empty());
}

// A scheduler that is stopped (a hung service) or gone answers nothing: its
// queue is unknown, never empty, and neither a job's id nor a cancel is
// taken for done. The requests give up on their own (else this test hangs).
TEST_F(CupsQueue, AServiceThatDoesNotAnswerIsNeverAnEmptyQueue) {
  EnsureQApp();
  ASSERT_EQ(cups_.Tool(QStringLiteral("cupsdisable"), {QStringLiteral("TravuneTest")}), 0);  // jobs stay queued
  const int before = LastJobId("TravuneTest");
  ASSERT_GE(before, 0);
  {
    QPrinter pr(QPrinter::HighResolution);
    Open(pr, QStringLiteral("Held job"));
    QPainter p;
    ASSERT_TRUE(p.begin(&pr));
    p.drawText(100, 100, QStringLiteral("page"));
    ASSERT_TRUE(p.end());
  }
  ASSERT_TRUE(JobReachedQueue("TravuneTest", before));
  EXPECT_EQ(PendingJobs("TravuneTest"), 1);
  // The job followed by its id: waiting, unknown while the service is
  // stopped, not printed once cancelled.
  const std::vector<int> ours = JobsAfter("TravuneTest", before);
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(JobsLeft("TravuneTest", ours), 1);
  EXPECT_EQ(JobsLeft("TravuneTest", {ours[0] + 1000}), kJobsNotPrinted);  // one the service never knew
  cups_.Signal(SIGSTOP);
  EXPECT_EQ(JobsLeft("TravuneTest", ours), -1);
  EXPECT_EQ(CancelJobs("TravuneTest", ours), -1);
  EXPECT_EQ(PendingJobs("TravuneTest"), -1);
  EXPECT_EQ(LastJobId("TravuneTest"), -1);
  EXPECT_FALSE(JobReachedQueue("TravuneTest", before));
  EXPECT_EQ(CancelJobsAfter("TravuneTest", before), -1);
  cups_.Signal(SIGCONT);
  EXPECT_EQ(PendingJobs("TravuneTest"), 1);
  EXPECT_EQ(CancelJobsAfter("TravuneTest", before), 1);
  EXPECT_EQ(PendingJobs("TravuneTest"), 0);
  EXPECT_EQ(JobsLeft("TravuneTest", ours), kJobsNotPrinted);
  cups_.Kill();
  EXPECT_EQ(PendingJobs("TravuneTest"), -1);
  EXPECT_EQ(CancelJobsAfter("TravuneTest", before), -1);
}
