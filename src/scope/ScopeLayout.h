// Geometry of the scope window: the button bar with its per-channel groups
// and centred middle group, the vertical stack of bars and display, the
// scroll and trigger-position bars, and the smallest window size. Computed
// from plain numbers so that every window size and channel count can be
// checked without widgets; the window applies the result.
#pragma once

#include <array>
#include <cstdint>

#include "shared/GlobalTypes.h"

struct TBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  bool operator==(const TBox &) const = default;
};

// The tool buttons of the middle group and the channel-2 meter buttons.
enum TScopeTool : uint8_t {
  tbComment, tbHoldRun, tbOneShot, tbTimebaseFullView, tbTrigger, tbCopyToRef, tbRef1, tbRef2,
  tbRef3, tbRef4, tbReadWav, tbSaveWav, tbMath, tbZoom, tbPrint, tbEnvelope, tbInterpolation,
  tbAverage, tbAutoSetup, tbOhm, tbAmp, tbVolt, tbCh2, tbCount
};
// Per-channel buttons.
enum TChannelTool : uint8_t { ctAuto, ctInvert, ctCoupling, ctFullView, ctProbe, ctToolCount };

struct TScopeLayoutInput {
  int ClientWidth = 892, ClientHeight = 516;
  int FrameWidth = 0, FrameHeight = 0;  // Width - ClientWidth, Height - ClientHeight
  int nChannels = 2;
  uint16_t ProductVariant = 2;
  int InstrumentType = 9;
  bool SimpleMode = false;
  bool VrkSimpleMode = false;
  bool Screen96Dpi = true;
  bool ModelGroupA = false;
  TMeasureMode MeasureMode = mCh12;
  int ButtonBarHeight = 25, ReadoutTop = 25, ReadoutHeight = 20, HintBarHeight = 19;
  int ScrollBarPanelHeight = 36, VrkBarHeight = 25;
  int ScrollBarHeight = 16, TriggerPosBarTop = 18, TriggerPosBarHeight = 16;
  std::array<int, tbCount> ToolWidths{};
  std::array<int, ctToolCount> ChannelToolWidths{48, 21, 21, 21, 23};
  int ShowButtonWidth = 25, ShowButtonHeight = 12;  // as they stand before the layout
};

// What the composite display reports after it was given its size.
struct TDisplayGeometry {
  int PlotLeft = 0, PlotWidth = 0;
  std::array<TBox, 5> VerticalAxes{};  // 1..4
  std::array<bool, 5> AxisVisible{};
};

struct TScopeLayout {
  int MiddleWidth = 0;
  int MinWidth = 0, MinHeight = 0;        // client size
  int FormMinWidth = 0, FormMinHeight = 0;  // with the frame
  TBox HintBar, ScrollBarPanel, Display, ButtonBar, Readout, ScrollBar, TriggerPosBar;
  int ReadoutDisplayWidth = 0;
  std::array<TBox, 5> UnitLabels{};
  std::array<std::array<TBox, ctToolCount>, 5> ChannelTools{};
  std::array<bool, 5> ChannelGroupRight{};
  std::array<bool, 5> ChannelToolsVisible{};
  std::array<TBox, tbCount> Tools{};
  std::array<TBox, 5> ShowButtons{};
  int LeftLimit = 0, RightLimit = 0;
};

// Default widths of the tool buttons as the window creates them.
std::array<int, tbCount> DefaultToolWidths();
// The row (top 2 or 24) of channel n's button group in a measure mode.
int ChannelGroupTop(TMeasureMode mode, int channel);
// Where the composite display goes; the window gives it this box, lets it
// lay itself out and passes what it reports to ArrangeScopeLayout.
TBox ScopeDisplayBox(const TScopeLayoutInput &in);
TScopeLayout ArrangeScopeLayout(const TScopeLayoutInput &in, const TDisplayGeometry &geometry);

// Visibility that the simple interface sets.
struct TSimpleModeVisibility {
  std::array<bool, 5> Probe{};  // 1..4
  bool Advanced = true;          // time-base view, trigger, copy, files, zoom, print, envelope, averaging, interpolation, bars
  std::array<bool, 5> RefButtons{};
  bool Changed = false;          // a switch took place
};
TSimpleModeVisibility ScopeSimpleModeVisibility(bool on, int nChannels, bool scrollBarPanelVisible,
                                                const std::array<bool, 5> &refVisibleNow);

