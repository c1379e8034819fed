// Signal routines several windows share: periods after the trigger, probe
// factors and stepping through the input ranges.
#include "app/MainWindow.h"

int TMainWindow::CountSignalPeriods(int channel) {
  if (channel < 1 || channel > 4 || !Hardware->pSamples[channel]) return 0;
  const TSettings &s = *Setting;
  const int32_t L = s.GetTrigLevelCode(channel);
  const int32_t H = s.GetTrigHystCode(channel);
  const TTrigKind kind = s.tkTriggerKind();
  const bool rising = kind == tkRising, falling = kind == tkFalling;
  int32_t A = 0, U = 0;
  auto inWord = [](int64_t v) { return v >= 0 && v <= 65535; };
  if (Hardware->wTriggerResolution == 8 && (rising || falling)) {
    const int64_t a = rising ? int64_t(L - H) * 256 : int64_t(L + H) * 256;
    A = inWord(a) ? int32_t(a) : (rising ? 0 : 65280);
    U = L * 256;
  } else if (Hardware->wTriggerResolution == 16 && (rising || falling)) {
    const int64_t a = rising ? int64_t(L) - H : int64_t(L) + H;
    A = inWord(a) ? int32_t(a) : (rising ? 0 : 65535);
    U = L;
  }
  if (!rising && !falling) return 0;

  const uint16_t *b = Hardware->pSamples[channel];
  // The buffer holds 132,001 codes; the search never reads past it.
  const int32_t E = std::min<int32_t>(s.lRecordLength(), int32_t(SampleBufferLength) - 1);
  int32_t i = std::max<int32_t>(0, s.lPreSamples());
  auto crossing = [&]() -> bool {
    if (rising) {
      while (i < E && b[i] > A) ++i;
      while (i < E && b[i] < A) ++i;
      if (!(i < E && b[i] >= A)) return false;
      while (i < E && b[i] < U) ++i;
      return i < E && b[i] >= U;
    }
    while (i < E && b[i] < A) ++i;
    while (i < E && b[i] > A) ++i;
    if (!(i < E && b[i] <= A)) return false;
    while (i < E && b[i] > U) ++i;
    return i < E && b[i] <= U;
  };
  if (!crossing()) return 0;
  const int32_t first = i;
  if (!crossing()) return 1;
  const int32_t second = i;
  // The second search may stop where the first did: no period fits then
  // (dividing by that zero distance would fail).
  if (second <= first) return 1;
  const int32_t n = s.lPostSamples() / (second - first);
  return n < 0 ? 0 : n;
}

void TMainWindow::ApplyProbeFactor(int channel) {
  TSettings &s = *Setting;
  const Extended factor = s.GetProbeX10(channel) ? 10.0L : 0.1L;
  if (s.GetProbeX10(channel))
    s.SetUnitsGain(channel, s.GetUnitsGain(channel) * 10);
  else
    s.SetUnitsGain(channel, s.GetUnitsGain(channel) / 10);
  if (VoltMeterWindow) {
    if (channel == 1 || s.AVOMeasureMode() == ScopeMeasure) VoltMeterWindow->ScaleDisplayRanges(channel, factor);
    VoltMeterWindow->UpdateDisplayRanges();
  }
}

int TMainWindow::SensitivityMenuCount() const { return Hardware->nRanges + 1; }

void TMainWindow::SelectNextRange(int channel) {
  TSettings &s = *Setting;
  int i = 0;
  while (i <= 15 && SensitivityContents[i].Value != s.GetSensitivity(channel)) ++i;
  if (i < SensitivityMenuCount() - 2) {
    s.SetAutoRanging(channel, false);
    s.SetSensitivity(channel, SensitivityContents[i + 1].Value);
  }
}

void TMainWindow::SelectPreviousRange(int channel) {
  TSettings &s = *Setting;
  int i = 0;
  while (i <= 15 && SensitivityContents[i].Value != s.GetSensitivity(channel)) ++i;
  if (i >= 1 && i <= 15) {
    s.SetAutoRanging(channel, false);
    s.SetSensitivity(channel, SensitivityContents[i - 1].Value);
  }
}
