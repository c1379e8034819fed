// A print scheduler of the test's own: cupsd on a socket in a scratch folder
// of the tests' short folder of plain characters, with its spool, state and
// logs there (written at once, so that a kill loses none of its queues),
// which this process (and the worker threads it asks from) reaches through
// CUPS_SERVER; the machine's scheduler is never asked. It can be stopped,
// continued, killed and started again on the same spool, as a print service
// that hangs or dies would be. Started as root, it runs in a mount namespace
// of its own, where the PDF printer's settings file (whose name is fixed)
// sends every PDF and log of that printer into the scratch folder, never
// into a home. Started by any other user it runs as that user, and the PDF
// printer's backend, which runs only under a scheduler started as root, is
// a stand-in that makes the PDF from what the queue's filters made (as that
// backend does, with the same program) into the same folder, named after
// the job's title.
#pragma once

#include <cups/cups.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/print/PrinterInfo.h"
#include "QtTestApp.h"

class TPrivateCups {
 public:
  static constexpr const char *Ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  static constexpr const char *PdfConf = "/etc/cups/cups-pdf.conf";
  static constexpr const char *Gs = "/usr/bin/gs";

  ~TPrivateCups() {
    Terminate();
    if (stallSet_) SetPrintServiceStallMs(savedStall_);
    if (serverSet_) {
      // Back to the test process's own address, never the machine's scheduler.
      cupsSetServer(nullptr);
      if (savedServer_.isNull()) qunsetenv("CUPS_SERVER");
      else qputenv("CUPS_SERVER", savedServer_);
    }
  }

  // Why no scheduler of the test's own can run for this user at all (the
  // caller skips): empty, as one runs for every user. The scheduler and its
  // queue are installed by the install script: missing, they are a failure,
  // as is one that does not start (Start says why, at once).
  static std::string CannotRunHere() { return {}; }
  // Empty when it runs; else why not (the caller fails).
  std::string Start() {
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) ||
        !QFileInfo::exists(QString::fromLatin1(Ppd)) || !QFileInfo::exists(QString::fromLatin1(PdfConf)))
      return "cupsd or the cups-pdf queue is not installed (scripts/install-deps.sh installs them)";
    if (const std::string why = CannotRunHere(); !why.empty()) return why;
    const bool asRoot = ::geteuid() == 0;
    if (!asRoot && !QFileInfo::exists(QString::fromLatin1(Gs)))
      return std::string(Gs) + " is not installed (scripts/install-deps.sh installs ghostscript)";
    root_ = QString::fromStdString(dir_.Path());
    for (const char *d : {"spool", "tmp", "cache", "state", "log", "pdf"}) QDir(root_).mkpath(QString::fromLatin1(d));
    std::ofstream(dir_.Path() + "/cups-pdf.conf")
        << ReadWholeFile(std::string(PdfConf)) << "\nOut " << dir_.Path() << "/pdf\nAnonDirName " << dir_.Path() << "/pdf\nSpool "
        << dir_.Path() << "/pdf-spool\nGSTmp " << dir_.Path() << "/tmp\nLog " << dir_.Path() << "/log\n";
    // The filters run as an unprivileged user and must reach the spool and temporary files.
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(dir_.Path() + "/tmp", std::filesystem::perms(01777));
    socket_ = root_ + QStringLiteral("/cups.sock");
    std::ofstream(dir_.Path() + "/cupsd.conf") << "Listen " << socket_.toStdString()
                                               << "\nLogLevel warn\nWebInterface No\nDirtyCleanInterval 0\n<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                                               << ExtraConf;
    std::ofstream(dir_.Path() + "/cups-files.conf")
        << "ServerRoot " << dir_.Path() << "\nRequestRoot " << dir_.Path() << "/spool\nTempDir " << dir_.Path()
        << "/tmp\nCacheDir " << dir_.Path() << "/cache\nStateDir " << dir_.Path() << "/state\nErrorLog " << dir_.Path()
        << "/log/error_log\nAccessLog " << dir_.Path() << "/log/access_log\nPageLog " << dir_.Path()
        << "/log/page_log\nDataDir /usr/share/cups\nServerBin " << (asRoot ? std::string("/usr/lib/cups") : OwnServerBin()) << "\n";
    if (!asRoot) {
      // Its own user's group may administer it (add queues, cancel jobs).
      const group *g = ::getgrgid(::getegid());
      if (!g) return "the scheduler needs a group name for group " + std::to_string(::getegid()) + " and it has none";
      std::ofstream(dir_.Path() + "/cups-files.conf", std::ios::app) << "SystemGroup " << g->gr_name << "\n";
    }
    if (const std::string why = Run(); !why.empty()) return why;
    savedServer_ = qgetenv("CUPS_SERVER");
    serverSet_ = true;
    // The program's limit on each request to this scheduler is one it waits
    // on another process with: it stretches with the load of the moment, as
    // a loaded machine makes the scheduler slow, not silent.
    savedStall_ = PrintServiceStallMs();
    stallSet_ = true;
    SetPrintServiceStallMs(ProgramLimitMs(savedStall_));
    qputenv("CUPS_SERVER", socket_.toUtf8());
    cupsSetServer(socket_.toUtf8().constData());
    return {};
  }
  // A cups-pdf queue; false when it cannot be added.
  bool AddQueue(const QString &name) {
    return Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                             QStringLiteral("-P"), QString::fromLatin1(Ppd)}) == 0;
  }
  // Runs a CUPS command-line tool against this scheduler; its exit code, -1
  // when it did not start, crashed or did not finish within the limit (it is
  // then killed: a tool that never finished has not done its work). The
  // limit follows the time scale and the machine's load (TWaitLimit).
  int Tool(const QString &program, const QStringList &args, QString *out = nullptr, int limitMs = 20000) const {
    QProcess p;
    p.start(program, QStringList{QStringLiteral("-h"), socket_} + args);
    const bool finished = WaitForEnd(p, std::chrono::milliseconds(limitMs));
    if (!finished) {
      p.kill();
      WaitForEnd(p);
    }
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // Another program's job on the queue (lp, as the same user): its id, 0
  // when lp did not take it.
  int OtherProgramsJob(const QString &queue) const {
    const std::string file = dir_.Path() + "/other.txt";
    std::ofstream(file) << "another program's page\n";
    QString out;
    if (Tool(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-t"), QStringLiteral("Other program"), QString::fromStdString(file)},
             &out) != 0)
      return 0;
    // "request id is TravunePort-12 (1 file(s))"
    const qsizetype dash = out.indexOf(queue + QLatin1Char('-'));
    return dash < 0 ? 0 : out.mid(dash + queue.size() + 1).section(QLatin1Char(' '), 0, 0).toInt();
  }
  // The ids of the queue's jobs the scheduler still holds (not finished).
  std::vector<int> QueuedIds(const QString &queue) const {
    QString out;
    std::vector<int> ids;
    if (Tool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out) != 0) return ids;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      if (line.startsWith(queue + QLatin1Char('-'))) ids.push_back(line.mid(queue.size() + 1).section(QLatin1Char(' '), 0, 0).toInt());
    return ids;
  }
  void Signal(int sig) {
    if (cupsd_.state() != QProcess::NotRunning) ::kill(pid_t(cupsd_.processId()), sig);
  }
  // Killed at once, as a crash would end it; its spool stays.
  void Kill() {
    cupsd_.kill();
    WaitForEnd(cupsd_);
  }
  // Started again on the same spool, state and socket.
  std::string Restart() {
    Terminate();
    return Run();
  }
  void Terminate() {
    if (cupsd_.state() == QProcess::NotRunning) return;
    Signal(SIGCONT);
    cupsd_.terminate();
    WaitForEnd(cupsd_);
  }
  const QString &Socket() const { return socket_; }
  // Lines added to the scheduler's configuration before it starts.
  std::string ExtraConf;
  const std::string &Folder() const { return dir_.Path(); }
  // Where the cups-pdf queues put their files.
  QString PdfFolder() const { return root_ + QStringLiteral("/pdf"); }

 private:
  // The programs of the scheduler as installed, but the PDF printer's
  // backend a stand-in, for a scheduler that does not run as root. Its path.
  std::string OwnServerBin() const {
    namespace fs = std::filesystem;
    const std::string bin = dir_.Path() + "/serverbin";
    fs::create_directories(bin + "/backend");
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator("/usr/lib/cups", ec))
      if (e.path().filename() != "backend") fs::create_symlink(e.path(), bin + "/" + e.path().filename().string(), ec);
    for (const fs::directory_entry &e : fs::directory_iterator("/usr/lib/cups/backend", ec))
      if (e.path().filename() != "cups-pdf") fs::create_symlink(e.path(), bin + "/backend/" + e.path().filename().string(), ec);
    // Called with no arguments, it names its device; else it makes the PDF
    // of the job's file (its sixth argument, else its input), named after the
    // job's title (its third) and id (its first), in the printer's folder.
    const std::string backend = bin + "/backend/cups-pdf";
    std::ofstream(backend) << "#!/bin/sh\n"
                              "if [ $# = 0 ]; then echo 'file cups-pdf:/ \"Virtual PDF Printer\" \"CUPS-PDF\"'; exit 0; fi\n"
                              "title=$(printf '%s' \"$3\" | tr -c 'A-Za-z0-9._-' '_')\n"
                              "out=\""
                           << dir_.Path() << "/pdf/${title}-job_$1.pdf\"\n"
                              "exec " << Gs << " -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile=\"$out\" \"${6:--}\"\n";
    fs::permissions(backend, fs::perms(0755));
    return bin;
  }
  std::string Run() {
    QFile::remove(socket_);
    cupsd_.setChildProcessModifier([asRoot = ::geteuid() == 0, conf = dir_.Path() + "/cups-pdf.conf"] {
      // A test process that ends at once (a watchdog) takes its scheduler along.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The PDF printer's settings matter to the real backend alone.
      if (!asRoot) return;
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount(conf.c_str(), PdfConf, nullptr, MS_BIND, nullptr) != 0) {
        static const char why[] = "no mount namespace of its own for cupsd here";
        (void)!::write(2, why, sizeof why - 1);
        ::_exit(127);
      }
    });
    cupsd_.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/cupsd.conf"),
                                                     QStringLiteral("-s"), root_ + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted(-1)) return "cupsd could not be started: " + cupsd_.errorString().toStdString();
    // Until the scheduler takes a connection on its socket or has ended
    // (noticed at once: each slice of the wait returns when it ends): its
    // socket's file is there as soon as it is bound, before it listens, and a
    // tool that came then would be refused. No limit of the test's: a
    // scheduler that hangs without listening is ctest's to end.
    while (!Listening()) {
      // not a limit: a slice of the wait for either event
      if (cupsd_.waitForFinished(50) || cupsd_.state() == QProcess::NotRunning) return "cupsd ended at once: " + Reason();
    }
    return {};
  }
  // Whether a connection to the scheduler's socket is taken.
  bool Listening() const {
    const QByteArray path = QFile::encodeName(socket_);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof a.sun_path)) return false;
    std::memcpy(a.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool taken = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return taken;
  }
  // What the scheduler said: its exit, its error output and its log's last lines.
  std::string Reason() {
    std::string why = cupsd_.state() == QProcess::NotRunning
                          ? "exit code " + std::to_string(cupsd_.exitCode()) + (cupsd_.exitStatus() == QProcess::CrashExit ? " (crashed)" : "")
                          : std::string("still running");
    const std::string err = cupsd_.readAllStandardError().trimmed().toStdString();
    if (!err.empty()) why += "; " + err;
    const std::string log = dir_.Path() + "/log/error_log";
    if (std::filesystem::exists(log)) {
      const std::string text = ReadWholeFile(log);
      why += "; error_log: " + text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }
    return why;
  }
  // In the tests' short folder of plain characters: the scheduler's and the
  // PDF printer's settings take no space or quote, and its socket's path no
  // more than 107 bytes.
  TScratchDir dir_{OwnPlainDir()};
  QString root_, socket_;
  QProcess cupsd_;
  QByteArray savedServer_;
  bool serverSet_ = false;
  int savedStall_ = 0;
  bool stallSet_ = false;
};
