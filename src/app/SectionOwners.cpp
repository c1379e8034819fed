/*
 * Passes settings-file reads and writes on to a values window or a display's comment labels, both
 * held by reference and so required to outlive their owner.
 */
#include "app/SectionOwners.h"

#include "controls/CompleteDisplay.h"
#include "scope/ValuesWindow.h"

bool TValuesSectionOwner::WriteSections(TIniFile &ini) {
  window_.WriteSettings(ini);
  return true;
}
void TValuesSectionOwner::ReadSections(const TIniFile &ini) { window_.ReadSettings(ini); }

bool TMemoSectionOwner::WriteSections(TIniFile &ini) {
  display_.MemoComponent->SaveToIniFile(section_, ini, prefix_);
  return true;
}

void TMemoSectionOwner::ReadSections(const TIniFile &ini) {
  display_.MemoComponent->LoadFromIniFile(section_, ini, display_.MemoTemplate, display_.MemoPaintBox, prefix_);
  // Layer and paint box follow the load, so they reflect the labels just read.
  display_.MemoLayer->ShowIfMemos();
  display_.MemoPaintBox->update();
}
