/*
 * Draws a flat button and passes mouse events to whichever of its three callbacks are set. The
 * lowered look is not tied to the mouse: it changes only through SetLowered.
 */
#include "controls/BarButton.h"

#include <QMouseEvent>
#include <QPainter>

TBarButton::TBarButton(const QString &caption, QWidget *parent) : QWidget(parent), caption_(caption) {
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  setFont(f);
}

void TBarButton::SetLowered(bool b) {
  if (b == lowered_) return;
  lowered_ = b;
  update();
}

void TBarButton::SetFontSize(int points) {
  QFont f = font();
  // Qt takes only point sizes above zero.
  f.setPointSize(points > 0 ? points : 1);
  setFont(f);
}

void TBarButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QPalette &pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  // A one-pixel pen draws the right and bottom edge one pixel outside the given rectangle, hence
  // the reduction.
  p.setPen(pal.color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(lowered_ ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
  p.drawLine(1, 1, width() - 3, 1);
  p.drawLine(1, 1, 1, height() - 3);
  p.setPen(pal.color(QPalette::ButtonText));
  p.drawText(rect(), Qt::AlignCenter, caption_);
}

void TBarButton::mousePressEvent(QMouseEvent *e) {
  if (OnPress) OnPress(e);
}

void TBarButton::mouseReleaseEvent(QMouseEvent *e) {
  if (OnRelease) OnRelease(e);
  // OnClick follows OnRelease, and a release outside the button gives no click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) OnClick();
}

// Qt reports the second press of a quick pair as a double click; without this OnPress would miss
// it.
void TBarButton::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }
