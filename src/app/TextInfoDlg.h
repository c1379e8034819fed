// Information lines with an optional progress bar; shown without waiting
// while a job runs, or modally to report its end. Kept for the whole run.
#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TTextInfoDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TTextInfoDlg(QWidget *owner = nullptr);
  QFrame *Bevel1;
  QPlainTextEdit *Memo1;
  QProgressBar *Gauge1;
  QPushButton *OKBtn, *CancelBtn;
  void FormActivate();
  // Memo1's lines.
  void ClearLines();
  void AddLine(const QString &line);
  QStringList Lines() const;

 protected:
  void showEvent(QShowEvent *e) override;
};

extern TTextInfoDlg *TextInfoDlg;
