// Transient recording: a loop that follows the instrument's address counter
// sample by sample and keeps the program live by processing messages.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>
#include <limits>

#include "driver/KV520.h"
#include "platform/Clock.h"

void TKV520::PostTransReady() {
  if (QObject *owner = parent()) QCoreApplication::postEvent(owner, new QEvent(TransReadyEventType()));
}

void TKV520::RecordTransient() {
  if (!bInstrumentPresent) return;
  // One recording at a time: a second start from inside the loop is ignored.
  if (FTransientRunning) return;
  StopMeasurements();
  FTransientRunning = true;
  QPointer<TKV520> alive(this);
  const int n = bSlowIO ? 8 : 1;
  const uint32_t B = static_cast<uint32_t>(nHardwareAddress);
  auto out = [&](uint8_t v) { for (int r = 0; r < n; ++r) PortOut(B, v); };
  auto status = [&] {
    uint8_t s = 0;
    for (int r = 0; r < n; ++r) s = PortIn(B + 1);
    return s;
  };
  lTransientCount = 0;
  // A recording is read from its first sample on.
  for (int c = 1; c <= 4; ++c) {
    FirstRead[c] = 0;
    NotMeasured[c].clear();
  }
  bTransientSamplesMissed = false;
  bAbortTransient = false;
  int32_t divisor = 1;
  if (rActualSampleFreq > 50) divisor = 5;
  else if (rActualSampleFreq > 40) divisor = 4;
  else if (rActualSampleFreq > 30) divisor = 3;
  else if (rActualSampleFreq > 20) divisor = 2;
  ApplyFrontEnd();
  SetRecordLength(FRecordLength + lTransientExtraSamples);
  SetPreSamples(0);
  SetPostSamples(FRecordLength + lTransientExtraSamples);
  SetTrigTimeOut(0);
  ArmTransientAcquisition();
  for (int i = 0; i < 8; ++i) {
    out(252);
    out(254);
    out(252);
    out(255);
  }
  IoTable.WriteRegister(61, 166);
  Reg37Shadow &= static_cast<uint8_t>(~0x40);
  IoTable.WriteRegister(37, Reg37Shadow);
  ProgramActualSampleClock();
  int channels[2] = {0, 0};
  int nch = 0;
  if (FMeasureMode == mCh1) channels[nch++] = 1;
  else if (FMeasureMode == mCh2) channels[nch++] = 2;
  else if (FMeasureMode == mCh12) { channels[nch++] = 1; channels[nch++] = 2; }
  auto readCode = [&] {
    out(252);
    const uint8_t s1 = status();
    out(254);
    const uint8_t s2 = status();
    return static_cast<uint16_t>(((s1 >> 3) & 15) * 256 + ((s2 >> 3) & 15) * 4096);
  };
  const int32_t limit = FRecordLength + lTransientExtraSamples;
  // Between samples the loop sleeps until shortly before the next one is
  // due and then looks every millisecond until it comes; messages are
  // processed as they arrive. The recording's clock started no later than
  // any time a count was seen less that count's periods: the earliest such
  // time of the last two stretches of 64 samples (the box's crystal drifts)
  // dates the next sample. Above 500 Hz it looks on every pass.
  const int64_t periodNs = rActualSampleFreq > 0 ? static_cast<int64_t>(1e9L / rActualSampleFreq) : 0;
  const bool sleeps = periodNs >= 2000000;
  const int64_t earlyNs = std::min<int64_t>(periodNs / 10, 2000000);
  constexpr int64_t kUnseen = std::numeric_limits<int64_t>::max();
  int64_t originNs[2] = {kUnseen, kUnseen};
  int32_t stretch = 0;
  if (nch > 0) {
    int32_t last = 0;
    for (;;) {
      int64_t waitMs = 0;
      if (const int64_t origin = std::min(originNs[0], originNs[1]); origin != kUnseen && !bAbortTransient) {
        const int64_t rest = origin + (last + 1) * periodNs - earlyNs - SystemClock().NowNs();
        waitMs = rest > 1000000 ? rest / 1000000 : 1;
      }
      WaitForMessages(waitMs);
      if (!alive) return;  // the driver went with its owner: touch nothing
      int32_t A;
      int64_t seenNs = 0;
      uint16_t codes[2] = {0, 0};
      // A read that straddles a new sample is repeated; when reading is
      // slower than the sample clock the counter never holds still, so the
      // last read is taken after a few tries instead of hanging here.
      for (int tries = 0;; ++tries) {
        A = ReadAddressCounter();
        seenNs = SystemClock().NowNs();
        for (int k = 0; k < nch; ++k) {
          IoTable.WriteRegister(60, channels[k] == 1 ? 1 : 0);
          codes[k] = readCode();
        }
        const int32_t A2 = ReadAddressCounter();
        if (A2 == A || bAbortTransient || tries >= 7) break;
      }
      if (sleeps) {
        if (A / 64 != stretch) {
          stretch = A / 64;
          originNs[0] = originNs[1];
          originNs[1] = kUnseen;
        }
        originNs[1] = std::min(originNs[1], seenNs - A * periodNs);
      }
      const int32_t idx = std::min<int32_t>(A, KV520BufferLength - 1);
      for (int k = 0; k < nch; ++k) pSamples[channels[k]][idx] = codes[k];
      if (A <= last && A != 0 && !bAbortTransient) continue;
      if (A - last > 1) {
        bTransientSamplesMissed = true;
        for (int k = 0; k < nch; ++k) {
          uint16_t *buf = pSamples[channels[k]];
          for (int32_t i = last; i < idx; ++i) buf[i] = buf[last];
        }
      }
      last = A;
      lTransientCount = A;
      if (rActualSampleFreq <= 20 || A % divisor == 0) {
        FireTransientUpdate();
        if (!alive) return;
      }
      if (lTransientCount > limit || bAbortTransient) break;
    }
    for (int k = 0; k < nch; ++k) {
      Reg37Shadow |= 0x40;
      IoTable.WriteRegister(37, Reg37Shadow);
      IoTable.WriteRegister(61, 71);
      IoTable.WriteRegister(60, channels[k] == 1 ? 1 : 0);
      IoTable.WriteRegister(36, 4);
      IoTable.WriteRegister(36, 0);
      // Samples 0 .. count - 1 are this recording's. Past them the memory
      // holds an earlier recording, and the loop's look at the sample to
      // come was never recorded: that place gets the cleared code back.
      uint16_t *buf = pSamples[channels[k]];
      const int32_t recorded = std::min(lTransientCount, KV520BufferLength);
      if (recorded < KV520BufferLength) buf[recorded] = 0x8000;
      for (int32_t i = 0; i < recorded; ++i) {
        out(252);
        const uint8_t s1 = status();
        out(254);
        out(255);
        const uint8_t s2 = status();
        out(0);
        buf[i] = static_cast<uint16_t>(((s1 >> 3) & 15) * 256 + ((s2 >> 3) & 15) * 4096);
      }
      // The recording is now the channel's last record: its extremes are
      // what the readouts and the period search measure it against.
      const int32_t end = std::min(recorded, limit);
      uint16_t mn = end > 0 ? 65535 : 0x8000, mx = end > 0 ? 0 : 0x8000;
      for (int32_t i = 0; i < end; ++i) {
        mn = std::min(mn, buf[i]);
        mx = std::max(mx, buf[i]);
      }
      MinCode[channels[k]] = mn;
      MaxCode[channels[k]] = mx;
    }
  }
  FTransientRunning = false;
  FireMeasurementReady();
  if (!alive) return;
  PostTransReady();
}

void TKV520::ArmTransientAcquisition() {
  if (!bInstrumentPresent) return;
  ProgramActualSampleClock();
  SetPostTriggerCount(FPostSamples);
  Reg40Shadow &= static_cast<uint8_t>(~0x01);
  IoTable.WriteRegister(40, Reg40Shadow);
  ComputeTriggerLevels();
  DecodeTransientPolarity();
  ProgramTransientTrigger();
  SetTriggerModeRegs(4, 9);
  Reg37Shadow |= 0x40;
  IoTable.WriteRegister(37, Reg37Shadow);
  IoTable.WriteRegister(61, 12);
  IoTable.WriteRegister(36, 126);
  IoTable.WriteRegister(36, 32);
  IoTable.WriteRegister(61, 14);
}

void TKV520::ProgramTransientTrigger() {
  IoTable.WriteRegister(48, static_cast<uint8_t>(TrigPolarity[1][0] + 2 * TrigPolarity[1][1]));
  for (int i = 0; i < 4; ++i) IoTable.WriteRegister(static_cast<uint8_t>(43 + i), static_cast<uint8_t>(TrigWork[1][i]));
  IoTable.WriteRegister(47, 5);
  IoTable.WriteRegister(57, static_cast<uint8_t>(TrigPolarity[2][0] + 2 * TrigPolarity[2][1]));
  IoTable.WriteRegister(54, static_cast<uint8_t>(TrigWork[2][0]));
  IoTable.WriteRegister(55, static_cast<uint8_t>(TrigWork[2][1]));
}
