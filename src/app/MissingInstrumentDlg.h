// Shown when the instrument search found nothing: search again, go on
// without an instrument, or end the program.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QFrame;

class TMissingInstrumentDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMissingInstrumentDlg(QWidget *owner);

  // Searches the ports once more; true when the instrument answered (the
  // opener then has started acquisition).
  std::function<bool()> SearchInstrument;
  // Asks the program to end.
  std::function<void()> TerminateApplication;
  // The model name for the caption.
  std::string InstrumentName;
  // Why the ports could not be used (no access, port absent or held by
  // another program), shown under the causes; empty shows nothing.
  std::function<QString()> PortNotice;

  QFrame *Bevel1;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
  QPushButton *AgainBtn, *IgnoreBtn, *ExitBtn;

  void FormActivate();
  void AgainBtnClick();
  void IgnoreBtnClick();
  void ExitBtnClick();
  void ShowPortNotice();

 protected:
  void showEvent(QShowEvent *e) override;
  // Closing the window ends the program, as the Close button does.
  void closeEvent(QCloseEvent *e) override;

 private:
  void FormCreate();
};
