// The measure-speed dialog: two of samples, interval and total time typed,
// the third shown. The arithmetic is TTransFreqCalc; OK refuses what a
// recording cannot take. Opened from the recorder's Time base menu.
#pragma once

#include <QDialog>

#include "menus/MenuHost.h"
#include "recorder/TransFreqCalc.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TMainWindow;
class TNumberEdit;

class TTransFreqDlg : public QDialog {
 public:
  TTransFreqDlg(TMainWindow &main, const TTransFreqRequest &r, QWidget *parent = nullptr);
  TTransFreqCalc Calc;
  QLabel *TitleLabel, *EditLabel1, *EditLabel2, *LimitLabel1, *LimitLabel2, *Label8;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
  TNumberEdit *Edit1, *Edit2;
  QPushButton *OKBtn, *CancelBtn;

  void RadioButtonClick();
  void SetupEdits();
  void EditChange(QWidget *raiser);
  void Edit1Exit();
  void Edit2Exit();
  void done(int r) override;

 private:
  Extended Typed(TNumberEdit *e) const;
  TMainWindow &main_;
  bool setting_ = false;
};

// Runs the dialog over the recorder; true on OK with the answer in r.
bool ExecuteTransFreqDlg(TMainWindow &main, QWidget *over, TTransFreqRequest &r);
