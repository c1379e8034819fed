/*
 * Shows a read-only list of text lines with a progress bar that starts hidden. Each line is kept
 * in lines_ as a function and also appended to Memo1 as text, so the two must be changed together,
 * as ClearLines and AddLine do. Retranslate calls the kept functions again to rebuild the text.
 */
#include "app/TextInfoDlg.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "app/LangText.h"

TTextInfoDlg *TextInfoDlg = nullptr;

TTextInfoDlg::TTextInfoDlg(QWidget *owner) : QDialog(owner) {
  // Replaces all the window flags; with only a title asked for, the title bar has no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(467, 238);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 451, 185);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setGeometry(16, 16, 435, 150);
  Gauge1 = new QProgressBar(this);
  Gauge1->setGeometry(16, 170, 435, 18);
  Gauge1->setRange(0, 100);
  Gauge1->setStyleSheet("QProgressBar::chunk { background: red; }");
  Gauge1->hide();
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setGeometry(232, 203, 110, 27);
  CancelBtn->setGeometry(349, 203, 110, 27);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  QFont f = font();
  f.setPointSize(ScaledFontSize(9));
  setFont(f);
}

void TTextInfoDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

void TTextInfoDlg::FormActivate() {
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  setWindowTitle(LangText::AppQ(873));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
}

void TTextInfoDlg::ClearLines() {
  lines_.clear();
  Memo1->clear();
}

void TTextInfoDlg::AddLine(const QString &line) {
  // Wrapped as a function returning its own copy, so that fixed and translated lines share one
  // list and keep their order.
  lines_.push_back([line] { return line; });
  Memo1->appendPlainText(line);
}

void TTextInfoDlg::AddLine(std::function<QString()> line) {
  // Called before the move below, which leaves the parameter unusable.
  Memo1->appendPlainText(line());
  lines_.push_back(std::move(line));
}

void TTextInfoDlg::Retranslate() {
  // A hidden box gets its captions from showEvent, but its lines are rebuilt here in either case.
  if (isVisible()) FormActivate();
  Memo1->clear();
  for (const auto &line : lines_) Memo1->appendPlainText(line());
}
QStringList TTextInfoDlg::Lines() const {
  QString t = Memo1->toPlainText();
  // Splitting an empty text would give one empty line instead of none.
  return t.isEmpty() ? QStringList() : t.split('\n');
}
