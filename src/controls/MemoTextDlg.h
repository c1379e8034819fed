// Edits the text lines of a comment memo. The text travels in the window
// title, each line followed by "|".
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TMemoTextDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int MaxLength = 256;
  explicit TMemoTextDlg(QWidget *parent = nullptr);

  QFrame *Bevel1;
  QLabel *Label1;
  QPlainTextEdit *Memo1;
  QPushButton *OKBtn, *CancelBtn;
  QString OkText = QStringLiteral("Continue"), CancelText = QStringLiteral("Cancel");

  void FormActivate();
  void OKBtnClick();
  // The lines as the edit holds them (a final line break adds no line).
  QStringList Lines() const;

 protected:
  void showEvent(QShowEvent *e) override;
};
