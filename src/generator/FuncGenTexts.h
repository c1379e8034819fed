// Shared by the generator's window units: the language texts by field, and
// the colour of a readout's text.
#pragma once

#include <QPalette>
#include <QWidget>
#include <cstddef>

#include "app/LangText.h"
#include "controls/ColorResolve.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"

#define GEN_APP(field) LangText::AppQ(offsetof(TAppStrings, field))
#define GEN_MENU(field) LangText::MenuQ(offsetof(TMenuStrings, field))

inline void SetTextColor(QWidget *w, TColor c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, ColorToQColor(c));
  w->setPalette(pal);
}
