#include "app/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

QString QtFileFilter(const QString &filter) {
  const QStringList parts = filter.split('|');
  if (parts.size() < 2) return filter;
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString text = parts[i].simplified();
    const QString pattern = parts[i + 1].trimmed();
    out << (text.contains(pattern) ? text : text + " (" + pattern + ")");
  }
  return out.join(";;");
}

std::string ChooseFileName(QWidget *parent, const QString &title, const QString &dir, const QString &filter,
                           const QString &defaultExt, bool save, const QString &fileName) {
  QFileDialog dlg(parent, title, dir, QtFileFilter(filter));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!defaultExt.isEmpty()) dlg.setDefaultSuffix(defaultExt);
  if (!fileName.isEmpty()) dlg.selectFile(fileName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first().toStdString();
}
