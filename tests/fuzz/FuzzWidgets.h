// The widget application of the targets that draw: made once, from
// LLVMFuzzerInitialize, with what is slow to set up done there, so that no
// input pays for the machine's state.
#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"

inline QApplication &FuzzWidgetApplication(int &argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A font cache of the process's own: another process rewriting the
  // user's makes fontconfig rescan every font on the first text drawn.
  const std::string cache = FuzzDir() + "cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // Never destroyed: the targets' widgets live until the process ends.
  static QApplication *app = new QApplication(argc, argv);
  // The font database and a first drawn text, built now rather than by the
  // first input.
  (void)QFontDatabase::families();
  QImage image(64, 16, QImage::Format_RGB32);
  QPainter p(&image);
  p.drawText(image.rect(), QStringLiteral("0.5 V"));
  (void)QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("0.5 V"));
  return *app;
}
