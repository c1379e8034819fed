// One number within limits; created once at start and kept for the whole
// run, so each caller sets the bounds, the value and the options it needs.
#pragma once

#include <QDialog>

#include "shared/Rtl.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TSpinNumberEdit;

class TNumberInputDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TNumberInputDlg(QWidget *owner = nullptr);
  QFrame *Bevel1;
  QLabel *Label1, *Label2;
  TSpinNumberEdit *InputEdit;
  QCheckBox *CheckBox1;
  QPushButton *OKBtn, *CancelBtn;

  Extended rMaxValue = 0;
  Extended rValue = 0;
  Extended rMinValue = 0;
  bool bUseUncheckedValue = false;
  Extended rUncheckedValue = 1;
  // The names other windows use for the same members.
  Extended &InputMax = rMaxValue;
  Extended &InputMin = rMinValue;
  Extended &InputValue = rValue;
  bool &bKeepValue = bUseUncheckedValue;

  void FormActivate();
  void FormHide();
  void OKBtnClick();
  void CheckBox1Click();
  // The range text of Label2 for the current bounds.
  QString RangeText() const;

 protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
};

extern TNumberInputDlg *NumberInputDlg;
