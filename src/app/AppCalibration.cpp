/*
 * Passes calibration calls to the dialog, whose CalValues table serves as the working copy, and to
 * the driver. Loading fills the table from the driver and then from the file; ApplyLoadedValues
 * hands it to the driver.
 */
#include "app/AppCalibration.h"

#include "app/LangText.h"

#include "driver/CalFile.h"
#include "driver/KV520.h"
#include "driver/ui/CalibrationDialog.h"

void TAppCalibration::SetMessageTexts(const std::string &readError, const std::string &wrongFile,
                                      const std::string &notFound) {
  dlg_.ReadErrorText = LangText::Decode(readError);
  dlg_.WrongFileText = LangText::Decode(wrongFile);
  dlg_.NotFoundText = LangText::Decode(notFound);
}

void TAppCalibration::SetMixedMeasureMode(bool on) { dlg_.SetMixedMeasureMode(on); }

bool TAppCalibration::LoadCalibrationFile(const std::string &name) {
  // Rows the file does not cover keep the driver's values.
  DriverToCalValues(hw_, dlg_.CalValues, hw_.GetNrOfCalibrationChannels() + 1);
  return dlg_.LoadCalibrationFile(name);
}

int TAppCalibration::CalValue(int row, int range, int value) const {
  // Indices count from 1. Outside the table the answer is 0, which a caller cannot tell from a
  // stored 0.
  if (row < 1 || row > 17 || range < 1 || range > 21 || value < 1 || value > 20) return 0;
  return dlg_.CalValues[size_t(row)][size_t(range)][size_t(value)];
}

void TAppCalibration::ApplyLoadedValues() { ApplyCalFileValues(dlg_.CalValues, hw_, dlg_.MixedMeasureMode()); }
