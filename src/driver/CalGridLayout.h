// The calibration grid's shape and rules without widgets: which group and
// column a grid column is, the per-column limits and their captions, and
// which typed texts a cell accepts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TCalGridLayout {
 public:
  static constexpr int FixedCols = 1, FixedRows = 3;
  static constexpr int MaxGroups = 16;  // the caption tables' size
  static constexpr int MaxColumnsPerKind = 10;

  struct TLimits {
    int32_t Min = 0, Max = 0;
  };
  struct TColumn {
    int Group = 0;     // 1-based; 0 for the fixed column
    bool Gain = true;  // else an offset column
    int Index = 0;     // gain k or offset k, 1-based
  };

  // Setters ignore 0 and counts past the caption tables, as the grid draws
  // nothing it has no caption for.
  void SetGainsPerChannel(int v);
  void SetOffsetsPerChannel(int v);
  void SetNumberOfChannels(int v);
  void SetNumberOfSensitivities(int v);
  void SetMixedMeasureMode(bool v) { mixed_ = v; }

  int GainsPerChannel() const { return gains_; }
  int OffsetsPerChannel() const { return offsets_; }
  int NumberOfChannels() const { return channels_; }
  int NumberOfSensitivities() const { return sensitivities_; }
  bool MixedMeasureMode() const { return mixed_; }
  int Groups() const;  // channels, plus the mixed-mode group, at most MaxGroups
  int ColCount() const { return (gains_ + offsets_) * Groups() + FixedCols; }
  int RowCount() const { return sensitivities_ + FixedRows; }

  TColumn Column(int col) const;
  // Grid cell of gain g / offset o of calibration row r and range index i.
  int GainCol(int row, int g) const { return FixedCols + (gains_ + offsets_) * (row - 1) + g - 1; }
  int OffsetCol(int row, int o) const { return FixedCols + (gains_ + offsets_) * (row - 1) + gains_ + o - 1; }
  static int RangeRow(int i) { return FixedRows + i - 1; }

  std::array<TLimits, MaxColumnsPerKind + 1> GainLimits{};    // [1..10], 0..255 at creation
  std::array<TLimits, MaxColumnsPerKind + 1> OffsetLimits{};  // [1..10], 0..4095
  // A group's own limits, where the groups' columns differ (the driver's
  // calibration rows feed value tables of different spans); when unset, the
  // per-index limits above hold for every group.
  std::function<TLimits(int group, bool gain, int index)> GroupLimits;
  TLimits LimitsOf(int col) const;
  // "Min..Max" shown in header row 2 of a data column.
  std::string LimitText(int col) const;
  // A decimal integer within the column's limits.
  bool Accepts(int col, const std::string &text) const;
  // An entry being typed: empty, a lone sign or digits that more digits can
  // still turn into an accepted integer ("-" in a signed column, "1" where
  // 100 is the least).
  bool MayBecomeAccepted(int col, const std::string &text) const;

  TCalGridLayout();

 private:
  int gains_ = 1, offsets_ = 1, channels_ = 2, sensitivities_ = 9;
  bool mixed_ = false;
};
