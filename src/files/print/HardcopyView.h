// What a hard-copy page reads of the window it copies, gathered before the
// page is drawn: the window's axis labels, trigger marks, readouts, cursor
// values and comment labels as they are on the screen, the settings, the
// sample buffers and the page's texts in the current language. The page
// itself then needs no window and can be drawn into any paint device.
#pragma once

#include "shared/Settings.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "shared/Colors.h"
#include "shared/GlobalTypes.h"

class TSettings;
class TApplicationSettings;

struct THardcopyAxisLabel {
  bool Visible = false;
  QString Text;
  int Pos = 0;  // the label's top inside a vertical axis, its left inside the horizontal one
};

struct THardcopyVerticalAxis {
  bool Visible = false;
  int DisplayHeight = 0;
  std::array<THardcopyAxisLabel, 9> Labels{};  // labels -4..4 at index + 4
};

struct THardcopyHorizontalAxis {
  std::array<THardcopyAxisLabel, 11> Labels{};
  int ScaleWidth = 0;
  Extended LoFreq = 0, HiFreq = 0;
};

struct THardcopyTrigSymbol {
  bool Visible = false;
  int BandTopY = 0, BandBottomY = 0;
};

// A comment label of the display, in the display's memo pixels.
struct THardcopyMemo {
  QStringList Lines;
  int WidestLine = 1;          // 1-based
  int Shape = 0;               // 0 rectangle, 2 rounded, 4 ellipse, other: no outline
  int ShapeLeft = 0, ShapeTop = 0, ShapeWidth = 0, ShapeHeight = 0;
  int LineWidth = 0, LineHeight = 0;
  int StartPoint = 0;          // none, left, top, right, bottom
  int EndShape = 0;            // none, circle, square, triangle, arrow
  QColor Pen = Qt::black, Brush = Qt::white;
};

struct THardcopyTexts {
  QString Date;                // the measurement moment, formatted
  QString FileName;            // empty for a live measurement
  QString Averaging;
  QString FirstReadout;        // sampling frequency or speed with its value
  QString RecordLength;
  QString WindowFunction;      // spectrum page only
  std::array<QString, 3> DefaultTexts{};
  std::array<QString, 3> Comments{};
  QString CursorTitle;         // "Cursor values for channel " + number
  QString Footer;
  QString AC = QStringLiteral("AC"), DC = QStringLiteral("DC");
  QString MathReadout;         // readout field 2
  QString FontName;
};

struct THardcopyView {
  uint8_t Kind = 1;  // 1 scope, 3 recorder, 4 spectrum analyser
  const TSettings *Setting = nullptr;       // live display choices
  const TSettings *Measurement = nullptr;   // the shown measurement
  const TSettings *Reference = nullptr;     // scaling of the references
  const TApplicationSettings *App = nullptr;
  bool ColorHardcopy = false, SymbolsHardcopy = false;
  TInterpolationType Interpolation = itStep;
  std::array<TColor, 10> TraceColors{};  // 1..4 channels, 5..8 references, 9 math

  std::array<const uint16_t *, 5> Samples{};  // 1..4 live channels
  // The first place of each channel's record that was measured: the places
  // before it of a short record are neither drawn nor measured.
  std::array<int32_t, 5> FirstRead{};
  // The places of each channel's record nothing was measured at (non-zero; a
  // held log's lines without a value): no level, left undrawn. A copy, so a
  // page kept for later keeps its own.
  std::array<std::vector<uint8_t>, 5> NotMeasured{};
  std::array<const uint16_t *, 5> RefData{};  // 1..4
  // A reference's places nothing was measured at, as NotMeasured's (1..4).
  std::array<std::vector<uint8_t>, 5> RefNotMeasured{};
  // The record each reference was taken from (a frame of no rate: the
  // shown measurement's).
  TRecordFrames RefFrames{};
  int32_t MaxRecordLength = 65520;
  Extended MaxSampleFreq = 50000000;

  // Spectrum display arrays 1..8 (channels, references), lines 0..FFTLineCount.
  std::array<const int32_t *, 9> SpectrumLinear{}, SpectrumDB{}, SpectrumLogAxis{};
  // Signals 1..8 whose record holds places not measured: they have no
  // lines, and nothing of them is drawn.
  std::array<bool, 9> SpectrumNotMeasured{};
  int32_t FFTLineCount = 0;
  std::array<Extended, 9> TraceOffsets{};
  // The factor on each trace's codes, as the screen draws it (a reference
  // scaled to the shown record's range).
  std::array<Extended, 9> TraceRatios{1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<QString, 5> SpectrumUnits{};
  // The channels' units of the scope and recorder pages (1..4), as shown:
  // the settings keep them in the language's code page.
  std::array<QString, 5> Units{};

  std::array<THardcopyVerticalAxis, 5> VerticalAxes{};  // 1..4
  THardcopyHorizontalAxis HorizontalAxis;
  std::array<THardcopyTrigSymbol, 5> TrigSymbols{};      // 1..4
  int GraphDisplayHeight = 0;

  int ActiveChannel = 1;
  std::vector<std::array<QString, 3>> CursorRows;  // rows 1.. of the values table
  int CursorsWidth = 0;
  int LeftCursorPosHor = 0, RightCursorPosHor = 0, LeftCursorPosVert = 0, RightCursorPosVert = 0;

  std::vector<THardcopyMemo> Memos;
  int MemoBoxWidth = 0, MemoBoxHeight = 0;

  THardcopyTexts Texts;
};
