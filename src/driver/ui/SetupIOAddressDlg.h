// The I/O address of an ISA-card instrument, typed in hexadecimal or set on
// the DIP-switch picture; the address counts only when closed with OK.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDipSwitch;

// The dialog's texts, from the language records of the opener; English
// ones by default.
struct TIoAddressTexts {
  QString Caption = "I/O hardware address";
  QString Title = "Set the I/O hardware address";
  QString Switches = "Required DIP switch setting";
  QString Address = "I/O address:";
  QString Invalid = "Invalid I/O address: outside save address range or not a multiple of 8";
  QString Continue = "Continue", Cancel = "Cancel";
};

class TSetupIOAddressDlg : public QDialog {
  Q_OBJECT
 public:
  TSetupIOAddressDlg(const QString &instrumentName, int nSwitches, QWidget *parent = nullptr,
                     const TIoAddressTexts &texts = {});

  // The address being edited; the opener reads it only after OK.
  int Address() const { return address_; }
  void SetAddress(int a);

  QLineEdit *Edit1;
  TDipSwitch *DipSwitch1;
  QLabel *Label5;
  QPushButton *OKBtn, *CancelBtn;
  QToolButton *UpBtn, *DownBtn;

  void Edit1Exit();  // cleans the entry and takes it as the address
  void DipSwitch1Change();
  void SpinUp();
  void SpinDown();

 private:
  void DrawSwitches();
  void MarkValidity(int shownAddress);
  QLabel *Label4;
  int address_ = 0;
  bool drawing_ = false;
};

// Runs the dialog over parent; true and the new address only on OK with a
// valid address.
bool ExecuteIOAddressDialog(const QString &instrumentName, int nSwitches, int &address, QWidget *parent);
