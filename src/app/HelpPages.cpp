/*
 * Turns a help file's name into its page's name and picks a page that exists on disk.
 */
#include "app/HelpPages.h"

#include <QDir>
#include <QFileInfo>

QString HelpPageName(const QString &helpFile) {
  QString name = helpFile;
  const int dot = int(name.lastIndexOf('.'));
  // A dot inside a directory name is no extension: "a.b/Lexi" gives "a.b/Lexi.html".
  if (dot > name.lastIndexOf('/')) name = name.left(dot);
  return name + ".html";
}

QString HelpPageFile(const QString &helpFile, const QString &programDir) {
  if (const QString own = HelpPageName(helpFile); !helpFile.isEmpty() && QFileInfo(own).isFile()) return own;
  const QString english = QDir(programDir).filePath(EnglishHelpPage);
  return QFileInfo(english).isFile() ? english : QString();
}
