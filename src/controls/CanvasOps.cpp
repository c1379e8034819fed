#include "controls/CanvasOps.h"

#include <QPainterPath>
#include <cmath>

#include "controls/GdiDraw.h"

void GdiRectangle(QPainter &p, int l, int t, int r, int b) {
  const TGdiRectParts parts = GdiRectParts(l, t, r, b);
  if (parts.Box.isEmpty()) return;
  const QPen &pen = p.pen();
  if (pen.style() == Qt::NoPen) {
    // Without a pen the fill stops one short of the right and bottom edge.
    p.fillRect(parts.Box.adjusted(0, 0, -1, -1), p.brush());
    return;
  }
  if (pen.style() != Qt::SolidLine || pen.width() > 1) {
    // Styled and wide pens keep Qt's geometry over the same box.
    p.drawRect(parts.Box.adjusted(0, 0, -1, -1));
    return;
  }
  if (p.brush().style() != Qt::NoBrush && !parts.Inside.isEmpty()) p.fillRect(parts.Inside, p.brush());
  for (int i = 0; i < parts.EdgeCount; ++i) p.fillRect(parts.Edges[i], pen.brush());
}

void GdiEllipse(QPainter &p, int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

void GdiRoundRect(QPainter &p, int l, int t, int r, int b, int ew, int eh) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  p.drawRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), ew / 2.0, eh / 2.0);
}

void GdiFillRect(QPainter &p, int l, int t, int r, int b, const QColor &c) {
  if (r <= l || b <= t) return;
  p.fillRect(GdiRectParts(l, t, r, b).Box, c);
}

void GdiPolygon(QPainter &p, const std::vector<QPoint> &pts) {
  if (pts.empty()) return;
  p.drawPolygon(pts.data(), int(pts.size()));
}

void GdiLine(QPainter &p, int x1, int y1, int x2, int y2) {
  if (p.pen().style() == Qt::NoPen) return;
  if (p.pen().width() > 1) {
    p.drawLine(x1, y1, x2, y2);
    return;
  }
  // The line's pixels as filled runs, never as points: a point of a thin pen
  // has no extent, and a printer's PostScript conversion drops it.
  const QBrush ink = p.pen().brush();
  QRect run;
  auto flush = [&] {
    if (!run.isNull()) p.fillRect(run, ink);
  };
  GdiLinePixels(x1, y1, x2, y2, [&](int x, int y) {
    const QRect px(x, y, 1, 1);
    const bool extends = !run.isNull() && ((run.height() == 1 && y == run.top() && (x == run.left() - 1 || x == run.right() + 1)) ||
                                           (run.width() == 1 && x == run.left() && (y == run.top() - 1 || y == run.bottom() + 1)));
    if (extends) {
      run |= px;
      return;
    }
    flush();
    run = px;
  });
  flush();
}

void GdiPolyline(QPainter &p, const std::vector<QPoint> &pts) {
  for (size_t i = 1; i < pts.size(); ++i) GdiLine(p, pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y());
}

void GdiPie(QPainter &p, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  const QRectF box(l, t, r - l - 1, b - t - 1);
  const QPointF c = box.center();
  auto angle = [&](int x, int y) {
    // Qt angles grow counter-clockwise with y pointing up.
    return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
  };
  double a1 = angle(x3, y3), a2 = angle(x4, y4);
  double span = a2 - a1;
  if (span <= 0) span += 360.0;
  p.drawPie(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}
