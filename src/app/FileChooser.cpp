/*
 * Runs the file dialog and remembers, for this run, the folder in which each kind of file was last
 * chosen. ChooseFileName looks the start folder up before the dialog opens and notes the new one
 * only after a file was accepted, so cancelling changes nothing.
 */
#include "app/FileChooser.h"

#include <QStringList>
#include <map>

#include "controls/FileChooserDialog.h"
#include "shared/FolderListing.h"

QString QtFileFilter(const QString &filter) {
  const QStringList parts = filter.split('|');
  if (parts.size() < 2) return filter;
  QStringList out;
  // Takes the parts in pairs; a last text without a pattern is dropped, so "A|*.a|B" gives "A
  // (*.a)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString text = parts[i].simplified();
    const QString pattern = parts[i + 1].trimmed();
    out << (text.contains(pattern) ? text : text + " (" + pattern + ")");
  }
  return out.join(";;");
}

namespace {

// The folder of the last file chosen, by kind: the settings' folder for it
// and its extension, so that a folder changed in the settings starts there.
std::map<std::string, std::string> &LastFolders() {
  static std::map<std::string, std::string> folders;
  return folders;
}

std::string KindKey(const std::string &dir, const QString &defaultExt) {
  // The line break keeps folder and extension apart in the key; "CAL" and "cal" count as one kind.
  return CleanFolder(dir) + '\n' + defaultExt.toLower().toStdString();
}

}  // namespace

std::string FileDialogStartFolder(const std::string &dir, const QString &defaultExt) {
  const auto it = LastFolders().find(KindKey(dir, defaultExt));
  // A remembered folder that has since gone is passed over in favour of dir.
  return it != LastFolders().end() && IsFolder(it->second) ? it->second : dir;
}

void NoteFileDialogFolder(const std::string &dir, const QString &defaultExt, const std::string &file) {
  LastFolders()[KindKey(dir, defaultExt)] = ParentFolder(file);
}

void ForgetFileDialogFolders() { LastFolders().clear(); }

std::string ChooseFileName(QWidget *parent, const QString &title, const std::string &dir, const QString &filter,
                           const QString &defaultExt, bool save, const QString &fileName) {
  TFileChooserDialog dlg(parent, title, FileDialogStartFolder(dir, defaultExt), QtFileFilter(filter), save);
  if (!defaultExt.isEmpty()) dlg.SetDefaultSuffix(defaultExt);
  if (!fileName.isEmpty()) dlg.SelectFile(fileName);
  if (dlg.exec() != QDialog::Accepted || dlg.SelectedFile().empty()) return {};
  NoteFileDialogFolder(dir, defaultExt, dlg.SelectedFile());
  return dlg.SelectedFile();
}
