// Key codes and shift states as the scope's key handler takes them: the
// virtual key codes of the original keyboard interface, so that other windows
// (the calibration dialog passes F3..F8 as 114..119) can forward keys as they
// received them.
#pragma once

#include <cstdint>

using TShiftState = uint8_t;
enum TShiftFlag : uint8_t {
  ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04,
  ssLeft = 0x08, ssRight = 0x10, ssMiddle = 0x20, ssDouble = 0x40
};

enum TVirtualKey : uint16_t {
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_0 = 0x30, VK_1 = 0x31, VK_2 = 0x32, VK_3 = 0x33, VK_4 = 0x34,
  VK_A = 0x41, VK_D = 0x44, VK_E = 0x45, VK_I = 0x49, VK_O = 0x4F, VK_P = 0x50,
  VK_R = 0x52, VK_S = 0x53, VK_T = 0x54, VK_W = 0x57, VK_X = 0x58, VK_Y = 0x59,
  VK_F1 = 0x70, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
  VK_F7 = 0x76, VK_F8 = 0x77, VK_F11 = 0x7A, VK_F12 = 0x7B
};

// A Qt key (Qt::Key) to its virtual key code; 0 for keys without one.
uint16_t VirtualKeyFromQt(int qtKey);
// Qt keyboard modifiers and mouse buttons to a shift state.
TShiftState ShiftStateFromQt(unsigned modifiers, unsigned mouseButtons);
