// What the voltmeter's settings dialogs accept, without widgets.
#pragma once

#include <array>
#include <vector>

#include "shared/GlobalTypes.h"
#include "voltmeter/VoltTypes.h"

// Frequency or duty cycle chosen for a display of channel ch: refused when
// another measured channel already measures one of them.
bool FrequencyChoiceRefused(const TVoltGrid<TVoltDisplayRec> &displays, const std::array<bool, 5> &measured, int ch,
                            int kind);
// The measure mode after the display dialog's OK: a single measured channel
// whose display needs both channels' data switches to channels 1 and 2.
TMeasureMode ModeAfterDisplayDialog(const TVoltGrid<TVoltDisplayRec> &displays, TMeasureMode mode, int nChannels);
// Displayed-value words of the dialog's list for a channel count.
std::vector<int> DisplayedValueWords(int nChannels);
// The measure mode the channel dialog's OK sets: mXY stays when the boxes
// give channels 1 and 2.
TMeasureMode ModeAfterChannelDialog(TMeasureMode current, TMeasureMode chosen);
