#include "driver/ui/CalibrationGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "controls/Beep.h"

namespace {

// Each keystroke is checked: a text that no further digit can make
// acceptable beeps and falls back to the last good one. An entry being typed
// may be incomplete (a lone minus, too small yet); it is checked whole when
// the cell is left or Return pressed: refused, it beeps and the cell keeps
// its value. An empty text leaves the cell as it was.
class TCalCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCalCellDelegate(TCalibrationGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override {
    auto *e = new QLineEdit(parent);
    const int col = index.column();
    auto lastGood = std::make_shared<QString>(index.data().toString());
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e, col, lastGood](const QString &t) {
      if (t.isEmpty() || grid_->Layout.MayBecomeAccepted(col, t.toStdString())) {
        *lastGood = t;
        return;
      }
      ControlBeep();
      // The key is not taken: the text and the caret stay where they were.
      const int caret = e->cursorPosition() - int(t.size() - lastGood->size());
      e->setText(*lastGood);
      e->setCursorPosition(std::clamp(caret, 0, int(lastGood->size())));
    });
    return e;
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
    const QString t = static_cast<QLineEdit *>(editor)->text();
    if (grid_->Layout.Accepts(index.column(), t.toStdString())) model->setData(index, t);
    else if (!t.isEmpty()) ControlBeep();
  }

 protected:
  // Left at the text's start and Right at its end (or with the whole text
  // selected) leave the cell for its neighbour, as in a spreadsheet.
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *e = qobject_cast<QLineEdit *>(object);
    if (e && event->type() == QEvent::KeyPress) {
      const auto *k = static_cast<QKeyEvent *>(event);
      const bool whole = e->hasSelectedText() && e->selectedText() == e->text();
      const bool plain = k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
      const bool left = k->key() == Qt::Key_Left && (whole || (!e->hasSelectedText() && e->cursorPosition() == 0));
      const bool right =
          k->key() == Qt::Key_Right && (whole || (!e->hasSelectedText() && e->cursorPosition() == e->text().size()));
      if (plain && (left || right) && grid_->MoveAcross(right ? 1 : -1, e)) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  TCalibrationGrid *grid_;
};

// A group's caption spans its columns; scrolled partly out of view it is
// drawn centred over the part still in view (beside the frozen column), and
// slides out with the group's edge only when that part is narrower than it.
class TGroupCaptionDelegate : public QStyledItemDelegate {
 public:
  TGroupCaptionDelegate(TCalibrationGrid *grid, QTableView *view)
      : QStyledItemDelegate(view), grid_(grid), view_(view) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    o.text.clear();
    const QWidget *w = o.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    if (text.isEmpty()) return;
    const int fixed = grid_->columnCount() > 0 ? grid_->columnWidth(0) : 0;
    const QRect shown(fixed, option.rect.top(), std::max(0, view_->viewport()->width() - fixed), option.rect.height());
    const QRect visible = option.rect.intersected(shown);
    const int tw = o.fontMetrics.horizontalAdvance(text);
    const int x = std::clamp(visible.center().x() + 1 - tw / 2, option.rect.left(),
                             std::max(option.rect.left(), option.rect.right() + 1 - tw));
    painter->save();
    painter->setFont(o.font);
    painter->setPen(o.palette.color(QPalette::Text));
    painter->setClipRect(option.rect);
    painter->drawText(QRect(x, option.rect.top(), tw, option.rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
  }

 private:
  TCalibrationGrid *grid_;
  QTableView *view_;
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
  // Pixel scrolling: the data slides under the frozen header rows and column.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  MakeFrozenViews();
  Reshape();
}

void TCalibrationGrid::MakeFrozenViews() {
  for (QTableView *&v : frozen_) {
    v = new QTableView(this);
    v->setModel(model());
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setFrameShape(QFrame::NoFrame);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->horizontalHeader()->setMinimumSectionSize(0);
    v->verticalHeader()->setMinimumSectionSize(0);
    viewport()->stackUnder(v);
  }
  frozen_[0]->setItemDelegateForRow(0, new TGroupCaptionDelegate(this, frozen_[0]));
  // The header rows follow the grid sideways, the sensitivity column up and down.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozen_[0]->horizontalScrollBar(), &QScrollBar::setValue);
  // A caption's place depends on the scroll position: scrolled pixels are redrawn, not moved.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozen_[0]->viewport(), [this] { frozen_[0]->viewport()->update(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_[1]->verticalScrollBar(), &QScrollBar::setValue);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    for (QTableView *v : frozen_) v->setColumnWidth(i, size);
    PlaceFrozenViews();
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    for (QTableView *v : frozen_) v->setRowHeight(i, size);
    PlaceFrozenViews();
  });
}

void TCalibrationGrid::PlaceFrozenViews() {
  if (!frozen_[0]) return;
  int fixedRowsHeight = 0;
  for (int r = 0; r < std::min(TCalGridLayout::FixedRows, rowCount()); ++r) fixedRowsHeight += rowHeight(r);
  const int fixedColWidth = columnCount() > 0 ? columnWidth(0) : 0;
  const QRect vp = viewport()->geometry();
  const int gridLine = showGrid() ? 1 : 0;
  // Rows: all columns, sideways with the grid; column: all rows; corner: both fixed.
  frozen_[0]->setGeometry(vp.left(), vp.top(), vp.width(), fixedRowsHeight + gridLine);
  frozen_[1]->setGeometry(vp.left(), vp.top(), fixedColWidth + gridLine, vp.height());
  frozen_[2]->setGeometry(vp.left(), vp.top(), fixedColWidth + gridLine, fixedRowsHeight + gridLine);
  for (QTableView *v : frozen_) {
    v->clearSpans();
    for (int c = 0; c < columnCount(); ++c) v->setColumnWidth(c, columnWidth(c));
    // A span covers the columns after its first one: those are skipped.
    for (int c = 0; c < columnCount();) {
      const int span = std::max(1, columnSpan(0, c));
      if (span > 1) v->setSpan(0, c, 1, span);
      c += span;
    }
    for (int r = 0; r < rowCount(); ++r) v->setRowHeight(r, rowHeight(r));
    v->raise();
  }
  frozen_[2]->raise();
  frozen_[0]->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  frozen_[1]->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TCalibrationGrid::resizeEvent(QResizeEvent *e) {
  QTableWidget::resizeEvent(e);
  PlaceFrozenViews();
}

void TCalibrationGrid::scrollTo(const QModelIndex &index, ScrollHint hint) {
  // A cell under the frozen parts is scrolled clear of them.
  QTableWidget::scrollTo(index, hint);
  if (!index.isValid() || index.row() < TCalGridLayout::FixedRows || index.column() < TCalGridLayout::FixedCols) return;
  const QRect cell = visualRect(index);
  const int top = frozen_[0]->height(), left = frozen_[1]->width();
  if (cell.top() < top) verticalScrollBar()->setValue(verticalScrollBar()->value() - (top - cell.top()));
  if (cell.left() < left) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (left - cell.left()));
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
  PlaceFrozenViews();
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

bool TCalibrationGrid::MoveAcross(int step, QWidget *editor) {
  const int col = currentColumn() + step, row = currentRow();
  if (row < TCalGridLayout::FixedRows || col < TCalGridLayout::FixedCols || col >= columnCount()) return false;
  if (editor) {
    // The typed text is taken as Tab takes it before the next cell opens.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  setCurrentCell(row, col);
  return true;
}

void TCalibrationGrid::keyPressEvent(QKeyEvent *e) {
  // Without an open editor the arrows move as well, not only within the view.
  if ((e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && e->modifiers() == Qt::NoModifier &&
      MoveAcross(e->key() == Qt::Key_Right ? 1 : -1, nullptr))
    return;
  QTableWidget::keyPressEvent(e);
}

bool TCalibrationGrid::EnterText(int col, int row, const QString &text) {
  if (row < TCalGridLayout::FixedRows || !Layout.Accepts(col, text.toStdString())) {
    ControlBeep();
    return false;
  }
  SetCellText(col, row, text);
  return true;
}
