/*
 * Turns the program's language into a Qt locale name and keeps at most one Qt translator installed
 * for it, held in a static pointer between calls.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString QtTranslationLocale(TLanguage language) {
  switch (language) {
    case lNederlands: return QStringLiteral("nl");
    case lDeutsch: return QStringLiteral("de");
    case lFrancais: return QStringLiteral("fr");
    case lItaliano: return QStringLiteral("it");
    case lEspanol: return QStringLiteral("es");
    case lRussian: return QStringLiteral("ru");
    case lChinese: return QStringLiteral("zh_CN");
    case lJapanese: return QStringLiteral("ja");
    // The Latin-script language closest to the one of the language file.
    case lYugoslavian: return QStringLiteral("hr");
    case lCzech: return QStringLiteral("cs");
    case lDanish: return QStringLiteral("da");
    default: return {};
  }
}

bool LoadQtTranslations(TLanguage language) {
  static QTranslator *installed = nullptr;
  // The old translator goes before anything is checked, so a false return never leaves the
  // previous language's texts in force.
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  const QString locale = QtTranslationLocale(language);
  if (locale.isEmpty() || !QCoreApplication::instance()) return false;
  auto *t = new QTranslator;
  // Dutch, for example, loads qtbase_nl from Qt's own translations directory; a translator that
  // fails to load is deleted without being installed.
  if (!t->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  installed = t;
  return true;
}
