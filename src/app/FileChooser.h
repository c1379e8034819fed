// The program's file dialogs, with the filters of the language files. Names
// go in and come out as the file system's bytes.
#pragma once

#include <QString>
#include <string>

class QWidget;
class TFileChooserDialog;

// "Text|pattern|Text|pattern" (the language files' form) to Qt's
// "Text (pattern);;Text (pattern)". A text that already names its pattern
// keeps it once.
QString QtFileFilter(const QString &filter);

// Empty when cancelled. The default extension is added to a name that has
// none. The dialog starts where a file of its kind (the folder the settings
// name for it and its extension) was last chosen in this run, else in dir.
std::string ChooseFileName(QWidget *parent, const QString &title, const std::string &dir, const QString &filter,
                           const QString &defaultExt, bool save, const QString &fileName = QString());

// Where ChooseFileName would start for that kind.
std::string FileDialogStartFolder(const std::string &dir, const QString &defaultExt);
// A file of that kind chosen by a dialog of its own (the image export).
void NoteFileDialogFolder(const std::string &dir, const QString &defaultExt, const std::string &file);
// Forgets the folders chosen (tests; a fresh start).
void ForgetFileDialogFolders();
