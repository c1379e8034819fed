// The hardware page of the program settings: the instrument's labels, a
// new search, slow port access, and the calibration values and file. It can
// sit in the settings dialog or be shown on its own. The only way values typed
// into the calibration dialog reach the driver.
#pragma once

#include <QWidget>
#include <functional>

#include "app/HardwareSettingsPage.h"
#include "driver/ui/SetupIOAddressDlg.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TCalibrationDialog;
class TMainWindow;

class THardwarePage : public QWidget {
  Q_OBJECT
 public:
  THardwarePage(TMainWindow &main, TCalibrationDialog &cal, QWidget *parent = nullptr);
  ~THardwarePage() override;  // unbinds the calibration dialog's Apply

  QLabel *DeviceLabel, *InstrumentResolutionLabel, *HardwareAddressLabel, *CalibrationDateLabel, *SerialNumberLabel;
  QPushButton *SearchInstrumentBtn, *AdjustCalValuesButton, *RestoreFactoryCalButton, *ChangeCalFileButton;
  QCheckBox *UseCalFileCheckBox, *SlowIO;

  // File choice and messages; tests replace them.
  std::function<std::string()> ChooseCalFile;
  std::function<void(const QString &)> ShowMessage;
  // The date style selected on the date page (high byte date, low byte time).
  std::function<uint16_t()> DateTimeFormatIndex;

  // The labels, captions and the calibration dialog's texts.
  void FillTexts();
  // The boxes from the settings, as the dialog shows the page.
  void FormShow();
  // The settings' OK: the calibration file in use is loaded and applied;
  // a failed load applies nothing and leaves the file unread.
  void ApplyOnOk();

  void SearchInstrumentBtnClick();
  void AdjustCalValuesButtonClick(QObject *sender);
  void UseCalFileCheckBoxClick();
  void ChangeCalFileButtonClick();
  void RestoreFactoryCalButtonClick();
  void SlowIOClick();
  void CalibrationValuesToDriver(QObject *sender);

  static QString ShortenFileName(const QString &path);
  // The I/O-address dialog's texts in the language in use.
  static TIoAddressTexts IoAddressTexts();
  // Slow port access is offered only to the instrument types that need it.
  bool SlowIoApplies() const;

 private:
  void SetUseCalFileCaption();
  void SetBox(bool on);  // ticks or unticks and runs the click handler
  TMainWindow &main_;
  TCalibrationDialog &cal_;
};

// The page on its own with OK and Cancel, for a settings path without the
// settings dialog; true on OK.
bool ExecuteHardwarePage(TMainWindow &main, TCalibrationDialog &cal);

// The page as the program settings dialog's Hardware tab: the dialog's date
// style and re-captioning, and the settings' OK. Owned by its parent widget.
class THardwareSettingsPage : public THardwarePage, public IHardwareSettingsPage {
 public:
  THardwareSettingsPage(TMainWindow &main, TCalibrationDialog &cal, const THardwarePageContext &ctx, QWidget *parent);
  QWidget *Page() override { return this; }
  void FormShow() override { THardwarePage::FormShow(); }
  void FillTexts() override { THardwarePage::FillTexts(); }
  void OKBtnClick() override { ApplyOnOk(); }
};

// Makes the page the settings dialog's Hardware tab.
void PlugHardwarePage(TMainWindow &main, TCalibrationDialog &cal);
