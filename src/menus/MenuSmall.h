// Small commands shared by the trace windows: references, averaging, the
// scope's time-base views, comment removal, the recorder's time axis and the
// spectrum analyser's log range and interpolation.
#pragma once

#include "menus/MenuItem.h"

class TMenuContext;

void HandleReferenceMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleScopeAverageMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSpectrumAverageMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleScopeHorViewMenu(TMenuContext &ctx, TMenuItem &sender);
void RemoveAllComments(TMenuContext &ctx);
void HandleTransTimeAxisMenu(TMenuContext &ctx, TMenuItem &sender);
// TTrans.ScrollMenuItemClick: Measure > Scroll mode, scan or roll.
void HandleTransScrollMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSpectrumLogRangeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSpectrumInterpolationMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSimpleInterfaceMenu(TMenuContext &ctx, int windowKind);
// The end of the start-up hides "Use simple interface" in the Settings menus
// of the scope, recorder, spectrum analyser and voltmeter.
class TMenuSet;
void HideSimpleInterfaceItems(TMenuSet &menus);
