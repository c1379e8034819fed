// Register protocol over the parallel port.
#include <stdexcept>

#include "driver/KV520.h"
#include "driver/PortAccess.h"

// Carries register access over a parallel port, with data at the base address, status at base + 1
// and control at base + 2. Bytes pass through PortOut and PortIn, which do nothing or return 0
// while PortOpen is false. The status and counter methods build on ReadRegister and decode its
// bits.
bool TKV520::PortOpen() const {
  return bPortDriverPresent && ClaimHandle != 0 && (FIdentifying || bInstrumentPresent);
}

void TKV520::PortOut(uint32_t Port, uint8_t Value) {
  if (Port > 65535) throw std::out_of_range("port address out of range");
  if (PortOpen()) PortWriteByte(static_cast<uint16_t>(Port), Value);
}

uint8_t TKV520::PortIn(uint32_t Port) {
  if (Port > 65535) throw std::out_of_range("port address out of range");
  return PortOpen() ? PortReadByte(static_cast<uint16_t>(Port)) : 0;
}

void TKV520::WriteRegister(uint8_t Register, uint8_t Value) {
  if (!bPortDriverPresent) return;
  const uint32_t b = static_cast<uint32_t>(nHardwareAddress);
  // Slow mode repeats each port write eight times, which stretches every level of the handshake.
  const int n = bSlowIO ? 8 : 1;
  auto out = [&](uint32_t port, uint8_t v) {
    for (int i = 0; i < n; ++i) PortOut(port, v);
  };
  out(b, Register);
  out(b + 2, 12);
  out(b + 2, 4);
  out(b, Value);
  out(b + 2, 6);
  out(b + 2, 4);
}

uint8_t TKV520::ReadRegister(uint8_t Register) {
  if (!bPortDriverPresent) return 0;
  const uint32_t b = static_cast<uint32_t>(nHardwareAddress);
  // A read first selects register 60 and writes the wanted register's number to it; the value then
  // comes back as two nibbles, high one first.
  PortOut(b, 60);
  PortOut(b + 2, 12);
  PortOut(b + 2, 4);
  PortOut(b, Register);
  PortOut(b + 2, 6);
  PortOut(b + 2, 4);
  PortOut(b, 254);
  const uint8_t s1 = PortIn(b + 1);
  PortOut(b, 252);
  const uint8_t s2 = PortIn(b + 1);
  return static_cast<uint8_t>(((s1 >> 3) & 15) * 16 + ((s2 >> 3) & 15));
}

int32_t TKV520::GetTriggerStatus() {
  const uint8_t s = IoTable.ReadRegister(2);
  switch (FTriggerSource) {
    case tsCh1: return s & 1;
    case tsCh2: return s & 2;
    case tsExternal: return s & 8;
    // Both channel bits are returned; for tsAnd the caller must still compare with 3.
    case tsAnd:
    case tsOr: return s & 3;
    default: return s & 4;
  }
}

// The bit is active low, so a closed port, which reads 0, counts as ready and ends a wait at once.
bool TKV520::IsRecordReady() { return (IoTable.ReadRegister(2) & 0x80) == 0; }
uint8_t TKV520::MemoryWrapped() { return (IoTable.ReadRegister(2) >> 6) & 1; }

uint16_t TKV520::ReadAddressCounter() {
  return static_cast<uint16_t>(IoTable.ReadRegister(3) * 256 + IoTable.ReadRegister(4));
}

void TKV520::SetPostTriggerCount(int32_t Count) {
  // A count of 0 becomes 1, and the upper limit keeps it within the two byte registers.
  Count = ClampInt(Count, 1, 65535);
  IoTable.WriteRegister(58, static_cast<uint8_t>(Count & 0xFF));
  IoTable.WriteRegister(59, static_cast<uint8_t>(Count >> 8));
}

void TKV520::ForceTrigger() { IoTable.WriteRegister(41, 3); }
