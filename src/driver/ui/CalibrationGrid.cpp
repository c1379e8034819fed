#include "driver/ui/CalibrationGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "controls/Beep.h"

namespace {

// Each keystroke is checked: a text the column refuses beeps and falls back
// to the last good one. An empty text may stand while typing; committing it
// leaves the cell as it was.
class TCalCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCalCellDelegate(TCalibrationGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override {
    auto *e = new QLineEdit(parent);
    const int col = index.column();
    auto lastGood = std::make_shared<QString>(index.data().toString());
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e, col, lastGood](const QString &t) {
      if (t.isEmpty() || grid_->Layout.Accepts(col, t.toStdString())) {
        *lastGood = t;
        return;
      }
      ControlBeep();
      e->setText(*lastGood);
    });
    return e;
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
    const QString t = static_cast<QLineEdit *>(editor)->text();
    if (grid_->Layout.Accepts(index.column(), t.toStdString())) model->setData(index, t);
  }

 private:
  TCalibrationGrid *grid_;
};

}  // namespace

TCalibrationGrid::TCalibrationGrid(QWidget *parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(96);  // wide enough for "-65535..65535"
  verticalHeader()->setDefaultSectionSize(20);
  setItemDelegate(new TCalCellDelegate(this));
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  Reshape();
}

void TCalibrationGrid::SetHeader(int row, int col, const QString &text, Qt::Alignment align) {
  QTableWidgetItem *it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, col, it);
  }
  it->setFlags(Qt::ItemIsEnabled);
  it->setText(text);
  it->setTextAlignment(align);
  it->setBackground(palette().button());
}

void TCalibrationGrid::Reshape() {
  clearSpans();
  setRowCount(Layout.RowCount());
  setColumnCount(Layout.ColCount());
  for (int r = TCalGridLayout::FixedRows; r < rowCount(); ++r)
    for (int c = TCalGridLayout::FixedCols; c < columnCount(); ++c)
      if (!item(r, c)) setItem(r, c, new QTableWidgetItem);
  RefreshHeaders();
}

void TCalibrationGrid::RefreshHeaders() {
  const int w = Layout.GainsPerChannel() + Layout.OffsetsPerChannel();
  QFont small = font();
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
  for (int c = TCalGridLayout::FixedCols; c < columnCount(); ++c) {
    const TCalGridLayout::TColumn col = Layout.Column(c);
    if ((c - TCalGridLayout::FixedCols) % w == 0) {
      SetHeader(0, c, GroupCaptions[size_t(col.Group)]);
      if (w > 1) setSpan(0, c, 1, w);
    }
    QString caption;
    if (col.Gain && GainList.size() > col.Index - 1 && col.Index <= 3)
      caption = GainCaptions[size_t(col.Group)][size_t(col.Index)];
    if (!col.Gain && OffsetList.size() > col.Index - 1 && col.Index <= 2)
      caption = OffsetCaptions[size_t(col.Group)][size_t(col.Index)];
    SetHeader(1, c, caption);
    SetHeader(2, c, QString::fromStdString(Layout.LimitText(c)));
    item(1, c)->setFont(small);
    item(2, c)->setFont(small);
  }
  SetHeader(0, 0, {});
  SetHeader(1, 0, {});
  SetHeader(2, 0, SensitivityString, Qt::AlignRight | Qt::AlignVCenter);
  for (int r = TCalGridLayout::FixedRows; r < rowCount(); ++r) {
    const int i = r - TCalGridLayout::FixedRows;
    SetHeader(r, 0, i < SensitivityList.size() ? SensitivityList[i] : QString(), Qt::AlignRight | Qt::AlignVCenter);
  }
}

QString TCalibrationGrid::CellText(int col, int row) const {
  const QTableWidgetItem *it = item(row, col);
  return it ? it->text() : QString();
}

void TCalibrationGrid::SetCellText(int col, int row, const QString &text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
  QTableWidgetItem *it = item(row, col);
  if (!it) setItem(row, col, it = new QTableWidgetItem);
  it->setText(text);
}

bool TCalibrationGrid::EnterText(int col, int row, const QString &text) {
  if (row < TCalGridLayout::FixedRows || !Layout.Accepts(col, text.toStdString())) {
    ControlBeep();
    return false;
  }
  SetCellText(col, row, text);
  return true;
}
