#include "driver/CalReport.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t kCell = 12;

std::string Fit(std::string s, bool right = false) {
  if (s.size() > kCell - 1) s.resize(kCell - 1);
  const std::string pad(kCell - s.size(), ' ');
  return right ? pad.substr(1) + s + " " : s + pad;
}

// All values but the last at one bound, and the last at either bound.
bool AtBounds(const std::vector<long> &v, long lo, long hi) {
  if (v.empty()) return false;
  bool allHigh = true, allLow = true;
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    allHigh = allHigh && v[k] >= hi;
    allLow = allLow && v[k] <= lo;
  }
  return (allHigh || allLow) && (v.back() >= hi || v.back() <= lo);
}

}  // namespace

TCalReport CalibrationReportLines(const TCalReportInput &in) {
  TCalReport rep;
  auto &out = rep.Lines;
  out.push_back(in.Title);
  const int rows = static_cast<int>(in.RowNames.size());
  const int w = in.Gains + in.Offsets;
  const int blocks = (rows + 2) / 3;
  for (int b = 0; b < blocks; ++b) {
    const int first = b * 3, last = std::min(rows, first + 3);
    out.emplace_back();
    std::string names = std::string(kCell, ' ');
    std::string heads = Fit(in.SensitivityString, true);
    for (int r = first; r < last; ++r) {
      std::string n = in.RowNames[std::size_t(r)];
      const std::size_t width = kCell * std::size_t(w);
      if (n.size() > width - 1) n.resize(width - 1);
      const std::size_t left = (width - n.size()) / 2;
      names += std::string(left, ' ') + n + std::string(width - left - n.size(), ' ');
      for (int c = 0; c < w; ++c) {
        const auto &cn = in.ColumnNames[std::size_t(r)];
        heads += Fit(std::size_t(c) < cn.size() ? cn[std::size_t(c)] : std::string());
      }
    }
    out.push_back(names);
    out.push_back(heads);
    for (int i = 0; i < in.Ranges; ++i) {
      std::string line = Fit(std::size_t(i) < in.SensitivityList.size() ? in.SensitivityList[std::size_t(i)] : "", true);
      for (int r = first; r < last; ++r) {
        std::vector<long> gains, offsets;
        for (int c = 0; c < in.Gains; ++c) gains.push_back(std::strtol(in.Cell(r, c, i).c_str(), nullptr, 10));
        for (int c = 0; c < in.Offsets; ++c)
          offsets.push_back(std::strtol(in.Cell(r, in.Gains + c, i).c_str(), nullptr, 10));
        const bool gainMark = in.CheckGains && AtBounds(gains, in.LowGain, in.HighGain);
        const bool offsetMark = in.CheckOffsets && AtBounds(offsets, in.LowOffset, in.HighOffset);
        rep.Failed = rep.Failed || gainMark || offsetMark;
        // Marked cells carry a '*' in place of the colour inversion of a drawn report.
        // Offset cells keep the gain cells' look when their own check does not run.
        for (int c = 0; c < w; ++c) {
          const bool mark = c < in.Gains ? gainMark : (in.CheckOffsets ? offsetMark : gainMark);
          line += Fit(in.Cell(r, c, i) + (mark && in.MarksVisible ? "*" : ""));
        }
      }
      out.push_back(line);
    }
    if ((b + 1) % 3 == 0 || b + 1 == blocks) {
      out.emplace_back();
      out.push_back(in.CalibrationDate);
      out.push_back(in.SerialNumber);
    }
  }
  if (rep.Failed) out.push_back(in.FailedText);
  return rep;
}
