// One line of text; created once at start and kept for the whole run.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TStringInputDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TStringInputDlg(QWidget *owner = nullptr);
  QFrame *Bevel1;
  QLabel *Label1;
  QLineEdit *InputEdit;
  QPushButton *OKBtn, *CancelBtn;
  void FormActivate();

 protected:
  void showEvent(QShowEvent *e) override;
};

extern TStringInputDlg *StringInputDlg;
