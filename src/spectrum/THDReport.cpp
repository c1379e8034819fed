/*
 * Fills the texts of the distortion report from the engine's stored results, after letting the
 * engine recalculate them if asked. Active channels get consecutive grid columns first; each then
 * writes its two labels and its column of harmonics, as percentages of the first harmonic or as
 * levels. The cell table grows as it is written, and a last pass gives every row the full number
 * of columns.
 */
#include "spectrum/THDReport.h"

#include <algorithm>
#include <cmath>

#include "shared/Decibels.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

namespace {

std::string WithPrefix(long double v, int decimals) {
  int32_t exponent = 0;
  return FormatWithSIPrefix(v, decimals, exponent);
}

// Replaces the first # only and returns at once, since the replacement can invalidate the loop's
// iterators.
std::string Replaced(std::string s, int n) {
  for (char &ch : s)
    if (ch == '#') {
      const std::string d = std::to_string(n);
      return s.replace(s.find('#'), 1, d);
    }
  return s;
}

}  // namespace

TTHDReport BuildTHDReport(TFFTEngine &engine, const TSettings &setting, int channels, bool calculate,
                          const std::function<std::string(size_t)> &text, const std::string &tooShort) {
  TTHDReport r;
  int column = 0;
  for (int c = 1; c <= 4; ++c)
    if (c <= channels && setting.TraceActive[c]) r.ChannelColumn[c] = ++column;
  r.Columns = column;
  // Creates the cell if needed. The reference holds only until a later call grows the table, so
  // assign through it at once.
  const auto cell = [&r](int row, int col) -> std::string & {
    if (static_cast<int>(r.Cells.size()) <= row) r.Cells.resize(static_cast<size_t>(row) + 1);
    auto &line = r.Cells[static_cast<size_t>(row)];
    if (static_cast<int>(line.size()) <= col) line.resize(static_cast<size_t>(col) + 1);
    return line[static_cast<size_t>(col)];
  };
  cell(0, 0) = text(18604);
  for (int c = 1; c <= 4; ++c)
    if (r.ChannelColumn[c]) cell(0, r.ChannelColumn[c]) = text(18493) + Replaced(text(7540), c);
  const bool percent = setting.THDPresentation() == tpPercentage;
  for (int c = 1; c <= channels && c <= 4; ++c) {
    const int k = r.ChannelColumn[c];
    if (!k) continue;
    // Must come before the mask and the results are read below, or they would be those of the
    // previous calculation.
    if (calculate) engine.CalculateTHD(c, setting.nNrHarmonics());
    // A channel whose record holds places not measured has no lines: no figure of it is shown.
    if (engine.NotMeasuredMask & (1 << (c - 1))) {
      r.FreqLabels[k] = r.DistLabels[k] = text(28816);
      continue;
    }
    const TTHDChannelResult &t = engine.THDResults[c];
    const int m = t.HarmonicCount;
    if (r.Rows < m) r.Rows = m;
    r.FreqLabels[k] = WithPrefix(t.FundamentalFrequency, 6) + "Hz";
    // Tested before Valid, so a record that is too short shows its own text rather than the
    // general one.
    if (t.TooShort)
      r.DistLabels[k] = tooShort;
    else if (!t.Valid)
      r.DistLabels[k] = text(28816);
    else if (percent)
      r.DistLabels[k] = FormatFixed(t.THDValue, 2) + text(5237);
    else  // decibels take no SI prefix: -0.5 dB is not "-500m dB"
      r.DistLabels[k] = FormatFixed(t.THDValue, 3) + text(6610);
    const double a1 = t.HarmonicAmplitude[1];
    if (percent) {
      cell(1, 0) = "1";
      cell(1, k) = WithPrefix(a1, 2) + EscapeControlBytes(setting.GetUnits(c));
      for (int p = 2; p <= m && p <= 100; ++p) {
        cell(p, 0) = std::to_string(p);
        // With a first harmonic of 2 and a harmonic of 0.1 the cell reads 5.00%. A zero first
        // harmonic gives 0 instead of a division by zero.
        cell(p, k) = FormatFixed(a1 != 0 ? t.HarmonicAmplitude[p] / a1 * 100 : 0, 2) + "%";
      }
      // After the loop, because it replaces what the loop may have put in the second harmonic's
      // cell.
      if (t.TooShort) cell(2, k) = tooShort;
    } else {
      const bool db = setting.GetAxisType(c) == atLog;
      for (int p = 1; p <= m && p <= 100; ++p) {
        cell(p, 0) = std::to_string(p);
        if (p >= m) continue;
        const double a = t.HarmonicAmplitude[p];
        // The dB of the magnitude (a units gain below zero makes it negative).
        if (db)
          cell(p, k) = a != 0 ? FormatFixed(AmplitudeDB(a), 2) + " dB" : "----- dB";
        else
          cell(p, k) = WithPrefix(a, 2) + "V";
      }
      if (t.TooShort) cell(2, k) = tooShort;
    }
  }
  // Every row and column exists, empty where nothing was written.
  for (int row = 0; row < std::max<int>(r.Rows, static_cast<int>(r.Cells.size())); ++row) cell(row, r.Columns);
  r.NrHarmonicsLabel = text(19159) + std::to_string(setting.nNrHarmonics()) + text(19270);
  return r;
}
