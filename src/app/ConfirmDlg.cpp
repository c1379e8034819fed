/*
 * Builds a fixed-size question box with a framed, wrapped label and two buttons that end it with
 * accept or reject. Widgets are created and placed once in the constructor, while title and button
 * texts are fetched again at each show.
 */
#include "app/ConfirmDlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/LangText.h"

TConfirmDlg::TConfirmDlg(QWidget *owner) : QDialog(owner) {
  setFixedSize(446, 128);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TConfirmDlg::FormCreate() {
  const int wc = width(), hc = height(), bh = 27;
  // Placed from the right edge: at width 446 Cancel starts at 328 and OK at 210, leaving 8 pixels
  // between them.
  CancelBtn->setGeometry(wc - 118, hc - bh - 8, 110, bh);
  OKBtn->setGeometry(CancelBtn->x() - 118, CancelBtn->y(), 110, bh);
  Bevel1->setGeometry(8, 8, wc - 16, hc - (bh + 24));
  Label1->setGeometry(16, 16, Bevel1->width() - 16, Bevel1->height() - 16);
}

void TConfirmDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

void TConfirmDlg::FormActivate() {
  setWindowTitle(LangText::AppQ(41545));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
}
