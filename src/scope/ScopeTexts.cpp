#include "scope/ScopeTexts.h"

#include <QStringDecoder>
#include <stdexcept>

#include "shared/Global.h"
#include "texts/TextRecords.h"

QString IScopeTexts::Decode(std::string_view bytes) const {
  QStringDecoder dec(LanguageCodePageName(Language()));
  if (!dec.isValid()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return dec.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string TRecordTexts::App(std::size_t offset) const {
  if (!app_) return {};
  try {
    return std::string(AppText(*app_, offset));
  } catch (const std::out_of_range &) {
    return {};
  }
}

std::string TRecordTexts::Menu(std::size_t offset) const {
  if (!menu_) return {};
  try {
    return std::string(MenuText(*menu_, offset));
  } catch (const std::out_of_range &) {
    return {};
  }
}
