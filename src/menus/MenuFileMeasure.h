// File and Measure menu commands of the trace windows (and the voltmeter's
// settings-file items), and the scope's envelope submenus.
#pragma once

#include <utility>

#include "menus/MenuItem.h"
#include "shared/GlobalTypes.h"

class TMenuContext;

void HandleFileMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleFileTypeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleFileReadModeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleMeasureMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleEnvelopeModeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleEnvelopeNumberMenu(TMenuContext &ctx, TMenuItem &sender);

// The channels and references a waveform read loads: the ones in use when
// only the current signals are read, otherwise by the channel count: one
// channel 1 and reference 1, four all four, any other count channels and
// references 1 and 2. One rule for every window's read command.
std::pair<TMeasureMode, TReferenceMode> SignalsToRead(bool readCurrentSignals, TMeasureMode current,
                                                      TReferenceMode currentRefs, int nChannels);
// A channel item of the Measure menus: bit `bit` of mode toggled, a mode
// holding only that channel kept, XY giving that channel alone, none kept.
TMeasureMode ToggleMeasureChannel(TMeasureMode mode, int bit);
