// The English text records, filled by the built language file as the
// program fills them.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "langfiles/LangExports.h"
#include "scope/ScopeTexts.h"

inline const TRecordTexts &EnglishTexts() {
  static std::unique_ptr<TAppStrings> app;
  static std::unique_ptr<TMenuStrings> menu;
  static std::unique_ptr<TRecordTexts> texts;
  if (!texts) {
    app = std::make_unique<TAppStrings>();
    menu = std::make_unique<TMenuStrings>();
    const char *dir = std::getenv("TRAVUNE_BIN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/lexi001.dll";
    if (void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      auto copyApp = reinterpret_cast<TCopyAppStringsToRecord>(dlsym(h, kCopyAppStringsExport));
      auto copyMenu = reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(h, kCopyMenuStringsExport));
      if (copyApp) copyApp(app.get());
      if (copyMenu) copyMenu(menu.get());
    }
    texts = std::make_unique<TRecordTexts>(app.get(), menu.get(), lEnglish);
  }
  return *texts;
}
