// The voltmeter's channel menus: ten items per channel with their submenus,
// made when the window is created, and channel 2's range list rebuilt when
// its measuring kind changes. Captions and handlers beyond the bindings come
// with the voltmeter window.
#pragma once

#include "menus/MenuSet.h"
#include "shared/GlobalTypes.h"

void BuildVoltMenus(TMenuSet &m, int nChannels, int nRanges, TCh2MeasureMode avoMode);
// Menu index 2..5: the range items of that channel, the last autoranging.
void BuildVoltInputRangeMenu(TMenuSet &m, int menuIndex, int nRanges, TCh2MeasureMode avoMode);

class TMenuContext;
// Captions of the voltmeter's main menu and channel menus by position in the
// current language; frequencyItems: the frequency-range items before
// "Scope freq." and "Auto freq.". Hides the DC-level items without a DC
// level and the channel menus above the channel count.
void CaptionVoltMenus(TMenuContext &ctx, bool continuous);
