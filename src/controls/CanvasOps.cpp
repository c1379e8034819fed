#include "controls/CanvasOps.h"

#include <QPainterPath>
#include <cmath>
#include <cstdlib>

void GdiRectangle(QPainter &p, int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (p.pen().style() == Qt::NoPen) {
    p.fillRect(QRect(l, t, r - l - 1, b - t - 1), p.brush());
    return;
  }
  p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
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
  p.fillRect(QRect(l, t, r - l, b - t), c);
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
  // Bresenham without the last point, as the old line drawing does.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (!(x == x2 && y == y2)) {
    p.drawPoint(x, y);
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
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
