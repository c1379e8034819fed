// Serial EEPROM: two-wire bus through register 33 and status register 2.
#include <stdexcept>

#include "driver/KV520.h"

// Bit 1 carries data and bit 0 the clock. The constant 12 includes bit 2, which ReadEepromDataLine
// leaves clear when the chip is to drive the data line.
void TKV520::SetEepromLines(int Data, int Clock) {
  IoTable.WriteRegister(33, static_cast<uint8_t>(12 + 2 * Data + Clock));
}

// Sets the clock without driving data, then returns bit 4 of the status register as 0 or 1.
int TKV520::ReadEepromDataLine(int Clock) {
  IoTable.WriteRegister(33, static_cast<uint8_t>(8 + Clock));
  return (IoTable.ReadRegister(2) >> 4) & 1;
}

// Data falling while the clock is high is the bus start condition. The control byte follows: 160
// plus block bits plus 1 for reading, so block 1 gives 162 to write and 163 to read.
void TKV520::EepromStart(int ReadBit) {
  SetEepromLines(1, 1);
  SetEepromLines(0, 1);
  SetEepromLines(0, 0);
  EepromSendByte(static_cast<uint8_t>(160 + EepromBlockBits + ReadBit));
}

// Sends the highest bit first, changing data only while the clock is low, since a change during
// high would look like a start or stop. The ninth clock, with the line released, is the chip's
// acknowledge slot.
void TKV520::EepromSendByte(uint8_t Value) {
  for (int bit = 7; bit >= 0; --bit) {
    const int d = (Value >> bit) & 1;
    SetEepromLines(d, 0);
    SetEepromLines(d, 1);
    SetEepromLines(d, 0);
  }
  ReadEepromDataLine(0);
  ReadEepromDataLine(1);
  SetEepromLines(0, 0);
}

// Samples eight bits with the clock high, highest first, then answers in the ninth slot: 0 asks
// for another byte, 1 ends the transfer.
uint8_t TKV520::EepromReceiveByte(bool More) {
  uint8_t value = 0;
  for (int bit = 7; bit >= 0; --bit) {
    ReadEepromDataLine(0);
    if (ReadEepromDataLine(1)) value = static_cast<uint8_t>(value | (1 << bit));
    ReadEepromDataLine(0);
  }
  const int d = More ? 0 : 1;
  SetEepromLines(d, 0);
  SetEepromLines(d, 1);
  SetEepromLines(d, 0);
  return value;
}

// Data rising while the clock is high is the stop condition.
void TKV520::EepromStop() {
  SetEepromLines(0, 1);
  SetEepromLines(1, 1);
}

// For chips with one address byte. The address goes out in a write transfer, then a second start
// reads from there. Address bits above 255 travel in the control byte: 300 gives block bits 2 and
// address byte 44.
void TKV520::ReadEepromBlock8(uint16_t Address, int32_t Count, uint8_t *Buffer) {
  EepromBlockBits = static_cast<uint8_t>(2 * (Address / 256));
  EepromStart(0);
  EepromSendByte(static_cast<uint8_t>(Address % 256));
  EepromStop();
  EepromStart(1);
  for (int32_t i = 0; i < Count; ++i) Buffer[i] = EepromReceiveByte(i < Count - 1);
  EepromStop();
}

// Same sequence for chips with two address bytes, high byte first.
void TKV520::ReadEepromBlock16(uint16_t Address, int32_t Count, uint8_t *Buffer) {
  EepromStart(0);
  EepromSendByte(static_cast<uint8_t>(Address / 256));
  EepromSendByte(static_cast<uint8_t>(Address % 256));
  EepromStop();
  EepromStart(1);
  for (int32_t i = 0; i < Count; ++i) Buffer[i] = EepromReceiveByte(i < Count - 1);
  EepromStop();
}

// Looks for the marker 170 at address 1 with each addressing style. Returns 1 for one-byte
// addressing, 2 for two-byte addressing, 0 if neither finds it.
uint8_t TKV520::ProbeEepromLayout() {
  uint8_t b = 0;
  ReadEepromBlock8(1, 1, &b);
  if (b == 170) return 1;
  ReadEepromBlock16(1, 1, &b);
  return b == 170 ? 2 : 0;
}

void TKV520::SetEepromLayout() {
  TEepromLayout l;
  l.Small = bSmallEeprom;
  // Places areas back to back from the start offset. The small list gives 20, 68, 116 and so on up
  // to 266, 284, 308 and 312, the offsets the Parse methods use, so changing a count or size here
  // moves every later area.
  auto lay = [&](int start, std::initializer_list<std::pair<int, int>> areas) {
    int pos = start;
    for (auto [count, size] : areas) {
      l.Areas.push_back({pos, count, size});
      pos += count * size;
    }
  };
  if (bSmallEeprom) {
    l.ImageSize = 500;
    lay(20, {{12, 4}, {12, 4}, {12, 4}, {12, 4}, {9, 4}, {3, 6}, {3, 6}, {12, 2}, {2, 2}, {2, 4}});
    nGenDacFullScale = 4095;
  } else {
    l.ImageSize = 2000;
    lay(20, {{13, 12}, {13, 12}, {7, 30}, {7, 30}, {3, 2}, {3, 2}, {12, 12}, {12, 4}, {9, 4}, {3, 6}, {12, 4}});
    nGenDacFullScale = 16384;
  }
  l.ReadCount = l.ImageSize + 3;
  EepromLayout = l;
}

uint8_t TKV520::ReadEepromByte(uint16_t Address) {
  uint8_t b = 0;
  if (bSmallEeprom) ReadEepromBlock8(Address, 1, &b);
  else ReadEepromBlock16(Address, 1, &b);
  return b;
}

// Needs SetEepromLayout to have run, as it supplies the byte count: 503 for the small image, 2003
// for the large one.
void TKV520::ReadEepromImage() {
  const int32_t n = EepromLayout.ReadCount;
  if (bSmallEeprom) ReadEepromBlock8(0, n, EepromImage.data());
  else ReadEepromBlock16(0, n, EepromImage.data());
}

uint8_t TKV520::ImageByte(uint32_t Offset) const {
  if (Offset > 4096) throw std::out_of_range("image offset out of range");
  return EepromImage[Offset];
}

// Words are stored high byte first: bytes 0x12 and 0x34 give 0x1234.
uint16_t TKV520::ImageWord(uint32_t Offset) const {
  return static_cast<uint16_t>(ImageByte(Offset) * 256 + ImageByte(Offset + 1));
}

int16_t TKV520::ImageSignedWord(uint32_t Offset) const { return static_cast<int16_t>(ImageWord(Offset)); }
