// Signal routines several windows share: periods after the trigger, probe
// factors and stepping through the input ranges.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/MainWindow.h"

int TMainWindow::CountSignalPeriods(int channel, int32_t *periodSamples) {
  if (periodSamples) *periodSamples = 0;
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
  std::vector<int32_t> at;
  while (crossing()) {
    // A search may stop where the last one did: no period fits then
    // (dividing by that zero distance would fail).
    if (!at.empty() && i <= at.back()) break;
    at.push_back(i);
  }
  if (at.size() < 2) return int(at.size());
  // A signal crosses the levels in a pattern that repeats every period
  // (once a period, or a few times when it swings back across them), noise
  // on it now and then adding a crossing; noise alone crosses them at
  // random. The period is the span most pattern repeats share; crossings
  // with none hold no period the time base could be set by.
  const size_t n = at.size();
  for (size_t m = 1; m <= 3 && (m == 1 || n > 2 * m); ++m) {
    std::vector<int32_t> spans(n - m);
    for (size_t k = 0; k + m < n; ++k) spans[k] = at[k + m] - at[k];
    std::vector<int32_t> sorted = spans;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const int32_t period = sorted[sorted.size() / 2];
    const int32_t slack = std::max<int32_t>(1, period / 8);
    const auto near = std::count_if(spans.begin(), spans.end(), [&](int32_t d) { return std::abs(d - period) <= slack; });
    if (4 * size_t(near) >= 3 * spans.size()) {
      if (periodSamples) *periodSamples = period;
      const int32_t periods = s.lPostSamples() / period;
      return periods < 0 ? 0 : periods;
    }
  }
  return 0;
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
