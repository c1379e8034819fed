#include "controls/ScreenHold.h"

#include <QResizeEvent>
#include <QWidget>

#include "controls/ControlHelpers.h"

namespace ctl {

QPoint HeldFramePosition(const QSize &oldSize, const QRect &client, const QMargins &margins, const QRect &area) {
  QRect frame = client.marginsAdded(margins);
  // A window as wide as the screen may hang its border over the edge.
  const QRect held = area.marginsAdded(margins);
  const bool grewOffRight = client.width() > oldSize.width() && client.right() > held.right();
  const bool grewOffBottom = client.height() > oldSize.height() && client.bottom() > held.bottom();
  if (area.isEmpty() || !(grewOffRight || grewOffBottom)) return frame.topLeft();
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  return frame.topLeft();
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
  const QRect frame = w->frameGeometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  const QPoint at = HeldFramePosition(e->oldSize(), QRect(client.topLeft(), e->size()), margins, ScreenArea());
  if (at != frame.topLeft()) w->move(at);
  return false;
}

}  // namespace ctl
