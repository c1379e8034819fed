/*
 * Implements a tool button that can latch down, alone or as one of several siblings sharing a
 * group index. FDown holds the latched state and Qt's checked flag is kept equal to it for
 * drawing. Clicks arrive through nextCheckState and program changes through SetDown, which also
 * releases the other buttons of the group.
 */
#include "controls/OwnSpeedButton.h"

#include <QIcon>
#include <QMenu>
#include <QMouseEvent>

TOwnSpeedButton::TOwnSpeedButton(QWidget *parent) : QToolButton(parent) {
  setAutoRaise(false);
  setCheckable(true);
  // Qt emits clicked after nextCheckState, so OnClick already sees the new Down state.
  connect(this, &QToolButton::clicked, this, [this] { if (OnClick) OnClick(this); });
}

QList<TOwnSpeedButton *> TOwnSpeedButton::Group() const {
  QList<TOwnSpeedButton *> g;
  if (FGroupIndex == 0 || !parentWidget()) return g;
  for (TOwnSpeedButton *b : parentWidget()->findChildren<TOwnSpeedButton *>(Qt::FindDirectChildrenOnly))
    if (b != this && b->FGroupIndex == FGroupIndex) g.append(b);
  return g;
}

void TOwnSpeedButton::SetGroupIndex(int g) {
  FGroupIndex = g;
  if (g == 0) SetDown(false);
}

// Copies the setting to the present group members; a button that joins later keeps its own.
void TOwnSpeedButton::SetAllowAllUp(bool b) {
  FAllowAllUp = b;
  for (TOwnSpeedButton *o : Group()) o->FAllowAllUp = b;
}

void TOwnSpeedButton::SetDown(bool b) {
  if (FGroupIndex == 0) b = false;
  // Even without a change the checked flag is set again, in case it has drifted from FDown.
  if (b == FDown) {
    setChecked(FDown);
    return;
  }
  if (FDown && !FAllowAllUp) return;  // a latched group keeps one button down
  FDown = b;
  setChecked(b);
  if (b) {
    // The others are released directly, since their own SetDown(false) would refuse while
    // FAllowAllUp is off.
    for (TOwnSpeedButton *o : Group()) {
      o->FDown = false;
      o->setChecked(false);
    }
  }
}

// Replaces Qt's plain toggle on a click: without a group the button never stays checked, and a
// down button comes up only if FAllowAllUp permits it.
void TOwnSpeedButton::nextCheckState() {
  if (FGroupIndex == 0) {
    setChecked(false);
  } else if (FDown) {
    if (FAllowAllUp) SetDown(false);
    setChecked(FDown);
  } else {
    SetDown(true);
  }
}

void TOwnSpeedButton::SetEnabled(bool b) {
  if (b == isEnabled()) return;
  setEnabled(b);
  if (b && FDown) {
    const bool keep = FAllowAllUp;
    // Lifted for a moment so that SetDown(false) is not refused; the off-on cycle sets the checked
    // look anew.
    FAllowAllUp = true;
    SetDown(false);
    SetDown(true);
    FAllowAllUp = keep;
  }
}

void TOwnSpeedButton::SetGlyph(const QPixmap &glyph, int numGlyphs) {
  QIcon icon;
  if (numGlyphs < 1) numGlyphs = 1;
  // A 32-pixel bitmap with two images gives w = 16: the normal image starts at 0, the disabled one
  // at 16. Further images are ignored.
  const int w = glyph.width() / numGlyphs;
  icon.addPixmap(glyph.copy(0, 0, w, glyph.height()), QIcon::Normal);
  if (numGlyphs >= 2) icon.addPixmap(glyph.copy(w, 0, w, glyph.height()), QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(w, glyph.height()));
}

void TOwnSpeedButton::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::RightButton && FPopupMenu) {
    FPopupMenu->setProperty("PopupComponent", QVariant::fromValue<QObject *>(this));
    FPopupMenu->popup(e->globalPosition().toPoint());
    return;
  }
  QToolButton::mousePressEvent(e);
}
