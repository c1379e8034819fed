/*
 * Keeps a trigger level and a hysteresis in volts, draws them as two lines in an off-screen image
 * and lets the mouse move them. A setter stores its value, RecalcGeometry turns volts into rows,
 * Repaint draws the image and DoChange reports the change. Dragging and the wheel run the other
 * way: they move a row first, convert it back to volts and store that, after which the rows are
 * worked out afresh. paintEvent merely copies the image. The scale has to be set first, because
 * level and hysteresis are refused while the sensitivity is 0.
 */
#include "controls/TrigSymbol.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "controls/ControlHelpers.h"
#include "controls/ControlMessages.h"
#include "controls/GdiDraw.h"

TTrigSymbol::TTrigSymbol(QWidget *parent) : QWidget(parent) {
  constructing_ = true;
  doubleClicked_ = false;
  fullRedraw_ = true;
  resize(8, 200);
  kind_ = tkRising;
  frontColor_ = clWhite;
  backColor_ = clBlack;
  holdRePaint_ = false;
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events are needed without a pressed button too, so that HitTest can change the cursor
  // while the pointer hovers.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // Sensitivity goes first: SetLevel and SetHysteresis return without storing anything while
  // sensitivity_ is 0.
  SetSensitivity(5.0L);
  SetGain(2.0L);
  SetOffset(1.0L);
  SetHysteresis(1.0L);
  SetLevel(1.0L);
  SetResolution(8);
  constructing_ = false;
  // The setters above have set this flag; clearing it keeps a later EnableOnChange from reporting
  // the start values.
  changed_ = false;
  onChangeEnabled_ = true;
}

TTrigSymbol::~TTrigSymbol() = default;

bool TTrigSymbol::Visible() const { return ctl::VisibleProperty(this); }

// True when the level is the upper line and the hysteresis hangs below it. Inverting the channel
// swaps rising and falling in this respect.
bool TTrigSymbol::UpwardShape() const {
  return (kind_ == tkRising && !invert_) || (kind_ == tkFalling && invert_);
}
bool TTrigSymbol::WindowKind() const { return kind_ == tkInWindow || kind_ == tkOutWindow; }
bool TTrigSymbol::TVKind() const {
  return kind_ == tkTVLine || kind_ == tkTVFieldOdd || kind_ == tkTVFieldEven;
}
// Tells which line carries the level; the other one carries the hysteresis. The drag methods
// choose their limits by it.
bool TTrigSymbol::LevelIsUpper() const { return UpwardShape() || (WindowKind() && !invert_); }

// Volts to pixel row, with the zero row at half height. With height 200, sensitivity 5, gain 2 and
// offset 1, a level of 1 gives (-2 - 1) / 5 * 100 + 100 = 40. Inverting flips the sign of the
// value but not of the offset, so the same level then lies at row 120.
int TTrigSymbol::RowOf(Extended v) const {
  const Extended S = sensitivity_, G = gain_, O = offset_, h = height() / 2;
  return ctl::PixelOf(invert_ ? (v * G - O) / S * h + h : (-v * G - O) / S * h + h);
}

// The inverse of RowOf: with the same scale, row 40 gives -((40 - 100) * 5 / 100 + 1) / 2 = 1. The
// two formulas must be changed together, or a line would jump after each drag. Without height or
// gain the present level is returned instead of dividing by zero.
Extended TTrigSymbol::LevelFromRow(int y) const {
  const Extended S = sensitivity_, G = gain_, O = offset_, h = height() / 2;
  if (h == 0 || G == 0) return level_;
  return invert_ ? ((y - h) * S / h + O) / G : -((y - h) * S / h + O) / G;
}

Extended TTrigSymbol::HysteresisFromLines() const {
  const Extended H = height();
  if (H == 0 || gain_ == 0) return hysteresis_;
  return 2 * sensitivity_ * (lowerY_ - upperY_) / (H * gain_);
}

// Derives both rows and their limits from volts and scale, so it has to run after a change to any
// of these and before painting. With a sensitivity of 0 the old rows stay.
void TTrigSymbol::RecalcGeometry() {
  const Extended S = sensitivity_, G = gain_, O = offset_, H = height(), h = height() / 2;
  if (S == 0) return;
  // The limits are the rows of plus and minus full sensitivity, moved one row inwards. With height
  // 200, gain 1 and offset 0 they are 1 and 199; gain and offset can push them outside the widget.
  topLimit_ = ctl::PixelOf((-S * G - O) / S * h + h) + 1;
  bottomLimit_ = ctl::PixelOf((S * G - O) / S * h + h) - 1;
  const int hp = ctl::PixelOf(hysteresis_ * G * H / (2 * S));
  if (UpwardShape()) {
    upperY_ = RowOf(level_);
    lowerY_ = upperY_ + hp;
  } else if (!WindowKind() && !TVKind()) {
    lowerY_ = RowOf(level_);
    upperY_ = lowerY_ - hp;
  } else if (WindowKind()) {
    if (!invert_) {
      upperY_ = RowOf(level_);
      lowerY_ = upperY_ + hp;
    } else {
      lowerY_ = RowOf(level_);
      upperY_ = lowerY_ - hp;
    }
  }
  // Just the rows are clamped. The stored volts keep their value, so a level beyond the scale
  // shows its line at the limit.
  if (upperY_ < topLimit_) upperY_ = topLimit_;
  if (lowerY_ > bottomLimit_) lowerY_ = bottomLimit_;
}

void TTrigSymbol::SetKind(TTrigKind k) {
  if (k == kind_) return;
  if (k <= tkTVFieldEven) {
    auto partners = [](TTrigKind a, TTrigKind b) {
      auto pair = [&](TTrigKind x, TTrigKind y) { return (a == x && b == y) || (a == y && b == x); };
      return pair(tkRising, tkFalling) || pair(tkInWindow, tkOutWindow) || pair(tkTVFieldOdd, tkTVFieldEven);
    };
    // Partner kinds are drawn over each other; any other switch asks DrawSymbol to clear the whole
    // picture first.
    fullRedraw_ = !partners(kind_, k);
    kind_ = k;
  }
  RecalcGeometry();
  Repaint();
  changed_ = true;
  DoChange();
}

void TTrigSymbol::SetFrontColor(TColor c) {
  if (c == frontColor_) return;
  frontColor_ = c;
  Repaint();
}

void TTrigSymbol::SetBackColor(TColor c) {
  if (c == backColor_) return;
  backColor_ = c;
  Repaint();
}

void TTrigSymbol::SetLevel(Extended v) {
  if (v == level_ || sensitivity_ == 0) return;
  level_ = v;
  RecalcGeometry();
  // Holding the repaint stops the drawing alone; the rows are still updated and the change is
  // still reported.
  if (!holdRePaint_) Repaint();
  changed_ = true;
  DoChange();
}

void TTrigSymbol::SetHysteresis(Extended v) {
  if (v == hysteresis_ || sensitivity_ == 0) return;
  hysteresis_ = v;
  RecalcGeometry();
  if (!holdRePaint_) Repaint();
  changed_ = true;
  DoChange();
}

void TTrigSymbol::SetHintLevel(const QString &h) {
  if (h == hintLevel_) return;
  hintLevel_ = h;
  setToolTip(h);
}

void TTrigSymbol::SetHintHyst(const QString &h) {
  // Unlike the level hint, this text is not shown at once: HitTest makes it the tool tip when the
  // pointer is over the hysteresis line.
  if (h != hintHyst_) hintHyst_ = h;
}

void TTrigSymbol::SetResolution(uint16_t bits) {
  if (bits == resolution_) return;
  resolution_ = bits;
  if (!holdRePaint_) Repaint();
  changed_ = true;
  DoChange();
}

void TTrigSymbol::SetSensitivity(Extended v) {
  if (v == sensitivity_) return;
  // Level and hysteresis grow with the sensitivity, so with offset 0 the lines keep their place:
  // level 1 at sensitivity 5 becomes 2 at sensitivity 10. A change from or to 0 skips this, which
  // avoids a division by zero and keeps the level from being wiped. The old sensitivity_ is needed
  // here, so it is replaced afterwards.
  if (sensitivity_ != 0 && v != 0) {
    level_ = level_ * v / sensitivity_;
    hysteresis_ = hysteresis_ * v / sensitivity_;
  }
  sensitivity_ = v;
  RecalcGeometry();
  if (!holdRePaint_) Repaint();
  changed_ = true;
  DoChange();
}

// Offset, gain and inversion move the lines but leave the volts alone, so none of their setters
// reports through OnChange.
void TTrigSymbol::SetOffset(Extended v) {
  if (v == offset_) return;
  offset_ = v;
  RecalcGeometry();
  if (!holdRePaint_) Repaint();
}

void TTrigSymbol::SetGain(Extended v) {
  if (v == gain_) return;
  gain_ = v;
  RecalcGeometry();
  if (holdRePaint_) return;
  // Draws without first filling the image as Repaint does; for the rising and falling kinds
  // DrawSymbol wipes the old lines at the rows it remembered.
  if (width() > 0 && height() > 0 && !constructing_) {
    Paint();
    update();
  } else {
    Repaint();
  }
}

void TTrigSymbol::SetInvert(bool b) {
  if (b == invert_) return;
  invert_ = b;
  RecalcGeometry();
  // Inverting changes which line carries the level, and with it the shape, so wiping the old lines
  // would not be enough.
  fullRedraw_ = true;
  if (!holdRePaint_) Repaint();
}

void TTrigSymbol::SetAutoLevel(bool b) {
  if (b == autoLevel_) return;
  autoLevel_ = b;
  fullRedraw_ = true;
  if (!holdRePaint_) Repaint();
}

void TTrigSymbol::EnableOnChange() {
  onChangeEnabled_ = true;
  DoChange();
}

// While reporting is disabled changed_ stays set, so several changes end in one call from
// EnableOnChange. The flag is cleared before the call, so a handler that uses a setter does not
// get the same change reported again.
void TTrigSymbol::DoChange() {
  if (OnChange && onChangeEnabled_ && changed_) {
    changed_ = false;
    OnChange(this);
  }
}

// Makes a new image only when the widget's size has changed. The new image holds no old lines,
// hence the full redraw.
void TTrigSymbol::EnsureBuffer() {
  if (buffer_.size() == size()) return;
  buffer_ = QImage(size(), QImage::Format_RGB32);
  buffer_.fill(ColorToRgb(backColor_));
  fullRedraw_ = true;
}

void TTrigSymbol::Repaint() {
  // Invalidating erases the window to the background before it is painted.
  EnsureBuffer();
  buffer_.fill(ColorToRgb(backColor_));
  Paint();
  // The image is drawn by now; update() merely queues the paintEvent that copies it to the screen.
  update();
}

void TTrigSymbol::Paint() {
  EnsureBuffer();
  // A hidden symbol is not drawn, and its remembered rows stay as they were.
  if (Visible()) DrawSymbol();
}

void TTrigSymbol::DrawSymbol() {
  const int W = width(), H = height();
  const int cx = W / 2, cy = H / 2;
  TGdiCanvas cv(&buffer_);
  if (fullRedraw_ && W != 0 && H != 0) {
    cv.BrushColor = backColor_;
    cv.FillRect(0, 0, W, H);
    fullRedraw_ = false;
  }
  const TColor fg = frontColor_, bg = backColor_;
  auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
    cv.PenColor = c;
    cv.Line(x1, y1, x2, y2);
  };
  auto px = [&](int x, int y, TColor c) { cv.SetPixel(x, y, c); };
  // PU and PL are the rows of the last drawing. Old lines are wiped there in the background colour
  // before the new ones are drawn.
  const int U = upperY_, L = lowerY_, PU = prevUpperY_, PL = prevLowerY_;
  if (UpwardShape()) {
    // Level on the right half, hysteresis on the left half, joined by a stem. The dots beside the
    // stem at U + 2 and U + 3 make an arrow head pointing up.
    line(bg, cx, PU, W - 1, PU);
    line(fg, cx, U, W - 1, U);
    line(bg, cx, PL, 1, PL);
    line(fg, cx, L, 1, L);
    line(bg, cx, PU, cx, PL);
    line(fg, cx, U, cx, L);
    for (int dy : {2, 3}) {
      px(cx - 1, PU + dy, bg);
      px(cx + 1, PU + dy, bg);
    }
    for (int dy : {2, 3}) {
      px(cx - 1, U + dy, fg);
      px(cx + 1, U + dy, fg);
    }
  } else if (kind_ == tkRising || kind_ == tkFalling) {
    // The same figure turned over: the level is now the lower line, still on the right half, and
    // the dots above it point the arrow down.
    line(bg, 1, PU, cx, PU);
    line(fg, 1, U, cx, U);
    line(bg, cx, PL, W - 1, PL);
    line(fg, cx, L, W - 1, L);
    line(bg, cx, PU, cx, PL);
    line(fg, cx, U, cx, L);
    for (int dy : {2, 3}) {
      px(cx - 1, PL - dy, bg);
      px(cx + 1, PL - dy, bg);
    }
    for (int dy : {2, 3}) {
      px(cx - 1, L - dy, fg);
      px(cx + 1, L - dy, fg);
    }
  } else if (WindowKind()) {
    for (int y = U; y <= L - 1; ++y) px(cx, y, fg);
    // Inside the window the heads point at each other: five pixels wide at U, three at U + 1, then
    // the bare stem. Outside they point away, with the widths reversed. Pixels of the other form
    // are painted in the background colour, so switching between the two leaves no rest.
    const bool in = kind_ == tkInWindow;
    for (int s : {-1, 1}) {
      px(cx + s, U + 1, fg);
      px(cx + s, U + 2, in ? bg : fg);
      px(cx + 2 * s, U + 2, in ? bg : fg);
      px(cx + s, U, in ? fg : bg);
      px(cx + 2 * s, U, in ? fg : bg);
      px(cx + s, L - 2, fg);
      px(cx + s, L - 3, in ? bg : fg);
      px(cx + 2 * s, L - 3, in ? bg : fg);
      px(cx + s, L - 1, in ? fg : bg);
      px(cx + 2 * s, L - 1, in ? fg : bg);
    }
  } else if (TVKind()) {
    // The TV letters are placed from the middle of the widget, not from the level rows, since
    // these kinds have no level line.
    auto row = [&](int dy, int dx1, int dx2) {
      for (int dx = dx1; dx <= dx2; ++dx) px(cx + dx, cy + dy, fg);
    };
    auto pair = [&](int dy, int dx) {
      px(cx - dx, cy + dy, fg);
      px(cx + dx, cy + dy, fg);
    };
    row(-18, -2, 2);  // T
    for (int dy = -17; dy <= -12; ++dy) row(dy, 0, 0);
    for (int dy : {-9, -8, -7}) pair(dy, 2);  // V
    for (int dy : {-6, -5}) pair(dy, 1);
    row(-4, 0, 0);
    if (kind_ == tkTVLine) {  // L
      for (int dy = 1; dy <= 7; ++dy) row(dy, -2, -2);
      row(7, -2, 2);
    } else {  // F
      for (int dy = 1; dy <= 7; ++dy) row(dy, -2, -2);
      row(1, -1, 2);
      row(4, -1, 0);
      if (kind_ == tkTVFieldOdd) {  // O
        row(14, -1, 1);
        for (int dy = 15; dy <= 17; ++dy) pair(dy, 2);
        row(18, -1, 1);
      } else {  // e
        row(14, -1, 1);
        pair(15, 2);
        row(16, -2, 2);
        row(17, -2, -2);
        row(18, -1, 1);
      }
    }
  }
  if (autoLevel_) {
    // Letter A beside the level line: above it for the upward shape, below
    // the lower line for every other kind; upright on either side (a
    // mirrored copy below would read as an upside-down letter).
    const bool above = UpwardShape();
    // With the line at row 40 the letter fills rows 32 to 37 when above and 43 to 48 when below,
    // leaving two free rows either way.
    const int base = above ? U : L, prevBase = above ? PU : PL;
    auto letter = [&](int b, TColor c) {
      const int top = above ? b - 8 : b + 3;  // the apex row
      px(cx, top, c);
      px(cx - 1, top + 1, c);
      px(cx + 1, top + 1, c);
      px(cx - 2, top + 2, c);
      px(cx + 2, top + 2, c);
      for (int dx = -2; dx <= 2; ++dx) px(cx + dx, top + 3, c);
      for (int r : {4, 5}) {
        px(cx - 2, top + r, c);
        px(cx + 2, top + r, c);
      }
    };
    // The old letter is wiped first, because the new one may overlap it after a small move.
    letter(prevBase, bg);
    letter(base, fg);
  }
  // Remembered last, since everything above still needed the rows of the previous drawing.
  prevUpperY_ = upperY_;
  prevLowerY_ = lowerY_;
}

void TTrigSymbol::paintEvent(QPaintEvent *) {
  EnsureBuffer();
  QPainter p(this);
  p.drawImage(0, 0, buffer_);
}

void TTrigSymbol::resizeEvent(QResizeEvent *e) {
  // The rows depend on the height, so they are worked out before the new image is drawn.
  RecalcGeometry();
  QWidget::resizeEvent(e);
  EnsureBuffer();
  Paint();
  update();
}

bool TTrigSymbol::event(QEvent *e) {
  if (e->type() == WM_TRIGGERRESIZE()) {
    RecalcGeometry();
    Repaint();
  }
  return QWidget::event(e);
}

// Finds what the pointer is over and sets region_, cursor and tool tip. With lines at 40 and 80
// the upward shape has the level at rows 40 to 77 and the hysteresis at 78 to 82. For window kinds
// rows 39 to 41 and 79 to 81 are the lines, and 42 to 78 move the window as a whole. TV kinds
// leave region and cursor untouched.
void TTrigSymbol::HitTest(int y) {
  const int U = upperY_, L = lowerY_;
  THitRegion r = hrNone;
  if (TVKind()) return;
  if (UpwardShape()) {
    // With automatic level the level cannot be grabbed, but the hysteresis still can.
    if (U <= y && y < L - 2) r = autoLevel_ ? hrNone : hrLevel;
    else if (L - 2 <= y && y <= L + 2) r = hrHysteresis;
  } else if (!WindowKind()) {
    if (U - 2 <= y && y <= U + 2) r = hrHysteresis;
    else if (U + 2 < y && y <= L) r = autoLevel_ ? hrNone : hrLevel;
  } else {
    if (U + 2 <= y && y <= L - 2) r = hrWindow;
    else if (U - 2 < y && y < U + 2) r = invert_ ? hrWindowHyst : hrWindowLevel;
    else if (L - 2 < y && y < L + 2) r = invert_ ? hrWindowLevel : hrWindowHyst;
  }
  region_ = r;
  switch (r) {
    case hrLevel:
      setCursor(CursorShape(crSizeNS));
      setToolTip(hintLevel_);
      break;
    case hrHysteresis:
      setCursor(CursorShape(crVSplit));
      setToolTip(hintHyst_);
      break;
    case hrWindow:
      setCursor(CursorShape(crSizeNS));
      setToolTip(QString());
      break;
    case hrWindowLevel:
    case hrWindowHyst:
      setCursor(CursorShape(crVSplit));
      setToolTip(QString());
      break;
    default:
      setCursor(CursorShape(crDefault));
      setToolTip(QString());
      break;
  }
}

void TTrigSymbol::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const int y = static_cast<int>(e->position().y());
  if (!dragging_) HitTest(y);
  // The menu is put aside for the length of the drag, so contextMenuEvent finds none; the release
  // puts it back.
  savedPopup_ = popupMenu_;
  popupMenu_ = nullptr;
  dragging_ = true;
  lastRow_ = y;
  // Remembers how far from the level line the grab took place: line at row 40, pressed at row 55,
  // gives 15. The release uses it to put the pointer back at the same distance.
  if ((region_ == hrLevel && UpwardShape()) || region_ == hrWindow)
    dragOffset_ = y - upperY_;
  else if (region_ == hrLevel)
    dragOffset_ = lowerY_ - y;
  else
    dragOffset_ = 0;
  if (region_ != hrNone) ctl::SetScreenCursor(crNone);
}

// Moves the level line by -d under the level-drag limits of that line.
void TTrigSymbol::DragLevelLine(int d) {
  // The limits leave room for the other line: with limits 1 and 199 an upper level stays within
  // rows 1 to 194, a lower one within 6 to 198. The other row is not touched here; SetLevel
  // recalculates it from the hysteresis.
  if (LevelIsUpper()) {
    const int n = upperY_ - d;
    if (topLimit_ < n && n < bottomLimit_ - 5) upperY_ = n;
    else if (n <= topLimit_) upperY_ = topLimit_;
    else upperY_ = bottomLimit_ - 5;
  } else {
    const int n = lowerY_ - d;
    if (topLimit_ + 5 < n && n < bottomLimit_ - 1) lowerY_ = n;
    else if (n >= bottomLimit_ - 1) lowerY_ = bottomLimit_ - 1;
    else lowerY_ = topLimit_ + 5;
  }
}

// Moves the hysteresis line by -d under the hysteresis-drag limits.
void TTrigSymbol::DragHystLine(int d) {
  // Keeps the lines at least five rows apart, so the hysteresis can be neither zero nor negative
  // after a drag within the limits.
  if (LevelIsUpper()) {  // the hysteresis line is the lower one
    const int n = lowerY_ - d;
    if (upperY_ + 4 < n && n < bottomLimit_) lowerY_ = n;
    else if (n >= bottomLimit_ - 1) lowerY_ = bottomLimit_ - 1;
    else lowerY_ = upperY_ + 5;
  } else {
    const int n = upperY_ - d;
    if (topLimit_ + 1 < n && n < lowerY_ - 5) upperY_ = n;
    else if (n <= topLimit_ + 1) upperY_ = topLimit_ + 1;
    else upperY_ = lowerY_ - 5;
  }
}

// The helper's result is added to the last row, so that a pointer it has shifted is not taken for
// a drag.
void TTrigSymbol::WrapPointer() { lastRow_ += ctl::KeepPointerOffVerticalEdges(); }

void TTrigSymbol::mouseMoveEvent(QMouseEvent *e) {
  QWidget::mouseMoveEvent(e);
  const int y = static_cast<int>(e->position().y());
  if (!dragging_) {
    HitTest(y);
    return;
  }
  // Positive when the pointer went up. From row 60 to row 57 gives 3, and a line at row 40 moves
  // to 37.
  const int d = lastRow_ - y;
  // Stores level and hysteresis together from the two rows. Going round the setters means one
  // report with both new values instead of a first one with only half of them.
  auto storeWindow = [&]() {
    level_ = LevelFromRow(invert_ ? lowerY_ : upperY_);
    hysteresis_ = HysteresisFromLines();
    RecalcGeometry();
    if (!holdRePaint_) Repaint();
    changed_ = true;
    DoChange();
  };
  switch (region_) {
    case hrLevel:
      DragLevelLine(d);
      // SetLevel works out both rows again, so the other line follows at the distance of the
      // hysteresis.
      SetLevel(LevelFromRow(LevelIsUpper() ? upperY_ : lowerY_));
      lastRow_ = y;
      break;
    case hrHysteresis:
      DragHystLine(d);
      lastRow_ = y;
      SetHysteresis(HysteresisFromLines());
      break;
    case hrWindowLevel:
      if (!invert_) {
        const int n = upperY_ - d;
        if (topLimit_ < n && n < lowerY_ - 5) upperY_ = n;
        else if (n <= topLimit_) upperY_ = topLimit_;
        else upperY_ = lowerY_ - 5;
      } else {
        const int n = lowerY_ - d;
        if (upperY_ + 5 < n && n < bottomLimit_ - 1) lowerY_ = n;
        else if (n >= bottomLimit_ - 1) lowerY_ = bottomLimit_ - 1;
        else lowerY_ = upperY_ + 5;
      }
      storeWindow();
      lastRow_ = y;
      break;
    case hrWindow: {
      // Both lines move by the same amount until one meets a limit or comes too near the other's
      // old row. That line is then held while the other goes on, which changes the window's
      // height.
      const int nU = upperY_ - d, nL = lowerY_ - d;
      if (nL < bottomLimit_ && nL > upperY_ + 4 && nU > topLimit_ && nU < lowerY_ - 5) {
        upperY_ = nU;
        lowerY_ = nL;
      } else if (nL >= bottomLimit_) {
        lowerY_ = bottomLimit_;
        upperY_ = nU;
      } else if (nL <= upperY_ + 4) {
        lowerY_ = upperY_ + 5;
        upperY_ = nU;
      } else if (nU <= topLimit_) {
        upperY_ = topLimit_;
        lowerY_ = nL;
      } else {
        upperY_ = lowerY_ - 5;
        lowerY_ = nL;
      }
      lastRow_ = y;
      storeWindow();
      break;
    }
    case hrWindowHyst:
      DragHystLine(d);
      // The level is refreshed without a report of its own; SetHysteresis then reports for both.
      level_ = LevelFromRow(invert_ ? lowerY_ : upperY_);
      SetHysteresis(HysteresisFromLines());
      lastRow_ = y;
      break;
    default:
      break;
  }
  // Paints even while repainting is held, so the user sees the drag.
  Repaint();
  WrapPointer();
}

void TTrigSymbol::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  // This release ends a double click, whose second press came as a double-click event and started
  // no drag, so there is nothing to restore.
  if (doubleClicked_) {
    doubleClicked_ = false;
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  dragging_ = false;
  ctl::SetScreenCursor(crDefault);
  int row = static_cast<int>(e->position().y());
  // The hidden pointer may have drifted from the line, so it reappears where the grabbed part now
  // is. A level grabbed 15 rows below its line and dragged to row 30 puts the pointer at row 45.
  switch (region_) {
    case hrLevel: row = UpwardShape() ? upperY_ + dragOffset_ : lowerY_ - dragOffset_; break;
    case hrHysteresis: row = UpwardShape() ? lowerY_ : upperY_; break;
    case hrWindowLevel: row = invert_ ? lowerY_ : upperY_; break;
    case hrWindow: row = upperY_ + dragOffset_; break;
    case hrWindowHyst: row = invert_ ? upperY_ : lowerY_; break;
    default: break;
  }
  QCursor::setPos(mapToGlobal(QPoint(static_cast<int>(Round(width() / 2.0L)), row)));
  region_ = hrNone;
  popupMenu_ = savedPopup_;
  savedPopup_ = nullptr;
}

void TTrigSymbol::mouseDoubleClickEvent(QMouseEvent *) {
  // The handler runs before the switch and still sees the old kind.
  if (OnDblClick) OnDblClick(this);
  doubleClicked_ = true;
  TTrigKind partner = kind_;
  switch (kind_) {
    case tkRising: partner = tkFalling; break;
    case tkFalling: partner = tkRising; break;
    case tkInWindow: partner = tkOutWindow; break;
    case tkOutWindow: partner = tkInWindow; break;
    // The TV kinds have no pairs but go round in a ring: line, odd field, even field, line.
    case tkTVLine: partner = tkTVFieldOdd; break;
    case tkTVFieldOdd: partner = tkTVFieldEven; break;
    case tkTVFieldEven: partner = tkTVLine; break;
    default: break;
  }
  SetKind(partner);
  RecalcGeometry();
  Paint();
  update();
  changed_ = true;
  DoChange();
}

void TTrigSymbol::wheelEvent(QWheelEvent *e) {
  e->accept();
  // A usual wheel notch is 120 units, so it moves the line by 10 rows, upwards for a positive
  // turn.
  const int n = static_cast<int>(Round(e->angleDelta().y() / 12.0L));
  if (e->modifiers() & Qt::ShiftModifier) {
    DragHystLine(n);
    SetHysteresis(HysteresisFromLines());
  } else {
    DragLevelLine(n);
    SetLevel(LevelFromRow(LevelIsUpper() ? upperY_ : lowerY_));
  }
}

void TTrigSymbol::enterEvent(QEnterEvent *e) {
  QWidget::enterEvent(e);
  // Focus is taken only in the active window, so that hovering does not pull it away from another
  // window.
  if (window()->isActiveWindow()) setFocus();
}

void TTrigSymbol::leaveEvent(QEvent *e) {
  QWidget::leaveEvent(e);
  if (window()->isActiveWindow() && parentWidget()) parentWidget()->setFocus();
}

void TTrigSymbol::contextMenuEvent(QContextMenuEvent *e) {
  if (popupMenu_) popupMenu_->popup(e->globalPos());
}
