// Counts the controls' refusal beeps while in scope.
#pragma once

#include "controls/Beep.h"

struct BeepCounter {
  int count = 0;
  std::function<void()> old;
  BeepCounter() { old = SetBeepHook([this] { ++count; }); }
  ~BeepCounter() { SetBeepHook(old); }
};
