// The program settings dialog behind the main window's settings button:
// taskbar switch, display colours, directories, default print-out text and
// language (Common), date and time styles, the Hardware page of the
// calibration side, the duty-cycle sense and the instruments and settings
// file used at start-up. Colours, directories, default text and language
// take effect at once; OK commits the rest and is the only way out. The
// opener (ExecProgramSettings) writes "Quorel.ini" afterwards.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "shared/GlobalTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TMainWindow;
class IHardwareSettingsPage;

class TProgramSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TProgramSettingsDialog(TMainWindow &main, QWidget *owner = nullptr);
  ~TProgramSettingsDialog() override;

  QTabWidget *TabbedNotebook = nullptr;
  QPushButton *OKBtn = nullptr;
  // Common
  QCheckBox *TaskbarOnTopCheckBox = nullptr;
  QPushButton *ColorSettingsBtn = nullptr, *DirectoriesBtn = nullptr, *DefaultTextBtn = nullptr;
  QMenu *DirectoriesPopupMenu = nullptr;
  QComboBox *LanguageComboBox = nullptr;
  QLabel *DeviceLabel = nullptr, *HardwareAddressLabel = nullptr, *InstrumentResolutionLabel = nullptr,
         *CalibrationDateLabel = nullptr, *SerialNumberLabel = nullptr;
  // Date and time
  QLabel *DateStyleLabel = nullptr, *TimeStyleLabel = nullptr;
  QComboBox *DateStyleComboBox = nullptr, *TimeStyleComboBox = nullptr;
  // Hardware: the calibration side's page, when plugged in.
  IHardwareSettingsPage *HardwarePage = nullptr;
  // Duty cycle
  QWidget *NormalDutyCyclePaintBox = nullptr, *InvertedDutyCyclePaintBox = nullptr;
  QRadioButton *NormalDutyCycleRadioButton = nullptr, *InvertedDutyCycleRadioButton = nullptr;
  // Active instruments
  QLabel *ShowInstrumentsAtStartupLabel = nullptr, *SetFileEditLabel = nullptr;
  std::array<QCheckBox *, 4> InstrumentBoxes{};  // scope, voltmeter, recorder, spectrum
  QCheckBox *&OscilloscopeCheckBox = InstrumentBoxes[0];
  QCheckBox *&VoltmeterCheckBox = InstrumentBoxes[1];
  QCheckBox *&TransientRecorderCheckBox = InstrumentBoxes[2];
  QCheckBox *&SpectrumAnalyserCheckBox = InstrumentBoxes[3];
  QLineEdit *FileNameEditBox = nullptr;
  QPushButton *ChangeButton = nullptr, *ClearButton = nullptr;

  bool bCloseAllowed = false;
  uint8_t StartupChoice = 0;
  std::array<int, 16> LanguageItemIndex{};

  // The opener ticks the start-up boxes (as byStartupWindows) and the taskbar box.
  void SetOpenerChoices(uint8_t startupWindows, bool taskbarOnTop);
  void FormShow();
  void FillTexts();
  void FillDateStyles();
  void OKBtnClick();
  void ColorSettingsBtnClick();
  void PopupItemClick(int item);
  void DefaultTextBtnClick();
  void LanguageComboBoxChange(int index);
  void InstrumentCheckboxClick(int box);
  void ChangeButtonClick();
  void ClearButtonClick();

  // Runs a nested dialog modally; replaceable in tests (the colour dialog,
  // the text-input and comment dialogs come through it).
  std::function<int(QDialog *)> ExecDialog;

 protected:
  void closeEvent(QCloseEvent *e) override;
  void reject() override;
  void showEvent(QShowEvent *e) override;

 private:
  void BuildCommonPage(QWidget *page);
  void BuildDatePage(QWidget *page);
  void BuildDutyCyclePage(QWidget *page);
  void BuildStartupPage(QWidget *page);
  void FillLanguageList();
  void FillInstrumentLabels();
  void ApplyStartupBoxes();
  void WriteStartupSettingsFile(const std::string &name);
  TMainWindow &main_;
  bool filling_ = false;
};

// The settings button's dialog: made, filled from the application settings,
// shown modally over the main window and released; true on OK (the taskbar
// and start-up choices are then in the application settings).
bool ExecProgramSettings(TMainWindow &main);
