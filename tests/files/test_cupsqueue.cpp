// Printing through a real CUPS queue: a private cupsd with a cups-pdf queue
// takes the scope page, the distortion print-out and text pages, and the
// PDF files that come out are read back. The cupsd runs in a mount namespace
// of its own, where the PDF printer's configuration sends every file into the
// test's folder. Skipped where cupsd cannot run.
#include <gtest/gtest.h>
#include <cups/cups.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "FilesTestUtil.h"
#include "HardcopyFixture.h"
#include "QtTestApp.h"
#include "files/print/HardcopyPage.h"
#include "files/print/PrinterInfo.h"
#include "files/print/LogPrintJob.h"
#include "files/print/TextPrintout.h"
#include "files/print/ThdPrintout.h"

namespace {

const char *const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char *const kPdfConf = "/etc/cups/cups-pdf.conf";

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
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) ||
        !QFileInfo::exists(QString::fromLatin1(kPpd)))
      GTEST_SKIP() << "cupsd or the cups-pdf queue is not installed (scripts/install-deps.sh installs them)";
    if (geteuid() != 0) GTEST_SKIP() << "the cups-pdf backend runs only under a cupsd started as root";
    root_ = QString::fromStdString(dir_.Path());
    for (const char *d : {"spool", "tmp", "cache", "state", "log", "pdf"}) QDir(root_).mkpath(QString::fromLatin1(d));
    outDir_ = root_ + QStringLiteral("/pdf");
    // The installed settings, with every folder the backend writes moved here:
    // the settings file's name is fixed, so it is replaced in cupsd's namespace.
    std::ofstream(dir_.Path() + "/cups-pdf.conf")
        << ReadWholeFile(std::string(kPdfConf)) << "\nOut " << dir_.Path() << "/pdf\nAnonDirName " << dir_.Path()
        << "/pdf\nSpool " << dir_.Path() << "/pdf-spool\nGSTmp " << dir_.Path() << "/tmp\nLog " << dir_.Path() << "/log\n";
    // The filters run as an unprivileged user and must reach the spool and temporary files.
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(dir_.Path() + "/tmp", std::filesystem::perms(01777));
    socket_ = root_ + QStringLiteral("/cups.sock");
    std::ofstream(dir_.Path() + "/cupsd.conf") << "Listen " << socket_.toStdString()
                                               << "\nLogLevel warn\nWebInterface No\n<Location />\n Order allow,deny\n Allow all\n</Location>\n";
    std::ofstream(dir_.Path() + "/cups-files.conf")
        << "ServerRoot " << dir_.Path() << "\nRequestRoot " << dir_.Path() << "/spool\nTempDir " << dir_.Path()
        << "/tmp\nCacheDir " << dir_.Path() << "/cache\nStateDir " << dir_.Path() << "/state\nErrorLog " << dir_.Path()
        << "/log/error_log\nAccessLog " << dir_.Path() << "/log/access_log\nPageLog " << dir_.Path()
        << "/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n";
    cupsd_.setChildProcessModifier([conf = dir_.Path() + "/cups-pdf.conf"] {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount(conf.c_str(), kPdfConf, nullptr, MS_BIND, nullptr) != 0) {
        static const char why[] = "no mount namespace of its own for cupsd here";
        (void)!::write(2, why, sizeof why - 1);
        ::_exit(127);
      }
    });
    cupsd_.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/cupsd.conf"),
                                                     QStringLiteral("-s"), root_ + QStringLiteral("/cups-files.conf")});
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(socket_) && t.elapsed() < TimeLimit(std::chrono::seconds(5)).count() &&
           cupsd_.state() != QProcess::NotRunning)
      QThread::msleep(50);
    if (!QFileInfo::exists(socket_)) GTEST_SKIP() << "cupsd did not start here: " << cupsd_.readAllStandardError().toStdString();
    savedServer_ = qgetenv("CUPS_SERVER");
    serverSet_ = true;
    qputenv("CUPS_SERVER", socket_.toUtf8());
    cupsSetServer(socket_.toUtf8().constData());
    const int rc = QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket_, QStringLiteral("-p"), QStringLiteral("TravuneTest"),
                                                                 QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                                                 QStringLiteral("-P"), QString::fromLatin1(kPpd)});
    if (rc != 0) GTEST_SKIP() << "lpadmin could not add the cups-pdf queue";
  }
  void TearDown() override {
    if (HasFailure()) std::system(("grep '\\[Job' " + dir_.Path() + "/log/error_log | grep -v 'Discarding\\|Auth\\|Loaded\\|Adding' | grep -v envp | tail -25").c_str());
    if (cupsd_.state() != QProcess::NotRunning) {
      cupsd_.terminate();
      cupsd_.waitForFinished(static_cast<int>(TimeLimit(std::chrono::seconds(3)).count()));
    }
    if (serverSet_) {
      // Back to the test process's own address, never the machine's scheduler.
      cupsSetServer(nullptr);
      if (savedServer_.isNull()) qunsetenv("CUPS_SERVER");
      else qputenv("CUPS_SERVER", savedServer_);
    }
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
  TScratchDir dir_;
  QString root_, socket_, outDir_;
  QProcess cupsd_;
  QByteArray savedServer_;
  bool serverSet_ = false;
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
  cupsd_.terminate();
  cupsd_.waitForFinished(3000);
  EXPECT_FALSE(print());
  EXPECT_FALSE(LastPrintError().empty());
}
