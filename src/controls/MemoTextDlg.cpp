/*
 * Turns the window title into editable lines and back. Each show reloads the edit, button texts
 * and label position through FormActivate, so the title, label text and captions must be set
 * before the dialog is shown. OK writes the lines back to the title, while Cancel leaves the title
 * as it was.
 */
#include "controls/MemoTextDlg.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TMemoTextDlg::TMemoTextDlg(QWidget *parent) : QDialog(parent) {
  setFixedSize(317, 214);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 300, 161);
  Label1 = new QLabel(QStringLiteral("Label1"), this);
  QFont big = Label1->font();
  big.setPointSize(14);
  Label1->setFont(big);
  Label1->move(0, 18);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(16, 58, 282, 63);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = Memo1->toPlainText();
    // Line breaks count towards the limit. Setting the shortened text emits textChanged again, but
    // that nested call finds exactly MaxLength characters and stops. The caret is then moved to
    // the end because setPlainText puts it at the start.
    if (t.size() > MaxLength) {
      Memo1->setPlainText(t.left(MaxLength));
      QTextCursor c = Memo1->textCursor();
      c.movePosition(QTextCursor::End);
      Memo1->setTextCursor(c);
    }
  });
  OKBtn = new QPushButton(OkText, this);
  OKBtn->setGeometry(82, 182, 110, 27);
  CancelBtn = new QPushButton(CancelText, this);
  CancelBtn->setGeometry(197, 182, 110, 27);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMemoTextDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

void TMemoTextDlg::FormActivate() {
  OKBtn->setText(OkText);
  CancelBtn->setText(CancelText);
  QStringList pieces = windowTitle().split(QLatin1Char('|'));
  pieces.removeLast();  // text after the last "|" is not a line
  // Every line ends in a line break, as lines added to an edit do; the caret
  // goes before the final one.
  QString text;
  for (const QString &piece : pieces) text += piece + QLatin1Char('\n');
  Memo1->setPlainText(text);
  QTextCursor c = Memo1->textCursor();
  // The title "a|b|" gives "a\nb\n", four characters, so the caret lands at 3, just behind "b". An
  // empty title gives no text, and the max keeps the position at 0.
  c.setPosition(std::max(0, int(text.size()) - 1));
  Memo1->setTextCursor(c);
  Label1->adjustSize();
  Label1->move((width() - Label1->width()) / 2, Label1->y());
  Memo1->setFocus();
}

QStringList TMemoTextDlg::Lines() const {
  const QString t = Memo1->toPlainText();
  if (t.isEmpty()) return {};
  QStringList lines = t.split(QLatin1Char('\n'));
  // Only one final break is dropped: "a\n\n" still yields "a" and an empty line.
  if (t.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

void TMemoTextDlg::OKBtnClick() {
  QString caption;
  for (const QString &line : Lines()) caption += line + QLatin1Char('|');
  setWindowTitle(caption);
  accept();
}
