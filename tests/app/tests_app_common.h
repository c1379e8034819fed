#pragma once

#include <QApplication>

// One application object for the whole test program (offscreen platform).
inline QApplication *EnsureApp() {
  if (auto *a = qobject_cast<QApplication *>(QCoreApplication::instance())) return a;
  static int argc = 1;
  static char name[] = "test_app";
  static char *argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

// Created before any test object, so fixtures may hold widgets as members.
inline QApplication *const kTestApplication = EnsureApp();
