#include "app/NumberInputDlg.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "controls/NumberEdit.h"
#include "controls/SpinNumberEdit.h"
#include "app/MenuContents.h"
#include "controls/ControlHelpers.h"

TNumberInputDlg *NumberInputDlg = nullptr;

TNumberInputDlg::TNumberInputDlg(QWidget *owner) : QDialog(owner) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFixedSize(400, 165);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 384, 115);
  Label1 = new QLabel(this);
  Label1->move(20, 20);
  Label2 = new QLabel(this);
  Label2->move(20, 96);
  InputEdit = new TSpinNumberEdit(this);
  InputEdit->setGeometry(20, 44, 200, 24);
  InputEdit->SetSpinnerVisible(false);
  CheckBox1 = new QCheckBox(this);
  CheckBox1->move(240, 46);
  CheckBox1->hide();
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  OKBtn->setGeometry(165, 131, 110, 27);
  CancelBtn->setGeometry(282, 131, 110, 27);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  QFont f = font();
  f.setPointSize(ScaledFontSize(9));
  setFont(f);
  // Creation: the unchecked value starts at 1.
  rUncheckedValue = 1;
  bUseUncheckedValue = false;
}

void TNumberInputDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

void TNumberInputDlg::hideEvent(QHideEvent *e) {
  FormHide();
  QDialog::hideEvent(e);
}

QString TNumberInputDlg::RangeText() const {
  auto text = [this](Extended v) {
    if (InputEdit->TypeOfNumber() == tnLongInteger) return QString::number(static_cast<long long>(Round(v)));
    return LangText::Decode(SIText(v));
  };
  return LangText::AppQ(8725) + text(InputEdit->MinValue()) + LangText::AppQ(7354) + text(InputEdit->MaxValue());
}

void TNumberInputDlg::FormActivate() {
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  setWindowTitle(LangText::AppQ(709));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
  // Collapse the range to one point, then apply the new bounds and value in
  // an order that never clamps the value against an old bound.
  const Extended p = InputEdit->MinValue();
  InputEdit->SetValue(p);
  InputEdit->SetMaxValue(p);
  if (rMaxValue <= p) {
    InputEdit->SetMinValue(rMinValue);
    InputEdit->SetValue(rValue);
    InputEdit->SetMaxValue(rMaxValue);
  } else if (rMinValue <= p) {
    InputEdit->SetMaxValue(rMaxValue);
    InputEdit->SetMinValue(rMinValue);
    InputEdit->SetValue(rValue);
  } else {
    InputEdit->SetMaxValue(rMaxValue);
    InputEdit->SetValue(rValue);
    InputEdit->SetMinValue(rMinValue);
  }
  // Each caller sets its own prompt: the label takes that text's size (it
  // kept the size of the first prompt shown and cut longer ones), within
  // the bevel.
  Label1->adjustSize();
  ctl::FitTextToWidth(Label1, Label1->text(), Bevel1->geometry().right() - 12 - Label1->x());
  Label1->adjustSize();
  Label2->setText(RangeText());
  Label2->adjustSize();
  // The check box's caption is the caller's, in the language of the moment:
  // it takes that caption's size (it kept the first one's), within the bevel.
  if (CheckBox1->isVisibleTo(this)) {
    const int room = Bevel1->geometry().right() - 12 - CheckBox1->x();
    CheckBox1->adjustSize();
    const int mark = CheckBox1->width() - CheckBox1->fontMetrics().horizontalAdvance(CheckBox1->text());
    ctl::FitTextToWidth(CheckBox1, CheckBox1->text(), room - mark);
    CheckBox1->adjustSize();
  }
  if (CheckBox1->isChecked() && CheckBox1->isVisibleTo(this)) {
    CheckBox1->setFocus();
    InputEdit->Edit->deselect();
    InputEdit->SetEnabled(false);
    if (bUseUncheckedValue) InputEdit->SetValue(rUncheckedValue);
  } else {
    InputEdit->SetFocus();
    InputEdit->SelectAll();
  }
}

void TNumberInputDlg::CheckBox1Click() {
  if (CheckBox1->isChecked()) {
    if (bUseUncheckedValue) rUncheckedValue = InputEdit->Value();
    InputEdit->SetEnabled(false);
    InputEdit->Edit->deselect();
  } else {
    InputEdit->SetEnabled(true);
    InputEdit->SelectAll();
    if (bUseUncheckedValue) InputEdit->SetValue(rUncheckedValue);
  }
}

void TNumberInputDlg::OKBtnClick() {
  if (TNumberEdit::RefuseEntriesIn(this)) return;
  // Leaving the edit validates the typed text before the dialog closes.
  OKBtn->setFocus();
  InputEdit->Edit->clearFocus();
  accept();
}

void TNumberInputDlg::FormHide() {
  InputEdit->SetEnabled(true);
  InputEdit->SetSpinnerVisible(false);
  CheckBox1->hide();
  bUseUncheckedValue = false;
}
