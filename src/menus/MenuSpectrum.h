// The spectrum analyser's menu commands of this subsystem: the frequency-axis
// type and the THD presentation (its check marks are in MenuChecks.h).
#pragma once

#include "menus/MenuItem.h"

class TMenuContext;

void HandleSpectrumHorAxisTypeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleTHDPresentMenu(TMenuContext &ctx, TMenuItem &sender);
