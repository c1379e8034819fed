/*
 * Translates the controls' pointer numbers into Qt shapes; crDefault and numbers without a case of
 * their own give the arrow.
 */
#include "controls/ControlTypes.h"

Qt::CursorShape CursorShape(TCursor c) {
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crArrow:
    case crDefault:
    default: return Qt::ArrowCursor;
  }
}
