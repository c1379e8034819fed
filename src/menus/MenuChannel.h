// The per-channel commands of every trace window's channel menus: range,
// coupling, DC offset, software gain and offset, invert or axis type, units,
// mouse sensitivity, showing the trace; and the channel view popup. They act
// on the channel recorded when the menu opened.
#pragma once

#include "menus/MenuItem.h"

class TMenuContext;

void HandleChannelAdjustMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSensitivityMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleCouplingMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleInvertMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleUnitsMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSpectrumAxisTypeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleMouseSensMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleVertViewMenu(TMenuContext &ctx, TMenuItem &sender);
