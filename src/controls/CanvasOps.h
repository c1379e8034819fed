// Drawing with the old canvas rules on a QPainter: rectangles and ellipses
// leave out their right and bottom edge, lines leave out their end point.
// The painter's current pen and brush are used, as on the old canvas. Which
// pixels a thin line or rectangle covers is decided by GdiDraw, the same for
// the back-buffer canvas and for these helpers. Every mark they make has
// extent: a thin line is filled pixel runs, never points of a pen, so that a
// printer's own conversion (PostScript) keeps what the screen shows.
#pragma once

#include <QPainter>
#include <QPoint>
#include <vector>

void GdiRectangle(QPainter &p, int l, int t, int r, int b);
void GdiEllipse(QPainter &p, int l, int t, int r, int b);
void GdiRoundRect(QPainter &p, int l, int t, int r, int b, int ew, int eh);
void GdiFillRect(QPainter &p, int l, int t, int r, int b, const QColor &c);
void GdiPolygon(QPainter &p, const std::vector<QPoint> &pts);
// Line from (x1, y1) towards (x2, y2), the end point not drawn.
void GdiLine(QPainter &p, int x1, int y1, int x2, int y2);
// Polyline through the points; only the very last point is left out.
void GdiPolyline(QPainter &p, const std::vector<QPoint> &pts);
// Pie of the ellipse in the box, counter-clockwise from the radial through
// (x3, y3) to the radial through (x4, y4).
void GdiPie(QPainter &p, int l, int t, int r, int b, int x3, int y3, int x4, int y4);
