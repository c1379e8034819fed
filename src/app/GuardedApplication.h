// The program's application object. An exception must not unwind through the
// event loop (Qt is not built for it): one that leaves an event handler is
// caught here, reported, and the program goes on with the next event.
#pragma once

#include <QApplication>
#include <functional>
#include <string>

class TGuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override;
};

namespace GuardedEvents {

// Runs handler; an exception is reported and gives false.
bool Run(const std::function<bool()> &handler);
// Receives the report (the exception's text); the default writes it to
// stderr and shows it in a message box. Replaceable for tests.
void SetReporter(std::function<void(const std::string &)> reporter);

}  // namespace GuardedEvents
