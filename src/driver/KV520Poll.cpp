// Poll timer and acquisition state machine.
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

#include "driver/KV520.h"

void TKV520::StartMeasurements() {
  FMeasuring = true;
  PollTimer->setInterval(55);
  PollTimer->start();
  bArmed = false;
  TriggerWaitStartMs = TickMs();
}

void TKV520::StopMeasurements() {
  FMeasuring = false;
  if (PollTimer) PollTimer->stop();
}

// The poll turns its timer back on only while acquisition is wanted, so a
// stop requested inside the arming or inside OnMeasurementReady stays a stop.
void TKV520::EnableTimer() {
  if (FMeasuring) PollTimer->start();
}

void TKV520::SettingsChanged() {
  byEffectiveTriggerSource = FTriggerSource;
  if (OnSettingsChanged && bSettingsEventsOn) OnSettingsChanged(this);
  bReprogram = true;
}

void TKV520::TimerTick() {
  if (PollTimer->interval() > 5) PollTimer->setInterval(PollTimer->interval() - 1);
  switch (FAcquisitionMode) {
    case amContinuous:
      PollMeasurement();
      break;
    case amOneShot:
      PollMeasurement();
      if (OnSettingsChanged) OnSettingsChanged(this);
      break;
    default:
      break;
  }
}

void TKV520::PollMeasurement() {
  if (!bInstrumentPresent) return;
  if (!bArmed) {
    // No events are processed here: a dialog opened by one would run its
    // loop inside this tick, the timer stopped and nothing armed, and hold
    // the measurements for as long as it stays open. The event loop runs
    // between the ticks anyway.
    PollTimer->stop();
    bArmed = true;
    if (!FMeasuring) return;  // a tick while stopped: arm after the next start
    ApplyAutoRanging();
    if (bReprogram) {
      for (int c = 1; c <= 2; ++c) {
        SignificantFigures[c] = SigFigTable.at(RangeIndex[c]);
        MaxDCLevel[c] = arMaxDCLevels.at(RangeIndex[c]);
        ClampDCLevel(c);
      }
      ApplyFrontEnd();
      bReprogram = false;
      bArmed = FAcquisitionMode == amOneShot;
    }
    if (FTrigTimeOut >= 0 && FTrigTimeOut < 1 / rSampleFreq()) byEffectiveTriggerSource = tsNoTrig;
    ArmAcquisition();
    EnableTimer();
  }
  ++lPollTicks;
  const int64_t now = TickMs();
  const int32_t s = GetTriggerStatus();
  if (s > 0 && (FTriggerSource != tsAnd || GetTriggerStatus() == 3)) {
    bTriggered = true;
    LastTriggerTick = now;
  } else if (now - LastTriggerTick > 250) {
    bTriggered = false;
  }
  FireTriggered();
  // The time-out is measured in time, not in ticks: the tick interval shrinks.
  if (FTrigTimeOut >= 0 && FTrigTimeOut < 100 && lPollTicks > 1 &&
      now - TriggerWaitStartMs > std::nearbyint(FTrigTimeOut * 1000)) {
    ForceTrigger();
    lPollTicks = 0;
    TriggerWaitStartMs = now;
    bTriggered = false;
    bReprogram = true;
  }
  if (IsRecordReady()) {
    PollTimer->stop();
    lPollTicks = 0;
    TriggerWaitStartMs = TickMs();
    IoTable.ReadSamples();
    CountAverages();
    bArmed = false;
    UpdateRangeUpFlags();
    // Cleared before the windows see the record: a setting they change in
    // answer (the voltmeter's frequency range entering or leaving double
    // rate) must still reach the front end at the next arming.
    bReprogram = false;
    FireMeasurementReady();
    EnableTimer();
  } else {
    RangeStep[1] = 0;
    RangeStep[2] = 0;
    EnableTimer();
  }
}

void TKV520::ApplyAutoRanging() {
  for (int c = 1; c <= 2; ++c) {
    const TMeasureMode skip = c == 1 ? mCh2 : mCh1;
    if (!AutoRanging[c] || FMeasureMode == skip || RangeStep[c] == 0) continue;
    uint16_t idx = static_cast<uint16_t>(std::max(0, RangeIndex[c] + RangeStep[c]));
    ClampRangeIndex(idx);
    if (std::fabs(DCLevel[c] / arRanges[idx]) > 2) {
      ++idx;
      ClampRangeIndex(idx);
    }
    RangeIndex[c] = idx;
    if (c == 2) wVoltRangeIndex = idx;
    SignificantFigures[c] = SigFigTable[idx];
    MaxDCLevel[c] = arMaxDCLevels[idx];
    ClampDCLevel(c);
    FCalculations = 1;
    RangeStep[c] = 0;
    SettingsChanged();
  }
  bool bottom = false;
  for (int c = 1; c <= 2; ++c) bottom = bottom || RangeIndex[c] <= 1;
  for (int c = 1; c <= 2; ++c) {
    if (bottom) {
      RangeInnerWindow[c] = {47413, 18123};
      continue;
    }
    const int i = RangeIndex[c];
    const int32_t v = static_cast<int32_t>(std::trunc(0.9L * arRanges[i - 1] / arRanges[i] * 32768));
    RangeInnerWindow[c] = {static_cast<uint16_t>(32768 + v), static_cast<uint16_t>(32768 - v)};
  }
}
