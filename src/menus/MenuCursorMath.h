// Cursor type of each trace window (with the values window and the first
// placing of the cursors) and the math trace of the scope and the recorder.
#pragma once

#include "menus/MenuItem.h"
#include "shared/GlobalTypes.h"

class TMenuContext;

void HandleCursorMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleMathMenu(TMenuContext &ctx, TMenuItem &sender);
// The channel whose stored cursors a window shows first: its first measured one.
int FirstMeasuredChannel(TMeasureMode mode);
