// The hard-copy page: one landscape page per measurement, drawn the same way
// into a printer, the preview's paint box and an export bitmap.
#pragma once

#include "files/print/HardcopyLayout.h"
#include "files/print/HardcopyView.h"

class QPainter;
class QImage;

// Draws the whole page; the layout's geometry and font size must be set.
// Places the graticule and fills its pixel rectangle on the way.
void DrawHardcopy(QPainter &p, THardcopyLayout &l, const THardcopyView &v);

// Sets up the page for a bitmap (size choice 1 small, 2 medium, 3 large) and
// draws it; returns the layout drawn with, graticule placed.
THardcopyLayout DrawHardcopyOnImage(QImage &image, const THardcopyView &v, int sizeChoice);

// Export bitmap sizes by size choice 1..3.
constexpr int kHardcopyImageWidth[4] = {0, 634, 1267, 1900};
constexpr int kHardcopyImageHeight[4] = {0, 483, 965, 1447};
