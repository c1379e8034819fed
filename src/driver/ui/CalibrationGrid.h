// The calibration grid: three header rows (row names, column names, accepted
// range) and a range column, one column group per calibration row; entries
// outside a column's limits are refused with a beep.
#pragma once

#include <QStringList>
#include <QTableWidget>
#include <array>

#include "driver/CalGridLayout.h"

class TCalibrationGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TCalibrationGrid(QWidget *parent = nullptr);

  TCalGridLayout Layout;
  std::array<QString, TCalGridLayout::MaxGroups + 1> GroupCaptions;                   // [1..16]
  std::array<std::array<QString, 4>, TCalGridLayout::MaxGroups + 1> GainCaptions{};   // [1..16][1..3]
  std::array<std::array<QString, 3>, TCalGridLayout::MaxGroups + 1> OffsetCaptions{}; // [1..16][1..2]
  QString ChannelString, MixedMeasureModeString, SensitivityString;
  QStringList SensitivityList, GainList, OffsetList;

  // Shape and header texts from Layout and the captions; keeps cell texts
  // that still have a place.
  void Reshape();
  void RefreshHeaders();
  QString CellText(int col, int row) const;
  void SetCellText(int col, int row, const QString &text);
  // Puts a typed text into a data cell the way the editor does: refused
  // (beep, last good text kept) unless the column accepts it.
  bool EnterText(int col, int row, const QString &text);
  // The current cell moves step columns within its row (the editor's text
  // taken first); false at the first or last data column.
  bool MoveAcross(int step, QWidget *editor);

  // Views over the same cells that keep the three header rows and the
  // sensitivity column in place while the grid scrolls: rows, column, corner.
  QTableView *FrozenRows() const { return frozen_[0]; }
  QTableView *FrozenColumn() const { return frozen_[1]; }

 protected:
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

 private:
  void SetHeader(int row, int col, const QString &text, Qt::Alignment align = Qt::AlignCenter);
  void MakeFrozenViews();
  void PlaceFrozenViews();
  std::array<QTableView *, 3> frozen_{};
};
