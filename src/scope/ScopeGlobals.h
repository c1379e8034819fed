// Shared tables and helpers the scope's windows and dialogs use, reached
// through this unit so that units using the controls' colour type do not
// also see the shared one.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "shared/GlobalTypes.h"

// Entry `points` of ScaledFontSizes: the size in points for this screen.
int ScopeFontSize(int points);
// Family of the language's user-interface font; empty keeps the caller's.
QString LanguageFontFamily(TLanguage language);
// The text with its '#' replaced by the number.
std::string HashToNumber(std::string_view text, int number);
