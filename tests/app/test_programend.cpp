// The whole program (its body, as the executable runs it) ended at each
// moment a request to the print service can be out: at its start, at the
// language question answered "No", in the missing-instrument dialog, by Exit
// and by "QUIT.SET" during a print, with the service answering, stopped, or
// silent. Every end is an orderly one: no signal, no crash report, nothing
// the sanitizers report. The test runs its own executable again as the
// program (TRAVUNE_END_DRIVER tells it what to do and when to end).
//   TRAVUNE_END_RUNS=40 TRAVUNE_KILL_SEED=<n> tests/test_app --gtest_filter='ProgramEnd.*'
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PrivateCups.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "TestTime.h"
#include "app/MainWindow.h"
#include "shared/AppSet.h"
#include "app/MissingInstrumentDlg.h"
#include "app/OutsideMessages.h"
#include "app/ProgramBody.h"
#include "app/ProgramPaths.h"
#include "app/QueuedPrint.h"
#include "app/TextInfoDlg.h"
#include "files/print/PrintService.h"
#include "files/print/PrinterInfo.h"
#include "files/ui/HardcopyDlg.h"

namespace {

constexpr const char *kDriver = "TRAVUNE_END_DRIVER";

// What the program run as the driver does: "<moment>|<program folder>|
// <configuration folder>|<print service>|<end after ms>|<QUIT.SET>".
struct TDriverJob {
  std::string Moment, ProgramDir, ConfigDir, Server, QuitSet;
  int EndAfterMs = 0;
  std::string Format() const {
    return Moment + "|" + ProgramDir + "|" + ConfigDir + "|" + Server + "|" + std::to_string(EndAfterMs) + "|" + QuitSet;
  }
  static TDriverJob Parse(const std::string &text) {
    std::vector<std::string> f;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '|');) f.push_back(part);
    f.resize(6);
    return {f[0], f[1], f[2], f[3], f[5], std::atoi(f[4].c_str())};
  }
  bool Prints() const { return Moment == "exit" || Moment == "quit"; }
};

TDriverJob &Job() {
  static TDriverJob job;
  return job;
}

// The user's side of the run, on the program's own event loop: answers its
// dialogs and boxes, starts a print once the program has started, and ends
// the program when the run's moment comes.
void InstallUser() {
  auto *timer = new QTimer(QCoreApplication::instance());
  auto *since = new QElapsedTimer;
  since->start();
  auto endAt = std::make_shared<qint64>(-1);
  auto printing = std::make_shared<bool>(false), ended = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, [since, endAt, printing, ended] {
    const TDriverJob &job = Job();
    auto later = [](QAbstractButton *b) { QTimer::singleShot(0, b, [b] { b->click(); }); };
    QWidget *m = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(m)) {
      // The language question: "No" ends the program; any other box is read.
      QAbstractButton *b = box->button(QMessageBox::No);
      if (!b) b = box->button(QMessageBox::Ok);
      if (!b && !box->buttons().isEmpty()) b = box->buttons().front();
      if (b) later(b);
      return;
    }
    if (auto *d = qobject_cast<TMissingInstrumentDlg *>(m)) {
      if (*endAt < 0) *endAt = since->elapsed() + job.EndAfterMs;
      if (since->elapsed() >= *endAt && !*ended) {
        *ended = true;
        later(d->ExitBtn);
      }
      return;
    }
    if (auto *d = qobject_cast<THardcopyDlg *>(m)) return later(d->PrintBtn);
    if (auto *d = qobject_cast<TTextInfoDlg *>(m)) return later(d->OKBtn);
    if (!job.Prints() || *ended) return;
    TMainWindow *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *t = qobject_cast<TMainWindow *>(w)) main = t;
    if (!main) return;
    const auto &log = main->StartupLog;
    if (!*printing && std::find(log.begin(), log.end(), "started") != log.end()) {
      *printing = true;
      // A print without a queue goes into the window's data folder: the run's own.
      main->asApplicationSetting->SetScopeDataDir(job.ProgramDir + "/");
      *endAt = since->elapsed() + job.EndAfterMs;
      QTimer::singleShot(0, main, [main] { main->PrintHardcopy(1); });
    }
    // A moment of -1 is the first moment a request of the print is out.
    if (*printing && (job.EndAfterMs < 0 ? PrintService::Running() > 0 : since->elapsed() >= *endAt)) {
      *ended = true;
      if (job.Moment == "exit") {
        QTimer::singleShot(0, main, [main] { main->ExitButtonClick(); });
      } else {
        const std::string quit = job.QuitSet;
        QTimer::singleShot(0, main, [main, quit] { main->HandleOutsideMessage({ocOpenFile, quit}); });
      }
    }
  });
  timer->start(10);
}

// The program, as the executable runs it, in this process; never returns.
[[noreturn]] void RunAsTheProgram(const std::string &text) {
  TDriverJob &job = Job();
  job = TDriverJob::Parse(text);
  ProgramPaths::OverrideProgramDir(job.ProgramDir);
  ProgramPaths::OverrideConfigDir(job.ConfigDir);
  ::setenv("TRAVUNE_PORT", "sim", 1);
  if (job.Moment == "missing") ::setenv("TRAVUNE_SIM_PORT", "none", 1);
  ::setenv("CUPS_SERVER", job.Server.c_str(), 1);
  // A print a run before left queued: the start asks the service about it.
  if (job.Moment == "start" || job.Moment == "missing")
    QueuedPrint::Remember({"TravunePort", {TOwnJob{"TravunePort", 7, "Quorel oscilloscope hardcopy #0123456789abcdef", "user", 1}}});
  // A service that does not answer is given up sooner than by default: more
  // runs in the same time, the same moments.
  SetPrintServiceStallMs(1000);
  qAddPreRoutine(InstallUser);
  std::vector<std::string> args = {"travune"};
  if (job.Moment == "start") args.push_back(job.QuitSet);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int code = RunProgram(int(args.size()), argv.data());
  // How many requests the end finds still inside the print library.
  std::ofstream(job.ProgramDir + "/workers.txt") << PrintService::Running();
  PrintService::EndProcess(code);
}

// A print service that takes connections and never answers (a scheduler
// stopped for good): its socket listens, nobody reads.
class TSilentService {
 public:
  explicit TSilentService(const std::string &path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // A name the address cannot hold whole would be cut to another one.
    if (path.size() >= sizeof a.sun_path) return;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd_, 64) == 0;
  }
  ~TSilentService() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  bool Ok() const { return ok_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool ok_ = false;
};

// A print service that begins its answer and never ends it: a header line
// now and then keeps the print library reading, past any stall limit, so a
// request to it stays out until the program ends.
class TTrickleService {
 public:
  explicit TTrickleService(const std::string &path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) return;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd_, 64) == 0;
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~TTrickleService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  bool Ok() const { return ok_; }

 private:
  // Allocates nothing: the test forks beside it.
  void Serve() {
    int peers[64];
    int n = 0;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 200);  // not a limit: the pace of the trickle
      for (int c; n < 64 && (c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        static const char status[] = "HTTP/1.1 200 OK\r\n";
        ::send(c, status, sizeof status - 1, MSG_NOSIGNAL);
        peers[n++] = c;
      }
      for (int i = 0; i < n;) {
        char request[4096];
        while (::read(peers[i], request, sizeof request) > 0) {
        }
        static const char field[] = "X-Wait: 1\r\n";
        if (::send(peers[i], field, sizeof field - 1, MSG_NOSIGNAL) < 0) {
          ::close(peers[i]);
          peers[i] = peers[--n];
        } else {
          ++i;
        }
      }
    }
    for (int i = 0; i < n; ++i) ::close(peers[i]);
  }

  std::string path_;
  int fd_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

uint64_t Number(const char *name, uint64_t fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

}  // namespace

TEST(ProgramEnd, EndingAtEachMomentARequestCanBeOutIsAnOrderlyEnd) {
  if (const char *driver = std::getenv(kDriver)) RunAsTheProgram(driver);

  EnsureQApp();
  const uint64_t runs = Number("TRAVUNE_END_RUNS", 3);
  const uint64_t seed = Number("TRAVUNE_KILL_SEED", std::random_device{}());
  std::cout << "program end test: " << runs << " runs of each moment, TRAVUNE_KILL_SEED=" << seed << "\n";
  std::mt19937_64 rng(seed);
  // In the tests' short folder: the socket's path fits whatever the caller's
  // temporary folder.
  TScratchDir sockets{OwnPlainDir()};
  TSilentService silent(sockets.Path() + "/silent.sock");
  ASSERT_TRUE(silent.Ok());
  TTrickleService trickle(sockets.Path() + "/trickle.sock");
  ASSERT_TRUE(trickle.Ok());
  // A print service of the test's own, whose queue hangs on the instrument's
  // port and keeps its jobs: a print waits for it, the page queued.
  TPrivateCups cups;
  const bool ownService = TPrivateCups::CannotRunHere().empty();
  if (ownService) {
    ASSERT_EQ(cups.Start(), "");
    ASSERT_EQ(cups.Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("TravunePort"), QStringLiteral("-E"),
                                                   QStringLiteral("-v"), QStringLiteral("parallel:/dev/lp0"), QStringLiteral("-P"),
                                                   QString::fromLatin1(TPrivateCups::Ppd)}),
              0);
    ASSERT_EQ(cups.Tool(QStringLiteral("cupsdisable"), {QStringLiteral("TravunePort")}), 0);
  } else {
    std::cout << "the printing moments use the silent service alone: " << TPrivateCups::CannotRunHere() << "\n";
  }
  const std::string bin = std::getenv("TRAVUNE_BIN_DIR") ? std::getenv("TRAVUNE_BIN_DIR") : "";
  struct TMoment {
    const char *name;
    bool ownService;  // the test's scheduler (stopped now and then), else the silent one
  };
  // Runs that ended with a request still inside the print library, per moment.
  std::map<std::string, int> withWorkers;
  const TMoment moments[] = {{"start", false},   {"start", true},   {"language", false}, {"language", true},
                             {"missing", true},  {"exit", false},   {"exit", true},      {"quit", true}};
  for (const TMoment &moment : moments) {
    if (moment.ownService && !ownService) continue;
    for (uint64_t run = 0; run < runs; ++run) {
      const std::string what = std::string(moment.name) + (moment.ownService ? " with the service" : " with a silent service") +
                               ", run " + std::to_string(run);
      SCOPED_TRACE(what);
      TScratchDir prog, config;
      const std::string lexi = prog.Path() + "/lexi001.dll";
      if (std::string(moment.name) == "language") std::ofstream(lexi) << "not a language file";
      else ASSERT_TRUE(QFile::copy(QString::fromStdString(bin + "/lexi001.dll"), QString::fromStdString(lexi)));
      const std::string quit = prog.Path() + "/QUIT.SET";
      std::ofstream(quit) << "[Common]\r\n";
      // One Exit comes while a request to a service that never finishes its
      // answer is out: the case the test is about, whatever the machine's speed.
      const bool held = std::string(moment.name) == "exit" && !moment.ownService && run == 0;
      const TDriverJob job{moment.name, prog.Path(), config.Path(),
                           moment.ownService ? cups.Socket().toStdString()
                                             : sockets.Path() + (held ? "/trickle.sock" : "/silent.sock"),
                           quit, held ? -1 : std::uniform_int_distribution<int>(0, 2500)(rng)};
      // The service stops at a moment of its own, or keeps answering.
      const int stopAfterMs = moment.ownService && rng() % 2 ? std::uniform_int_distribution<int>(0, 2500)(rng) : -1;
      const std::string errors = prog.Path() + "/stderr.txt";
      const pid_t pid = ::fork();
      if (pid == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::setenv(kDriver, job.Format().c_str(), 1);
        const char *const argv[] = {"test_app", "--gtest_filter=ProgramEnd.EndingAtEachMomentARequestCanBeOutIsAnOrderlyEnd", nullptr};
        ::execv("/proc/self/exe", const_cast<char *const *>(argv));
        ::_exit(127);
      }
      ASSERT_GT(pid, 0);
      QElapsedTimer started;
      started.start();
      int status = 0;
      bool ended = false, stopped = false;
      WaitForCondition([&] {
        if (stopAfterMs >= 0 && !stopped && started.elapsed() >= stopAfterMs) {  // not a limit: the moment the service is stopped
          stopped = true;
          cups.Signal(SIGSTOP);
        }
        if (!ended && ::waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return ended;
      });
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
      }
      if (stopped) cups.Signal(SIGCONT);
      if (ownService) cups.Tool(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("TravunePort")});
      const std::string said = ReadWholeFile(errors);
      EXPECT_TRUE(ended) << "the program did not end";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit code " + std::to_string(WEXITSTATUS(status)))
          << "\n" << said;
      for (const char *report : {"Sanitizer", "runtime error", "QPrinter", "QCoreApplication"})
        EXPECT_EQ(said.find(report), std::string::npos) << said;
      const QStringList crashReports = QDir(QString::fromStdString(config.Path())).entryList({QStringLiteral("*crash*")}, QDir::Files);
      EXPECT_TRUE(crashReports.isEmpty()) << crashReports.join(' ').toStdString();
      if (HasFailure()) return;
      withWorkers[what.substr(0, what.find(", run"))] += std::atoi(ReadWholeFile(prog.Path() + "/workers.txt").c_str()) > 0;
    }
  }
  for (const auto &[what, n] : withWorkers) std::cout << what << ": " << n << " of " << runs << " ended with a request out\n";
  // The Exit made while a request to the trickling service was out finds it
  // still out.
  EXPECT_GT(withWorkers["exit with a silent service"], 0);
}
