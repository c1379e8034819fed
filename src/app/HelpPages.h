// Where the help of the running language lies: an HTML page beside the
// program with the help file's stem and ".html", or the English page.
#pragma once

#include <QString>

inline constexpr const char *EnglishHelpPage = "Lexi001.html";

// The page named after a help file ("…/Lexi049.HLP" -> "…/Lexi049.html").
QString HelpPageName(const QString &helpFile);
// The page to open: the language's own, else the English one in programDir;
// empty when neither exists.
QString HelpPageFile(const QString &helpFile, const QString &programDir);
