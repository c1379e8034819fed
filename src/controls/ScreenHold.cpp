/*
 * Works out where a window's frame may stand and moves windows there. FramePositionOnArea holds a
 * rectangle to an area, and AreaBeside picks the part of the screen next to the instrument bar.
 * PlaceOnScreen joins the two when a window is placed, while the event filter uses only the first,
 * for windows that grow later. Sizes given to resize are those of the client and positions given
 * to move are those of the frame, so the margins are added or taken off on the way.
 */
#include "controls/ScreenHold.h"

#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "controls/ControlHelpers.h"

namespace ctl {

QPoint FramePositionOnArea(const QRect &client, const QMargins &margins, const QRect &area) {
  // Along one axis: the client's new start. The whole frame inside where it
  // fits, else the client with its border hanging over, else the client from
  // the area's start.
  auto place = [](int start, int size, int lo, int hi, int before, int after) {
    // The right and bottom of a QRect are inclusive, hence the + 1. For an area of 0 to 999, a
    // client of 200 and borders of 8, a start of 900 becomes 792: the client ends at 991 and its
    // border at 999.
    if (size + before + after <= hi - lo + 1) return std::clamp(start, lo + before, hi - after - size + 1);
    // When the client is larger than the area, hi - size + 1 falls below lo; the max keeps the
    // clamp's bounds in order and gives lo.
    return std::clamp(start, lo, std::max(lo, hi - size + 1));
  };
  // With no area to hold to, the client stays where it is and only the frame offset is taken off.
  if (area.isEmpty()) return client.topLeft() - QPoint(margins.left(), margins.top());
  const int x = place(client.left(), client.width(), area.left(), area.right(), margins.left(), margins.right());
  const int y = place(client.top(), client.height(), area.top(), area.bottom(), margins.top(), margins.bottom());
  return QPoint(x - margins.left(), y - margins.top());
}

namespace {
// A QPointer turns null when the bar is destroyed, so a bar that is gone counts as none.
QPointer<QWidget> gInstrumentBar;
}  // namespace

void SetInstrumentBar(QWidget *bar) { gInstrumentBar = bar; }

QRect InstrumentBarFrame() {
  const QWidget *bar = gInstrumentBar;
  if (!bar || !bar->isVisible() || bar->isMinimized()) return {};
  return bar->frameGeometry();
}

QRect AreaBeside(const QRect &frame, const QRect &keepOff, const QRect &area, const QSize &least) {
  if (area.isEmpty() || keepOff.isEmpty() || !frame.intersects(keepOff)) return area;
  const QRect parts[] = {
      QRect(QPoint(area.left(), keepOff.bottom() + 1), area.bottomRight()),
      QRect(area.topLeft(), QPoint(area.right(), keepOff.top() - 1)),
      QRect(QPoint(keepOff.right() + 1, area.top()), area.bottomRight()),
      QRect(area.topLeft(), QPoint(keepOff.left() - 1, area.bottom())),
  };
  std::optional<QRect> nearest, most;
  int nearestDistance = 0;
  qint64 mostHeld = 0;
  for (QRect part : parts) {
    // keepOff may reach past the area's edge, which would leave a part outside it or turned inside
    // out; such a part ends up empty and is skipped.
    part = part.intersected(area);
    if (part.isEmpty()) continue;
    if (part.width() >= frame.width() && part.height() >= frame.height()) {
      // The closest spot to the frame's present one inside this part. If keepOff covers rows 0 to
      // 99 and the frame's top is 50, the part below puts it at 100, a distance of 50. On equal
      // distances the earlier part stays.
      const QPoint at(std::clamp(frame.left(), part.left(), part.right() - frame.width() + 1),
                      std::clamp(frame.top(), part.top(), part.bottom() - frame.height() + 1));
      const int distance = (at - frame.topLeft()).manhattanLength();
      if (!nearest || distance < nearestDistance) {
        nearest = part;
        nearestDistance = distance;
      }
    }
    // Counts the pixels of the frame this part could show, used only if no part takes the frame
    // whole.
    const qint64 held = qint64(std::min(part.width(), frame.width())) * std::min(part.height(), frame.height());
    if (part.width() >= least.width() && part.height() >= least.height() && (!most || held > mostHeld)) {
      most = part;
      mostHeld = held;
    }
  }
  if (nearest) return *nearest;
  // No part is large enough even for the least size, so the overlap is accepted.
  return most ? *most : area;
}

QPoint HeldFramePosition(const QSize &oldSize, const QRect &client, const QMargins &margins, const QRect &area) {
  // Both conditions are needed: a window that already hung over the edge and did not grow in that
  // direction is left there.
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
  const QRect screen = ScreenArea();
  const QMargins margins = FrameMargins(window);
  // Small enough for the frame to fit: a window system may push a frame that
  // does not fit against the screen's edge, its client past the other.
  auto fitted = [&](const QRect &area) {
    // The minimum size is applied last and so wins over the area: a window may come out larger
    // than the room it is given.
    const QSize size = (area.isEmpty() ? client.size() : client.size().boundedTo(area.size().shrunkBy(margins)))
                           .expandedTo(window->minimumSize());
    return QRect(FramePositionOnArea(QRect(client.topLeft(), size), margins, area), size.grownBy(margins));
  };
  QRect frame = fitted(screen);
  // The bar stays on top: a window under it would have its menu bar hidden.
  const QRect area = AreaBeside(frame, window == gInstrumentBar ? QRect() : InstrumentBarFrame(), screen,
                                window->minimumSize().grownBy(margins));
  // Fitted a second time from the wanted client rectangle, because the part beside the bar may be
  // smaller than the screen. For the bar itself the area is the whole screen.
  if (area != screen) frame = fitted(area);
  window->resize(frame.size().shrunkBy(margins));
  // A window whose layout follows its width may have taken another height.
  window->move(FramePositionOnArea(QRect(client.topLeft(), window->size()), margins, area));
}

void PlaceAsRecorded(QWidget *window, const TWindowPositionRec &pos, const QRect &recorded) {
  const bool sized = pos.Width > 0 && pos.Height > 0;
  // Placed before it is minimized or maximized, so that it has a normal rectangle to return to.
  // Without a recorded size the state is ignored too.
  PlaceOnScreen(window, sized ? recorded : window->geometry());
  if (sized && pos.State == 1) window->showMinimized();
  if (sized && pos.State == 2) window->showMaximized();
}

bool TScreenHold::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::Resize || !watched->isWidgetType()) return false;
  auto *w = static_cast<QWidget *>(watched);
  const Qt::WindowType type = w->windowType();
  // Popups, tool windows and child widgets are left alone, and so are windows whose size comes
  // from their minimized, maximized or full-screen state.
  if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog) || !w->isVisible() ||
      (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return false;
  const auto *e = static_cast<QResizeEvent *>(event);
  // Without a valid old size there is nothing to tell growth from.
  if (!e->oldSize().isValid()) return false;
  const QRect client = w->geometry();
  const QPoint at = HeldFramePosition(e->oldSize(), QRect(client.topLeft(), e->size()), FrameMargins(w), ScreenArea());
  if (at != w->frameGeometry().topLeft()) w->move(at);
  // The event is only watched; returning false lets the widget receive it.
  return false;
}

}  // namespace ctl
