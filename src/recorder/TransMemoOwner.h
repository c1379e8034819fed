// The recorder's comment labels in data and settings files: section
// "Transient Recorder" for the screen, one "TransientMemo n" section per
// label. Plugged into the files' section owners by the recorder window.
#pragma once

#include "files/FileSettings.h"

class TCompleteDisplay;
class TVoltmeterValuesWindow;

class TTransMemoOwner : public ISettingsSectionOwner {
 public:
  explicit TTransMemoOwner(TCompleteDisplay &display) : display_(display) {}
  bool WriteSections(const std::string &fileName) override;
  void ReadSections(const std::string &fileName) override;

 private:
  TCompleteDisplay &display_;
};

// The recorder's cursor-values window's sections ("TRANS CURSOR READOUT ...").
class TTransValuesOwner : public ISettingsSectionOwner {
 public:
  explicit TTransValuesOwner(TVoltmeterValuesWindow &window) : window_(window) {}
  bool WriteSections(const std::string &fileName) override;
  void ReadSections(const std::string &fileName) override;

 private:
  TVoltmeterValuesWindow &window_;
};
