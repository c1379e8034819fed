// What the trace windows (oscilloscope, recorder) share of their look: the
// colours of the application settings on the form, display, readout, unit
// labels and reference buttons, their tool buttons and their menu bar.
#pragma once

#include <array>

#include "shared/GlobalTypes.h"

class QLabel;
class QMenuBar;
class QWidget;
class TApplicationSettings;
class TCompleteDisplay;
class TOwnSpeedButton;
class TScopeReadoutBar;
class TSettings;
class TVerticalAxis;
class TZoomBox;

struct TTraceWindowParts {
  QWidget *Form = nullptr;
  QWidget *Panel = nullptr;  // the scroll-bar panel, on the background colour
  TCompleteDisplay *Display = nullptr;
  TScopeReadoutBar *Readout = nullptr;
  std::array<QLabel *, 5> UnitLabels{};            // [1..4]
  std::array<TOwnSpeedButton *, 5> RefButtons{};  // [1..4]
};

void ApplyTraceWindowColors(const TApplicationSettings &as, const TTraceWindowParts &p);
// A unit label in a channel colour over the background colour.
void SetUnitLabelColors(QLabel *label, int textColor, int backColor);
// A tool button of the bar: fixed size, no focus, the scaled font size.
TOwnSpeedButton *MakeToolButton(QWidget *parent, const char *name, int width, int fontSize);
// The window's menu bar, in the desktop's colours whatever the form's.
QMenuBar *MakeWindowMenuBar(QWidget *form);
// Channel c's scale of the settings on a vertical axis (the label digits
// apart).
void PushChannelScale(TVerticalAxis *a, const TSettings &s, int c);
// Channel c's scale of the settings in the zoom box, which turns a dragged
// rectangle back into offsets and gains.
void PushChannelToZoomBox(TZoomBox *zoom, const TSettings &s, int c);
// The reference mode the four reference buttons show: bit r-1 for a button
// r that is down (down(r) tells, r = 1..4).
template <class Down>
TReferenceMode ReferenceModeOfButtons(Down down) {
  int mode = 0;
  for (int r = 1; r <= 4; ++r)
    if (down(r)) mode |= 1 << (r - 1);
  return static_cast<TReferenceMode>(mode);
}
