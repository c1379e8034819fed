// Keeps a window on the screen when it grows itself: a window whose layout
// grows it (the voltmeter's digits follow its width) would otherwise run past
// the screen's edge after its stored place was held to the screen. Installed
// on the application once by the main window.
#pragma once

#include <QObject>
#include <QRect>

namespace ctl {

// Where a window's frame goes when its client rectangle grew from oldSize to
// client. A client that grew past area's right or bottom edge (the frame's
// border may hang over) has its frame moved back inside area as far as it
// fits, top-left first. margins: the frame around the client (left, top,
// right, bottom). The same frame position when nothing needs to move.
QPoint HeldFramePosition(const QSize &oldSize, const QRect &client, const QMargins &margins, const QRect &area);

class TScreenHold : public QObject {
 public:
  explicit TScreenHold(QObject *parent = nullptr) : QObject(parent) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace ctl
