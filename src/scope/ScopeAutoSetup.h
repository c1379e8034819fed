// Start and stop of the scope's auto setup. Its steps run inside the display
// update after each record, so it advances one step per record and ends by
// itself when two records in a row agree.
#pragma once

#include "scope/ScopeHost.h"
#include "scope/ScopeState.h"
#include "shared/Settings.h"

void RunScopeAutoSetup(TScopeState &state, TSettings &setting, IScopeHost &host);
