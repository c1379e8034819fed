// Steps that answer the modal dialogs and waits a test opens: clicks as the
// window system or the event loop delivers them, and a stepper that runs on
// every tick of the nested loops until the work it drives has ended.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

#include "TestWatchdog.h"

// A click as the window system delivers it: through the widget's window, so
// that a modal dialog that blocks the window also blocks the click.
inline void ClickThroughWindow(QPushButton *b) {
  QWidget *top = b->window();
  QWindow *win = top->windowHandle();
  ASSERT_TRUE(win);
  const QPointF local = b->mapTo(top, b->rect().center());
  const QPointF global = b->mapToGlobal(b->rect().center());
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(win, &press);
  QCoreApplication::sendEvent(win, &release);
}

// Clicks from the event loop rather than from the caller: a click that opens
// a modal dialog must not hold up the ticks that answer that dialog.
inline void Later(QAbstractButton *b) {
  QTimer::singleShot(0, b, [b] { b->click(); });
}

// Runs `step` on every tick of the nested loops a print opens, until it says
// done. A print that has not ended within its limit (TWaitLimit: it follows
// the machine's load) fails, naming `what` and the dialog still open, and
// that dialog is closed so that the print returns; one stuck outside any
// event loop ends the process at twice the limit.
class TStepper : public QObject {
 public:
  TStepper(const std::string &what, std::function<bool()> step, std::chrono::milliseconds limit = std::chrono::seconds(20))
      : what_(what), step_(std::move(step)), limit_(limit), watchdog_(what, 2 * limit) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (limit_.Passed()) return GiveUp();
      if (!done_) done_ = step_();
    });
    timer_.start(20);
  }

 private:
  void GiveUp() {
    QWidget *m = QApplication::activeModalWidget();
    if (!failed_) {
      failed_ = true;
      ADD_FAILURE() << what_ << ": not done after " << limit_.WaitedMs() << " ms (the machine's load " << limit_.Load()
                    << " times its cores); open: "
                    << (m ? std::string(m->metaObject()->className()) + " \"" + m->windowTitle().toStdString() + "\"" : std::string("no dialog"));
    }
    if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
    else if (m) m->close();
  }
  std::string what_;
  std::function<bool()> step_;
  TWaitLimit limit_;
  TWatchdog watchdog_;
  QTimer timer_;
  bool done_ = false, failed_ = false;
};

// Counts the showings of a window, so that a stepper answers each one once,
// also when a tick comes before its queued click has landed.
class TShowings : public QObject {
 public:
  explicit TShowings(QWidget *w) { w->installEventFilter(this); }
  // True once per showing.
  bool Unanswered() {
    if (answered_ == shown_) return false;
    answered_ = shown_;
    return true;
  }
  int Count() const { return shown_; }

 protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Show) ++shown_;
    return false;
  }

 private:
  int shown_ = 0, answered_ = 0;
};

