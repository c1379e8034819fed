#include "controls/ScreenHold.h"

#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

#include "controls/ControlHelpers.h"

namespace ctl {

QPoint FramePositionOnArea(const QRect &client, const QMargins &margins, const QRect &area) {
  // Along one axis: the client's new start. The whole frame inside where it
  // fits, else the client with its border hanging over, else the client from
  // the area's start.
  auto place = [](int start, int size, int lo, int hi, int before, int after) {
    if (size + before + after <= hi - lo + 1) return std::clamp(start, lo + before, hi - after - size + 1);
    return std::clamp(start, lo, std::max(lo, hi - size + 1));
  };
  if (area.isEmpty()) return client.topLeft() - QPoint(margins.left(), margins.top());
  const int x = place(client.left(), client.width(), area.left(), area.right(), margins.left(), margins.right());
  const int y = place(client.top(), client.height(), area.top(), area.bottom(), margins.top(), margins.bottom());
  return QPoint(x - margins.left(), y - margins.top());
}

QPoint HeldFramePosition(const QSize &oldSize, const QRect &client, const QMargins &margins, const QRect &area) {
  const bool grewOffRight = client.width() > oldSize.width() && client.right() > area.right();
  const bool grewOffBottom = client.height() > oldSize.height() && client.bottom() > area.bottom();
  if (area.isEmpty() || !(grewOffRight || grewOffBottom)) return client.topLeft() - QPoint(margins.left(), margins.top());
  return FramePositionOnArea(client, margins, area);
}

namespace {
QMargins FrameMargins(const QWidget *w) {
  const QRect client = w->geometry(), frame = w->frameGeometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}
}  // namespace

void PlaceOnScreen(QWidget *window, const QRect &client) {
  const QRect area = ScreenArea();
  const QMargins margins = FrameMargins(window);
  // Small enough for the frame to fit: a window system may push a frame that
  // does not fit against the screen's edge, its client past the other.
  const QSize room = area.size().shrunkBy(margins);
  window->resize(area.isEmpty() ? client.size() : client.size().boundedTo(room));
  window->move(FramePositionOnArea(QRect(client.topLeft(), window->size()), margins, area));
}

void PlaceAsRecorded(QWidget *window, const TWindowPositionRec &pos, const QRect &recorded) {
  const bool sized = pos.Width > 0 && pos.Height > 0;
  PlaceOnScreen(window, sized ? recorded : window->geometry());
  if (sized && pos.State == 1) window->showMinimized();
  if (sized && pos.State == 2) window->showMaximized();
}

bool TScreenHold::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::Resize || !watched->isWidgetType()) return false;
  auto *w = static_cast<QWidget *>(watched);
  const Qt::WindowType type = w->windowType();
  if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog) || !w->isVisible() ||
      (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return false;
  const auto *e = static_cast<QResizeEvent *>(event);
  if (!e->oldSize().isValid()) return false;
  const QRect client = w->geometry();
  const QPoint at = HeldFramePosition(e->oldSize(), QRect(client.topLeft(), e->size()), FrameMargins(w), ScreenArea());
  if (at != w->frameGeometry().topLeft()) w->move(at);
  return false;
}

}  // namespace ctl
