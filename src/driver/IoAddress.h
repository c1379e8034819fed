// The I/O address of an ISA-card instrument and the DIP switches that set it.
#pragma once

#include <cstdint>
#include <string>

namespace IoAddress {
// At least 0x100, below 0x3B0 and a multiple of 8.
bool Valid(int address);
// The switch setting ('1' = on, switch 1 first) for 7 or 8 switches; other
// counts give an empty text (the switches do not follow the address).
std::string Switches(int address, int nSwitches);
// The address the switches give (bits not covered 0); -1 for counts other
// than 7 and 8.
int FromSwitches(const std::string &setting);
int Up(int address);    // next multiple of 8, past 1015 back to 0
int Down(int address);  // previous multiple of 8, below 0 to 1016
std::string Hex3(int address);  // 3 upper-case hexadecimal digits
// Keeps '0'..'9' and 'A'..'F' of an entry (at most 3 of them); false when
// nothing is left or the digits are more than 3.
bool Parse(const std::string &text, int &address, std::string &cleaned);
}  // namespace IoAddress
