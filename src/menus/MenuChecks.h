// Check marks (and a few enabled and visible states) set just before a menu
// opens; the commands never keep them up to date. Opening a channel or cursor
// popup also records which channel or window the next click acts on.
#pragma once

#include <functional>

#include "menus/MenuItem.h"

class TMenuContext;
class IMenuTraceWindow;

// Unchecks every item of list, then checks the first of the first `compared`
// items for which match(i) holds; when none does and elseLast, the last item.
void MarkFirstMatch(TMenuItem &list, int compared, const std::function<bool(int)> &match, bool elseLast);

// The window of a kind (scope, recorder, spectrum analyser), null when absent.
IMenuTraceWindow *TraceWindowOf(TMenuContext &ctx, TMenuWindow w);

void InitScopeMenuPopup(TMenuContext &ctx, TMenuItem &opening);
void ScopeFileMenuPopup(TMenuContext &ctx);
void ScopeEnvelopeMenuPopup(TMenuContext &ctx);
void PrepareChannelAdjustMenu(TMenuContext &ctx);
void ScopeHorViewMenuPopup(TMenuContext &ctx);
void ScopeHorizontalMenuPopup(TMenuContext &ctx);
void CheckHorMouseSensMenu(TMenuContext &ctx);
void TransHorizontalMenuPopup(TMenuContext &ctx);
void ScopeTriggerMenuPopup(TMenuContext &ctx);
void PrepareCursorsMenu(TMenuContext &ctx);
void PrepareMathMenu(TMenuContext &ctx);
void ScopeVertViewMenuPopup(TMenuContext &ctx);
void PrepareUndoZoomMenu(TMenuContext &ctx);
void PrepareRemoveCommentsMenu(TMenuContext &ctx);
// The part of the recorder's and the spectrum analyser's main-menu opening
// kept here: the channel of a channel menu.
void InitTransMenuPopup(TMenuContext &ctx, TMenuItem &opening);
void InitSpectrumMenuPopup(TMenuContext &ctx, TMenuItem &opening);
// The spectrum analyser's own horizontal popup opens.
void SpectrumHorizontalMenuPopup(TMenuContext &ctx);
// The vertical-axis popup acts on the channel whose axis or unit label opened
// it (channel 1 from elsewhere): that channel's captions and check marks.
void SpectrumVertMenuPopup(TMenuContext &ctx);
