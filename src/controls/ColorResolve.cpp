/*
 * Converts a stored colour: a zero top byte means plain red, green and blue with red lowest, so
 * 0x00FF8000 gives 0, 128, 255. Otherwise the low byte selects a role of the application palette,
 * read on each call, and an unlisted number gives the window colour.
 */
#include "controls/ColorResolve.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColorToQColor(TColor c) {
  if ((c & 0xFF000000u) == 0) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  }
  const QPalette pal = QGuiApplication::palette();
  switch (c & 0xFF) {
    case 5: return pal.color(QPalette::Base);
    case 8: return pal.color(QPalette::Text);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    default: return pal.color(QPalette::Window);
  }
}
