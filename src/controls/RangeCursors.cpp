/*
 * Draws two vertical lines on the parent plot's surface with an XOR pen, where a second identical
 * stroke removes the first. Position setters and mouse drags both end in Paint, which erases at
 * the prev positions, draws at the current ones and then makes them equal. The pen colour must be
 * worked out from a background pixel before the lines can show, and a colour change makes it
 * invalid again. OnChange is held back during a drag and fires once on release.
 */
#include "controls/RangeCursors.h"

#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "controls/ControlHelpers.h"

TRangeCursors::TRangeCursors(QWidget *parent) : QWidget(parent) {
  if (parent)
    resize(parent->size());
  else
    resize(200, 100);
  // Without tracking, moves with no button pressed would not arrive and the hover cursor could not
  // change.
  setMouseTracking(true);
  shortMarks_ = false;
  hide();
  probeCounter_ = 1;
  leftPos_ = 10;
  rightPos_ = 20;
  prevLeftPos_ = 10;
  xorValid_ = false;
  cursorColor_ = clBlack;
  backgroundColor_ = clBtnFace;
  drag_ = dsNone;
  hover_ = false;
  cursorsOnScreen_ = true;
  onChangeEnabled_ = true;
}

TRangeCursors::~TRangeCursors() = default;

bool TRangeCursors::Visible() const { return ctl::VisibleProperty(this); }

TGraphDisplay *TRangeCursors::Plot() const { return qobject_cast<TGraphDisplay *>(parentWidget()); }

TGdiCanvas TRangeCursors::Canvas() const {
  TGraphDisplay *plot = Plot();
  if (!plot) return TGdiCanvas();
  return plot->CanvasFor(pos(), rect());
}

bool TRangeCursors::CanDraw() const {
  if (!Plot() || !Visible() || !isEnabled()) return false;
  if (window()->isMinimized()) return false;
  return Plot()->isVisible();
}

void TRangeCursors::SetLeftCursorPos(int v) {
  if (v == leftPos_) return;
  // Crossing swaps the roles so that left <= right holds: with 10 and 20, moving left to 25 gives
  // 20 and 25.
  if (v > rightPos_) {
    leftPos_ = rightPos_;
    rightPos_ = v;
  } else {
    leftPos_ = v;
  }
  Paint();
  DoChange();
}

void TRangeCursors::SetRightCursorPos(int v) {
  if (v == rightPos_) return;
  if (v < leftPos_) {
    rightPos_ = leftPos_;
    leftPos_ = v;
  } else {
    rightPos_ = v;
  }
  Paint();
  DoChange();
}

void TRangeCursors::SetCursorColor(TColor c) {
  if (c == cursorColor_) return;
  cursorColor_ = c;
  xorValid_ = false;
  Paint();
}

void TRangeCursors::SetBackgroundColor(TColor c) {
  if (c == backgroundColor_) return;
  backgroundColor_ = c;
  xorValid_ = false;
  Paint();
}

void TRangeCursors::EnableOnChange() {
  onChangeEnabled_ = true;
  // Fires even if nothing moved, so changes made while notification was off are reported once.
  DoChange();
}

void TRangeCursors::DoChange() {
  // insideOnChange_ stops the recursion when the handler itself moves a cursor.
  if (!OnChange || drag_ != dsNone || !onChangeEnabled_ || insideOnChange_) return;
  insideOnChange_ = true;
  OnChange(this);
  insideOnChange_ = false;
}

// Sets the flag that makes Paint stroke each line once at its current place, with no erasing
// stroke.
void TRangeCursors::CheckPositionsUnchanged(QObject *) {
  unchanged_ = plotRebuilt_ || (leftPos_ == prevLeftPos_ && rightPos_ == prevRightPos_);
}

void TRangeCursors::PlotRepainted() {
  // The plot under the cursors was drawn anew, so none of our strokes are on
  // it any more: draw at the current places without erasing anything.
  plotRebuilt_ = true;
  Paint();
  plotRebuilt_ = false;
}

void TRangeCursors::Refresh() {
  if (TGraphDisplay *plot = Plot()) plot->Repaint();
}

void TRangeCursors::DrawCursor(TGdiCanvas &cv, int x, int markRow) {
  if (!shortMarks_) {
    cv.Line(x, 1, x, height() - 2);
    return;
  }
  // With markRow 5 and height 100 the mark runs from row 1 to 16, cut off at the top.
  const int a = std::clamp(markRow - 10, 1, height() - 2);
  const int b = std::clamp(markRow + 11, 1, height() - 2);
  cv.Line(x, a, x, b);
}

void TRangeCursors::Paint() {
  painted_ = false;
  CheckPositionsUnchanged(this);
  // Leaving here keeps the prev positions, so a later Paint still erases where the lines really
  // are.
  if (!CanDraw()) return;
  TGdiCanvas cv = Canvas();
  if (!cv.IsValid()) return;
  painted_ = true;
  cv.PenMode = pmXor;
  cv.PenColor = cursorColor_;
  if (!xorValid_) {
    // The old lines must go with the old xorColor_, before a new one replaces it. On the first
    // Paint xorColor_ is 0, and XOR with 0 changes no pixel.
    if (cursorsOnScreen_ && !plotRebuilt_) {
      cv.PenColor = xorColor_;
      DrawCursor(cv, prevLeftPos_, prevLeftMarkRow_);
      DrawCursor(cv, prevRightPos_, prevRightMarkRow_);
    }
    // The search for a background pixel covers one strip of columns per Paint. A width of 640
    // gives k = 3, so counter 1 looks at columns 1 to 4 and counter 2 at 4 to 7. After 300 it
    // starts over.
    const int k = (width() + 300) / 300;
    const int c = probeCounter_;
    const TColor bg = RgbToColor(ColorToRgb(backgroundColor_));
    int fx = -1, fy = -1;
    for (int x = k * (c - 1) + 1; x <= k * c + 1 && fx < 0; ++x)
      for (int y = 1; y <= height() - 1; ++y)
        if (cv.Pixel(x, y) == bg) {
          fx = x;
          fy = y;
          break;
        }
    probeCounter_ = c % 300 + 1;
    // No background pixel in this strip: the lines stay off and xorValid_ stays false, so the next
    // Paint tries the next strip.
    if (fx < 0) {
      cursorsOnScreen_ = false;
      painted_ = false;
      Plot()->Flush();
      return;
    }
    // XOR of this value onto the background gives the cursor colour, because bg ^ (cursor ^ bg) =
    // cursor. Over other colours the line looks different but can still be erased.
    if (ScreenBitsPerPixel >= 24) {
      xorColor_ = RgbToColor(ColorToRgb(cursorColor_)) ^ bg;
    } else {
      // At lower depths the value is measured instead: background and cursor colour are combined
      // on the probe pixel, the result is read back and the old pixel p restored.
      const TColor p = cv.Pixel(fx, fy);
      cv.PenMode = pmCopy;
      cv.PenColor = backgroundColor_;
      cv.Line(fx, fy, fx, fy + 1);
      cv.PenMode = pmXor;
      cv.PenColor = cursorColor_;
      cv.Line(fx, fy, fx, fy + 1);
      xorColor_ = cv.Pixel(fx, fy);
      cv.PenMode = pmCopy;
      cv.PenColor = p;
      cv.Line(fx, fy, fx, fy + 1);
    }
    xorValid_ = true;
    cursorsOnScreen_ = true;
    cv.PenMode = pmXor;
    cv.PenColor = xorColor_;
    DrawCursor(cv, leftPos_, leftMarkRow_);
    DrawCursor(cv, rightPos_, rightMarkRow_);
    prevLeftPos_ = leftPos_;
    prevRightPos_ = rightPos_;
    unchanged_ = false;
    Plot()->Flush();
    return;
  }
  cv.PenColor = xorColor_;
  if (unchanged_) {
    unchanged_ = false;
    DrawCursor(cv, leftPos_, leftMarkRow_);
    DrawCursor(cv, rightPos_, rightMarkRow_);
  } else if (shortMarks_) {
    DrawCursor(cv, prevLeftPos_, prevLeftMarkRow_);
    DrawCursor(cv, leftPos_, leftMarkRow_);
    DrawCursor(cv, prevRightPos_, prevRightMarkRow_);
    DrawCursor(cv, rightPos_, rightMarkRow_);
  } else {
    // An unmoved full-height line is left alone, as its two strokes would only cancel out. The row
    // argument is ignored for full lines.
    if (leftPos_ != prevLeftPos_) {
      DrawCursor(cv, prevLeftPos_, 0);
      DrawCursor(cv, leftPos_, 0);
    }
    if (rightPos_ != prevRightPos_) {
      DrawCursor(cv, prevRightPos_, 0);
      DrawCursor(cv, rightPos_, 0);
    }
  }
  prevLeftPos_ = leftPos_;
  prevRightPos_ = rightPos_;
  Plot()->Flush();
}

void TRangeCursors::SetMouseCursor(TCursor c) {
  mouseCursor_ = c;
  setCursor(CursorShape(c));
}

void TRangeCursors::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (!isEnabled()) return;
  MouseDown(e->button(), e->modifiers(), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void TRangeCursors::mouseMoveEvent(QMouseEvent *e) {
  QWidget::mouseMoveEvent(e);
  MouseMove(e->modifiers(), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void TRangeCursors::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  MouseUp(e->button(), e->modifiers(), static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void TRangeCursors::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  Refresh();
}

// The lines are on the plot's surface, not in this widget, so hiding it takes a plot repaint to
// clear them.
void TRangeCursors::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  Refresh();
}

void TRangeCursors::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int) {
  if (button == Qt::LeftButton) {
    // With the cursors side by side at 10 and 11, a press on 11 takes the right one and a press on
    // 10 the left.
    if (x != rightPos_ && std::abs(x - leftPos_) <= 1)
      drag_ = dsLeft;
    else if (std::abs(x - rightPos_) <= 1)
      drag_ = dsRight;
    if (drag_ != dsNone) {
      SetMouseCursor(crHSplit);
      savedLeft_ = leftPos_;
      savedRight_ = rightPos_;
    }
  } else if (button == Qt::RightButton && drag_ != dsNone) {
    // A right press cancels the drag. drag_ is cleared only after both setters, so OnChange stays
    // silent, and the later release finds no drag to report.
    SetLeftCursorPos(savedLeft_);
    SetRightCursorPos(savedRight_);
    drag_ = dsNone;
    SetMouseCursor(crDefault);
  }
}

void TRangeCursors::MouseMove(Qt::KeyboardModifiers, int x, int y) {
  const int W = width();
  if (x >= 0 && x < W - 1) {
    // Moves more than 10 pixels above or below the widget are ignored, leaving a dragged cursor
    // where it was.
    if (y < -10 || y > height() + 10) return;
    if (drag_ == dsLeft) {
      // A dragged cursor stops one column short of the other, so the setters' swap is not reached:
      // with right at 20, x = 25 puts left at 19.
      SetLeftCursorPos(x < rightPos_ ? x : rightPos_ - 1);
    } else if (drag_ == dsRight) {
      SetRightCursorPos(x > leftPos_ ? x : leftPos_ + 1);
    } else {
      const bool near = std::abs(x - leftPos_) <= 1 || std::abs(x - rightPos_) <= 1;
      if (near && !hover_) {
        hover_ = true;
        SetMouseCursor(crHSplit);
      } else if (!near && hover_) {
        hover_ = false;
        SetMouseCursor(crDefault);
      }
    }
  } else if (x < 0) {
    // The pointer can leave the widget during a drag. The left cursor then goes to column 0 and
    // the right one up against the left: with left at 10 it lands on 11.
    if (drag_ == dsLeft) SetLeftCursorPos(0);
    else if (drag_ == dsRight) SetRightCursorPos(leftPos_ < 0 ? 0 : leftPos_ + 1);
  } else {
    // W - 2 is the last column a drag can reach, 198 for a width of 200.
    if (drag_ == dsRight) SetRightCursorPos(W - 2);
    else if (drag_ == dsLeft) SetLeftCursorPos(W - 2 < rightPos_ ? W - 2 : rightPos_ - 1);
  }
}

void TRangeCursors::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (drag_ == dsNone) return;
  // Must come before DoChange, which does nothing while a drag is on.
  drag_ = dsNone;
  DoChange();
}
