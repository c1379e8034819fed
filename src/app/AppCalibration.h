// The calibration dialog behind the main window's calibration interface.
#pragma once

#include "app/InstrumentWindows.h"

class TCalibrationDialog;
class TKV520;

class TAppCalibration : public ICalibration {
 public:
  TAppCalibration(TCalibrationDialog &dlg, TKV520 &hw) : dlg_(dlg), hw_(hw) {}
  void SetMessageTexts(const std::string &readError, const std::string &wrongFile,
                       const std::string &notFound) override;
  void SetMixedMeasureMode(bool on) override;
  // Call this before ApplyLoadedValues, which hands over whatever the dialog's table holds at that
  // moment.
  bool LoadCalibrationFile(const std::string &name) override;
  int CalValue(int row, int range, int value) const override;
  void ApplyLoadedValues() override;

 private:
  // Both are references to objects owned elsewhere, which must live longer than this one.
  TCalibrationDialog &dlg_;
  TKV520 &hw_;
};
