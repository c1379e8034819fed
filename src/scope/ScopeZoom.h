// What part of the record the scope shows: the zoom and pan steps of the
// time axis, the zoom rectangle with its undo stack, the five time-base
// views, and switching channels by double-clicking beside the plot.
#pragma once

#include <cstdint>

#include "scope/ScopeHost.h"
#include "scope/ScopeState.h"
#include "shared/Settings.h"

// Entry 0 of the undo stack: the full view of every channel of the instrument.
void InitZoomHistory(TScopeState &state, int nChannels);

void ZoomInHorizontal(TSettings &s, IScopeHost &host);
void ZoomOutHorizontal(TSettings &s);
void PanRight(TSettings &s);
void PanLeft(TSettings &s);
void ZoomOutKeepRight(TSettings &s);
void ZoomInKeepRight(TSettings &s, IScopeHost &host);

// After the user drew a rectangle on the plot. The zoom box frames the record
// shown (`shown`: a held record's own length, rate and ranges; the live
// settings' view follows it in proportion); without it the live record.
void StopScopeZoom(TScopeState &state, TSettings &s, const TSettings &shown, IScopeHost &host);
inline void StopScopeZoom(TScopeState &state, TSettings &s, IScopeHost &host) { StopScopeZoom(state, s, s, host); }

// Whose zoom button opened the undo popup.
enum TZoomOwner : uint8_t { zoOther, zoScope, zoTrans, zoSpectrum };
// Writes the newest step of a stack back and drops it; `setUndoEnabled`
// receives whether a step is left. The recorder's and the spectrum
// analyser's stacks have the scope's shape.
void UndoZoomStep(TSettings &s, int nChannels, const TRangeArray<TZoomStep, 0, 9> &steps,
                  int32_t &count, bool spectrum);
void UndoScopeZoom(TScopeState &state, TSettings &s, IScopeHost &host, TZoomOwner owner = zoScope,
                   const TRangeArray<TZoomStep, 0, 9> *otherSteps = nullptr, int32_t *otherCount = nullptr);

// The view the time-base settings match: 1..4, or 5 for anything else.
int MatchTimebaseView(const TSettings &s);
// The next time-base view after the one in the view button's tag.
void CycleTimebaseFullView(TScopeState &state, TSettings &s, IScopeHost &host);

// 0 none, 1 a press left of the plot beyond trigger marker 1, 2 right of
// the plot beyond trigger marker 2.
int ClickedAxisSideFor(int x, int plotLeft, int plotWidth, int trig1Width, int trig2Width);
// A double-click on vertical axis 1 or 2 (or beside the plot on that side):
// switches that channel on or off without leaving no channel. `axis` is 1,
// 2, or 0 for anything else. True when one of the four cases applied.
bool HandleScopeAxisDblClick(TSettings &s, IScopePlot *plot, int axis);
