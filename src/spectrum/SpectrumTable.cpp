/*
 * Builds the spectrum table as text, one column per active trace. The line value, dB form and
 * frequency come from small functions that ask the engine and the settings, and SpectrumTableText
 * pads their results so that header and rows line up.
 */
#include "spectrum/SpectrumTable.h"

#include <cmath>
#include <cstdio>

#include "shared/Rtl.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

namespace {

std::string Fixed(long double v, int width) { return FormatFloat(v, 'f', 6, width); }

}  // namespace

// Signals 5..8 take the range of reference k - 4 from the reference settings; a signal outside
// 1..8 yields 0.
long double SpectrumLineValue(const TSpectrumTableSource &s, int k, int32_t line) {
  if (k < 1 || k > 8) return 0;
  const int c = k <= 4 ? k : k - 4;
  const long double range = k <= 4 ? s.MeasurementSetting->GetSensitivity(c) : s.ReferenceSetting->GetSensitivity(c);
  return s.Engine->ShownLevel(k, line, SpectrumLineInDB(s, k), range);
}

bool SpectrumLineInDB(const TSpectrumTableSource &s, int k) {
  // A reference is listed in the form it is drawn in: its channel's.
  const int c = k <= 4 ? k : k - 4;
  return s.MeasurementSetting->GetAxisType(c) == atLog;
}

long double SpectrumBinFrequency(const TSpectrumTableSource &s, int i) { return s.Engine->LineFrequency(i - 1); }

std::string SpectrumTableText(const TSpectrumTableSource &s) {
  static const char *const kAxis[4] = {"linear", "logarithmic", "in octaves", "in thirds of octaves"};
  const TSpectrumAxisType axis = s.Setting->atSpectrumHorAxisType();
  // An axis value beyond the four names is titled "linear" instead of reading past the array.
  std::string out = std::string("; Frequency axis ") + kAxis[axis <= atThirdOctaves ? axis : 0] + "\r\n";
  std::vector<int> traces;
  for (int k = 1; k <= 8; ++k)
    if (s.Setting->TraceActive[k]) traces.push_back(k);
  out += ";   | Frequency: Hz |";
  for (int k : traces) {
    const int n = k <= 4 ? k : k - 4;
    const bool db = SpectrumLineInDB(s, k);
    const std::string name = (k <= 4 ? "Ch" : "Ref") + std::to_string(n);
    std::string cell = name + (db ? ": dB |" : ": V |");
    // Pads to 13 characters, the 12 of a value plus its comma: "Ch1: dB |" has 9 and gets 4
    // spaces.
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
    // Two spaces and ten dashes fill the same 12 characters as a number, so an unmeasured signal
    // keeps its column.
    for (int k : traces)
      out += (s.Engine->NotMeasuredMask & (1 << (k - 1)) ? std::string(2, ' ') + "----------"
                                                         : Fixed(SpectrumLineValue(s, k, i - 1), 12)) +
             ",";
    out += "\r\n";
  }
  return out;
}
