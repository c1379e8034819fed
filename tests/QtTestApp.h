// One QApplication for all widget tests of this executable, created on first
// use. The offscreen platform is chosen here too, since an application made
// during static initialisation may come before the test environment is set.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "TestTime.h"

inline QApplication *EnsureQApp() {
  if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) return app;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "travune_test";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return app;
}

// The limit of a wait for what the program does: the wait ends as soon as that
// holds, so the limit only has to stay out of reach of a machine ten times
// slower than a quiet one and busy besides.
inline constexpr int kWaitMs = 60000;

// The same limit, stretched, for Qt's own waits (waitForConnected and the like).
inline int WaitLimitMs(int ms = kWaitMs) { return static_cast<int>(TimeLimit(std::chrono::milliseconds(ms)).count()); }

// Processes events until cond holds or the (stretchable) time limit passes.
// Between looks it sleeps until the next event, a millisecond at most: a
// waiting test leaves the cores to the work it waits for, which on a busy
// machine is what makes that work come sooner.
inline bool WaitForCondition(const std::function<bool()> &cond, int ms = kWaitMs) {
  const qint64 limit = TimeLimit(std::chrono::milliseconds(ms)).count();
  QElapsedTimer t;
  t.start();
  // A thread without an event loop of Qt's has no timer to wake it: it looks
  // every millisecond.
  const bool loop = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  QTimer wake;
  if (loop) wake.start(1);
  while (!cond() && t.elapsed() < limit) {
    if (loop) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    else QThread::msleep(1);
  }
  return cond();
}
