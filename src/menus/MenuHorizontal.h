// Time-base commands: sample frequency, record length, the recorder's
// sampling speed, the view offset and zoom of each trace window, and the
// mouse steps of the pre-trigger position.
#pragma once

#include "menus/MenuItem.h"

class TMenuContext;

void HandleHorizontalMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleHorMouseSensMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleSampleFreqMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleRecordLengthMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleTransRecordLengthMenu(TMenuContext &ctx, TMenuItem &sender);
