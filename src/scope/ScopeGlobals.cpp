/*
 * Thin forwards to the shared tables and helpers; `points` indexes ScaledFontSizes unchecked, so
 * callers must pass a valid entry.
 */
#include "scope/ScopeGlobals.h"

#include "shared/Global.h"

int ScopeFontSize(int points) {
  const int size = ScaledFontSizes[points];
  return size > 0 ? size : points;  // before start-up has filled the table
}

QString LanguageFontFamily(TLanguage language) {
  return QString::fromStdString(GetLanguageFontName(language));
}

std::string HashToNumber(std::string_view text, int number) {
  return ReplaceHashByNumber(text, number);
}
