/*
 * Converts a card's I/O address to and from switch text and hexadecimal text, and steps it by 8
 * with wrap-around.
 */
#include "driver/IoAddress.h"

#include <cstdio>

namespace IoAddress {

bool Valid(int a) { return a >= 0x100 && a < 0x3B0 && a % 8 == 0; }

// Switch n (of 7) carries address bit n + 2.
std::string Switches(int a, int n) {
  if (n != 7 && n != 8) return {};
  std::string s = n == 8 ? "0" : "";
  // Lowest bit first: 0x300 has bits 8 and 9 set and gives 0000011.
  for (int bit = 3; bit <= 9; ++bit) s += ((a >> bit) & 1) ? '1' : '0';
  return s;
}

int FromSwitches(const std::string &s) {
  if (s.size() != 7 && s.size() != 8) return -1;
  const std::size_t first = s.size() == 8 ? 1 : 0;
  int a = 0;
  for (int bit = 3; bit <= 9; ++bit)
    if (s[first + bit - 3] == '1') a |= 1 << bit;
  return a;
}

// 770 and 768 both go to 776; 1016 wraps to 0.
int Up(int a) { return a > 1015 ? 0 : a + 8 - a % 8; }
int Down(int a) {
  if (a <= 0) return 1016;
  return a % 8 ? a - a % 8 : a - 8;
}

std::string Hex3(int a) {
  char b[8];
  std::snprintf(b, sizeof b, "%03X", static_cast<unsigned>(a) & 0xFFF);
  return b;
}

bool Parse(const std::string &text, int &address, std::string &cleaned) {
  cleaned.clear();
  for (char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) cleaned += c;
  // On failure the address keeps its old value, though the cleaned text has already been replaced.
  if (cleaned.empty() || cleaned.size() > 3) return false;
  address = static_cast<int>(std::stoul(cleaned, nullptr, 16));
  return true;
}

}  // namespace IoAddress
