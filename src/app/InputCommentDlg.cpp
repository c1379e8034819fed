/*
 * The constructor lays out the controls at fixed positions, without captions. Each show event then
 * runs FormActivate, which sets the font, title and button texts of the language in use and stacks
 * the edits. The edits' text is left as it is, so it carries over from one showing to the next.
 */
#include "app/InputCommentDlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "app/LangText.h"

TInputCommentDlg::TInputCommentDlg(QWidget *owner) : QDialog(owner) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFixedSize(427, 214);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 411, 161);
  Label1 = new QLabel(this);
  Label1->move(20, 20);
  Label2 = new QLabel(this);
  Label2->move(20, 40);
  CommentRule1 = new QLineEdit(this);
  CommentRule2 = new QLineEdit(this);
  CommentRule3 = new QLineEdit(this);
  for (QLineEdit *e : {CommentRule1, CommentRule2, CommentRule3}) {
    e->setMaxLength(80);
    // All three start at the same place; FormActivate moves the second and third down.
    e->setGeometry(20, 70, 387, 22);
  }
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setGeometry(192, 179, 110, 27);
  CancelBtn->setGeometry(309, 179, 110, 27);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  QFont f = font();
  f.setPointSize(ScaledFontSize(9));
  setFont(f);
}

void TInputCommentDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

void TInputCommentDlg::FormActivate() {
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  setWindowTitle(LangText::AppQ(750));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
  // One block of three edits with shared borders.
  CommentRule2->move(CommentRule2->x(), CommentRule1->y() + CommentRule1->height() - 1);
  // Needs the second edit's new place: with a height of 22 the tops are 70, 91 and 112.
  CommentRule3->move(CommentRule3->x(), CommentRule2->y() + CommentRule2->height() - 1);
  CommentRule1->setFocus();
  // Typing replaces the whole first line at once.
  CommentRule1->selectAll();
}
