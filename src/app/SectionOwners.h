// Settings-file section owners that the instrument windows create and
// register in TSettingsFileOwners (files/FileSettings.h): a cursor-values
// window's sections and a display's comment labels.
#pragma once

#include <string>
#include <utility>

#include "app/InstrumentWindows.h"
#include "files/FileSettings.h"

class TCompleteDisplay;
class TVoltmeterValuesWindow;

// A scope or recorder cursor-values window ("SCOPE CURSOR READOUT …").
class TValuesSectionOwner : public ISettingsSectionOwner {
 public:
  explicit TValuesSectionOwner(TVoltmeterValuesWindow &window) : window_(window) {}
  bool WriteSections(TIniFile &ini) override;
  void ReadSections(const TIniFile &ini) override;

 private:
  TVoltmeterValuesWindow &window_;
};

// The comment labels of a display: the screen section and one section per
// label (prefix + number), read back through the display's label template.
class TMemoSectionOwner : public ISettingsSectionOwner {
 public:
  TMemoSectionOwner(TCompleteDisplay &display, std::string screenSection, std::string memoPrefix)
      : display_(display), section_(std::move(screenSection)), prefix_(std::move(memoPrefix)) {}
  bool WriteSections(TIniFile &ini) override;
  void ReadSections(const TIniFile &ini) override;

 private:
  TCompleteDisplay &display_;
  std::string section_, prefix_;
};

// Puts owner into its slot of the program's list (e.g. &TSettingsFileOwners::
// ScopeValues) until the returned slot is destroyed; nothing without a list.
inline TSectionOwnerSlot RegisterSectionOwner(IDataFiles *files, ISettingsSectionOwner *TSettingsFileOwners::*slot,
                                              ISettingsSectionOwner &owner) {
  TSettingsFileOwners *owners = files ? files->SectionOwners() : nullptr;
  return owners ? TSectionOwnerSlot(owners->*slot, owner) : TSectionOwnerSlot();
}
