/*
 * Translates Qt key codes, modifiers and mouse buttons into the codes that the scope's key handler
 * switches on.
 */
#include "scope/ScopeKeys.h"

#include <Qt>

// Digits, letters and function keys are consecutive in both numberings, so an offset suffices: F8
// becomes 0x70 + 7 = 0x77. Keys without a TVirtualKey name, such as B, still get their code.
uint16_t VirtualKeyFromQt(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint16_t>(VK_0 + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(VK_A + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
  }
}

// ssDouble is never set here.
TShiftState ShiftStateFromQt(unsigned modifiers, unsigned mouseButtons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (mouseButtons & Qt::LeftButton) s |= ssLeft;
  if (mouseButtons & Qt::RightButton) s |= ssRight;
  if (mouseButtons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}
