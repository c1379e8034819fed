// The scope's state glyphs, by the resource names the buttons ask for:
// "PLAY", "PAUSE" (hold/run), "FULL_BMP", "TOP_BMP", "BOT_BMP", "USER_BMP"
// (channel views), "HFULL_BMP", "RIGHT_BMP", "HFULLR_BMP" (time-base views).
// Drawn rather than stored; an unknown name gives an empty pixmap.
#pragma once

#include <QPixmap>

#include "controls/ControlTypes.h"

QPixmap ScopeGlyph(const char *name);
// The show button's picture: a ring, filled with the channel colour when on.
QPixmap ShowButtonGlyph(TColor channelColor, bool on);
