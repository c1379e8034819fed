/*
 * Hands painting and mouse input to whichever handlers the owner has set; an event without a
 * handler does nothing here. Positions are cut to whole pixels, so 12.7 arrives as 12.
 */
#include "controls/MemoPaintBox.h"

#include <QMouseEvent>
#include <QPainter>

// Without tracking, moves would arrive only while a button is held.
TMemoPaintBox::TMemoPaintBox(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

void TMemoPaintBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (OnPaint) OnPaint(p);
}

void TMemoPaintBox::mousePressEvent(QMouseEvent *e) {
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TMemoPaintBox::mouseMoveEvent(QMouseEvent *e) {
  if (OnMouseMove) OnMouseMove(this, e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TMemoPaintBox::mouseReleaseEvent(QMouseEvent *e) {
  if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}
