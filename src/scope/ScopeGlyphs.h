// The scope's button pictures, by the resource names the buttons ask for:
// "PLAY", "PAUSE" (hold/run), "FULL_BMP", "TOP_BMP", "BOT_BMP", "USER_BMP"
// (channel views), "HFULL_BMP", "RIGHT_BMP", "HFULLR_BMP" (time-base views),
// and the plain tool buttons' "COMMENT_BMP", "ONESHOT_BMP", "TRIGGER_BMP",
// "COPYREF_BMP", "READWAV_BMP", "SAVEWAV_BMP", "MATH_BMP", "ZOOM_BMP",
// "PRINT_BMP", "ENVELOPE_BMP", "INTERPOL_BMP", "AVERAGE_BMP", "AUTOSET_BMP",
// "INVERT_BMP", "COUPLING_BMP". Drawn pixel by pixel in 15 x 13 rather than
// stored; an unknown name gives an empty picture.
#pragma once

#include <QPixmap>

#include "controls/ControlTypes.h"

QPixmap ScopeGlyph(const char *name);
// Every name ScopeGlyph draws.
inline constexpr const char *kScopeGlyphNames[] = {
    "PLAY", "PAUSE", "FULL_BMP", "TOP_BMP", "BOT_BMP", "USER_BMP", "HFULL_BMP", "RIGHT_BMP", "HFULLR_BMP",
    "COMMENT_BMP", "ONESHOT_BMP", "TRIGGER_BMP", "COPYREF_BMP", "READWAV_BMP", "SAVEWAV_BMP", "MATH_BMP",
    "ZOOM_BMP", "PRINT_BMP", "ENVELOPE_BMP", "INTERPOL_BMP", "AVERAGE_BMP", "AUTOSET_BMP", "INVERT_BMP",
    "COUPLING_BMP"};
// The show button's picture: a ring, filled with the channel colour when on.
QPixmap ShowButtonGlyph(TColor channelColor, bool on);
