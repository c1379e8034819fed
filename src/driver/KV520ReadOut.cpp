// Read-out of a finished record, averaging and the auto-ranging requests.
#include <algorithm>
#include <cmath>

#include "driver/KV520.h"

namespace {
// Fetches a finished record from the instrument's memory, averages it with earlier ones and
// derives the auto-ranging requests. ReadSamples finds the start address and calls
// ReadChannelBlock per channel, which positions the memory, strobes the samples out and leaves its
// findings in members. FBlockFirstRead is overwritten by each block, so it must be picked up
// before the next one. CountAverages belongs after ReadSamples, since the averaging uses
// FCalculations as the number of the current record.
struct TCorrection { int8_t Lead, Shift, Trim, Tail; };
// [small][start is 0][source class][fast]; classes: external, analog
// external, no trigger, any other.
const TCorrection kCorrections[2][2][4][2] = {
    // not small
    {{{{7, -9, -10, 12}, {2, -9, -10, 7}},
      {{7, -10, -11, 11}, {3, -10, -11, 7}},
      {{3, -10, -11, 0}, {3, -10, -11, 0}},
      {{7, -10, -11, 11}, {8, -10, -11, 12}}},
     {{{0, 2, 1, 11}, {0, -3, -4, 6}},
      {{0, 2, 1, 11}, {0, -3, -4, 6}},
      {{0, 3, 2, 9}, {0, 3, 2, 9}},
      {{0, 2, 1, 11}, {0, 4, 3, 13}}}},
    // small
    {{{{13, -9, -10, 10}, {8, -9, -10, 5}},
      {{13, -9, -10, 10}, {9, -9, -10, 6}},
      {{3, -9, -10, 0}, {3, -9, -10, 0}},
      {{14, -9, -10, 11}, {16, -9, -10, 13}}},
     {{{0, 6, 5, 11}, {0, 0, -1, 5}},
      {{0, 6, 5, 11}, {0, 1, 0, 6}},
      {{0, 3, 2, 8}, {0, 3, 2, 8}},
      {{0, 6, 5, 11}, {0, 8, 7, 13}}}}};
// After positioning, the box's read-out starts this many addresses before
// the pointer: [small].
const int32_t kPositionedReadLag[2] = {10, 8};
}  // namespace

void TKV520::ReadSamples() {
  for (int c = 1; c <= 4; ++c) NotMeasured[c].clear();
  RangeStep[1] = 0;
  RangeStep[2] = 0;
  // Double rate reads both channels for one trace, so both may request a range change.
  const uint8_t F = bDoubleRateActive ? 3 : byChannelSelection;
  const int32_t A = ReadAddressCounter();
  int32_t L = FRecordLength;
  int32_t S = A - L;
  FReadWrapped = MemoryWrapped() != 0;
  if (FReadWrapped) {
    if (S < 0) S += KV520MemoryLength;
  } else if (S < 0) {
    // Without a wrap, just the A samples below the counter exist. With A = 300 and L = 1000 the
    // read starts at 0 with 300 samples, which ReadChannelBlock places at the end of the record.
    S = 0;
    L = A;
  }
  if (FMeasureMode == mCh1 && bDoubleRateActive) {
    IoTable.ReadChannelBlock(1, S, InterleaveBuffers[1].data(), L);
    int32_t blockFirst = FBlockFirstRead;
    IoTable.ReadChannelBlock(2, S, InterleaveBuffers[2].data(), L);
    // An interleaved trace is complete only where both blocks are, so the later first place
    // counts.
    blockFirst = std::max(blockFirst, FBlockFirstRead);
    // Place 0 takes block place P, places 2i - 1 and 2i block place P + i.
    const int32_t P0 = FPreSamples / 2;
    // With P0 = 500 and blockFirst = 510 this gives 19, the odd place of i = 10, which is taken
    // from block place 510.
    FirstRead[1] = P0 >= blockFirst ? 0 : 2 * (blockFirst - P0) - 1;
    const uint16_t *b1 = InterleaveBuffers[1].data();
    const uint16_t *b2 = InterleaveBuffers[2].data();
    uint16_t *out = pSamples[1];
    const int32_t P = FPreSamples / 2;
    // Takes a value centred on zero and returns a code from 1 to 65534, so a scaled sample cannot
    // wrap around.
    auto X = [](int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, -32767, 32766) + 32768); };
    if (P >= 0 && P < KV520BufferLength) out[0] = b2[P];
    for (int32_t i = 1; i <= FRecordLength / 2 + 1; ++i) {
      const int32_t k = P + i;
      if (k < 0 || k >= KV520BufferLength || 2 * i >= KV520BufferLength) break;
      // The order of the two channels within a pair differs between the generations, and the
      // small-EEPROM one also has its channel 2 gain matched, 10000 meaning unity.
      if (bSmallEeprom) {
        out[2 * i] = X(static_cast<int64_t>(std::nearbyint((b2[k] - 32768.0L) * nInterleaveGain / 10000)));
        out[2 * i - 1] = b1[k];
      } else {
        out[2 * i - 1] = X(b2[k] - 32768);
        out[2 * i] = b1[k];
      }
    }
  } else if (FMeasureMode == mCh1) {
    IoTable.ReadChannelBlock(1, S, pSamples[1], L);
    FirstRead[1] = FBlockFirstRead;
  } else if (FMeasureMode == mCh2) {
    IoTable.ReadChannelBlock(2, S, pSamples[2], L);
    FirstRead[2] = FBlockFirstRead;
  } else if (FMeasureMode == mCh12 || FMeasureMode == mXY) {
    IoTable.ReadChannelBlock(1, S, pSamples[1], L);
    FirstRead[1] = FBlockFirstRead;
    IoTable.ReadChannelBlock(2, S, pSamples[2], L);
    FirstRead[2] = FBlockFirstRead;
  }
  if (nAverageNumber != 1) {
    const int first = FMeasureMode == mCh2 ? 2 : 1;
    const int last = FMeasureMode == mCh1 ? 1 : 2;
    const bool any = FMeasureMode == mCh1 || FMeasureMode == mCh2 || FMeasureMode == mCh12 || FMeasureMode == mXY;
    const int32_t n = FCalculations;
    const int32_t end = std::min<int32_t>(FPreSamples + FPostSamples, 65520);
    for (int c = first; any && c <= last; ++c) {
      // A place one of the averaged records left unread is unread in the average.
      FAveragedFirstRead[c] = n <= 1 ? FirstRead[c] : std::max(FAveragedFirstRead[c], FirstRead[c]);
      FirstRead[c] = FAveragedFirstRead[c];
      uint16_t *buf = pSamples[c];
      float *hist = AverageHistory[c].data();
      for (int32_t i = 1; i <= end; ++i) {
        // Running mean over n records: a history of 1000, a new sample of 1040 and n = 4 give 260
        // + 750 = 1010. At n = 1 the old history drops out, which restarts the average. The
        // history stays in float so rounding does not build up.
        const float avg = static_cast<float>(buf[i]) / n + (n - 1) * hist[i] / n;
        hist[i] = avg;
        buf[i] = static_cast<uint16_t>(std::clamp(std::nearbyint(avg), 0.0f, 65535.0f));
      }
    }
  }
  for (int c = 1; c <= 2; ++c) {
    if (!(F & c)) continue;
    if (FitsLowerRange[c] && RangeIndex[c] > 3) RangeStep[c] = -1;
    // Tested last so that over-range wins over a step down. ApplyAutoRanging consumes the request
    // before the next arming.
    if (OverRange[c] && RangeIndex[c] < nRanges + 2) RangeStep[c] = 1;
  }
  UpdateRangeUpFlags();
}

void TKV520::UpdateRangeUpFlags() {
  RangeUpPending[1] = RangeStep[1] == 1;
  RangeUpPending[2] = RangeStep[2] == 1;
}

// Reads L samples of channel c from address S, right-aligned in the record. It also sets the
// channel's range flags, extremes and mean, and needs FReadWrapped to be current.
void TKV520::ReadChannelBlock(int c, int32_t S, uint16_t *Buffer, int32_t L) {
  if (!bPortDriverPresent) return;
  MinCode[c] = 65535;
  MaxCode[c] = 0;
  IoTable.WriteRegister(61, 1);
  OverRange[c] = false;
  FitsLowerRange[c] = true;
  const int32_t clearEnd = std::min<int32_t>(FPreSamples + FPostSamples + 10, KV520BufferLength - 1);
  // Unread places show mid-scale instead of samples from the previous record.
  for (int32_t i = 0; i <= clearEnd; ++i) Buffer[i] = 0x8000;
  if (S == 0) {
    IoTable.WriteRegister(36, 86);
    IoTable.WriteRegister(36, 2);
  }
  const int small = bSmallEeprom ? 1 : 0;
  const int direct = S == 0 ? 1 : 0;
  int cls;
  switch (byEffectiveTriggerSource) {
    case tsExternal: cls = 0; break;
    case tsAnaExt: cls = 1; break;
    case tsNoTrig: cls = 2; break;
    default: cls = 3; break;
  }
  const int fast = rSampleFreq() > 100000 ? 1 : 0;
  const TCorrection &k = kCorrections[small][direct][cls][fast];
  PositionLead = k.Lead;
  StoreShift = k.Shift;
  EndTrim = k.Trim;
  TailStrobes = k.Tail;
  // The pointer is set Lead addresses early, so S = 1000 with a lead of 7 gives 993. The
  // clocked-out surplus is absorbed by StoreShift.
  IoTable.PositionMemoryPointer(static_cast<uint16_t>(PositionLead < S ? S - PositionLead : 0));
  IoTable.WriteRegister(33, 255);
  IoTable.WriteRegister(60, c == 1 ? 1 : 0);
  Reg37Shadow |= 0x40;
  IoTable.WriteRegister(37, Reg37Shadow);
  IoTable.WriteRegister(61, 71);
  const uint32_t B = static_cast<uint32_t>(nHardwareAddress);
  const uint16_t outerHi = RangeOuterLimits[c][0], outerLo = RangeOuterLimits[c][1];
  const uint16_t innerHi = RangeInnerWindow[c][0], innerLo = RangeInnerWindow[c][1];
  double sum = 0;
  int64_t count = 0;
  uint16_t mn = 65535, mx = 0;
  bool over = false, fits = true;
  // The places before the first one stored stay unread: a short record.
  const int32_t i0 = FRecordLength + 10 - L;
  int32_t firstPlace = StoreShift + i0 - 1;
  if (!FReadWrapped) {
    // In a memory that has not wrapped, the addresses before 0 hold an
    // earlier record or nothing; the read may start there, a few places
    // before the record's first sample. Address a0 lands on place firstPlace.
    const TCorrection &pos = kCorrections[small][0][cls][fast];
    const int32_t lag = kPositionedReadLag[small];
    // The direct read lines up with the positioned one: its last place holds
    // the address the positioned read would put there.
    const int32_t a0 = direct ? 10 + EndTrim - (pos.Lead + pos.Shift + 9 + lag)
                              : std::max<int32_t>(1, PositionLead < S ? S - PositionLead : 0) - lag;
    // If S = 12, the lead is 7 and the lag 10, a0 is -5: the first five strobes come from below
    // address 0, and firstPlace moves up by five to skip them.
    if (a0 < 0) firstPlace -= a0;
  }
  FBlockFirstRead = std::max<int32_t>(0, firstPlace);
  // A negative EndTrim lengthens the loop: -10 adds ten strobes, making up for the equally
  // negative StoreShift.
  for (int32_t i = i0; i <= FRecordLength - EndTrim; ++i) {
    PortOut(B, 252);
    const uint8_t s1 = PortIn(B + 1);
    PortOut(B, 254);
    PortOut(B, 255);
    const uint8_t s2 = PortIn(B + 1);
    PortOut(B, 254);
    // Four status bits arrive per read, low nibble first, and fill the upper byte: nibbles 5 and 8
    // give 1280 + 32768 = 34048. The lower byte stays zero.
    const uint16_t code = static_cast<uint16_t>(((s1 >> 3) & 15) * 256 + ((s2 >> 3) & 15) * 4096);
    const int32_t j = StoreShift + i - 1;
    if (j < firstPlace) continue;  // strobed past, not of this record
    if (j >= 0 && j < KV520BufferLength) Buffer[j] = code;
    if (code > outerHi || code < outerLo) over = true;
    if (!(code > innerLo && code < innerHi)) fits = false;
    // Range checks cover every stored sample, but extremes and mean use just those after the
    // trigger. With none, the mean is 0 and the minimum stays above the maximum.
    if (j > FPreSamples) {
      mn = std::min(mn, code);
      mx = std::max(mx, code);
      sum += code;
      ++count;
    }
  }
  MinCode[c] = mn;
  MaxCode[c] = mx;
  OverRange[c] = over;
  FitsLowerRange[c] = fits;
  MeanCode[c] = count > 0 ? static_cast<int32_t>(std::nearbyint(sum / count)) : 0;
  for (int32_t t = 0; t < TailStrobes; ++t) {
    PortOut(B, 252);
    PortOut(B, 254);
    PortOut(B, 255);
    PortOut(B, 254);
  }
  PortOut(B, 255);
  PortOut(B, 253);
  PortOut(B, 125);
  IoTable.WriteRegister(61, 7);
  IoTable.WriteRegister(61, 1);
}

// Moves the memory pointer by running a dummy acquisition of Count samples at the 50 MHz clock.
// This overwrites the post-trigger count and the sample clock, so neither holds its acquisition
// setting afterwards.
void TKV520::PositionMemoryPointer(uint16_t Count) {
  SetPostTriggerCount(Count);
  Extended f = 50000000;
  ProgramSampleClock(f);
  if (bSmallEeprom) IoTable.WriteRegister(41, 3);
  IoTable.WriteRegister(61, 161);
  IoTable.WriteRegister(36, 86);
  IoTable.WriteRegister(36, 0);
  IoTable.WriteRegister(61, 163);
  const int64_t start = TickMs();
  // At one count per clock 65535 counts take about 1.3 ms, so the 10 ms limit matters just when
  // the instrument does not answer.
  while (!IsRecordReady() && TickMs() - start <= 10) {
  }
  IoTable.WriteRegister(61, 1);
}

// FCalculations numbers the next record of the average. With nAverageNumber = 4, continuous mode
// runs 1, 2, 3, 4, 1, while one-shot mode goes to hold after the fourth.
void TKV520::CountAverages() {
  if (FAcquisitionMode == amOneShot) {
    if (nAverageNumber == 1 || FCalculations >= nAverageNumber) {
      SetAcquisitionMode(amHold);
      SettingsChanged();
    } else {
      ++FCalculations;
    }
  } else if (FCalculations >= nAverageNumber) {
    FCalculations = 1;
  } else {
    ++FCalculations;
  }
}
