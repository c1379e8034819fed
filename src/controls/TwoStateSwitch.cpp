/*
 * Draws and runs a lever switch made of a caption label and a picture child. The picture passes
 * painting and presses to the switch through callbacks. A press on it, the space key and outside
 * code all change the state through SetOn, which raises OnOn or OnOff and then repaints.
 * DrawPicture reads the state, the lamp settings and the enabled flag afresh on each paint, so
 * setters need only store and call update. What changes the size of the caption or the switch must
 * end in LayoutParts, because the two children are placed from each other's size.
 */
#include "controls/TwoStateSwitch.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"

void TSwitchPicture::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (OnPaint) OnPaint(p);
}

// The event is not ignored here, so it stays accepted and does not travel on to the switch's own
// mousePressEvent, which would raise OnMouseDown a second time.
void TSwitchPicture::mousePressEvent(QMouseEvent *e) {
  if (OnMouseDown) OnMouseDown(e);
}

// The label is made and sized first, because the top of the picture is computed from the label's
// height.
TTwoStateSwitch::TTwoStateSwitch(QWidget *parent) : QWidget(parent) {
  Label = new QLabel(this);
  Label->setAttribute(Qt::WA_TranslucentBackground);
  Label->move(1, 1);
  Label->adjustSize();
  Picture = new TSwitchPicture(this);
  Picture->setGeometry(1, Label->y() + Label->height() + 3, 29, 44);
  Picture->OnPaint = [this](QPainter &p) { DrawPicture(p); };
  Picture->OnMouseDown = [this](QMouseEvent *e) {
    // The state flips before OnMouseDown is raised, so a handler reads the new state. The position
    // is mapped from the picture to the switch, which gives handlers the same coordinates as a
    // press on the caption.
    SetOn(!FOn);
    const QPoint at = Picture->mapTo(this, e->position().toPoint());
    if (!hasFocus()) setFocus();
    if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), at.x(), at.y());
  };
  setFocusPolicy(Qt::StrongFocus);
  // The flag makes resizeEvent return at once, so the layout is left to the single LayoutParts
  // call below.
  FSizing = true;
  resize(47, 62);
  FSizing = false;
  LayoutParts();
}

// The new state is stored before the event, so pOn() is already right inside a handler. Setting
// the present state again returns early and raises nothing.
void TTwoStateSwitch::SetOn(bool b) {
  if (b == FOn) return;
  FOn = b;
  if (b) {
    if (OnOn) OnOn(this);
  } else if (OnOff) {
    OnOff(this);
  }
  Picture->update();
}

void TTwoStateSwitch::SetCaption(const QString &s) {
  if (s == FCaption) return;
  FCaption = s;
  // Every odd '&' goes, every even one becomes "&&": no accelerator, and a
  // doubled ampersand stays a literal one.
  QString reworked;
  // The count runs over the whole text. In "R&&D" the first ampersand is dropped and the second
  // becomes "&&", so FLabelText is "R&&D" and the label shows "R&D"; "A&B" has only an odd one and
  // becomes "AB".
  int count = 0;
  for (QChar c : s) {
    if (c == QLatin1Char('&')) {
      if (++count % 2 == 0) reworked += QStringLiteral("&&");
    } else {
      reworked += c;
    }
  }
  FLabelText = reworked;
  Label->setText(ShownCaption());
  Label->adjustSize();
  Label->move((width() - Label->width() + 1) / 2, Label->y());
  LayoutParts();
}

QString TTwoStateSwitch::ShownCaption() const {
  QString shown = FLabelText;
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return shown;
}

void TTwoStateSwitch::SetCaptionPosition(CaptionPos p) {
  FCaptionPos = p;
  LayoutParts();
}

void TTwoStateSwitch::SetDisplayLed(bool b) {
  FDisplayLed = b;
  Picture->update();
}

void TTwoStateSwitch::SetLedColor(TColor c) {
  FLedColor = c;
  Picture->update();
}

// Too small a size is ignored here, while resizeEvent raises it to the minimum when it comes from
// a layout or the window.
void TTwoStateSwitch::SetWidth(int w) {
  if (w < 47 || w == width()) return;
  resize(w, height());
}

void TTwoStateSwitch::SetHeight(int h) {
  if (h < 62 || h == height()) return;
  resize(width(), h);
}

void TTwoStateSwitch::SetEnabled(bool b) {
  if (b == isEnabled()) return;
  setEnabled(b);
  QPalette pal = Label->palette();
  // Without a colour group setColor writes all groups, so the caption gets this colour whichever
  // group Qt draws it with.
  pal.setColor(QPalette::WindowText, ColorToQColor(b ? clBtnText : clGrayText));
  Label->setPalette(pal);
  Picture->update();
}

void TTwoStateSwitch::SetFont(const QFont &f) {
  setFont(f);
  Label->setFont(f);
  Label->adjustSize();
  Picture->setFont(f);
  Picture->move(Picture->x(), Label->y() + Label->height() + 3);
  LayoutParts();
  Repaint();
}

void TTwoStateSwitch::Repaint() {
  update();
  Picture->update();
}

void TTwoStateSwitch::resizeEvent(QResizeEvent *) {
  if (FSizing) return;
  if (width() < 47 || height() < 62) {
    // On a visible widget this resize calls resizeEvent again before it returns; the flag ends
    // that inner call, and the layout below runs once with the final size. A request of 30 by 100
    // ends as 47 by 100.
    FSizing = true;
    resize(std::max(width(), 47), std::max(height(), 62));
    FSizing = false;
  }
  LayoutParts();
}

void TTwoStateSwitch::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  // A face inherited from the window (a language chosen at run time) sizes
  // the caption anew, as a caption set in that face would be.
  if (e->type() == QEvent::FontChange) {
    Label->adjustSize();
    LayoutParts();
  }
}

// Only cpTop stretches the picture to the free height; the other positions keep its size and just
// move it. With a height of 100 and a label 16 high, top is 1 + 16 + 3 = 20 and the picture gets
// 100 - 20 - 3 = 77.
void TTwoStateSwitch::LayoutParts() {
  const int W = width(), H = height();
  switch (FCaptionPos) {
    case cpTop: {
      Label->move((W - Label->width() + 1) / 2, 1);
      const int top = Label->y() + Label->height() + 3;
      Picture->setGeometry((W - Picture->width() + 1) / 2, top, Picture->width(), H - top - 3);
      break;
    }
    case cpBottom:
      Picture->move((W - Picture->width() + 1) / 2, 3);
      Label->move((W - Label->width() + 1) / 2, Picture->y() + Picture->height() + 3);
      break;
    case cpRight:
      Picture->move(1, (H - Picture->height() + 1) / 2);
      Label->move(Picture->x() + Picture->width() + 3, (H - Label->height() + 1) / 2);
      break;
    case cpLeft:
      Label->move(1, (H - Label->height() + 1) / 2);
      Picture->move(Label->x() + Label->width() + 3, (H - Picture->height() + 1) / 2);
      break;
  }
  Picture->update();
}

void TTwoStateSwitch::keyPressEvent(QKeyEvent *e) {
  QWidget::keyPressEvent(e);
  if (e->text() == QStringLiteral(" ")) SetOn(!FOn);
}

// A press outside the picture takes the focus and is reported, but does not flip the switch.
void TTwoStateSwitch::mousePressEvent(QMouseEvent *e) {
  // Presses on the caption arrive here too (the label passes them on).
  if (!hasFocus()) setFocus();
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TTwoStateSwitch::DrawPicture(QPainter &p) {
  const int W = Picture->width(), H = Picture->height();
  const QColor text = ColorToQColor(clWindowText), shadow = ColorToQColor(clBtnShadow);
  // Later polygons cover earlier ones, so the order of the calls is part of the drawing: frame,
  // dark well, lever faces, side, lamp.
  auto poly = [&](std::vector<QPoint> pts, const QColor &pen, const QColor &brush) {
    p.setPen(pen);
    p.setBrush(brush);
    GdiPolygon(p, pts);
  };
  poly({{3, 3}, {W - 3, 3}, {W - 3, H - 3}, {3, H - 3}}, text, ColorToQColor(clWindow));
  poly({{5, 5}, {W - 5, 5}, {W - 5, H - 5}, {5, H - 5}}, text, text);
  const QColor lever = ColorToQColor(isEnabled() ? clWindow : clBtnFace);
  if (FOn) {
    // Row where the two front faces of the lever meet. For a picture 44 high it is 39 / 2 + 4 =
    // 23, so the upper face spans rows 12 to 23 and the lower one 23 to 36.
    const int n = (H - 5) / 2 + 4;
    poly({{7, 6}, {W - 6, 6}, {W - 12, 12}, {1, 12}}, text, lever);
    poly({{1, 12}, {W - 12, 12}, {W - 8, n}, {5, n}}, text, lever);
    poly({{5, H - 8}, {W - 8, H - 8}, {W - 8, n}, {5, n}}, text, lever);
    poly({{W - 5, 5}, {W - 12, 12}, {W - 8, n}, {W - 8, H - 8}, {W - 5, H - 5}}, text, shadow);
    poly({{6, H - 7}, {W - 8, H - 7}, {W - 7, H - 6}, {7, H - 6}, {6, H - 7}}, shadow, shadow);
    if (FDisplayLed) {
      // On a disabled switch the XOR flips the lowest four bits and the top byte: 0x000000FF
      // becomes 0xFF0000F0.
      const TColor lamp = isEnabled() ? FLedColor : (FLedColor ^ 0xFF00000Fu);
      poly({{8, n + 3}, {W - 11, n + 3}, {W - 11, H - 11}, {8, H - 11}}, text, ColorToQColor(lamp));
    }
  } else {
    // The same edge for the other lever position: 39 / 2 + 2 = 21 at a height of 44. The lamp is
    // drawn here in the lever's own colour, so only its outline shows.
    const int m = (H - 5) / 2 + 2;
    poly({{5, 8}, {W - 8, 8}, {W - 6, 6}, {7, 6}}, text, lever);
    poly({{5, 8}, {W - 8, 8}, {W - 8, m}, {5, m}}, text, lever);
    poly({{1, m + 11}, {W - 12, m + 11}, {W - 8, m}, {5, m}}, text, lever);
    if (FDisplayLed) poly({{8, m + 3}, {W - 12, m + 3}, {W - 15, m + 8}, {5, m + 8}}, text, lever);
    poly({{1, m + 11}, {W - 12, m + 11}, {W - 6, H - 6}, {7, H - 6}}, text, lever);
    poly({{W - 5, 5}, {W - 8, 8}, {W - 8, m}, {W - 12, m + 11}, {W - 5, H - 5}}, text, shadow);
  }
}
