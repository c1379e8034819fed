/*
 * Shows a number or a short text on a row of child segment cells and fits those cells to the
 * widget's size. The setters for the text and the number format store their value and call Fill,
 * which draws the text while there is one and the value otherwise. LayoutFromWidth and
 * LayoutFromHeight settle the cell width and gap, place the cells, resize the widget around them
 * and fill again, because placing puts the sign cell back at the left edge. Two guards keep those
 * resizes from starting another layout.
 */
#include "controls/DigitFloat.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "controls/ColorResolve.h"
#include "shared/Rtl.h"

// The sign cell comes first because NewCell copies from it, and the dots must exist before the
// layout sizes them. The 31 asked for is below the least width for one digit, so the widget
// becomes 15 + 4 + 15 = 34 wide.
TDigitFloat::TDigitFloat(QWidget *parent) : QWidget(parent) {
  FCells[1] = NewCell();
  FCells[1]->SetValue('+');
  FCells[1]->setHidden(true);
  FDots = new TDotsSegment(this);
  FDots->SetWidth(4);
  FDots->SetValue(dpBottom);
  FDots->setHidden(true);
  FCells[2] = NewCell();
  FCells[2]->SetValue('0');
  FCells[1]->raise();
  LayoutFromWidth(31);
}

// The line width is copied from cell 2 because SetLineWidth leaves the sign cell alone. Cell 2
// itself has nothing to copy, so it starts with line width 0 and slashed zeros.
TEightSegment *TDigitFloat::NewCell() {
  auto *c = new TEightSegment(this);
  c->SetWidth(FW);
  if (FCells[1]) {
    c->SetBackgroundColor(FCells[1]->BackgroundColor());
    c->SetDisabledColor(FCells[1]->DisabledColor());
    c->SetEnabledColor(FCells[1]->EnabledColor());
    c->SetLineWidth(FCells[2] ? FCells[2]->LineWidth() : 0);
    c->SetSlashedZero(SlashedZeros());
    c->setEnabled(isEnabled());
  }
  return c;
}

void TDigitFloat::PlaceCells() {
  for (int i = 1; i <= FTotal + 1; ++i) {
    FCells[i]->SetWidth(FW);
    FCells[i]->move(LeftOf(i), 0);
  }
  FDots->resize(FG, std::max(FCells[1]->height(), 16));
}

// Scales the smallest cell and gap by one factor: with one digit and W = 68 the base is 34, so
// cells become 30 wide, the gap 8 and the widget 68. A W under the base gives the smallest layout.
void TDigitFloat::LayoutFromWidth(int W) {
  const int base = 15 * (FTotal + 1) + 4 * FTotal;
  if (W >= base) {
    const Extended x = Extended(W) / base;
    FW = std::max(15, int(Round(15 * x)));
    FG = std::max(4, int(Round(4 * x)));
  } else {
    FW = 15;
    FG = 4;
  }
  PlaceCells();
  FResizeGuard = true;
  resize(LeftOf(FTotal + 1) + FW, FCells[1]->height());
  FResizeGuard = false;
  Fill();
}

void TDigitFloat::LayoutFromHeight(int H) {
  if (H < 24) H = 24;
  // Read before PlaceCells changes it, since the gap grows by the ratio of new to old height. The
  // cell width depends on H alone: 30 for H = 48.
  const int oldCellHeight = FCells[1]->height();
  FW = std::max(15, int(Round(0.625L * H)));
  FG = std::max(4, int(Round(Extended(H) / oldCellHeight * FG)));
  PlaceCells();
  FDots->resize(FG, H);
  FResizeGuard = true;
  resize(LeftOf(FTotal + 1) + FW, H);
  FResizeGuard = false;
  Fill();
}

void TDigitFloat::SetWidth(int w) {
  if (FLayoutGuard) return;
  FLayoutGuard = true;
  LayoutFromWidth(w);
  FLayoutGuard = false;
}

void TDigitFloat::SetHeight(int h) {
  if (FLayoutGuard) return;
  FLayoutGuard = true;
  LayoutFromHeight(h);
  FLayoutGuard = false;
}

// The width pass gives the height pass a gap and a cell height to scale from. The height pass has
// the last word, so the final width can differ from the one asked for.
void TDigitFloat::resizeEvent(QResizeEvent *) {
  if (FResizeGuard || FLayoutGuard) return;
  const int w = width(), h = height();
  FLayoutGuard = true;
  LayoutFromWidth(w);
  LayoutFromHeight(h);
  FLayoutGuard = false;
}

void TDigitFloat::Fill() {
  if (FText.isEmpty()) {
    FillFromValue();
  } else {
    FillFromText();
  }
}

void TDigitFloat::FillFromValue() {
  const int n = FTotal, k = FAfter, u = n + 1 - k;
  TEightSegment *sign = FCells[1];
  const std::string fixed = FloatToStrFixed(FValue, k);
  std::string s = fixed;
  if (k > 0) {
    const size_t dot = s.find('.');
    if (dot != std::string::npos) s.resize(dot);
  }
  const bool negative = FValue < 0;
  // Counts the integer characters still to place from the right, a minus included. With 5 digits,
  // 2 of them decimals, u is 4: for -7.25 slot 4 takes the 7, slot 3 meets the minus and slot 2 is
  // a leading zero.
  int q = int(s.size());
  sign->SetArrow(atNone);
  for (int p = u; p >= 2; --p) {
    TEightSegment *cell = FCells[p];
    if (q == 0) {
      cell->SetValue('0');
      cell->setHidden(FEraseLeadingZeros);
    } else if (q == 1 && negative) {
      // Only the minus is left, so this cell is a leading zero. The sign is laid over it when such
      // zeros are erased, else it goes to the far left. A units cell keeps its 0 visible, with the
      // sign one slot before it.
      cell->SetValue('0');
      cell->setHidden(!(p == u || !FEraseLeadingZeros));
      sign->SetValue('-');
      sign->setHidden(false);
      if (p == u) {
        sign->move(LeftOf(u) - FW - FG, 0);
      } else {
        sign->move(FEraseLeadingZeros ? LeftOf(p) : 0, 0);
      }
      q = 0;
    } else {
      cell->SetValue(s[size_t(q - 1)]);
      cell->setHidden(false);
      if (q == 1) {
        sign->SetValue('+');
        sign->setHidden(!FShowPlusSign);
        sign->move(FEraseLeadingZeros && p > 2 ? LeftOf(p - 1) : 0, 0);
      }
      --q;
    }
  }
  // Characters remain after slot 2. A lone minus still fits the sign cell, but 1234 on two digits
  // leaves q = 2, so the plus appears with its arrow even when plus signs are off.
  if (q >= 1) {
    sign->move(0, 0);
    sign->setHidden(false);
    if ((q >= 1 && !negative) || q >= 2) {
      // The integer part does not fit: the lowest digits stay, the arrow says so.
      sign->SetValue(negative ? '-' : '+');
      sign->SetArrow(atLeft);
    } else {
      sign->SetValue('-');
    }
  }
  if (k > 0) {
    FDots->move(LeftOf(u + 1) - FG, 0);
    FDots->setHidden(false);
    const size_t dot = fixed.find('.');
    const std::string frac = dot == std::string::npos ? std::string(size_t(k), '0') : fixed.substr(dot + 1);
    for (int i = 0; i < k; ++i) {
      TEightSegment *cell = FCells[u + 1 + i];
      cell->SetValue(i < int(frac.size()) ? frac[size_t(i)] : '0');
      cell->setHidden(false);
    }
  } else {
    FDots->setHidden(true);
  }
  sign->raise();
  FDrawnValue = FValue;
  update();
}

// Text starts in the sign cell, so FTotal + 1 characters fit; a shorter text is padded with blanks
// and the excess of a longer one is not shown. The sign cell is moved back because a number may
// have shifted it.
void TDigitFloat::FillFromText() {
  FDots->setHidden(true);
  FCells[1]->setHidden(true);
  FCells[1]->move(0, 0);
  FCells[1]->SetArrow(atNone);
  const QByteArray t = FText.toLatin1();
  for (int slot = 1; slot <= FTotal + 1; ++slot) {
    TEightSegment *cell = FCells[slot];
    cell->SetValue(slot - 1 < t.size() ? t[slot - 1] : ' ');
    cell->setHidden(false);
  }
  update();
}

QString TDigitFloat::Shown() const {
  QString r;
  auto ch = [](TEightSegment *c) { return c->isHidden() ? QChar(' ') : QChar(c->Value()); };
  r += ch(FCells[1]);
  const int u = FTotal + 1 - FAfter;
  for (int p = 2; p <= FTotal + 1; ++p) {
    if (p == u + 1 && !FDots->isHidden()) r += '.';
    r += ch(FCells[p]);
  }
  return r;
}

// With 2 decimals a redraw needs a distance of 0.0005 from the drawn value. Under a text the value
// is only stored, and clearing the text draws it. OnChange runs either way.
void TDigitFloat::SetValue(Extended x) {
  if (x == FValue) return;
  FValue = x;
  // Compared with what is drawn, so that small steps cannot add up unseen.
  if (std::fabs(x - FDrawnValue) * std::pow(10.0L, FAfter) >= 0.05L && FText.isEmpty()) FillFromValue();
  if (OnChange) OnChange(this);
}

void TDigitFloat::SetText(const QString &t) {
  if (t == FText) return;
  FText = t;
  Fill();
}

void TDigitFloat::SetEraseLeadingZeros(bool b) {
  if (b == FEraseLeadingZeros) return;
  FEraseLeadingZeros = b;
  Fill();
}

void TDigitFloat::SetShowPlusSign(bool b) {
  if (b == FShowPlusSign) return;
  FShowPlusSign = b;
  Fill();
}

void TDigitFloat::SetDotRadius(int v) {
  if (FAfter <= 0) return;
  FDots->SetDotRadius(v);
  Fill();
}

void TDigitFloat::SetDigitWidth(int v) {
  if (v < 15 || v == FDigitWidth) return;
  FDigitWidth = v;
  Fill();
  SetWidth(width());
}

void TDigitFloat::SetNumberOfDigitsAfterSeparator(int v) {
  if (v < 0 || v == FAfter) return;
  // At least one integer cell, and no more cells than the slots hold.
  v = std::min(v, MaxDigits - 1);
  // Digits are added only when the decimals would fill every cell: 5 digits with 2 decimals, asked
  // for 5 decimals, become 8 and keep 3 before the point. Asked for 4, they stay 5 with one before
  // it.
  if (v >= FTotal) SetTotalNumberOfDigits(std::min(MaxDigits, FTotal + (v - FAfter)));
  if (v >= FTotal) v = FTotal - 1;
  FAfter = v;
  Fill();
}

void TDigitFloat::SetTotalNumberOfDigits(int v) {
  v = std::min(v, MaxDigits);
  if (v == FTotal || v <= FAfter) return;
  if (v > FTotal) {
    for (int slot = FTotal + 2; slot <= v + 1; ++slot) {
      FCells[slot] = NewCell();
      FCells[slot]->move(LeftOf(slot), 0);
      FCells[slot]->setHidden(false);
    }
  } else {
    for (int slot = v + 2; slot <= FTotal + 1; ++slot) {
      delete FCells[slot];
      FCells[slot] = nullptr;
    }
  }
  FTotal = v;
  FCells[1]->raise();
  Fill();
  // Shares the present width among the new number of cells. They shrink to 15 at the least, and
  // then the widget widens: from one digit at 34 to three digits gives 72.
  SetWidth(width());
}

void TDigitFloat::SetEnabledColor(TColor c) {
  for (int i = 1; i <= 19; ++i)
    if (FCells[i]) FCells[i]->SetEnabledColor(c);
  FDots->SetEnabledColor(c);
}

void TDigitFloat::SetDisabledColor(TColor c) {
  for (int i = 1; i <= 19; ++i)
    if (FCells[i]) FCells[i]->SetDisabledColor(c);
  FDots->SetDisabledColor(c);
}

void TDigitFloat::SetBackgroundColor(TColor c) {
  for (int i = 1; i <= 19; ++i)
    if (FCells[i]) FCells[i]->SetBackgroundColor(c);
  FDots->SetBackgroundColor(c);
  FBackgroundColor = c;
  update();
}

void TDigitFloat::SetSlashedZeros(bool b) {
  for (int i = 1; i <= 19 && FCells[i]; ++i) FCells[i]->SetSlashedZero(b);
}

void TDigitFloat::SetLineWidth(int v) {
  if (!FCells[2] || FCells[2]->LineWidth() == v) return;
  for (int i = 2; i <= 19 && FCells[i]; ++i) FCells[i]->SetLineWidth(v);
}

// Qt does not bring back a child that was disabled by its own call when its parent is enabled, so
// the cells and dots have to be switched here along with the widget.
void TDigitFloat::SetEnabled(bool b) {
  for (int i = 1; i <= 19; ++i)
    if (FCells[i]) FCells[i]->setEnabled(b);
  FDots->setEnabled(b);
  setEnabled(b);
}

void TDigitFloat::SetVisible(bool b) {
  setVisible(b);
  if (!FText.isEmpty()) {
    for (int i = 1; i <= FTotal + 1; ++i) FCells[i]->setHidden(!b);
  }
  FCells[1]->setHidden(!(FShowPlusSign || FCells[1]->Value() != '+'));
  FDots->setHidden(FAfter <= 0);
}

void TDigitFloat::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), ColorToQColor(FBackgroundColor));
}

void TDigitFloat::mousePressEvent(QMouseEvent *e) {
  if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TDigitFloat::mouseReleaseEvent(QMouseEvent *e) {
  if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TDigitFloat::mouseMoveEvent(QMouseEvent *e) {
  if (OnMouseMove) OnMouseMove(this, e->modifiers(), int(e->position().x()), int(e->position().y()));
}
