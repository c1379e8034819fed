// What the calibration report shows, read from the calibration grid as text,
// and the checks that mark values at the report's bounds (a marked value
// makes the report end with the failure line). Drawn by CalReportPainter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TCalReportInput {
  std::string Title;              // instrument name, date and time
  std::string CalibrationDate;    // the "Calibration date: ..." line
  std::string SerialNumber;       // the "Serial number: ..." line
  std::string FailedText;         // "Calibration has failed"
  std::string SensitivityString;  // caption of the range column
  std::vector<std::string> SensitivityList;
  std::vector<std::string> RowNames;                  // [0..rows-1]
  std::vector<std::vector<std::string>> ColumnNames;  // per row: gains then offsets
  int Gains = 2, Offsets = 2, Ranges = 10;
  // Cell text of gain/offset column c (0-based, gains first) of row r (0-based) at range i (0-based).
  std::function<std::string(int r, int c, int i)> Cell;
  bool CheckGains = true, CheckOffsets = true;
  bool MarksVisible = true;  // the model sets print marked cells like the others
  int32_t LowGain = -32768, HighGain = 32767, LowOffset = -32768, HighOffset = 32767;
};

// Whether the gain (or offset) cells of row r at range i sit at the report's
// bounds; false when that check does not run.
bool CalReportGainMark(const TCalReportInput &in, int r, int i);
bool CalReportOffsetMark(const TCalReportInput &in, int r, int i);
