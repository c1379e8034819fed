/*
 * Joins a number editor with a pair of arrow buttons that step its value between MinValue and
 * MaxValue. Button clicks and the Up and Down keys meet in Step, which writes the new value into
 * the editor. The editor is the focus proxy, and its changes are passed on through OnChange.
 */
#include "controls/SpinNumberEdit.h"

#include <QResizeEvent>
#include <QToolButton>
#include <cmath>

TSpinButton::TSpinButton(QWidget *parent) : QWidget(parent) {
  UpButton = new QToolButton(this);
  DownButton = new QToolButton(this);
  UpButton->setArrowType(Qt::UpArrow);
  DownButton->setArrowType(Qt::DownArrow);
  for (QToolButton *b : {UpButton, DownButton}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(UpButton, &QToolButton::clicked, this, [this] { if (OnUpClick) OnUpClick(); });
  connect(DownButton, &QToolButton::clicked, this, [this] { if (OnDownClick) OnDownClick(); });
  setFocusPolicy(Qt::NoFocus);
  resize(15, 22);
}

void TSpinButton::resizeEvent(QResizeEvent *) {
  const int h = height() / 2;
  UpButton->setGeometry(0, 0, width(), h);
  DownButton->setGeometry(0, h, width(), height() - h);
}

TSpinNumberEdit::TSpinNumberEdit(QWidget *parent) : QWidget(parent) {
  Edit = new TNumberEdit(this);
  SpinButton = new TSpinButton(this);
  const int h = Edit->sizeHint().height();
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(Edit);
  resize(99, h);
  Edit->move(1, 1);
  Edit->OnChange = [this](QObject *) { if (OnChange) OnChange(this); };
  Edit->OnKeyDown = [this](int key) {
    // True only if the buttons themselves were hidden, not merely a parent; the arrow keys then do
    // no stepping.
    if (SpinButton->isHidden()) return false;
    if (key == Qt::Key_Up) { StepUp(); return true; }
    if (key == Qt::Key_Down) { StepDown(); return true; }
    return false;
  };
  SpinButton->OnUpClick = [this] { StepUp(); };
  SpinButton->OnDownClick = [this] { StepDown(); };
}

void TSpinNumberEdit::resizeEvent(QResizeEvent *) {
  const int sw = SpinButton->width();
  Edit->resize(width() - (sw + 1), height());
  // At 99 wide with 15-pixel buttons the editor is 83 wide and the buttons start at 83, leaving
  // one column free on the right.
  SpinButton->setGeometry(Edit->width(), 0, sw, height());
}

void TSpinNumberEdit::focusInEvent(QFocusEvent *) { Edit->setFocus(); }

// Only the editor is shown or hidden; the buttons are left as they are.
void TSpinNumberEdit::SetVisible(bool b) {
  Edit->setVisible(b);
  if (b) Edit->setFocus();
}

void TSpinNumberEdit::SetEnabled(bool b) {
  Edit->setEnabled(b);
  SpinButton->setEnabled(b);
}

void TSpinNumberEdit::SelectAll() {
  Edit->selectAll();
  Edit->setFocus();
}

void TSpinNumberEdit::SetFocus() {
  setFocus();
  Edit->setFocus();
}

void TSpinNumberEdit::StepUp() { Step(true); }
void TSpinNumberEdit::StepDown() { Step(false); }

void TSpinNumberEdit::Step(bool up) {
  const Extended mn = MinValue(), mx = MaxValue();
  const Extended range = mx - mn;
  const Extended step = range / FNumberOfSteps;
  // The upward test lets a step of exactly 1e-6 through, the downward not.
  if (up ? std::fabs(step) < 0.000001L : std::fabs(step) <= 0.000001L) return;
  const Extended v = Value();
  Extended nv;
  if (up) {
    // Rounds to the grid of steps counted from the minimum: with 0..10 in 10 steps, 3.4 goes up to
    // floor(4.4 + 0.5) = 4 and down to floor(2.4 + 0.5) = 2. The test above has already returned
    // for an empty range, which would be a zero divisor here.
    const Extended k = std::floor((v - mn + step) / range * FNumberOfSteps + 0.5L);
    nv = mn + k * step;
    if (nv > mx) nv = mx;
  } else {
    const Extended k = std::floor((v - mn - step) / range * FNumberOfSteps + 0.5L);
    nv = mn + k * step;
    if (nv < mn) nv = mn;
  }
  Edit->EndTyping();  // the step is shown, whatever was being typed
  Edit->SetValue(nv);
  Edit->setFocus();
  Edit->setCursorPosition(0);
  Edit->deselect();
}
