// Trigger commands: source, mode, per-channel level and hysteresis, time-out,
// dip time and the pre-trigger value.
#pragma once

#include "menus/MenuHost.h"

class TMenuContext;

void HandleTriggerMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleTriggerSourceMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleTriggerModeMenu(TMenuContext &ctx, TMenuItem &sender);
void HandlePreTriggerMenu(TMenuContext &ctx, TMenuItem &sender);
// The level dialog's texts when the language changed since the last time;
// null otherwise.
const TTrigLevHysCaptions *CaptionTrigLevHysDlg(TMenuContext &ctx, TTrigLevHysCaptions &captions);
