/*
 * Adds two volt level cursors to the time cursors of the base class and lets the mouse move lines
 * or crossings. Volts and rows are kept side by side: a moved row yields a new voltage, while a
 * changed scale keeps the voltage and yields a new row. Painting is by XOR, so Paint remembers
 * where and with which pen it drew, and erases by drawing the same again. For the mouse, HoverTest
 * picks a region, MouseDown freezes it, Drag moves the cursors and may hand the drag to the other
 * cursor, and MouseUp ends it.
 */
#include "controls/VoltSampleCursors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/ControlHelpers.h"

TVoltSampleCursors::TVoltSampleCursors(QWidget *parent) : TSampleRangeCursors(parent) {
  AutoTracking = false;
  grabDistance_ = 8;
  dragRegion_ = crgNone;
  cursorType_ = ctVertical;
  // Starting rows only; they do not match the +4 and -4 volts below until RowsFromVolts computes
  // the rows for the current height.
  leftRow_ = prevLeftRow_ = 10;
  rightRow_ = prevRightRow_ = 20;
  gainVert_ = 1;
  voltOffset_ = 0;
  sensitivity_ = 8;
  leftVolt_ = 4;
  rightVolt_ = -4;
  voltUnchanged_ = true;
  recompute_ = true;
}

TVoltSampleCursors::~TVoltSampleCursors() = default;

// Row 0 stands for +sensitivity_ and row height() - 2 for -sensitivity_, after gain and offset. At
// height 202, gain 1, offset 0 and sensitivity 8, 4 V gives 100 * (1 - 4 / 8) = row 50. The result
// is not clamped, so a row can lie outside the plot.
Extended TVoltSampleCursors::VoltToRow(Extended v) const {
  const Extended hv = (height() - 2) / 2.0L;
  return hv * (1 - (v * gainVert_ + voltOffset_) / sensitivity_);
}

Extended TVoltSampleCursors::RowToVolt(int y) const {
  const Extended hv = (height() - 2) / 2.0L;
  // A height of 2 makes the half height zero, which must not become a divisor.
  if (std::fabs(hv) <= 1e-6L) return 0;
  return ((hv - y) / hv * sensitivity_ - voltOffset_) / gainVert_;
}

void TVoltSampleCursors::SetLeftCursorPosVert(int row) {
  if (row == leftRow_) return;
  // Paint erases the old line at this row, so it must be saved before the new one is stored.
  prevLeftRow_ = leftRow_;
  leftRow_ = row;
  if (recompute_) leftVolt_ = RowToVolt(row);
  Paint();
  DoChange();
}

void TVoltSampleCursors::SetRightCursorPosVert(int row) {
  if (row == rightRow_) return;
  prevRightRow_ = rightRow_;
  rightRow_ = row;
  if (recompute_) rightVolt_ = RowToVolt(row);
  Paint();
  DoChange();
}

void TVoltSampleCursors::RowsFromVolts() {
  // Rows are whole pixels, so converting them back would alter the voltage. With half height 100
  // and sensitivity 8, 0.05 V falls at 99.375; row 99 would read back as 0.08 V. The flag keeps
  // the setters from doing that.
  recompute_ = false;
  SetLeftCursorPosVert(ctl::PixelOf(VoltToRow(leftVolt_)));
  SetRightCursorPosVert(ctl::PixelOf(VoltToRow(rightVolt_)));
  recompute_ = true;
}

void TVoltSampleCursors::SetGainFactorVert(Extended g) {
  if (std::fabs(g - gainVert_) <= 1e-6L) return;
  gainVert_ = g;
  // The cursors stay on their voltages and move on the plot: at half height 100, offset 0 and
  // sensitivity 8, doubling the gain from 1 takes the 4 V line from row 50 to row 0.
  RowsFromVolts();
}

void TVoltSampleCursors::SetVoltOffsetVert(Extended v) {
  if (std::fabs(v - voltOffset_) <= 1e-6L) return;
  voltOffset_ = v;
  RowsFromVolts();
}

void TVoltSampleCursors::SetSensitivity(Extended v) {
  if (std::fabs(v - sensitivity_) <= 1e-6L) return;
  sensitivity_ = v;
  RowsFromVolts();
}

void TVoltSampleCursors::SetLeftCursorVoltValue(Extended v) {
  if (std::fabs(v - leftVolt_) <= 1e-6L) return;
  leftVolt_ = v;
  RowsFromVolts();
}

void TVoltSampleCursors::SetRightCursorVoltValue(Extended v) {
  if (std::fabs(v - rightVolt_) <= 1e-6L) return;
  rightVolt_ = v;
  RowsFromVolts();
}

void TVoltSampleCursors::UpdatePositions() {
  TSampleRangeCursors::UpdatePositions();
  RowsFromVolts();
}

void TVoltSampleCursors::CheckPositionsUnchanged(QObject *Sender) {
  // After a rebuild Paint must draw without erasing, because XOR at the old place would put a
  // stray line on the plot.
  if (plotRebuilt_) {
    TSampleRangeCursors::CheckPositionsUnchanged(Sender);
    voltUnchanged_ = true;
    return;
  }
  // While a row differs from its previous one a move is still to be painted, and its erase pass
  // must not be switched off.
  if (leftRow_ == prevLeftRow_ && rightRow_ == prevRightRow_) {
    TSampleRangeCursors::CheckPositionsUnchanged(Sender);
    voltUnchanged_ = unchanged_;
  }
}

void TVoltSampleCursors::SetCursorType(TCursorType t) {
  if (t == cursorType_) return;
  cursorType_ = t;
  if (t == ctVertical) {
    // Compact marks need both cursor kinds, so leaving that mode also ends them and restores the
    // normal grab distance.
    smallCursors_ = false;
    grabDistance_ = 8;
  }
  Refresh();
}

void TVoltSampleCursors::SetDrawSmallCursors(bool b) {
  if (b == smallCursors_) return;
  if (b && cursorType_ != ctHorizontalVertical) return;
  smallCursors_ = b;
  grabDistance_ = b ? 16 : 8;
  Refresh();
}

void TVoltSampleCursors::SetVisible(bool b) {
  if (b == Visible()) return;
  setVisible(b);  // showing refreshes the plot
}

void TVoltSampleCursors::DrawVoltLine(TGdiCanvas &cv, int row, int column) {
  if (!smallCursors_) {
    cv.Line(1, row, width() - 2, row);
    return;
  }
  // The mark reaches about ten pixels to each side of the crossing. For a crossing off the plot,
  // say at column -30, both ends clamp to 1.
  const int a = std::clamp(column - 10, 1, width() - 2);
  const int b = std::clamp(column + 11, 1, width() - 2);
  cv.Line(a, row, b, row);
}

void TVoltSampleCursors::DrawPlus(TGdiCanvas &cv, int x, int y) {
  cv.Line(x, y - 2, x, y + 3);
  cv.Line(x - 2, y, x + 3, y);
}

void TVoltSampleCursors::Paint() {
  // The base class draws the time cursors and needs the mark style and the current rows before its
  // Paint runs.
  shortMarks_ = smallCursors_;
  leftMarkRow_ = leftRow_;
  rightMarkRow_ = rightRow_;
  TSampleRangeCursors::Paint();
  if (painted_) {
    prevLeftMarkRow_ = leftMarkRow_;
    prevRightMarkRow_ = rightMarkRow_;
  }
  if (!CanDraw() || cursorType_ != ctHorizontalVertical) {
    // No level lines are drawn on this path, so the next pass that does draw them has nothing to
    // erase.
    voltUnchanged_ = true;
    return;
  }
  TGdiCanvas cv = Canvas();
  if (!cv.IsValid()) return;
  cv.PenMode = pmXor;
  cv.PenColor = voltLinePen_;
  // Drawing a line a second time in XOR mode with the same pen restores the pixels beneath. The
  // old line therefore uses its old row, old crossing column and old pen. If nothing moved, erase
  // and redraw leave the line as it was.
  if (!voltUnchanged_) DrawVoltLine(cv, prevLeftRow_, prevLeftCrossX_);
  cv.PenColor = xorColor_;
  DrawVoltLine(cv, leftRow_, leftPos_);
  cv.PenColor = RgbToColor(ColorToRgb(cursorColor_)) ^ 0xFF7FFF;
  if (!voltUnchanged_) DrawPlus(cv, prevLeftCrossX_, prevLeftRow_);
  DrawPlus(cv, leftPos_, leftRow_);
  cv.PenColor = voltLinePen_;
  if (!voltUnchanged_) DrawVoltLine(cv, prevRightRow_, prevRightCrossX_);
  cv.PenColor = xorColor_;
  DrawVoltLine(cv, rightRow_, rightPos_);
  // The new pen is recorded after both old lines are gone; any earlier and the right line would be
  // erased with the wrong colour.
  voltLinePen_ = xorColor_;
  if (!voltUnchanged_) DrawPlus(cv, prevRightCrossX_, prevRightRow_);
  DrawPlus(cv, rightPos_, rightRow_);
  prevLeftCrossX_ = leftPos_;
  prevRightCrossX_ = rightPos_;
  prevLeftRow_ = leftRow_;
  prevRightRow_ = rightRow_;
  voltUnchanged_ = false;
  Plot()->Flush();
}

void TVoltSampleCursors::SetShape(TCursor c) {
  SetMouseCursor(c);
  if (Visible() && OnMouseCursorShapeChange) OnMouseCursorShapeChange(this, c);
}

// Catches a cursor lying beyond the edge the pointer is near, within eight pixels. Top and bottom
// are tested before left and right, so they win in a corner. AutoTracking takes the volt cursors
// out of the choice. Returns false when there is nothing to catch, and HoverTest goes on.
bool TVoltSampleCursors::CatchAtEdge(int x, int y) {
  const int W = width(), H = height(), T = grabDistance_;
  enum { none, firstVolt, secondVolt, leftTime, rightTime } chosen = none;
  if (!AutoTracking && y <= 7 && (leftRow_ < 0 || rightRow_ < 0)) {
    // With both cursors above the plot the nearer one is taken: rows -40 and -5 select the second.
    // Equal rows select the first.
    chosen = (leftRow_ >= 0 || (leftRow_ < rightRow_ && rightRow_ < 0)) ? secondVolt : firstVolt;
  } else if (!AutoTracking && y > H - 8 && (leftRow_ > H - 1 || rightRow_ > H - 1)) {
    const bool first = leftRow_ > H - 1 && !(rightRow_ > H - 1 && rightRow_ < leftRow_);
    chosen = first ? firstVolt : secondVolt;
  } else if (x <= 7 && (leftPos_ < 0 || rightPos_ < 0)) {
    chosen = (leftPos_ >= 0 || (leftPos_ < rightPos_ && rightPos_ < 0)) ? rightTime : leftTime;
  } else if (x > W - 8 && (leftPos_ > W - 1 || rightPos_ > W - 1)) {
    chosen = (leftPos_ <= W - 1 || (rightPos_ < leftPos_)) ? rightTime : leftTime;
  }
  if (chosen == none) return false;
  TCursorRegion r = crgNone;
  switch (chosen) {
    case firstVolt:
      // Near the column of its time cursor the level line is caught as a crossing, so both move
      // together. Compact mode draws no separate lines, hence a crossing there in any case.
      r = (smallCursors_ || (x != rightPos_ && std::abs(x - leftPos_) <= T)) ? crgLeftCrossing : crgFirstVolt;
      break;
    case secondVolt:
      r = (smallCursors_ || std::abs(x - rightPos_) <= T) ? crgRightCrossing : crgSecondVolt;
      break;
    case leftTime:
      r = (smallCursors_ || (y != rightRow_ && std::abs(y - leftRow_) <= T)) ? crgLeftCrossing : crgLeftTime;
      break;
    default:
      r = (smallCursors_ || std::abs(y - rightRow_) <= T) ? crgRightCrossing : crgRightTime;
      break;
  }
  if (smallCursors_ && AutoTracking) {
    r = r == crgLeftCrossing ? crgLeftTime : (r == crgRightCrossing ? crgRightTime : crgNone);
  }
  hover_region_ = r;
  switch (r) {
    case crgLeftCrossing:
    case crgRightCrossing: SetShape(crSizeAll); break;
    case crgFirstVolt:
    case crgSecondVolt: SetShape(crVSplit); break;
    case crgLeftTime:
    case crgRightTime: SetShape(crHSplit); break;
    default: SetShape(crDefault); break;
  }
  return true;
}

void TVoltSampleCursors::HoverTest(int x, int y) {
  if (CatchAtEdge(x, y)) return;
  const int T = grabDistance_;
  const bool hv = cursorType_ == ctHorizontalVertical;
  TCursorRegion r = crgNone;
  TCursor shape = crDefault;
  // The left cursor is tested first, but exactly on the right cursor's column the right one wins.
  // With cursors at 100 and 104 and distance 8, column 103 takes the left and 104 the right, so
  // close cursors can still be told apart.
  if (x != rightPos_ && std::abs(x - leftPos_) <= T) {
    if (hv && std::abs(y - leftRow_) <= T) {
      if (AutoTracking && !smallCursors_) { r = crgLeftTime; shape = crHSplit; }
      else { r = crgLeftCrossing; shape = crSizeAll; }
    } else {
      r = crgLeftTime;
      shape = crHSplit;
    }
  } else if (std::abs(x - rightPos_) <= T) {
    if (hv && std::abs(y - rightRow_) <= T) {
      if (AutoTracking && !smallCursors_) { r = crgRightTime; shape = crHSplit; }
      else { r = crgRightCrossing; shape = crSizeAll; }
    } else {
      r = crgRightTime;
      shape = crHSplit;
    }
  } else if (hv && std::abs(y - leftRow_) <= T && !AutoTracking) {
    r = crgFirstVolt;
    shape = crVSplit;
  } else if (hv && std::abs(y - rightRow_) <= T && !AutoTracking) {
    r = crgSecondVolt;
    shape = crVSplit;
  }
  if (smallCursors_) {
    const bool crossing = r == crgLeftCrossing || r == crgRightCrossing;
    // In compact mode a hit counts only on a crossing mark. With AutoTracking that crossing then
    // becomes a time drag, which is why the tests above still report it as a crossing.
    if (AutoTracking) {
      r = r == crgLeftCrossing ? crgLeftTime : (r == crgRightCrossing ? crgRightTime : crgNone);
      shape = crossing ? crHSplit : crDefault;
    } else if (!crossing) {
      r = crgNone;
      shape = crDefault;
    }
  }
  hover_region_ = r;
  SetShape(shape);
}

void TVoltSampleCursors::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button == Qt::LeftButton) {
    // A drag in progress keeps its region; the test also covers a press without a preceding move.
    if (dragRegion_ == crgNone) HoverTest(x, y);
    if (MouseCursor() == crSizeAll) ctl::SetScreenCursor(crNone);
    dragRegion_ = hover_region_;
    if (dragRegion_ != crgNone) {
      saved_[0] = leftPos_;
      saved_[1] = leftRow_;
      saved_[2] = rightPos_;
      saved_[3] = rightRow_;
    }
  } else if (button == Qt::RightButton && dragRegion_ != crgNone) {
    // A right click during a left drag cancels it. Clearing the region first makes later moves
    // hover tests again, and the release then finds no drag to finish.
    dragRegion_ = crgNone;
    ctl::SetScreenCursor(crDefault);
    SetLeftCursorPosHor(saved_[0]);
    SetLeftCursorPosVert(saved_[1]);
    SetRightCursorPosHor(saved_[2]);
    SetRightCursorPosVert(saved_[3]);
  }
}

void TVoltSampleCursors::Drag(int x, int y) {
  const int W = width(), H = height();
  switch (dragRegion_) {
    case crgFirstVolt: SetLeftCursorPosVert(std::clamp(y, 0, H - 2)); break;
    case crgSecondVolt: SetRightCursorPosVert(std::clamp(y, 0, H - 2)); break;
    case crgLeftTime:
    case crgLeftCrossing: {
      const TCursorRegion region = dragRegion_;
      int c = 0, r = 0;
      // The left cursor stays left of the right one. On the same column it is asked to stop one
      // pixel short.
      if (x == rightPos_) {
        x = rightPos_ - 1;
      } else if (x > rightPos_) {
        c = rightPos_;
        r = rightRow_;
        // Pulled past the right cursor, the two change roles. The right one moves on by a sample,
        // and if it is still short of the last sample the drag passes to it. Otherwise the region
        // stays and the left cursor stops at the old right column.
        if (rightSample_ < samplesTotal_ - 1) SetRightCursorSampleNr(rightSample_ + 1);
        if (rightSample_ < samplesTotal_ - 1) {
          if (region == crgLeftTime) {
            dragRegion_ = crgRightTime;
            SetRightCursorPosVert(leftRow_);
          } else {
            dragRegion_ = crgRightCrossing;
          }
        }
        x = c;
      }
      SetLeftCursorPosHor(std::clamp(x, 0, W - 2));
      if (dragRegion_ == region) {
        if (region == crgLeftCrossing) SetLeftCursorPosVert(std::clamp(y, 0, H - 2));
      } else {
        // The left cursor takes over the row of the former right one, so the levels are exchanged
        // along with the roles.
        SetLeftCursorPosVert(r);
        if (!reprocessing_) {
          reprocessing_ = true;
          // Runs the new region once from the exchange column. If the left cursor now stands at
          // 200, the right one is sent to 201 and follows the pointer from the next move. The flag
          // limits this to one nested call.
          Drag(c, y);
          reprocessing_ = false;
        }
      }
      break;
    }
    case crgRightTime:
    case crgRightCrossing: {
      const TCursorRegion region = dragRegion_;
      int c = 0, r = 0;
      if (x == leftPos_) {
        x = leftPos_ + 1;
      } else if (x < leftPos_) {
        c = leftPos_;
        r = leftRow_;
        // Mirror of the left case: the left cursor steps back one sample and takes over the drag
        // if it is still above sample 0.
        if (leftSample_ > 0) SetLeftCursorSampleNr(leftSample_ - 1);
        if (leftSample_ > 0) {
          if (region == crgRightTime) {
            dragRegion_ = crgLeftTime;
            SetLeftCursorPosVert(rightRow_);
          } else {
            dragRegion_ = crgLeftCrossing;
          }
        }
        x = c;
      }
      SetRightCursorPosHor(std::clamp(x, 0, W - 2));
      if (dragRegion_ == region) {
        if (region == crgRightCrossing) SetRightCursorPosVert(std::clamp(y, 0, H - 2));
      } else {
        SetRightCursorPosVert(r);
        if (!reprocessing_) {
          reprocessing_ = true;
          Drag(c, y);
          reprocessing_ = false;
        }
      }
      break;
    }
    default:
      break;
  }
}

void TVoltSampleCursors::MouseMove(Qt::KeyboardModifiers, int x, int y) {
  if (dragRegion_ == crgNone)
    HoverTest(x, y);
  else
    Drag(x, y);
}

void TVoltSampleCursors::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  ctl::SetScreenCursor(crDefault);
  if (dragRegion_ == crgNone) return;
  dragRegion_ = crgNone;
  SetShape(crDefault);
  const int32_t offset = samplesOffset_;
  // The offset goes one up and back, so it ends unchanged although the setter has run twice with a
  // differing value.
  SetSamplesOffsetHor(offset + 1);
  SetSamplesOffsetHor(offset);
  DoChange();
}

void TVoltSampleCursors::ScopeResized(int width, int height) {
  // In XY mode the columns scale with the plot, and this must precede the resize because it needs
  // the old width: column 100 of 400 becomes 200 of 800.
  if (displayMode_ == dmXY && this->width() != 0) {
    SetLeftCursorPosHor(static_cast<int>(Round(static_cast<Extended>(leftPos_) * width / this->width())));
    SetRightCursorPosHor(static_cast<int>(Round(static_cast<Extended>(rightPos_) * width / this->width())));
    SetSamplesTotalHor(width - 2);
  }
  resize(width, height);
  // Rows depend on the height, so they are computed after the resize.
  UpdatePositions();
  Refresh();
  TSampleRangeCursors::ScopeResized(width, height);
}
