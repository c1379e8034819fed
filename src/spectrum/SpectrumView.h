// The spectrum window's arithmetic without widgets: display arrays mapped to
// pixel-column strokes, the vertical scale of a trace, the frequency range
// of the horizontal axis, dB label alignment, unit texts, and the view and
// list steps of the keyboard. The window (ui/Spectrum) and the hard copy
// call these; tests call them directly.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

// How one trace is mapped: s pixels per display unit, base row m; a value v
// lies at v × s above the base.
struct TSpectrumTraceScale {
  double Scale = 0;
  int32_t BaseRow = 0;
};

// s = gain × (H − 2) / 131071; o = offset / sensitivity × H / 2;
// m = H div 2 + 1 + round(o). ratio scales both (scaled references).
TSpectrumTraceScale SpectrumTraceScale(int height, Extended gain, Extended offset, Extended sensitivity,
                                       Extended ratio = 1);

// State of one drawing's column mapping.
struct TSpectrumColumnMap {
  int32_t Lines = 0;        // L: entries 0..L are valid
  int Width = 0;            // W of the plot
  int Height = 0;           // H of the plot
  Extended HorGain = 1;     // rSpectrumHorGain
  int32_t HorOffset = 0;    // lSpectrumHorOffset
  bool Interpolate = false; // r < 1 and the interpolation is not the step
  double Ratio() const;     // r = L / (W − 2) / g
};

// The column strokes of one trace into points (TracePoints layout: column
// x − 1 at 2(x − 2) bottom, 2(x − 2) + 1 top, for x = 2 .. W − 1). Every
// read of source stays within entries 0..L and within the array.
void FillSpectrumColumns(const TSpectrumColumnMap &map, std::span<const int32_t> source,
                         const TSpectrumTraceScale &scale, std::vector<int32_t> &points);

// Label alignment of a dB axis: (d − 5 round(d / 5)) × sensitivity × gain / 40
// with d = 20 log10(sensitivity).
Extended SpectrumAlignOffset(Extended sensitivity, Extended gain);

// How a reference's spectrum stands on its channel's axis: the alignment of
// its dB scale (added to its own display offset) and the factor on its codes.
// Levels in volts follow the shown record's range in proportion where
// references are scaled. Levels in dB are never scaled: a scaled reference is
// aligned on the shown record's 5 dB grid, so that it reads its own level on
// the axis whatever that record's range; an unscaled one stands on its own
// scale. Neither depends on anything but the two ranges.
struct TReferenceTraceScale {
  Extended Align = 0, Ratio = 1;
};
TReferenceTraceScale ReferenceTraceScale(TAxisType axis, Extended refSensitivity, Extended refGain,
                                         Extended shownSensitivity, bool scaleReferences);

// The cursors' vertical scale on a channel's axis (sensitivity, spectrum
// gain and offset, dB alignment): a linear axis in volts, a dB axis in dBV.
struct TSpectrumCursorScale {
  Extended Sensitivity = 0, VoltOffset = 0;
};
TSpectrumCursorScale SpectrumCursorScale(TAxisType axis, Extended sensitivity, Extended gain, Extended offset,
                                         Extended align);

// Unit text of a channel: its units on a linear axis; on a dB axis "dBmV"
// (offset 60), "dBµV" (120, with the language's micro sign) or "dBV".
std::string SpectrumUnitText(TAxisType axis, Extended unitsOffset, const std::string &units,
                             const std::string &microSign);

// Frequencies at the left and right edge of the view (Hz) for an axis type,
// L lines at spacing delta; centre(position) gives a band axis' frequency.
struct TFrequencyRange {
  Extended Lo = 0, Hi = 0;
};
TFrequencyRange SpectrumFrequencyRange(TSpectrumAxisType type, Extended delta, int32_t lines, int32_t offset,
                                       Extended gain, const std::function<double(int32_t)> &centre);

// ---- keyboard view steps (L lines, gain g, offset o)
struct TSpectrumView {
  Extended Gain = 1;
  int32_t Offset = 0;
};
// Largest horizontal gain: the scope's largest scroll-bar gain and L / 2
// (two lines on screen) whichever is smaller, never below 1.
Extended SpectrumMaxGain(int32_t lines, Extended scopeMaxGain);
TSpectrumView SpectrumZoomIn(TSpectrumView v, int32_t lines, Extended maxGain);
TSpectrumView SpectrumZoomOut(TSpectrumView v, int32_t lines);
TSpectrumView SpectrumZoomOutRightKept(TSpectrumView v, int32_t lines);
TSpectrumView SpectrumZoomInRightKept(TSpectrumView v, int32_t lines, Extended maxGain);
TSpectrumView SpectrumScroll(TSpectrumView v, int32_t lines, bool right);

// F3 (down) / F4 (up) through the sample-frequency list entries (falling,
// 0 for unused). Returns the new index or −1 for no change. A frequency
// above every listed one selects the highest listed.
int SpectrumNextSampleFrequency(std::span<const Extended> entries, Extended fs, bool down, bool doubleRateBlocked);

// ---- window caption and minimum width
// Caption from the title, the serial part ("  [SN# n]" on a USB box, else
// empty) and the file name (already in lower case). Without showFile the
// "(file)" part of the present caption is kept.
std::string SpectrumCaption(const std::string &title, const std::string &serialPart, bool showFile,
                            const std::string &fileName, const std::string &present);

// Widths of the tool buttons that make up the button row.
struct TSpectrumButtonWidths {
  int Auto = 33, Coupling = 21, FullView = 21, Probe = 23, Comment = 21, Window = 29, DFT = 29, THD = 29,
      HoldRun = 21, OneShot = 21, TimebaseFullView = 21, CopyToRef = 21, Ref = 19, ReadWav = 21, SaveWav = 21,
      Print = 21, Zoom = 21, Averaging = 21, Interpolation = 21;
};
// Smallest window width: the row's buttons and gaps, at least minWidth.
// Variant 1 boxes have no references 3 and 4.
int SpectrumMinFormWidth(const TSpectrumButtonWidths &w, bool simple, bool variant1, int minWidth);

// The vertical view a channel's spectrum offset and gain make (exact
// comparisons): 1 standard (0, 1), 2 full screen (0, 2), 3 upper half
// (sensitivity, 1), 4 any other (the user's).
int SpectrumViewState(Extended offset, Extended gain, Extended sensitivity);
