// One QApplication for all widget tests of this executable, created on first
// use (the offscreen platform is chosen by the test runner's environment).
#pragma once

#include <QApplication>

inline QApplication *EnsureQApp() {
  if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "travune_test";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return app;
}
