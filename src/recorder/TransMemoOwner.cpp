/*
 * Lets the comment labels and the cursor-values window take part in saving and loading settings
 * files. Both owners hold only references, so the display and the window must outlive them. A
 * failed label write is returned as false, while a read has no way to report failure.
 */
#include "recorder/TransMemoOwner.h"

#include "controls/CompleteDisplay.h"
#include "scope/ValuesWindow.h"
#include "shared/IniFile.h"

namespace {
constexpr const char *kSection = "Transient Recorder";
constexpr const char *kPrefix = "TransientMemo ";
}  // namespace

bool TTransMemoOwner::WriteSections(const std::string &fileName) {
  try {
    display_.MemoComponent->SaveToIniFile(kSection, fileName, kPrefix);
    return true;
  } catch (const EIniFileError &) {
    return false;
  }
}

void TTransMemoOwner::ReadSections(const std::string &fileName) {
  try {
    display_.MemoComponent->LoadFromIniFile(kSection, fileName, display_.MemoTemplate, display_.MemoPaintBox,
                                            kPrefix);
  } catch (const EIniFileError &) {
    // An unreadable file leaves the labels on screen as they were.
  }
  display_.MemoPaintBox->update();
}

// WriteSettings returns 0 for success, which becomes true here.
bool TTransValuesOwner::WriteSections(const std::string &fileName) { return window_.WriteSettings(fileName) == 0; }

void TTransValuesOwner::ReadSections(const std::string &fileName) { window_.ReadSettings(fileName); }
