/*
 * Decides which gain and offset cells of the calibration grid count as being at the report's
 * bounds. Both checks read a row's cell text as decimal numbers and pass them to one shared test;
 * the offset columns follow the gain columns.
 */
#include "driver/CalReport.h"

#include <algorithm>
#include <cstdlib>

namespace {

// All values but the last at one bound, and the last at either bound.
bool AtBounds(const std::vector<long> &v, long lo, long hi) {
  if (v.empty()) return false;
  bool allHigh = true, allLow = true;
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    allHigh = allHigh && v[k] >= hi;
    allLow = allLow && v[k] <= lo;
  }
  // With a single value the loop leaves both flags true, so that value alone decides.
  return (allHigh || allLow) && (v.back() >= hi || v.back() <= lo);
}

}  // namespace

bool CalReportGainMark(const TCalReportInput &in, int r, int i) {
  if (!in.CheckGains) return false;
  std::vector<long> v;
  for (int c = 0; c < in.Gains; ++c) v.push_back(std::strtol(in.Cell(r, c, i).c_str(), nullptr, 10));
  return AtBounds(v, in.LowGain, in.HighGain);
}

bool CalReportOffsetMark(const TCalReportInput &in, int r, int i) {
  if (!in.CheckOffsets) return false;
  std::vector<long> v;
  for (int c = 0; c < in.Offsets; ++c) v.push_back(std::strtol(in.Cell(r, in.Gains + c, i).c_str(), nullptr, 10));
  return AtBounds(v, in.LowOffset, in.HighOffset);
}
