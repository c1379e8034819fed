// One QApplication for all widget tests of this executable, created on first
// use. The offscreen platform is chosen here too, since an application made
// during static initialisation may come before the test environment is set.
#pragma once

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <iterator>

#include "TestTime.h"

// The application's name as the tests make it.
inline constexpr char kTestApplicationName[] = "travune_test";

inline QApplication *EnsureQApp() {
  if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) return app;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[sizeof kTestApplicationName];
  std::copy(std::begin(kTestApplicationName), std::end(kTestApplicationName), name);
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return app;
}

// The limit of a wait for what the program does: the wait ends as soon as that
// holds, so the limit only has to stay out of reach of a machine ten times
// slower than a quiet one; the machine's load stretches it further while the
// wait lasts (TWaitLimit).
inline constexpr int kWaitMs = 60000;

// A limit handed to the program under test for its own wait on another
// process (a print service's queue): stretched by the time scale and by the
// load of the moment, as the program's wait cannot follow the load while it
// lasts. A test's own wait never takes one.
inline int ProgramLimitMs(int ms = kWaitMs) { return static_cast<int>(TimeLimit(std::chrono::milliseconds(ms)).count()); }

// Processes events until cond holds or, where a limit is given, it passes
// (TWaitLimit: it follows the machine's load). Between looks it sleeps until
// the next event, a millisecond at most: a waiting test leaves the cores to
// the work it waits for, which on a busy machine is what makes that work come
// sooner.
inline bool WaitForEvents(const std::function<bool()> &cond, TWaitLimit *limit) {
  // A thread without an event loop of Qt's has no timer to wake it: it looks
  // every millisecond.
  const bool loop = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  QTimer wake;
  if (loop) wake.start(1);
  while (!cond() && !(limit && limit->Passed())) {
    if (loop) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    else QThread::msleep(1);
  }
  return cond();
}

// Waits for cond within a limit that follows the machine's load: for what
// may never come (a dialog, a file, a state of the program's).
inline bool WaitForCondition(const std::function<bool()> &cond, int ms = kWaitMs) {
  TWaitLimit limit{std::chrono::milliseconds(ms)};
  return WaitForEvents(cond, &limit);
}

// Waits for cond with no limit of the test's: for an event that comes for
// sure or whose failure is seen (cond holds at another process's end too),
// so that only a hang meets ctest's limit.
inline void WaitUntil(const std::function<bool()> &cond) { WaitForEvents(cond, nullptr); }

// A run of a program with its stderr gathered in `said`; killed if it still
// runs when this ends.
struct TProgramRun {
  QProcess p;
  QString said;
  TProgramRun() = default;
  TProgramRun(const TProgramRun &) = delete;
  TProgramRun &operator=(const TProgramRun &) = delete;
  ~TProgramRun() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(-1);
    }
  }
  void Start(const QString &program, const QStringList &args, const QProcessEnvironment &env) {
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(args);
    QObject::connect(&p, &QProcess::readyReadStandardError, [this] { said += p.readAllStandardError(); });
    p.start();
  }
  // Waits until it said text or ended; whether it said it.
  bool Says(const QString &text) {
    WaitUntil([&] { return said.contains(text) || p.state() == QProcess::NotRunning; });
    said += p.readAllStandardError();
    return said.contains(text);
  }
};

// Starts p (unless it runs) and processes events until it has ended: its
// end is the event, with no limit of the test's. For a process this one
// answers while it runs. False when it could not start.
inline bool RunUntilEnd(QProcess &p) {
  bool failed = false;
  const QMetaObject::Connection c =
      QObject::connect(&p, &QProcess::errorOccurred, [&failed](QProcess::ProcessError e) { failed = failed || e == QProcess::FailedToStart; });
  if (p.state() == QProcess::NotRunning) p.start();
  WaitUntil([&] { return failed || p.state() == QProcess::NotRunning; });
  QObject::disconnect(c);
  return !failed;
}

// Waits for a process's end, the event itself, with no limit of the test's:
// a process that spins meets its CPU budget, one that hangs ctest's limit.
// False when it never ran. The caller's event loop does not run meanwhile.
inline bool WaitForEnd(QProcess &p) {
  if (p.state() == QProcess::Starting) p.waitForStarted(-1);
  if (p.state() != QProcess::NotRunning) p.waitForFinished(-1);
  return p.state() == QProcess::NotRunning && p.error() != QProcess::FailedToStart;
}

// The same for a process that may be given up on (a tool that never ends is
// a finding): false once the limit has passed (TWaitLimit) and it still runs.
inline bool WaitForEnd(QProcess &p, std::chrono::milliseconds limit) {
  TWaitLimit wait(limit);
  if (p.state() == QProcess::Starting) p.waitForStarted(-1);
  while (p.state() != QProcess::NotRunning && !wait.Passed())
    p.waitForFinished(static_cast<int>(wait.Left(std::chrono::milliseconds(200)).count()));  // not a limit: a slice of the wait
  return p.state() == QProcess::NotRunning && p.error() != QProcess::FailedToStart;
}
