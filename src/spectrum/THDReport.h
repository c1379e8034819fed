// What the THD dialog (and its print-out) shows per measured channel: the
// base frequency, the THD and the table of harmonic amplitudes in volts, dB
// or percent, computed from the engine's distortion results. No widgets.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class TFFTEngine;
class TSettings;

struct TTHDReport {
  // Grid columns 1.. per measured channel, in channel order; 0 unused.
  std::array<int, 5> ChannelColumn{};
  int Columns = 1;                     // measured channels
  int Rows = 2;                        // grid rows including the header row
  std::array<std::string, 5> FreqLabels{}, DistLabels{};  // by column
  // Cells[row][column]; row 0 and column 0 are the headers.
  std::vector<std::vector<std::string>> Cells;
  std::string NrHarmonicsLabel;
};

// text(offset) gives an application text. calculate: run CalculateTHD
// first (the first showing), else show the stored results. tooShort stands
// in for the THD and the harmonics of a record too short to part them.
TTHDReport BuildTHDReport(TFFTEngine &engine, const TSettings &setting, int channels, bool calculate,
                          const std::function<std::string(size_t)> &text, const std::string &tooShort);
