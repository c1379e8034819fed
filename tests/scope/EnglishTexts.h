// The English text records, filled by the built language file as the
// program fills them, seen through the scope's text interface.
#pragma once

#include "TestSupport.h"
#include "scope/ScopeTexts.h"

inline const TRecordTexts &EnglishTexts() {
  static const TRecordTexts texts(TEnglishRecords::Get().App.get(), TEnglishRecords::Get().Menu.get(), lEnglish);
  return texts;
}
