// The few shared routines and tables the display controls use (number and
// date texts, logarithmic grid positions, axis gain limits, font scaling,
// the screen area). Kept in their own namespace so that they can be pointed
// at the program-wide ones in one place.
#pragma once

#include <QRect>
#include <QWidget>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "controls/ControlTypes.h"
#include "shared/Global.h"
#include "shared/Rtl.h"

class QAbstractButton;
class QLabel;
class QTabBar;

namespace ctl {

// Display gain limits of the axes (the program-wide ones).
using ::MaxAxisGain;
using ::MinAxisGain;

// Engineering text with an SI prefix, exponent not wanted.
std::string FormatWithSIPrefix(Extended value, int decimals);
// Fixed-point text with `decimals` decimals and at most `precision`
// significant digits; scientific when the integer part is longer.
std::string FormatFixedPrecision(Extended value, int precision, int decimals);
// Text of an axis scale label: fixed-point with `decimals` decimals and at
// most 8 significant digits, cut to its first 7 characters.
QString AxisLabelText(Extended value, int decimals);
// The units gain an axis keeps: never closer to 0 than 1e-4 (0 itself
// becomes 1e-4), and within plus or minus 1e9.
Extended ClampUnitsGain(Extended value);
// A row or column computed from a scale and a value as a pixel: held off any
// screen (where it draws nothing, 65536 pixels at most) before it is rounded,
// so that no value and no combination of scale and zoom overflows the integer
// or draws a line of a billion pixels.
int PixelOf(Extended v);
// Date and time by a pair of pattern indexes (high byte date, low byte time),
// with hundredths of a second. Date-times count days since 30 December 1899.
using ::FormatDateTimeByIndex;

// The program-wide grid positions into a plain array positions[0..69]
// (entry i+1 at i); untouched when lo = hi.
void CalcLogGridPositions(uint16_t width, int32_t positions[70], Extended lo, Extended hi);

// Font size for design size i (1..72) on this screen, at least 1.
int ScaledFontSize(int designSize);
// Pixels per inch of the screen (96 when unknown).
int ScreenPixelsPerInch();
// The area the pointer may move in: the program-wide screen area once the
// main window has set it, else the primary screen.
QRect ScreenArea();
// The primary screen's rectangle.
QRect ScreenRect();

// A label of fixed width whose caption changes with the language: its font
// goes down in half points (to minPoints at least) until the text fits; each
// call starts again from the size the label had at its first call, so a
// shorter text gets that size back. A label without a font of its own keeps
// following its window's font.
void FitLabelFont(QLabel *label, qreal minPoints = 6);
// Gives each widget (null ones skipped) the font family, keeping its size and
// style; an empty family changes nothing.
void SetFontFamily(std::initializer_list<QWidget *> widgets, const QString &family);
// The family a text of the language is shown in when the user chose
// `chosen`: that one where it has the language's script, else the language's
// own font. The choice itself stays as it was (files keep it).
QString FontFamilyInEffect(const std::string &chosen, TLanguage language);
// The same for a button's caption within the button's width.
void FitButtonFont(QAbstractButton *button, qreal minPoints = 6);

// Keeps a hidden pointer off the top and bottom screen edges so a vertical
// drag can go on: moves it 2 pixels back inside and returns by how much the
// drag's last row must follow (+2, -2 or 0).
int KeepPointerOffVerticalEdges();

// The application-wide pointer shape during gestures (crNone hides it,
// crDefault gives every widget its own again).
void SetScreenCursor(TCursor c);
TCursor GetScreenCursor();

// The control's own Visible property: true unless it was hidden on purpose
// (a child of a window not shown yet still counts as visible).
bool VisibleProperty(const QWidget *w);

// Keyboard focus follows the pointer over an adjustable control while its
// window is active: taken on entering, handed back to the parent on leaving.
void TakeFocusOnEnter(QWidget *w);
void ReturnFocusOnLeave(QWidget *w);

// The end marks of an axis: the labels just outside the run of shown ones
// (state 3 = hidden), as indexes into tags, kept within its bounds.
struct TEndMarks {
  int Lower, Upper;
};
TEndMarks FindEndMarks(std::span<const int> tags);

// Text and background colour of a label (or any widget that fills its
// background).
void SetTextColours(QWidget *w, TColor text, TColor back);

// Code-page bytes of a number text as shown on a label: ASCII but for the language's
// micro sign, which is two bytes in the double-byte code pages.
QString DisplayText(const std::string &s);
// Bytes of the loaded language's code page (month and day names in dates).
QString LanguageText(const std::string &s);

// Captions of some languages are longer than the control the form gives
// them. As FitLabelFont, for any widget and text: the font, from the size the
// widget had at its first fit, goes down in half points (not below 7) until
// text is no wider than width; the caption is never cut.
void FitTextToWidth(QWidget *w, const QString &text, int width);
// The same for a tab bar whose tabs must all show within width, without
// scroll arrows.
void FitTabsToWidth(QTabBar *tabs, int width);

}  // namespace ctl
