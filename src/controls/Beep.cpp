/*
 * Calls the installed hook or, when there is none, beeps through Qt; the hook is a function's
 * static, built on first use.
 */
#include "controls/Beep.h"

#include <QApplication>

namespace {
std::function<void()> &Hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void ControlBeep() {
  if (Hook()) {
    Hook()();
  } else {
    QApplication::beep();
  }
}

std::function<void()> SetBeepHook(std::function<void()> hook) {
  std::function<void()> old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}
