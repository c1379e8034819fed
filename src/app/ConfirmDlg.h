// OK/Cancel confirmation with one word-wrapped question.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TConfirmDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TConfirmDlg(QWidget *owner = nullptr);
  // Children of the dialog, which deletes them. FormActivate leaves Label1 alone, so the caller
  // has to supply the question.
  QFrame *Bevel1;
  QLabel *Label1;
  QPushButton *OKBtn, *CancelBtn;
  void FormActivate();

 protected:
  void showEvent(QShowEvent *e) override;

 private:
  void FormCreate();
};
