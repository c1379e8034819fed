// The voltmeter's small dialogs: the message box of its logging runs
// (TMessageDialog) and the per-display hysteresis dialog.
#pragma once

#include <QDialog>
#include <array>

#include "shared/GlobalTypes.h"
#include "voltmeter/VoltTypes.h"

class QLabel;
class QPushButton;
class QFrame;
class TNumberEdit;

// Up to three centred lines and OK, Cancel, Help; closes only through its
// buttons (or their keys), never through the close box.
class TMessageDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TMessageDialog(QWidget *owner = nullptr);
  QLabel *MessageLine1, *MessageLine2, *MessageLine3;
  QPushButton *OKButton, *CancelButton, *HelpButton;
  bool bClosedByButton = false;
  // Lays out what the caller left visible (the form's show handling).
  void Arrange();

 protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void reject() override;
  void accept() override;
};

// One hysteresis field per channel (columns) and display (rows).
class THysteresisDialog : public QDialog {
  Q_OBJECT
 public:
  // nChannels: the instrument's channels; only their fields exist.
  THysteresisDialog(int nChannels, QWidget *owner = nullptr);
  QFrame *BorderBevel;
  QLabel *HysteresisRangeLabel;
  QPushButton *OKButton, *CancelButton, *HelpButton;
  TVoltGrid<QLabel *> HysteresisLabels{};
  TVoltGrid<TNumberEdit *> HysteresisEdits{};
  int Channels() const { return n_; }
  // Channel 2's fields off when only channel 1 is measured, and the reverse.
  void EnableFor(TMeasureMode mode);

 private:
  int n_;
};
