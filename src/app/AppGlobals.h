// Small services of the main program that dialogs and windows share.
#pragma once

#include <QString>

#include "shared/GlobalTypes.h"

class QWidget;

inline constexpr const char *ProgramVersion = "2.87";
inline constexpr const char *ApplicationTitle = "Quorel software";

// Font size for a design size on the present screen (design size x 96 / dpi,
// at least 1).
int ScaledFontSize(int designSize);

// The program language, set by the main window after each language load.
void SetProgramLanguage(TLanguage language);
TLanguage ProgramLanguage();
// User-interface font family of a language (fontconfig names).
QString FontFamilyForLanguage(TLanguage language);
// Whether the language writes its decimal mark as a comma (number entries
// take it as '.'; what the program writes keeps '.').
bool LanguageWritesDecimalComma(TLanguage language);
QString LanguageFontName();

// Centres form over control in screen coordinates, kept on the screen; no
// control: centred on the screen.
void PlaceDialogNearControl(QWidget *control, QWidget *form);

// The system's default message sound.
void MessageBeep();
