// Start and stop of the scope's auto setup, and its steps inside the display
// update after each record: it advances one step per record and ends by
// itself when two records in a row agree.
#pragma once

#include "scope/ScopeHost.h"
#include "scope/ScopeState.h"
#include "shared/Settings.h"

void RunScopeAutoSetup(TScopeState &state, TSettings &setting, IScopeHost &host);

// One step of the time-base search after a new record, by the signal
// periods after its trigger on the channel the search counts on.
void StepScopeTimebase(TScopeState &state, TSettings &setting, IScopeHost &host);

// Ends the auto setup once the ranges and the sample frequency of two records
// in a row are those in force (and no period waits for its second rate), with
// the hint when no rate showed the signal's period.
void EndScopeAutoSetupWhenSettled(TScopeState &state, TSettings &setting, IScopeHost &host);
