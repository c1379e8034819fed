// Turning stored colours into what Qt paints with.
#pragma once

#include <QColor>

#include "controls/ControlTypes.h"

// A plain colour as it is; a system colour from the application palette.
QColor ColorToQColor(TColor c);
