// Colours as the settings files keep them (0x00BBGGRR, negative values the
// system's) turned into what Qt paints with.
#pragma once

#include <QColor>
#include <cstdint>

QColor StoredColor(int32_t color);
// Nearest stored form of a colour the user picked.
int32_t ColorToStored(const QColor &c);
