// Three lines of comment text.
#pragma once

#include <QDialog>

// The dialog only accepts or rejects; its edits and labels are public, so filling and reading them
// is left to its user.
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TInputCommentDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TInputCommentDlg(QWidget *owner = nullptr);
  QFrame *Bevel1;
  QLabel *Label1, *Label2;
  QLineEdit *CommentRule1, *CommentRule2, *CommentRule3;
  QPushButton *OKBtn, *CancelBtn;
  void FormActivate();

 protected:
  void showEvent(QShowEvent *e) override;
};
