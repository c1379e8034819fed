// Printing through a real CUPS queue: a private cupsd with a cups-pdf queue
// takes the scope page, the distortion print-out and text pages as the
// program submits them, and the PDF files that come out, in the scheduler's
// own folder, are read back. The requests know the program's own jobs and
// never take a service that does not answer for an empty queue. Skipped
// where cupsd cannot run at all (not root); a scheduler that does not start
// fails the test with its reason.
#include <gtest/gtest.h>
#include <cups/cups.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "FilesTestUtil.h"
#include "HardcopyFixture.h"
#include "PrivateCups.h"
#include "QtTestApp.h"
#include "files/print/HardcopyPage.h"
#include "files/print/LogPrintJob.h"
#include "files/print/PrintDocument.h"
#include "files/print/PrinterInfo.h"
#include "files/print/TextPrintout.h"
#include "files/print/ThdPrintout.h"
#include "files/ui/HardcopyDlg.h"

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

// A painted document submitted as the program submits it.
TSubmitted Submit(const TPrintDocument &doc) {
  return SubmitPdf(doc.Queue(), OwnJobName(doc.Title().toStdString()), doc.Options(), doc.Pdf());
}

class CupsQueue : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(cups_.Start(), "");
    ASSERT_TRUE(cups_.AddQueue(QStringLiteral("TravuneTest"))) << "lpadmin could not add the cups-pdf queue";
    outDir_ = cups_.PdfFolder();
  }
  // On a failure, the scheduler's last words on its jobs.
  void TearDown() override {
    if (!HasFailure() || !std::filesystem::exists(cups_.Folder() + "/log/error_log")) return;
    std::vector<std::string> lines;
    std::istringstream log(ReadWholeFile(cups_.Folder() + "/log/error_log"));
    for (std::string line; std::getline(log, line);)
      if (line.find("[Job") != std::string::npos && line.find("envp") == std::string::npos &&
          !std::regex_search(line, std::regex("Discarding|Auth|Loaded|Adding")))
        lines.push_back(line);
    for (std::size_t i = lines.size() > 25 ? lines.size() - 25 : 0; i < lines.size(); ++i) std::cout << lines[i] << "\n";
  }
  // The jobs the scheduler still holds, as its own tool lists them.
  QString Queued() {
    QString out;
    EXPECT_EQ(cups_.Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out), 0);
    return out.trimmed();
  }
  // Waits for the queue to empty (the job's state), then for the PDF with the
  // job's title; each is a wait of its own, and a failure names the one that
  // did not end. Between looks at the queue its tool rests a tenth of a second.
  QString Output(const QString &title) {
    const bool drained = WaitForCondition([&] {
      if (Queued().isEmpty()) return true;
      QThread::msleep(100);  // not a limit: between looks
      return false;
    });
    if (!drained) ADD_FAILURE() << "the queue still holds jobs: " << Queued().toStdString();
    const QString name = QString(title).replace(QLatin1Char(' '), QLatin1Char('_'));
    QString found;
    const bool made = WaitForCondition([&] {
      for (const QFileInfo &fi : QDir(outDir_).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (fi.fileName().contains(name)) found = fi.filePath();
      return !found.isEmpty();
    });
    if (!made) ADD_FAILURE() << "no PDF whose name holds " << name.toStdString() << " in " << outDir_.toStdString();
    return found;
  }
  TPrivateCups cups_;
  QString outDir_;
};

}  // namespace

TEST_F(CupsQueue, ScopePageThdAndTextPagesComeOutAsPdf) {
  EnsureQApp();
  const TPrinterList list = ListPrinters();
  ASSERT_TRUE(list.Ok());
  ASSERT_EQ(list.Printers.size(), 1u);
  EXPECT_EQ(list.Printers[0].Name, "TravuneTest");
  EXPECT_EQ(PortWord(list.Printers[0].DeviceUri), "cups-pdf");
  TPrintSetup pr;
  pr.Queue = "TravuneTest";
  {
    THardcopyFixture f;
    const THardcopyView v = f.View(1, 2, 20000, 0);
    pr.Layout.setOrientation(QPageLayout::Landscape);
    TPrintDocument doc(pr, QStringLiteral("Quorel oscilloscope hardcopy"));
    QPainter p;
    ASSERT_TRUE(p.begin(&doc.Device()));
    const QRect page = doc.PaintRect();
    THardcopyLayout l = PrinterLayout(page.width(), page.height(), doc.Resolution(), doc.Resolution());
    DrawHardcopy(p, l, v);
    ASSERT_TRUE(p.end());
    const TSubmitted s = Submit(doc);
    ASSERT_TRUE(s.Ok()) << s.Refused;
    // Known as the program's own: the name carries the print's token.
    EXPECT_GT(s.Job.Id, 0);
    EXPECT_EQ(s.Job.Name.rfind("Quorel oscilloscope hardcopy #", 0), 0u) << s.Job.Name;
    EXPECT_GT(s.Job.Created, 0);
    EXPECT_FALSE(s.Job.User.empty());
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
    TPrintDocument doc(pr, t.Title);
    QPainter p;
    ASSERT_TRUE(p.begin(&doc.Device()));
    DrawThdPrintout(doc.Device(), p, t);
    ASSERT_TRUE(p.end());
    ASSERT_TRUE(Submit(doc).Ok());
  }
  const QString thd = Output(QStringLiteral("Total Harmonic Distortion"));
  ASSERT_FALSE(thd.isEmpty());
  EXPECT_GT(Ink(thd), 50);
  EXPECT_EQ(PdfPages(thd), 1);
  {
    // The voltmeter log's job: columns of 12 characters, two apart.
    TLogPrintJob job([&pr](const QString &title) { return std::make_unique<TPrintDocument>(pr, title); },
                     [](std::unique_ptr<TPrintDocument> d) { EXPECT_TRUE(Submit(*d).Ok()); });
    ASSERT_TRUE(job.Begin(QStringLiteral("Voltmeter log, page 1"), QStringLiteral("Liberation Mono")));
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
  const TPrinterDetailsAnswer d = PrinterDetails("TravuneTest");
  ASSERT_TRUE(d.Ok()) << d.Refused;
  EXPECT_EQ(d.Details.Resolution, 300);
  EXPECT_EQ(PortWord(d.Details.DeviceUri), "cups-pdf");
  const TPrinterDetailsAnswer none = PrinterDetails("NoSuchQueue");
  EXPECT_TRUE(none.Answered);
  EXPECT_FALSE(none.Refused.empty());
  EXPECT_EQ(none.Details.Resolution, 0);
  TPrintSetup pr;
  pr.Queue = "TravuneTest";
  THardcopyDlg dlg(&pr);
  dlg.Details = d.Details;
  dlg.ShowPrinter();
  EXPECT_EQ(dlg.ResolutionLabel->text(), "300dpi x 300dpi");
  EXPECT_EQ(dlg.PrinterLabel->text(), "TravuneTest on cups-pdf:");
  EXPECT_EQ(pr.Resolution, 300);
}

// Every page comes out on its queue's own default paper. A queue whose
// driver's default is Letter answers "media-default" empty and holds its
// default in "media-col-default" (its page came out on A4); its driver
// description says the same. A graph page and a page that turns alike.
TEST_F(CupsQueue, EachQueuePrintsOnItsOwnDefaultPaper) {
  EnsureQApp();
  ASSERT_EQ(cups_.Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("LetterQueue"), QStringLiteral("-E"), QStringLiteral("-v"),
                                                   QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), QString::fromLatin1(TPrivateCups::Ppd),
                                                   QStringLiteral("-o"), QStringLiteral("PageSize=Letter")}),
            0);
  int w = 0, h = 0;
  ASSERT_TRUE(PpdDefaultSize(QueuePpd("LetterQueue"), w, h));
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(21590, 27940));
  const struct {
    std::string queue, media;
    QSizeF points;
  } cases[] = {{"TravuneTest", "iso_a4_210x297mm", {595, 842}}, {"LetterQueue", "na_letter_8.5x11in", {612, 792}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.queue);
    const TPrinterDetailsAnswer d = PrinterDetails(c.queue);
    ASSERT_TRUE(d.Ok()) << d.Refused;
    EXPECT_EQ(d.Details.DefaultMedia, c.media);
    TPrintSetup pr;
    pr.Queue = c.queue;
    ApplyDetails(pr, d.Details, true);
    EXPECT_EQ(pr.Media, c.media);
    for (const bool graph : {true, false}) {
      const QString title = QString::fromStdString(c.queue) + (graph ? QStringLiteral(" graph") : QStringLiteral(" text"));
      TPrintDocument doc(pr, title, graph);
      QPainter p;
      ASSERT_TRUE(p.begin(&doc.Device()));
      p.drawRect(doc.PaintRect().adjusted(10, 10, -10, -10));
      ASSERT_TRUE(p.end());
      ASSERT_TRUE(Submit(doc).Ok());
      const QString out = Output(title);
      ASSERT_FALSE(out.isEmpty());
      QSizeF sheet = PdfPageSize(out);
      if (sheet.width() > sheet.height()) sheet.transpose();
      EXPECT_NEAR(sheet.width(), c.points.width(), 1) << title.toStdString();
      EXPECT_NEAR(sheet.height(), c.points.height(), 1) << title.toStdString();
    }
  }
}

// A queue that does not exist refuses the page in its own words; a service
// that is gone does not answer, which is never a page taken.
TEST_F(CupsQueue, APageTheServiceDidNotTakeIsNoticed) {
  EnsureQApp();
  const TSubmitted refused = SubmitPdf("NoSuchQueue", OwnJobName("Delivery check"), {}, "%PDF-1.4\n");
  EXPECT_TRUE(refused.Answered);
  EXPECT_FALSE(refused.Refused.empty());
  cups_.Terminate();
  const TSubmitted gone = SubmitPdf("TravuneTest", OwnJobName("Delivery check"), {}, "%PDF-1.4\n");
  EXPECT_FALSE(gone.Answered);
  EXPECT_FALSE(gone.Ok());
  EXPECT_FALSE(ListPrinters().Answered);
}

// Only a job that is still the program's own is followed or cancelled: not
// another program's job before or after it on the same queue (same user),
// not one that carries the id but another name, user or creation time. A
// scheduler that is stopped (a hung service) or gone answers nothing: the
// states are unknown, never an empty queue, and no cancel is taken for done.
// The requests give up on their own (else this test hangs).
TEST_F(CupsQueue, OnlyTheProgramsOwnJobsAreFollowedAndCancelled) {
  EnsureQApp();
  ASSERT_EQ(cups_.Tool(QStringLiteral("cupsdisable"), {QStringLiteral("TravuneTest")}), 0);  // jobs stay queued
  const int before = cups_.OtherProgramsJob(QStringLiteral("TravuneTest"));
  ASSERT_GT(before, 0);
  TPrintSetup pr;
  pr.Queue = "TravuneTest";
  TPrintDocument doc(pr, QStringLiteral("Held job"));
  {
    QPainter p;
    ASSERT_TRUE(p.begin(&doc.Device()));
    p.drawText(100, 100, QStringLiteral("page"));
    ASSERT_TRUE(p.end());
  }
  const TSubmitted ours = Submit(doc);
  ASSERT_TRUE(ours.Ok());
  EXPECT_EQ(ours.Job.Id, before + 1);
  const int after = cups_.OtherProgramsJob(QStringLiteral("TravuneTest"));
  ASSERT_EQ(after, ours.Job.Id + 1);
  const TOwnJob me = ours.Job;
  // Another program's job as the service holds it: its name (no token of
  // ours), user and creation time.
  TOwnJob other{"TravuneTest", before, "Other program", me.User, 0};
  {
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "TravuneTest", 0, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < n; ++i)
      if (jobs[i].id == before) other.Created = jobs[i].creation_time;
    cupsFreeJobs(n, jobs);
  }
  ASSERT_GT(other.Created, 0);
  auto with = [&me](auto change) {
    TOwnJob j = me;
    change(j);
    return j;
  };
  // Where each stands: ours waits; the others, though they carry an id of
  // this queue and this user, are not the program's jobs.
  const struct {
    const char *what;
    TOwnJob job;
    TOwnJobState state;
  } cases[] = {
      {"ours", me, jsWaiting},
      {"the other program's job before", with([before](TOwnJob &j) { j.Id = before; }), jsNotPrinted},
      {"the other program's job after", with([after](TOwnJob &j) { j.Id = after; }), jsNotPrinted},
      {"another name", with([](TOwnJob &j) { j.Name += "0"; }), jsNotPrinted},
      {"another user", with([](TOwnJob &j) { j.User += "x"; }), jsNotPrinted},
      {"another creation time", with([](TOwnJob &j) { j.Created += 1; }), jsNotPrinted},
      {"another queue", with([](TOwnJob &j) { j.Printer = "OtherQueue"; }), jsNotPrinted},
      {"an id the service never gave", with([](TOwnJob &j) { j.Id += 1000; }), jsNotPrinted},
      // A creation time of 0 or a name without the print's token is no
      // wildcard: such a job was taken for ours by its id and name alone.
      {"a creation time of 0", with([](TOwnJob &j) { j.Created = 0; }), jsNotPrinted},
      {"the other program's job by its own name, without a token", other, jsNotPrinted},
      // Not read back after the submission: the id, the name with its token
      // and the user still make it ours.
      {"ours, its creation time not told", with([](TOwnJob &j) { j.Created = kCreationUnknown; }), jsWaiting},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const TOwnJobStates s = OwnJobStates({c.job});
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(s.States, std::vector<TOwnJobState>{c.state});
  }
  EXPECT_EQ(JobsLeft(OwnJobStates({me})), 1);
  EXPECT_EQ(JobsLeft(OwnJobStates({cases[1].job})), kJobsNotPrinted);
  // A job whose submission was under way when the program ended is found by
  // its name with the token and its user, never by another program's name.
  const TFoundJobs found = FindOwnJobs(with([](TOwnJob &j) {
    j.Id = 0;
    j.Created = kCreationUnknown;
  }));
  ASSERT_TRUE(found.Ok());
  ASSERT_EQ(found.Jobs.size(), 1u);
  EXPECT_EQ(found.Jobs[0].Id, me.Id);
  EXPECT_EQ(found.Jobs[0].Created, me.Created);
  for (const TOwnJob &nothing : {TOwnJob{"TravuneTest", 0, "Other program", me.User, kCreationUnknown},
                                 with([](TOwnJob &j) { j.Id = 0, j.User += "x"; }), with([](TOwnJob &j) { j.Id = 0, j.Name += "0"; })}) {
    const TFoundJobs none = FindOwnJobs(nothing);
    EXPECT_TRUE(none.Ok());
    EXPECT_TRUE(none.Jobs.empty()) << nothing.Name;
  }
  // A cancel of jobs that are not ours touches nothing.
  EXPECT_EQ(JobsLeft(CancelOwnJobs({cases[1].job, cases[2].job, cases[3].job, other, with([](TOwnJob &j) { j.Created = 0; })})),
            kJobsNotPrinted);
  EXPECT_EQ(cups_.QueuedIds(QStringLiteral("TravuneTest")), (std::vector<int>{before, me.Id, after}));

  // Each request gives up after a stall of its own; a short one will do for
  // a service that is stopped for sure.
  const int stall = PrintServiceStallMs();
  SetPrintServiceStallMs(500);
  cups_.Signal(SIGSTOP);
  EXPECT_FALSE(OwnJobStates({me}).Answered);
  EXPECT_EQ(JobsLeft(CancelOwnJobs({me})), -1);
  EXPECT_FALSE(ListPrinters().Answered);
  EXPECT_FALSE(PrinterDetails("TravuneTest").Answered);
  EXPECT_FALSE(SubmitPdf("TravuneTest", OwnJobName("Stalled"), {}, doc.Pdf()).Answered);
  SetPrintServiceStallMs(stall);
  cups_.Signal(SIGCONT);

  // Ours is cancelled; the other program's jobs before and after it stay.
  EXPECT_EQ(JobsLeft(CancelOwnJobs({me})), kJobsNotPrinted);
  const std::vector<int> left = cups_.QueuedIds(QStringLiteral("TravuneTest"));
  auto holds = [&left](int id) { return std::find(left.begin(), left.end(), id) != left.end(); };
  EXPECT_TRUE(holds(before));
  EXPECT_TRUE(holds(after));
  EXPECT_FALSE(holds(me.Id));
  cups_.Kill();
  EXPECT_EQ(JobsLeft(OwnJobStates({me})), -1);
  EXPECT_EQ(JobsLeft(CancelOwnJobs({me})), -1);
}

// The test's scheduler itself: one that ends at once is noticed at once,
// with its own words; a tool that does not start or does not finish in time
// has not done its work.
TEST(PrivateCupsTest, AFailedStartAndAToolThatNeverFinishedAreNoSuccess) {
  if (const std::string why = TPrivateCups::CannotRunHere(); !why.empty()) GTEST_SKIP() << why;
  {
    TPrivateCups broken;
    broken.ExtraConf = "FatalErrors all\nNoSuchDirective yes\n";
    const std::string why = broken.Start();
    EXPECT_NE(why.find("ended at once"), std::string::npos) << why;
    EXPECT_NE(why.find("NoSuchDirective"), std::string::npos) << why;
  }
  TPrivateCups cups;
  TScratchDir dir;
  auto script = [&dir](const std::string &name, const std::string &body) {
    const std::string path = dir.Path() + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return QString::fromStdString(path);
  };
  const struct {
    const char *what;
    QString program;
    int code;
  } cases[] = {
      {"finishes", script("done.sh", "exit 0"), 0},
      {"fails", script("fails.sh", "exit 3"), 3},
      {"never finishes", script("hangs.sh", "exec sleep 600"), -1},
      {"crashes", script("crashes.sh", "kill -SEGV $$"), -1},
      {"does not exist", QString::fromStdString(dir.Path() + "/missing"), -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cups.Tool(c.program, {}, nullptr, 5000), c.code);
  }
}
