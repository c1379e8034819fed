#include "spectrum/SpectrumTable.h"

#include <cmath>
#include <cstdio>

#include "shared/Rtl.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

namespace {

// What the screen shows of signal k: the axis stage's array (in the
// signal's display form), else the linear lines.
const std::vector<int32_t> &SourceArray(const TSpectrumTableSource &s, int k) {
  return s.Engine->ShowsStageArray(k) ? s.Engine->SpectrumLogAxis[k] : s.Engine->SpectrumLinear[k];
}

std::string Fixed(long double v, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.6Lf", width, v);
  return buf;
}

}  // namespace

long double SpectrumValueOfRaw(const TSpectrumTableSource &s, int r, int k) {
  if (k < 1 || k > 8) return 0;
  const int c = k <= 4 ? k : k - 4;
  const long double range = k <= 4 ? s.MeasurementSetting->GetSensitivity(c) : s.ReferenceSetting->GetSensitivity(c);
  const long double v = r * range / 65535;
  if (s.MeasurementSetting->GetAxisType(c) == atLin) return v;
  if (s.Engine->ShowsStageArray(k)) return TFFTEngine::DBDisplayToDBV(r, static_cast<double>(range));
  return v > 0 ? 20 * std::log10(v) : -1000;
}

long double SpectrumBinFrequency(const TSpectrumTableSource &s, int i) {
  const long double fs = s.MeasurementSetting->rSampleFrequency();
  const int32_t lines = s.Engine->FFTLineCount;
  // The spacing of the lines on screen: after a DFT that of its first signal.
  const int32_t points = s.Engine->ShownPoints();
  if (lines < 1 || points < 1) return 0;
  switch (s.Setting->atSpectrumHorAxisType()) {
    case atLogarithmic: return std::exp(std::log(static_cast<long double>(lines)) * i / lines) * fs / points;
    case atOctaves: return s.Engine->OctaveBandCentre(i - 1);
    case atThirdOctaves: return s.Engine->ThirdOctaveBandCentre(i - 1);
    default: return (i - 1) * fs / points;
  }
}

std::string SpectrumTableText(const TSpectrumTableSource &s) {
  static const char *const kAxis[4] = {"linear", "logarithmic", "in octaves", "in thirds of octaves"};
  const TSpectrumAxisType axis = s.Setting->atSpectrumHorAxisType();
  std::string out = std::string("; Frequency axis ") + kAxis[axis <= atThirdOctaves ? axis : 0] + "\r\n";
  std::vector<int> traces;
  for (int k = 1; k <= 8; ++k)
    if (s.Setting->TraceActive[k]) traces.push_back(k);
  out += ";   | Frequency: Hz |";
  for (int k : traces) {
    const int n = k <= 4 ? k : k - 4;
    const bool db = s.MeasurementSetting->GetAxisType(n) == atLog;
    const std::string name = (k <= 4 ? "Ch" : "Ref") + std::to_string(n);
    std::string cell = name + (db ? ": dB |" : ": V |");
    out += std::string(13 - cell.size(), ' ') + cell;
  }
  out += "\r\n;   |               |";
  for (size_t i = 0; i < traces.size(); ++i) out += "            |";
  out += "\r\n";
  const int32_t lines = s.Engine->FFTLineCount;
  for (int i = 1; i <= lines; ++i) {
    char num[16];
    std::snprintf(num, sizeof num, "%4d", i);
    out += std::string(num) + "," + Fixed(SpectrumBinFrequency(s, i), 15) + ",";
    for (int k : traces) out += Fixed(SpectrumValueOfRaw(s, SourceArray(s, k)[static_cast<size_t>(i - 1)], k), 12) + ",";
    out += "\r\n";
  }
  return out;
}
