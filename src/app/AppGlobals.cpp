/*
 * Holds the program language and passes a change on to the text decoder, the number entries and
 * the application font, so that they switch together. Also sizes fonts for the screen's resolution
 * and places dialogs within the usable screen area.
 */
#include "app/AppGlobals.h"

#include "controls/DialogPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "app/LangText.h"
#include "controls/NumberEdit.h"

namespace {
// English holds until the first SetProgramLanguage call.
TLanguage gLanguage = lEnglish;
}

int ScaledFontSize(int designSize) {
  qreal dpi = 96;
  if (QGuiApplication::instance())
    if (QScreen *s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
  if (dpi <= 0) dpi = 96;
  // Point sizes grow with the resolution, so the size shrinks to match: 10 at 120 dpi becomes 8.
  // Without an application or screen, 96 dpi leaves it unchanged.
  int v = int(std::nearbyint(designSize * 96.0 / dpi));
  return v < 1 ? 1 : v;
}

void SetProgramLanguage(TLanguage language) {
  gLanguage = language;
  LangText::SetLanguage(language);
  TNumberEdit::SetDecimalComma(LanguageWritesDecimalComma(language));
  // Fetched after LangText has switched, so that the message comes in the new language.
  TNumberEdit::SetTwoDecimalMarksText(LangText::OwnQ(&TOwnStrings::NumberTwoDecimalMarks));
  // Popup menus, message boxes and the dialogs that set no font of their own
  // draw the language's texts with its face too (a Chinese text with a
  // Chinese face, not the first CJK face the system offers).
  if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
    QFont f = QApplication::font();
    // Setting the application font notifies the widgets, so it is skipped when the family is
    // already right. Size and style are kept.
    if (f.family() != FontFamilyForLanguage(language)) {
      f.setFamily(FontFamilyForLanguage(language));
      QApplication::setFont(f);
    }
  }
}

TLanguage ProgramLanguage() { return gLanguage; }

QString FontFamilyForLanguage(TLanguage language) {
  switch (language) {
    case lChinese: return QStringLiteral("Noto Sans CJK SC");
    case lJapanese: return QStringLiteral("Noto Sans CJK JP");
    default: return QStringLiteral("Liberation Sans");
  }
}

bool LanguageWritesDecimalComma(TLanguage language) {
  switch (language) {
    case lEnglish: case lChinese: case lJapanese: return false;
    default: return true;
  }
}

QString LanguageFontName() { return FontFamilyForLanguage(gLanguage); }

void PlaceDialogNearControl(QWidget *control, QWidget *form) {
  if (!form) return;
  QRect area;
  QScreen *screen = control ? control->screen() : QGuiApplication::primaryScreen();
  if (screen) area = screen->availableGeometry();
  QSize size = form->frameGeometry().size();
  if (size.isEmpty()) size = form->size();
  QPoint centre;
  if (control) {
    // A window's frame is already in screen coordinates; a child control's position has to be
    // mapped.
    QRect r = control->isWindow() ? control->frameGeometry()
                                  : QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    centre = r.center();
  } else {
    centre = area.center();
  }
  int x = centre.x() - size.width() / 2;
  int y = centre.y() - size.height() / 2;
  // Without a screen the area is empty and the position stays unclamped.
  if (!area.isEmpty()) {
    // QRect's right() is the last pixel inside, hence the + 1. The left and top limits come last,
    // so a form larger than the screen keeps its top left corner visible.
    x = std::min(x, area.right() + 1 - size.width());
    y = std::min(y, area.bottom() + 1 - size.height());
    x = std::max(x, area.left());
    y = std::max(y, area.top());
  }
  form->move(x, y);
  // A dialog that grows as it shows stays centred there.
  if (control) ctl::SetCentreAt(form, centre);
}

void MessageBeep() { QApplication::beep(); }
