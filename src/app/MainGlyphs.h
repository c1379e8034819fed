// Glyphs of the main window's instrument buttons, drawn by the program.
#pragma once

#include <QIcon>

class QToolButton;

// "MAIN_SCOPE", "MAIN_VOLTMETER", "MAIN_TRANS": two glyphs each (up, down).
QIcon MainButtonGlyph(const char *name);
void SetMainButtonGlyphs(QToolButton *scope, QToolButton *volt, QToolButton *trans);
QIcon SpectrumGlyph();
QIcon GeneratorGlyph();
QIcon SettingsGlyph();
