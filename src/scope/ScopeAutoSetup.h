// Start and stop of the scope's auto setup, and its steps inside the display
// update after each record: it advances one step per record and ends by
// itself when two records in a row agree.
#pragma once

#include "scope/ScopeHost.h"
#include "scope/ScopeState.h"
#include "shared/Settings.h"

// Starts the auto setup, or, while it runs, cancels it.
void RunScopeAutoSetup(TScopeState &state, TSettings &setting, IScopeHost &host);

// Ends a running auto setup with every setting as it was before it (its
// button, Esc); false when none runs.
bool CancelScopeAutoSetup(TScopeState &state, TSettings &setting, IScopeHost &host);

// Samples per period of the signal in samples[first .. last] (the places a
// record read), 0 when it shows no steady period. Crossings of the middle
// of its swing, each armed by a band of a sixth of the swing either side, so
// noise on the signal adds none; the period is taken where the spans from
// one crossing to the next of the same direction (or to the second or third
// next, for a signal crossing a few times a period) mostly agree, to a
// fraction of a sample. Noise and a flat record show none.
Extended MeasureSignalPeriod(const uint16_t *samples, int32_t first, int32_t last);

// The same record's period, and whether it shows no shape a slower rate
// could make a period of: flat within two converter steps, or crossing the
// band round its middle often and without a steady period (noise).
struct TRecordShape {
  Extended period = 0;  // samples, 0: none
  bool shapeless = false;
};
TRecordShape MeasureRecordShape(const uint16_t *samples, int32_t first, int32_t last);

// One step of the time-base search after a new record, by the periods of
// the signal on screen on the channel the search counts on.
void StepScopeTimebase(TScopeState &state, TSettings &setting, IScopeHost &host);

// Ends the auto setup once the ranges and the sample frequency of two records
// in a row are those in force (and no period waits for its second rate), with
// the hint when no rate showed the signal's period.
void EndScopeAutoSetupWhenSettled(TScopeState &state, TSettings &setting, IScopeHost &host);
