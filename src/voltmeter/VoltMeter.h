// The voltmeter window: button bar, up to twelve digit displays with level
// bars, range labels with their lamps, hint bar. Created once by the program
// body after the scope; the main window shows it and hands it every record.
// The arithmetic lives in TVoltEngine; this window wires controls, menus and
// settings to it and copies its views onto the controls.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "app/InstrumentWindows.h"
#include "files/FileSettings.h"
#include "menus/MenuItem.h"
#include "voltmeter/VoltEngine.h"
#include "voltmeter/VoltSettingsFile.h"

class TLogPrintJob;
class QDialog;
class QLabel;
class QMenu;
class QTimer;
class TMessageDialog;
class THysteresisDialog;
class TDisplaySettingsDialog;
class TChannelSettingsDialog;
class TVoltLogFile;
class QMenuBar;
class TBitmapProgressBar;
class TLed;
class TMainWindow;
class TMenuContext;
class TOwnSpeedButton;
class TQtMenuAdapter;
class TSettings;
class TVoltDisplay;
class TMenuSet;

struct TVoltDisplayControls {
  TVoltDisplay *Display = nullptr;
  TBitmapProgressBar *Bar = nullptr;
  QLabel *MinLabel = nullptr;
  QLabel *MaxLabel = nullptr;
};

class TVoltMeter : public QWidget, public IVoltMeterWindow, public ISettingsSectionOwner {
  Q_OBJECT
 public:
  // sound: the tone backend (null: the ALSA backend of the program).
  explicit TVoltMeter(TMainWindow *main, std::unique_ptr<ISoundBackend> sound = nullptr,
                      QWidget *parent = nullptr);
  ~TVoltMeter() override;

  // ---- the main window's interface
  QWidget *Form() override { return this; }
  void SetHintBarText(const QString &text) override;
  void DetermineSampleFrequencies() override;
  void FillFrequencyRangeMenu() override;
  void FillTexts() override;
  // Full fills of the language's texts (a test counts the repeats).
  int LanguageTextFills = 0;
  void UpdateFromSettings() override { UpdateVoltmeter(false); }
  void MeasurementReady() override;
  void PresetAcquisition() override;
  void SetFrequencyRangeAuto(bool on) override;
  void SetFrequencyRangeScope(bool on) override;
  void CheckFrequencyRangeItem(int index) override;
  void SetSimpleMode(bool on) override;
  void ScaleDisplayRanges(int channel, Extended factor) override;
  void UpdateDisplayRanges() override;
  bool NormalDutyCycle() const override { return Meter.bNormalDutyCycle; }
  void SetNormalDutyCycle(bool on) override { Meter.bNormalDutyCycle = on; }
  QMenu *InputRangePopup() override { return InputRangeMenu; }
  bool LogRunsAlone() const override;
  bool LogBeingWritten() const override;
  void StopLog() override;

  // ---- settings-file sections
  bool WriteSections(TIniFile &ini) override;
  void ReadSections(const TIniFile &ini) override;
  bool WriteSettings(const std::string &fileName);
  void ReadSettings(const std::string &fileName);

  // ---- data model
  TVoltEngine Meter;
  uint8_t bySoundDevice = 0;
  std::array<Extended, 12> FrequencyRangeRates{};
  TVoltGrid<TVoltDisplayControls> DisplayControls{};
  int MenuChannel = 1, MenuDisplay = 1;
  int RangePopupChannel = 0;
  TMeasureMode LayoutMeasureMode = mCh1;
  int LayoutChannelCount = 0;
  bool bFirstActivate = true;

  // ---- controls
  QMenuBar *MenuBar = nullptr;
  QWidget *SpeedButtonPanel = nullptr;
  std::array<TOwnSpeedButton *, 5> InputRangeButtons{}, CouplingButtons{}, ProbeGainButtons{},
      ResetMinMaxButtons{};  // 1..4
  TOwnSpeedButton *HoldRunBtn = nullptr, *OneShotBtn = nullptr, *PrintAquisitionBtn = nullptr,
                  *SaveAquisitionBtn = nullptr, *VoltBtn = nullptr, *AmpBtn = nullptr, *OhmBtn = nullptr,
                  *Ch2Btn = nullptr;
  std::array<QLabel *, 5> RangeLabels{};
  std::array<TLed *, 5> ChannelLeds{};
  QLabel *HintBar = nullptr;
  QLabel *NumberOfSamplesToSmallPanel = nullptr;
  QMenu *DisplaySettingsMenu = nullptr, *InputRangeMenu = nullptr;
  TMenuItem DisplaySettingsPopup{mwVolt};
  TMenuItem InputRangeItems{mwVolt};  // the model of InputRangeMenu

  // ---- commands (menus, buttons, keys)
  void HoldRunBtnClick();
  void OneShotBtnClick();
  void CouplingClick(int channel);
  void InputRangeSpeedButtonClick(int channel);
  void ToggleVoltProbe(int channel);
  void ResetMinMax(int channel);
  void MeasurementChange(int kind);
  void DisplayValueChange(int value);
  void UnitsChange(int position);
  void PrecisionChange(int position);
  void DisplaySettingsCommand(int position);
  void SampleFrequencyClick(int position);
  void SettingsToggle(int position);  // fast measuring (4), mean values (5)
  void MeasureMenuClick(int position);
  void InputRangeChoice(int channel, int position);
  void RefreshDisplays() override;
  void RestartReadings() override { Meter.Stats.bRestartHistory = true; }
  void AwaitOwnRecord() override;
  void UpdateVoltmeter(bool fromVoltmeter);
  void CaptionChannelControls();
  void FillLanguageTexts();
  void FillSettingTexts();
  void RefreshSettingTexts();
  std::string LanguageTextsKey() const;
  std::vector<TMenuItem *> DisplayMenus();
  void ArrangeDisplays();
  void RestoreTones();
  // Check marks of a menu of the main menu about to open.
  void UpdateVoltMenuChecks(TMenuItem &menu);
  void PrepareDisplayPopup();
  void PrepareRangePopup();
  bool FormKeyDown(int key, Qt::KeyboardModifiers mods);
  // Copies the engine's views onto the controls.
  void ShowViews();

  TMenuItem &MainMenuModel();

  // ---- logging to disk and the acquisition dialogs
  void SaveAquisitionClick();
  // The log to the printer: the command, and one line of values per step.
  void PrintAquisitionClick();
  void PrintLogLine();
  std::string sPrintTitle;
  int nPrintY = 0, nSettingsPage = 1;
  uint16_t wLogPage = 1;
  std::unique_ptr<TLogPrintJob> PrintJob;
  QString PrintPageTitle(int page) const;
  void PrintColumnHeads(int y);
  void PrintSettingsPageHeader();
  void CheckSettingsPageBreak();
  void PrintLogSettings();
  void MeasurementTimerTimer();
  // The logging timer started for a new log (disk or printer).
  void StartLogTimer();
  void LogStep();
  // blankUnsettled: a display whose channel's range or rate still searches,
  // or every display when recordIsOwn is false (no record this window
  // measured for the log on its settings), writes the log's "no value".
  void WriteLogLine(bool blankUnsettled = false, bool recordIsOwn = true);
  // The log's pace in milliseconds (at least one) and the step of it the
  // log's clock is in, counted from its first line.
  Extended LogPaceMs() const;
  int64_t LogClockStep();
  // The error box of a log that cannot be written: "Error", "Continue".
  void ShowDiskFullBox();
  void AskVoltMeasureTime();
  void ShowVoltHysteresisDialog();
  // The displays a log writes: those whose readout is visible, display-major.
  std::vector<std::pair<int, int>> ShownDisplays() const;
  QTimer *MeasurementTimer = nullptr;
  TMessageDialog *LogDialog = nullptr;
  std::unique_ptr<THysteresisDialog> HysteresisDialog;
  std::unique_ptr<TVoltLogFile> LogFile;
  uint16_t wMeanCount = 0;
  int64_t nLogStartTick = 0;
  int nLogStepCount = 0;
  Extended rLogInterval = 1;
  bool bInLogStep = false;
  bool bLogWriteFailed = false;
  // Replaceable where no user answers: the log's file name (empty: cancelled),
  // the file object, how a modal dialog runs (its result), a message box.
  std::function<std::string()> ChooseLogFile;
  std::function<std::unique_ptr<TVoltLogFile>()> MakeLogFile;
  std::function<int(QDialog &)> RunModal;
  // In UTF-8: the language's sentences decoded, file names as they are.
  std::function<void(const std::string &caption, const std::string &text)> ShowMessage;
  // Holds acquisition and takes the main window off the top while a dialog
  // of the voltmeter is open.
  int Bracket(const std::function<int()> &show);
  // Runs a dialog modally (through RunModal when set).
  int Modal(QDialog &dialog) { return RunModal ? RunModal(dialog) : ModalExec(dialog); }
  static int ModalExec(QDialog &dialog);

  // ---- settings dialogs
  void ShowSoundSettings();
  void ShowDisplaySettings();
  void ShowChannelSettings();
  // Texts and lists of the two settings dialogs in the current language.
  void FillDialogTexts();
  std::array<int, 4> SoundListIndexes{};  // high, low, pass, fail
  std::unique_ptr<TDisplaySettingsDialog> DisplaySettingsDialog;
  std::unique_ptr<TChannelSettingsDialog> ChannelSettingsDialog;

 protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void changeEvent(QEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  std::string languageTextsKey_;  // what FillLanguageTexts last filled for
  void CreateControls();
  void AttachMenus();
  void FormActivate();
  void MenuItemClicked(TMenuItem &item);
  void FillDisplayMenu(TMenuItem &menu);
  void ApplyDisplayVisibility();
  std::string RangeText(int channel) const;
  TVoltRecord CurrentRecord() const;
  // Alone among the windows that show records, the meter holds one too short
  // for it while its own acquisition would measure.
  bool HeldRecordTooShortForIt() const;
  void SyncInstrument();
  TMainWindow *main_;
  TSettings &set_;
  std::unique_ptr<ISoundBackend> sound_;
  TMenuContext *ctx_ = nullptr;
  std::unique_ptr<TQtMenuAdapter> adapter_;
  bool destroying_ = false;
  bool inCycle_ = false;
  bool ownRecordDue_ = false;  // opened over a record too short for it: no reading until its own
  uint32_t seenCalibration_ = 0;  // the driver's calibration count of the last reading
  TDateTime lastLogLine_ = 0;     // the moment of the log's last line written
  // Lines of the log written, and those a paused instrument left out since
  // the last written: noted in the companions ("k:n" pairs) so that the
  // lines after a pause read back at their own steps.
  int64_t logLinesWritten_ = 0, logLinesLeftOut_ = 0;
  // Every step a paced log left out since its start: its line n stands for
  // its start + n paces, written lines and left-out steps counted.
  int64_t logStepsLeftOut_ = 0;
  // The step of a log faster than 0.5 s its last line stands for: the next
  // waits for a later one, so that no two lines share a moment.
  int64_t lastLineStep_ = -1;
  // A log's line waits while the values shown are no settled record of the
  // settings in effect: one taken while a range stepped or before a setting
  // changed (and for the first line another window's record or a set read
  // in). It is due for the next that is settled.
  bool recordSinceLine_ = false, logLinePending_ = false, firstLogLine_ = false;
  // A paced log's first line was written at the end of its first pace
  // before any settled record: until one comes, each step's line is written
  // the same way at the end of its pace, so the log runs on step by step
  // rather than leaving the steps after its first line out.
  bool logStartUnsettled_ = false;
  // The acquisition settings when the last record was processed, that is
  // when the next was asked for: a record that comes in under others was
  // taken while they changed.
  TVoltAcquisitionKey askedKey_;
  bool askedKeyKnown_ = false;
  // The readouts show the last record this window measured, not one held
  // from a file or recomputed for another's.
  bool ownCycleShown_ = false;
  // Writes or prints the line from the last record, or leaves it due.
  // paceOver: the pace of the line due has passed without a settled record;
  // the log's first line (and those after it while no record has settled)
  // is then written with what was measured for it.
  void LogLineFromSettledRecord(bool paceOver = false);
  // The log's first line is due; a record is asked for.
  void StartLogLines();
  std::string logLeftOutNotes_;
  // Writes the log's companions again (once a pause has ended); set while a
  // disk log runs.
  std::function<bool(bool)> rewriteLogCompanions_;
  std::string lastProblem_;
  TSectionOwnerSlot ownerSlot_;  // this window in the program's list of section owners
};
