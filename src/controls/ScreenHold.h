// Keeps a window on the screen when it grows itself: a window whose layout
// grows it (the voltmeter's digits follow its width) would otherwise run past
// the screen's edge after its stored place was held to the screen. Installed
// on the application once by the main window.
#pragma once

#include <QObject>
#include <QRect>

#include "shared/Winset.h"

class QWidget;

namespace ctl {

// Where a window's frame goes so that its client lies on area: the whole
// frame inside area where it fits, else the client (its border hanging over),
// else the client from area's top-left corner. margins: the frame around the
// client (left, top, right, bottom).
QPoint FramePositionOnArea(const QRect &client, const QMargins &margins, const QRect &area);

// The instrument bar, which stays on top beside the other windows: windows
// and dialogs are placed off it, so that it and their menu bars are both
// within reach. Set by the main window.
void SetInstrumentBar(QWidget *bar);
// The bar's frame while it is shown; else an empty rectangle.
QRect InstrumentBarFrame();
// The part of area a frame goes on so that it stays clear of keepOff: all of
// area where frame does not meet keepOff; else of the parts of area beside
// keepOff (below, above, right, left) the one that holds the frame nearest to
// where it is, else the one that holds most of it at no less than `least`.
QRect AreaBeside(const QRect &frame, const QRect &keepOff, const QRect &area, const QSize &least = {});

// Where a window's frame goes when its client rectangle grew from oldSize to
// client: one that grew past area's right or bottom edge is placed as above.
// The same frame position when nothing needs to move.
QPoint HeldFramePosition(const QSize &oldSize, const QRect &client, const QMargins &margins, const QRect &area);

// Gives a shown window the client rectangle client, no larger than the
// screen area and moved onto it as above; one that would meet the instrument
// bar goes beside it, made smaller where the room there asks for it.
void PlaceOnScreen(QWidget *window, const QRect &client);

// A window's first showing from its stored record: a record with a size gives
// the client rectangle recorded and its state, one without leaves the design
// size; either is held to the screen.
void PlaceAsRecorded(QWidget *window, const TWindowPositionRec &pos, const QRect &recorded);

class TScreenHold : public QObject {
 public:
  explicit TScreenHold(QObject *parent = nullptr) : QObject(parent) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace ctl
