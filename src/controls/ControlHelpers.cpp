/*
 * Builds the number texts of scales and labels, answers questions about screen, pointer shape and
 * focus, and shrinks fonts until captions fit. Number texts stay byte strings until DisplayText
 * widens them to QString, as AxisLabelText does after rounding and cutting. Several functions wrap
 * a global one of the same name, so the leading :: in those calls picks the global one. Two things
 * outlast a call: the current pointer shape, and the starting size that FitFont stores on each
 * widget it fits.
 */
#include "controls/ControlHelpers.h"

#include <QAbstractButton>
#include <QRegularExpression>

#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QTabBar>
#include <QPalette>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/GdiDraw.h"
#include "shared/Global.h"
#include "shared/Rtl.h"

namespace ctl {

QString LanguageText(const std::string &s) { return DecodeLanguageBytes(TextsLanguage, s); }

// Each byte becomes the character of the same code, except the micro sign, which may span several
// bytes and is matched whole.
QString DisplayText(const std::string &s) {
  const std::string micro = MicroSign.str();
  QString out;
  for (std::size_t i = 0; i < s.size();) {
    // An empty sign would match everywhere and advance i by 0, so the loop would never end; hence
    // the test first.
    if (!micro.empty() && s.compare(i, micro.size(), micro) == 0) {
      out += QChar(0x00B5);
      i += micro.size();
    } else {
      out += QChar(static_cast<unsigned char>(s[i++]));
    }
  }
  return out;
}

std::string FormatWithSIPrefix(Extended value, int decimals) {
  int32_t exponent = 0;
  return ::FormatWithSIPrefix(value, decimals, exponent);
}

// At precision 3 and 1 decimal, 123.44 is rounded to 123 and gives "123.0", while 1234.5 is
// rounded to 1230, reaches 10^3 and gives "1.23E+003". Infinity and NaN give "0".
std::string FormatFixedPrecision(Extended value, int precision, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (!std::isfinite(static_cast<double>(value))) return "0";
  // Round to `precision` significant digits first.
  Extended r = 0;
  TryStrToFloat(FormatFloat(value, 'e', precision - 1), r);
  // The rounded value is tested, not the original: 999.6 at precision 3 has become 1000 and needs
  // the scientific form.
  if (std::fabs(r) >= std::pow(10.0L, precision)) {
    // Integer part longer than the precision: scientific, as d.ddddE+xxx.
    const std::string s = FormatFloat(r, 'e', precision - 1);
    const auto epos = s.find('e');
    const int e = std::atoi(s.c_str() + epos + 1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return s.substr(0, epos) + eb;
  }
  std::string s = FormatFloat(r, 'f', decimals);
  // A text of only minus, zeros and point, such as "-0.00", loses its sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

QString AxisLabelText(Extended value, int decimals) {
  std::string s = FormatFixedPrecision(value, 8, decimals);
  // The cut drops characters without rounding, and sign and point count too: "-123.4567" becomes
  // "-123.45".
  if (s.size() > 7) s.resize(7);
  return DisplayText(s);
}

Extended ClampUnitsGain(Extended v) {
  // The sign survives: 0.00002 becomes 0.0001 and -0.00002 becomes -0.0001.
  if (v >= 0 && v < 1e-4L) v = 1e-4L;
  else if (v > -1e-4L && v < 0) v = -1e-4L;
  return std::clamp(v, -1e9L, 1e9L);
}

int PixelOf(Extended v) {
  // Beyond any screen, yet near enough for a line drawn to it to end soon.
  constexpr Extended kFar = 1 << 16;
  // NaN compares false with both limits, so clamp would pass it on to Round.
  if (std::isnan(v)) return 0;
  return static_cast<int>(Round(std::clamp(v, -kFar, kFar)));
}

void CalcLogGridPositions(uint16_t width, int32_t positions[70], Extended lo, Extended hi) {
  TRangeArray<int32_t, 1, 70> p;
  // Copying in first keeps the caller's values wherever the global routine writes nothing.
  for (int i = 1; i <= 70; ++i) p[i] = positions[i - 1];
  ::CalcLogGridPositions(width, p, lo, hi);
  for (int i = 1; i <= 70; ++i) positions[i - 1] = p[i];
}

int ScreenPixelsPerInch() {
  if (auto *s = QGuiApplication::primaryScreen()) {
    const int dpi = static_cast<int>(std::lround(s->logicalDotsPerInch()));
    if (dpi > 0) return dpi;
  }
  return 96;
}

int ScaledFontSize(int designSize) { return ::ScaledFontSizes[designSize]; }

QRect ScreenRect() {
  if (auto *s = QGuiApplication::primaryScreen()) return s->geometry();
  return QRect(0, 0, 1024, 768);
}

QRect ScreenArea() {
  const TRect &a = ::ScreenArea;
  if (a.Width() <= 0 || a.Height() <= 0) return ScreenRect();
  return QRect(a.Left, a.Top, a.Width(), a.Height());
}

namespace {
TCursor gScreenCursor = crDefault;
}

// Qt stacks override cursors. One entry at most is pushed here: leaving crDefault pushes it, a
// further shape replaces it, and crDefault pops it. So crNone, crSizeNS, crDefault ends with
// nothing left over, and the early return prevents a second pop.
void SetScreenCursor(TCursor c) {
  if (c == gScreenCursor) return;
  if (c == crDefault) {
    QGuiApplication::restoreOverrideCursor();
  } else if (gScreenCursor == crDefault) {
    QGuiApplication::setOverrideCursor(QCursor(CursorShape(c)));
  } else {
    QGuiApplication::changeOverrideCursor(QCursor(CursorShape(c)));
  }
  gScreenCursor = c;
}

TCursor GetScreenCursor() { return gScreenCursor; }

bool VisibleProperty(const QWidget *w) {
  // Qt also marks a child hidden before its window is first shown; only together with the explicit
  // flag was it hidden on purpose.
  return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

void TakeFocusOnEnter(QWidget *w) {
  if (w->window()->isActiveWindow()) w->setFocus();
}

void ReturnFocusOnLeave(QWidget *w) {
  // Without the hasFocus test, leaving w would pull focus away from another widget that has taken
  // it meanwhile.
  if (w->window()->isActiveWindow() && w->hasFocus() && w->parentWidget()) w->parentWidget()->setFocus();
}

int KeepPointerOffVerticalEdges() {
  const QPoint p = QCursor::pos();
  const QRect screen = ScreenRect();
  if (p.y() <= screen.top() + 1) {
    QCursor::setPos(p.x(), screen.top() + 3);
    return 2;
  }
  // On a screen 1080 high starting at 0, row 1079 moves to 1077 and -2 is returned, so the jump
  // adds nothing to the drag.
  if (p.y() >= screen.top() + screen.height() - 1) {
    QCursor::setPos(p.x(), screen.top() + screen.height() - 3);
    return -2;
  }
  return 0;
}

// Tags 3 3 1 1 3 give Lower 1 and Upper 4. If all five are 3, the marks cross: Lower 3, Upper 1.
// At least one tag is required, since tags[0] is read first.
TEndMarks FindEndMarks(std::span<const int> tags) {
  const int last = static_cast<int>(tags.size()) - 1;
  int k = 0;
  while (tags[size_t(k)] == 3 && k < last) ++k;
  const int lower = std::max(k - 1, 0);
  k = last;
  while (tags[size_t(k)] == 3 && k > 0) --k;
  return {lower, std::min(k + 1, last)};
}

void SetTextColours(QWidget *w, TColor text, TColor back) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, ToQColor(text));
  pal.setColor(QPalette::Window, ToQColor(back));
  w->setPalette(pal);
}

namespace {
// The font of w down in half points until text fits room; see FitLabelFont.
void FitFont(QWidget *w, const QString &text, int room, qreal minPoints) {
  // Recorded once, before the first setFont below changes both the size and the own-font flag.
  if (!w->property("fitPointSize").isValid()) {
    w->setProperty("fitPointSize", w->font().pointSizeF());
    w->setProperty("fitOwnFont", w->testAttribute(Qt::WA_SetFont));
  }
  const qreal first = w->property("fitPointSize").toReal();
  const bool own = w->property("fitOwnFont").toBool();
  QFont f = w->font();
  qreal size = first;
  f.setPointSizeF(size);
  while (size > minPoints && QFontMetrics(f).horizontalAdvance(text) > room) {
    size -= 0.5;
    f.setPointSizeF(size);
  }
  if (own) {
    // The face stays inherited, so a language chosen later draws w in its
    // face; what w set of its own (size, weight) stays.
    f.setResolveMask(f.resolveMask() & ~uint(QFont::FamilyResolved | QFont::FamiliesResolved));
    w->setFont(f);
  } else if (size == first) {
    // An empty font sets no attribute of its own, so w follows its parent again.
    w->setFont(QFont());
  } else {
    QFont sizeOnly;
    sizeOnly.setPointSizeF(size);
    w->setFont(sizeOnly);
  }
}
}  // namespace

QString FontFamilyInEffect(const std::string &chosen, TLanguage language) {
  // Languages not listed below are checked for Latin script.
  QFontDatabase::WritingSystem script = QFontDatabase::Latin;
  switch (language) {
    case lJapanese: script = QFontDatabase::Japanese; break;
    case lChinese: script = QFontDatabase::SimplifiedChinese; break;
    case lRussian: script = QFontDatabase::Cyrillic; break;
    default: break;
  }
  const QString family = QString::fromStdString(chosen);
  if (!family.isEmpty() && QFontDatabase::writingSystems(family).contains(script)) return family;
  return QString::fromStdString(GetLanguageFontName(language));
}

void SetFontFamily(std::initializer_list<QWidget *> widgets, const QString &family) {
  if (family.isEmpty()) return;
  for (QWidget *w : widgets) {
    if (!w) continue;
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
  }
}

void FitLabelFont(QLabel *label, qreal minPoints) {
  // What shows of the label: a parent's edge may cut it short.
  int room = label->contentsRect().width() - 2 * label->margin();
  // A label 100 wide at x 40 in a parent 120 wide has room for 80 pixels, less its margins.
  if (const QWidget *p = label->parentWidget()) room = std::min(room, p->width() - label->x() - 2 * label->margin());
  FitFont(label, label->text(), room, minPoints);
}

void FitButtonFont(QAbstractButton *button, qreal minPoints) {
  // The caption as drawn: the accelerator's '&' takes no room.
  QString text = button->text();
  // Drops each & not followed by another: "&Save && Exit" is measured as "Save & Exit".
  text.remove(QRegularExpression("&(?!&)"));
  FitFont(button, text, button->width() - 6, minPoints);
}

namespace {
// Shrinks w's font from its inherited size while tooWide() holds. Only the
// size becomes w's own: the face still follows the parent, so a language
// chosen later draws w in its face too.
template <typename TooWide>
void ShrinkFont(QWidget *w, TooWide tooWide) {
  // Dropping the earlier size first lets a shorter caption grow back. tooWide is asked again after
  // each step, so it must measure w with its current font.
  w->setFont(QFont());
  qreal size = w->font().pointSizeF();
  if (size <= 0) return;  // a pixel-sized font stays as set
  while (tooWide() && size > 7) {
    size -= 0.5;
    QFont sizeOnly;
    sizeOnly.setPointSizeF(size);
    w->setFont(sizeOnly);
  }
}
}  // namespace

void FitTextToWidth(QWidget *w, const QString &text, int width) {
  if (w) FitFont(w, text, width, 7);
}

void FitTabsToWidth(QTabBar *tabs, int width) {
  if (!tabs) return;
  // With arrows and elision off, the font is all that can give way.
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
  ShrinkFont(tabs, [tabs, width] { return tabs->sizeHint().width() > width; });
}

}  // namespace ctl
