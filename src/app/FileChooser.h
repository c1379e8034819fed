// The system's file dialogs with the filters of the language files.
#pragma once

#include <QString>
#include <string>

class QWidget;

// "Text|pattern|Text|pattern" (the language files' form) to Qt's
// "Text (pattern);;Text (pattern)". A text that already names its pattern
// keeps it once.
QString QtFileFilter(const QString &filter);

// Empty when cancelled. The default extension is added to a name that has none.
std::string ChooseFileName(QWidget *parent, const QString &title, const QString &dir, const QString &filter,
                           const QString &defaultExt, bool save, const QString &fileName = QString());
