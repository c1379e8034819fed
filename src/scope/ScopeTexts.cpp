/*
 * Fetches texts by offset from the app and menu records, giving an empty string for an absent
 * record or an offset reported as out of range, and decodes bytes by language.
 */
#include "scope/ScopeTexts.h"

#include <stdexcept>

#include "shared/Global.h"
#include "texts/TextRecords.h"

QString IScopeTexts::Decode(std::string_view bytes) const { return DecodeLanguageBytes(Language(), bytes); }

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
