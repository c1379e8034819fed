// Keeps a window that lay on the screen there when it sizes itself: a window
// whose layout grows it (the voltmeter's digits follow its width) would
// otherwise run past the screen's edge. Installed on the application once by
// the main window; windows the user left partly off the screen are left alone.
#pragma once

#include <QObject>
#include <QRect>

namespace ctl {

// Where a window's frame goes when its client rectangle grew from oldClient
// to client. A client that lay inside area (its frame's border may hang over
// the edge) and no longer does has its frame moved back inside area as far as
// it fits, top-left first. margins: the frame around the client (left, top,
// right, bottom). The same frame position when nothing needs to move.
QPoint HeldFramePosition(const QRect &oldClient, const QRect &client, const QMargins &margins, const QRect &area);

class TScreenHold : public QObject {
 public:
  explicit TScreenHold(QObject *parent = nullptr) : QObject(parent) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace ctl
