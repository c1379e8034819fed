// The front end's serial devices, clocked bit by bit through registers 32
// (selects and latch strobes), 33 (data bit 4, clock bit 5), 34
// (attenuators) and 35 (the 16-bit control word): relay latches, offset,
// gain/DC and quad DACs, the trigger-DAC and generator latches.
#pragma once

#include <cstdint>
#include <functional>

class TSimSerialDevices {
public:
  explicit TSimSerialDevices(bool large) : large_(large) {}
  void WriteRegister(uint8_t reg, uint8_t value);

  // Latch contents (index 0: channel 1, 1: channel 2).
  uint8_t Relay[2] = {0, 0};
  uint8_t Attenuators = 0;
  // Small generation DACs.
  uint8_t OffsetA[2] = {128, 128}, OffsetB[2] = {128, 128};
  uint16_t DcWord[2] = {2048, 2048};
  uint16_t GainWord[2] = {4096, 4096};
  // Large generation quad DACs of each converter, by sub-address 0..7.
  uint8_t Quad[2][8] = {{128, 128, 128, 128, 128, 128, 128, 128},
                        {128, 128, 128, 128, 128, 128, 128, 128}};
  uint16_t ControlWord = 0;  // channel-2 meter control word
  // The meter's two 8-bit DACs, clocked through bits 4 (clock), 5 (data) and
  // 6 (load) of the control word; sub-address 1 the span, 2 the trim.
  uint8_t MeterDac[2] = {255, 0};
  uint8_t TriggerLatch = 0;
  // The analog-external trigger's DAC words (bit 15 picks the second) and the
  // latch's low nibble (span group, bit 0 DC coupling) when they were loaded.
  uint16_t TriggerDac[2] = {2047, 2047};
  uint8_t TriggerDacLatch = 8;
  // Each strobe of the generator latch (small generation) with its byte.
  std::function<void(uint8_t)> OnGeneratorLatch;

private:
  uint8_t Mask() const { return large_ ? 0x76 : 0x36; }
  void Frame(uint8_t selectCode, uint32_t bits, int count);
  bool large_;
  uint8_t r32_ = 0x36, r33_ = 0, r35_ = 0;
  uint32_t latchShift_ = 0;   // rising edges, no select needed
  uint32_t selShift_ = 0;     // bits of the selected device
  int selCount_ = 0;
  uint32_t ctrlShift_ = 0;
  uint8_t selected_ = 0;      // select code active now
  void ControlWordLatched(uint16_t word);
  void TriggerLatchByte(uint8_t byte);
  uint32_t meterShift_ = 0;
  uint32_t trigShift_ = 0;
};
