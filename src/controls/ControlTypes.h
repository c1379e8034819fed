// Small vocabulary every control shares: colours as stored (0x00BBGGRR,
// from shared/Colors.h),
// notify events, mouse-cursor numbers, text alignment.
#pragma once

#include <cstdint>
#include <functional>

#include <Qt>

#include "shared/Colors.h"

class QObject;

// Notify event: Sender is the control that fires it. Whether a handler is
// assigned matters in places, so the empty function is "no handler".
using TNotifyEvent = std::function<void(QObject *Sender)>;

// A plot column without a stroke (no sample of it was measured), as its two
// point entries: the lower end above every row, the upper end below every
// row. An envelope widened by a stroke so takes that stroke.
constexpr int32_t kNoStrokeLow = INT32_MIN;
constexpr int32_t kNoStrokeHigh = INT32_MAX;

// Mouse-cursor numbers the controls set and report.
enum TCursor : int16_t {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crSizeNS = -7,
  crSizeWE = -9,
  crHSplit = -14,
  crVSplit = -15,
  crSizeAll = -22,
};

Qt::CursorShape CursorShape(TCursor c);

enum TLeftRight : uint8_t { taLeftJustify, taRightJustify };
