/*
 * Wraps event delivery so that an exception ends in a report instead of leaving the event loop.
 * notify hands each event to Run, which turns an exception into the result false and passes its
 * text to the replaceable reporter or, without one, to stderr and a message box.
 */
#include "app/GuardedApplication.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace GuardedEvents {
namespace {

std::function<void(const std::string &)> &Reporter() {
  static std::function<void(const std::string &)> r;
  return r;
}

void DefaultReport(const std::string &text) {
  std::fprintf(stderr, "travune: %s\n", text.c_str());
  // A report raised while the box of an earlier one is open only goes to stderr.
  static bool showing = false;
  // The box runs its own event loop, so another handler can fail while it is open; without an
  // application object no box is possible.
  if (showing || !qApp) return;
  showing = true;
  QMessageBox::critical(nullptr, QString(), QString::fromLocal8Bit(text.c_str()));
  showing = false;
}

void Report(const std::string &text) {
  // The reporter may throw as well, and that must not escape from Run either.
  try {
    if (Reporter())
      Reporter()(text);
    else
      DefaultReport(text);
  } catch (...) {
    std::fprintf(stderr, "travune: %s\n", text.c_str());
  }
}

}  // namespace

bool Run(const std::function<bool()> &handler) {
  try {
    return handler();
  } catch (const std::exception &e) {
    Report(std::string("Unexpected error: ") + e.what());
  } catch (...) {
    Report("Unexpected error of an unknown kind");
  }
  return false;
}

void SetReporter(std::function<void(const std::string &)> reporter) { Reporter() = std::move(reporter); }

}  // namespace GuardedEvents

bool TGuardedApplication::notify(QObject *receiver, QEvent *event) {
  return GuardedEvents::Run([&] { return QApplication::notify(receiver, event); });
}
