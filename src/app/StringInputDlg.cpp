/*
 * Builds a fixed-size dialog of a label, an edit line and two buttons, placed by pixel without a
 * layout. The constructor sets geometry and font size once, and FormActivate sets the font family
 * and captions on each show, so a language changed between two showings is picked up.
 */
#include "app/StringInputDlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "app/LangText.h"

TStringInputDlg *StringInputDlg = nullptr;

TStringInputDlg::TStringInputDlg(QWidget *owner) : QDialog(owner) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFixedSize(420, 214);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 401, 161);
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setGeometry(185, 179, 110, 27);
  CancelBtn->setGeometry(300, 179, 110, 27);
  // Enter in the edit line presses this button.
  OKBtn->setDefault(true);
  Label1 = new QLabel(this);
  Label1->move(20, 60);
  InputEdit = new QLineEdit(this);
  InputEdit->setGeometry(20, 84, 378, 22);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  QFont f = font();
  f.setPointSize(ScaledFontSize(9));
  setFont(f);
}

void TStringInputDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
  // The text is what the dialog asks for: typing goes there at once.
  InputEdit->setFocus();
}

void TStringInputDlg::FormActivate() {
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  // No layout sizes the label, so it must be fitted after the font is set, or its text could be
  // cut off.
  Label1->adjustSize();
  setWindowTitle(LangText::AppQ(750));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
}
