// Information lines with an optional progress bar; shown without waiting
// while a job runs, or modally to report its end. Kept for the whole run.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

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
  // A line made of the language's texts: made again when the language changes.
  void AddLine(std::function<QString()> line);
  QStringList Lines() const;
  // The captions and the language's lines in the language now in use (a
  // change of language while the box is up).
  void Retranslate();

 protected:
  void showEvent(QShowEvent *e) override;

 private:
  std::vector<std::function<QString()>> lines_;
};

extern TTextInfoDlg *TextInfoDlg;
