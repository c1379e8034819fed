// The scope's keyboard: one routine maps a key and its modifiers to a change
// of the settings, a press of a tool button, or a zoom or pan step. It acts on
// the one scope window whichever window received the key, and never consumes
// the key.
#pragma once

#include <cstdint>

#include "scope/ScopeHost.h"
#include "scope/ScopeKeys.h"
#include "scope/ScopeState.h"
#include "shared/Settings.h"

void ScopeKeyDown(TScopeState &state, TSettings &setting, IScopeHost &host, uint16_t &Key,
                  TShiftState Shift);

// The sample frequency F3 (slower) or F4 (not slower) would set from the
// present one; the present one where the key makes no step.
Extended SampleFreqStepTarget(const TSettings &setting, const IScopeHost &host, bool slower);

// The scope window registers itself here when created; the form-less entry
// below (used by other windows, e.g. the calibration dialog for F3..F8)
// forwards to it and does nothing while no scope exists.
void SetScopeKeyTarget(TScopeState *state, TSettings *setting, IScopeHost *host);
void ScopeKeyDown(uint16_t &Key, TShiftState Shift);
