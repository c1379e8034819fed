/*
 * Presents a finished THD report as labels and a grid. The constructor only creates the widgets;
 * each show event leads to ShowResults, which builds the report, derives one common column width
 * from its texts, sets the dialog's width, fills the grid and labels, and then sets the captions.
 * LayOut comes last because it places everything from the bottom up using the heights those texts
 * produced. It also runs alone on each resize, so it must depend only on current widget sizes.
 */
#include "spectrum/ui/THDDlg.h"

#include <algorithm>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/LangText.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

// The engine and settings are held by reference and read at every show, so both must outlive the
// dialog. Texts stay empty until ShowResults runs, and the bevel's geometry here is provisional.
TTHDDlg::TTHDDlg(TFFTEngine &engine, const TSettings &setting, int channels, QWidget *parent)
    : QDialog(parent), engine_(engine), setting_(setting), channels_(channels) {
  setObjectName("THDDlg");
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 348, 305);
  TitleLabel = new QLabel(this);
  QFont title = TitleLabel->font();
  title.setBold(true);
  title.setPointSize(ScaledFontSizes[12]);
  TitleLabel->setFont(title);
  TitleLabel->move(85, 24);
  FreqItemLbl = new QLabel(this);
  FreqItemLbl->move(20, 53);
  DistItemLbl = new QLabel(this);
  DistItemLbl->move(20, 73);
  // Channels count from 1; element 0 of both arrays stays null and must not be touched.
  for (int k = 1; k <= 4; ++k) {
    FreqLabels[k] = new QLabel(this);
    FreqLabels[k]->setGeometry(126 + 99 * (k - 1), 53, 98, 17);
    DistLabels[k] = new QLabel(this);
    DistLabels[k]->setGeometry(126 + 99 * (k - 1), 73, 98, 17);
  }
  StringGrid1 = new QTableWidget(this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setGeometry(20, 95, 220, 173);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setDefaultSectionSize(100);
  StringGrid1->verticalHeader()->setDefaultSectionSize(18);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // No horizontal scrolling: the left column stays the first.
  connect(StringGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { if (v) StringGrid1->horizontalScrollBar()->setValue(0); });
  NrHarmonicsLabel = new QLabel(this);
  NrHarmonicsLabel->move(20, 274);
  RMSLbl = new QLabel(this);
  RMSLbl->move(20, 290);
  OKBtn = new QPushButton(this);
  OKBtn->setObjectName("OKBtn");
  PrintBtn = new QPushButton(this);
  PrintBtn->setObjectName("PrintBtn");
  // The print-out comes with the printing work; until then as without a printer.
  PrintBtn->setEnabled(false);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumHeight(300);
}

// The numbers are byte offsets into TAppStrings, so they must follow any change of that layout:
// 18382 is TotalHarmonicDistortion, and 6765, the OK button's text, is the field Continue. The
// title is resized before it is centred, since its width depends on the language.
void TTHDDlg::FillCaptions() {
  setWindowTitle(LangText::AppQ(18382));
  TitleLabel->setText(LangText::AppQ(18382));
  TitleLabel->adjustSize();
  TitleLabel->move((width() - TitleLabel->width()) / 2, 24);
  FreqItemLbl->setText(LangText::AppQ(18826));
  FreqItemLbl->adjustSize();
  DistItemLbl->setText(LangText::AppQ(18715));
  DistItemLbl->adjustSize();
  RMSLbl->setText(LangText::AppQ(18937));
  RMSLbl->adjustSize();
  OKBtn->setText(LangText::AppQ(6765));
  PrintBtn->setText(LangText::AppQ(6858));
}

void TTHDDlg::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  ShowResults();
}

void TTHDDlg::ShowResults() {
  // The report is rebuilt on every call; the fourth argument is true only until a first call has
  // reached its end.
  Report = BuildTHDReport(engine_, setting_, channels_, !ResultsShown,
                          [](size_t offset) { return LangText::App(offset); },
                          LangText::Own(&TOwnStrings::RecordTooShort));
  const int n = Report.Columns;
  // A channel's column and labels are as wide as its widest text (a "too
  // short" in some languages), at least the usual 100.
  const QFontMetrics gridFont(StringGrid1->font()), labelFont(DistLabels[1]->font());
  int column = 100;
  for (const auto &row : Report.Cells)
    for (size_t col = 1; col < row.size(); ++col)
      column = std::max(column, gridFont.horizontalAdvance(LangText::Decode(row[col])) + 8);
  for (int k = 1; k <= std::min(n, 4); ++k)
    for (const std::string *t : {&Report.FreqLabels[static_cast<size_t>(k)], &Report.DistLabels[static_cast<size_t>(k)]})
      column = std::max(column, labelFont.horizontalAdvance(LangText::Decode(*t)) + 2);
  // Extra pixels per channel beyond the usual 100. A text 122 wide gives column 130 and wider 30;
  // with three channels the client width becomes 465 + 90 = 555 and the grid 220 + 202 + 90 = 512.
  const int wider = column - 100;
  // Sizes by the number of channels: 1 and 2 as one, then wider per channel.
  static const int kClientWidth[5] = {364, 364, 364, 465, 567};
  if (n >= 1 && n <= 4) {
    const int client = kClientWidth[n] + n * wider;
    resize(client, 354);
    // Equal limits pin the width, leaving only the height for the user to drag.
    setMinimumWidth(client + 8);
    setMaximumWidth(client + 8);
    StringGrid1->setFixedWidth((n == 1 ? 220 : 220 + 101 * (n - 1)) + n * wider);
  }
  for (int k = 1; k <= 4; ++k) {
    FreqLabels[k]->setGeometry(126 + (column - 1) * (k - 1), 53, column - 2, 17);
    DistLabels[k]->setGeometry(126 + (column - 1) * (k - 1), 73, column - 2, 17);
  }
  StringGrid1->setColumnCount(n + 1);
  for (int col = 1; col <= n; ++col) StringGrid1->setColumnWidth(col, column);
  StringGrid1->setRowCount(Report.Rows);
  for (int row = 0; row < Report.Rows; ++row)
    for (int col = 0; col <= n; ++col) {
      // Rows may be shorter than the grid; absent cells become empty text instead of an
      // out-of-range read.
      const std::string &t = row < static_cast<int>(Report.Cells.size()) &&
                                     col < static_cast<int>(Report.Cells[static_cast<size_t>(row)].size())
                                 ? Report.Cells[static_cast<size_t>(row)][static_cast<size_t>(col)]
                                 : std::string();
      auto *item = new QTableWidgetItem(LangText::Decode(t));
      if (row == 0 || col == 0) item->setBackground(palette().button());
      // The table takes ownership and deletes the item it replaces, so repeated shows do not pile
      // up items.
      StringGrid1->setItem(row, col, item);
    }
  for (int k = 1; k <= 4; ++k) {
    FreqLabels[k]->setText(k <= n ? LangText::Decode(Report.FreqLabels[k]) : QString());
    DistLabels[k]->setText(k <= n ? LangText::Decode(Report.DistLabels[k]) : QString());
    FreqLabels[k]->setVisible(k <= n);
    DistLabels[k]->setVisible(k <= n);
  }
  NrHarmonicsLabel->setText(LangText::Decode(Report.NrHarmonicsLabel));
  // Must precede the wrapping below, which measures the RMSLbl text set here.
  FillCaptions();
  // The two notes under the grid wrap within the bevel ("Höchstens 100
  // Harmonische ..." ran over it); the grid gives up the room.
  const int room = width() - 36;
  for (QLabel *l : {NrHarmonicsLabel, RMSLbl}) {
    l->setWordWrap(true);
    l->resize(room, l->heightForWidth(room));
  }
  // Called directly because new note heights alone cause no resize event of the dialog.
  LayOut();
  ResultsShown = true;
}

void TTHDDlg::resizeEvent(QResizeEvent *e) {
  QDialog::resizeEvent(e);
  LayOut();
}

void TTHDDlg::LayOut() {
  const int w = width(), h = height();
  OKBtn->resize(89, 25);
  PrintBtn->resize(89, 25);
  Bevel1->setGeometry(8, 8, w - 16, h - (OKBtn->height() + 24));
  // QRect::right() is left + width - 1, hence the + 1 that makes the button flush with the bevel.
  OKBtn->move(Bevel1->geometry().right() - OKBtn->width() + 1, h - OKBtn->height() - 8);
  PrintBtn->move(OKBtn->x() - PrintBtn->width() - 8, OKBtn->y());
  RMSLbl->move(20, Bevel1->geometry().bottom() - RMSLbl->height() - 8);
  NrHarmonicsLabel->move(20, RMSLbl->y() - NrHarmonicsLabel->height());
  const int gridTop = StringGrid1->y();
  // Whole steps of 19 pixels plus 2, never under one step (21). With the note at y 270 and the
  // grid at 95, 168 / 19 gives 8 steps, so 154.
  StringGrid1->setFixedHeight(std::max(((NrHarmonicsLabel->y() - gridTop - 7) / 19) * 19 + 2, 21));
  TitleLabel->move((w - TitleLabel->width()) / 2, 24);
}
