// The texts Qt itself shows (the standard file chooser's "Look in:", "File
// name:", its buttons and column heads) in the program's language, from the
// distribution's Qt translations. Called whenever a language file is bound.
#pragma once

#include <QString>

#include "shared/GlobalTypes.h"

// The locale name of Qt's translation file for a language ("qtbase_<name>"),
// empty for English and for a language Qt has none for.
QString QtTranslationLocale(TLanguage language);
// Replaces the Qt translation in force by the language's; false when the
// language has none or its file is not installed (Qt then speaks English).
bool LoadQtTranslations(TLanguage language);
