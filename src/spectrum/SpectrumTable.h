// The spectrum table written beside a spectrum save (".FFT"): one line per
// spectrum line with its frequency and the value of every shown channel and
// reference, in volts or dBV, as the window shows them.
#pragma once

#include <string>

class TSettings;
class TFFTEngine;

struct TSpectrumTableSource {
  const TFFTEngine *Engine = nullptr;
  const TSettings *Setting = nullptr;             // shown signals, horizontal axis
  const TSettings *MeasurementSetting = nullptr;  // ranges, vertical axes
  const TSettings *ReferenceSetting = nullptr;    // ranges and vertical forms of the references
};

// Volts or dBV of signal k at line x on screen (from 0), as the screen
// shows it: what the table lists and the cursors read.
long double SpectrumLineValue(const TSpectrumTableSource &s, int k, int32_t line);
// Whether signal k is listed in dB: the form it is drawn in.
bool SpectrumLineInDB(const TSpectrumTableSource &s, int k);
// Frequency of line i (from 1), Hz: that of the line on screen.
long double SpectrumBinFrequency(const TSpectrumTableSource &s, int i);
// The whole table text (CR LF line ends). A spectrum save writes it beside
// its data set, as part of the set (WriteDataFile).
std::string SpectrumTableText(const TSpectrumTableSource &s);
