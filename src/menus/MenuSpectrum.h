// The spectrum analyser's menu commands of this subsystem: the frequency-axis
// type and the THD presentation (its check marks are in MenuChecks.h); the
// captions of the popups that copy main-menu items.
#pragma once

#include "menus/MenuItem.h"

class TMenuContext;

void HandleSpectrumHorAxisTypeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleTHDPresentMenu(TMenuContext &ctx, TMenuItem &sender);

// The frequency-axis, vertical-axis, averaging and harmonics popups take the
// captions and visibility of the main-menu items they copy (Frequency axis,
// Ch1, the Measure menu's averaging and harmonics lists), two levels deep:
// they were copied before the main menu had its captions.
void CaptionSpectrumPopups(TMenuContext &ctx);
