// The refusal sound of the controls. Tests replace the sound with a counter.
#pragma once

#include <functional>

void ControlBeep();
// Replaces the sound (an empty function restores it); returns the previous hook.
std::function<void()> SetBeepHook(std::function<void()> hook);
