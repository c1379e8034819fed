// One QApplication for all widget tests of this executable, created on first
// use. The offscreen platform is chosen here too, since an application made
// during static initialisation may come before the test environment is set.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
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

// Processes events until cond holds or the (stretchable) time limit passes.
inline bool WaitForCondition(const std::function<bool()> &cond, int ms) {
  const qint64 limit = TimeLimit(std::chrono::milliseconds(ms)).count();
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return cond();
}
