// Mouse and wheel input for widget tests, sent straight to the widget.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "QtTestApp.h"

// sendEvent delivers at once, so the widget's handlers have run when this returns and a test can
// check the result on its next line.
inline void SendMouse(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF local(p);
  const QPointF global = w->mapToGlobal(local);
  // A release reports nothing held any more, which limits these helpers to one button at a time.
  Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  // Qt's move events name no causing button; for a move the argument only says which button is
  // held, so Move with its default is a left drag.
  const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : button;
  QMouseEvent e(type, local, local, global, b, held, mods);
  QApplication::sendEvent(w, &e);
}
inline void Press(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonPress, p, b);
}
inline void Move(QWidget *w, QPoint p, Qt::MouseButton held = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseMove, p, held);
}
inline void Release(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonRelease, p, b);
}
inline void DoubleClick(QWidget *w, QPoint p) { SendMouse(w, QEvent::MouseButtonDblClick, p); }
inline void Wheel(QWidget *w, QPoint p, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // The turn goes in as the vertical angle delta, where 120 is one notch of an ordinary wheel; the
  // pixel delta stays empty.
  QWheelEvent e(QPointF(p), w->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}
