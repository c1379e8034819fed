// The function generator window: front-panel controls over the generator's
// settings. ApplySettings, the settings' only listener, brings the controls
// in line and programs the instrument; the arithmetic lives in FuncGenUpdate,
// the presets, waveform loading and sweep in their own units. Created by the
// program body after the spectrum window; the spectrum window calls the
// sweep hooks and the recorder locks the controls through IGeneratorWindow.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <random>
#include <string>

#include "app/InstrumentWindows.h"
#include "files/FileSettings.h"
#include "generator/FuncGenSettings.h"
#include "generator/FuncGenUpdate.h"
#include "generator/GenPresets.h"
#include "generator/Sweep.h"

class QGroupBox;
class QLabel;
class QScrollBar;
class QTimer;
class TDigitFloat;
class TKV520;
class TMainWindow;
class TOwnSpeedButton;
class TSweepSetDlg;
class TTwoStateSwitch;

class TFunctionGenerator : public QWidget, public IGeneratorWindow, public ISettingsSectionOwner {
  Q_OBJECT
 public:
  explicit TFunctionGenerator(TMainWindow *main, QWidget *parent = nullptr);
  ~TFunctionGenerator() override;
  void WritePreSets() override;

  // ---- the main window's interface
  QWidget *Form() override { return this; }
  void SetOutput(bool on) override { GenSettings.SetOutput(on); }
  void SetFrequency(Extended hz) override { GenSettings.SetFrequency(hz); }
  void ApplySettings() override;
  void ApplyAllSettings() override {
    GenSettings.SetAllChanged();
    ApplySettings();
  }
  void FillCaptions() override;
  bool SweepActive() const override { return SweepSetting.bActive; }
  bool SweepStepsWithSpectrum() const override { return SweepSetting.smStepSize == smSpectrum; }
  void SweepStep() override;
  void SweepRangeFromSpectrum() override;
  void EnableControls(bool on) override { on ? EnableControls() : DisableControls(); }

  // ---- the settings files' section
  bool WriteSections(TIniFile &ini) override {
    GenSettings.WriteSection(ini);
    return true;
  }
  void ReadSections(const TIniFile &ini) override { GenSettings.LoadFromFile(ini); }

  // ---- life
  void FormShow();
  void FormActivate();
  void FormClose();
  void EnableControls();
  void DisableControls();
  void SetFullFunctions();
  void FitUnitLabels();
  void SetSquareOnly();

  // ---- control handlers
  void FrequencySliderChange();
  void FreqMulButtonClick(int tag);
  void AmplitudeSliderChange();
  void DCOffsetSliderChange();
  void DutyCycleSliderChange();
  void VoltageAttButtonClick(int tag);
  void SignalTypeClick(int tag);
  void ResetOffsetClick();
  void ResetDutyCycleClick();
  void PreSetBtnClick(int slot);
  void StoreButtonClick();
  void ClearButtonClick();
  void SweepButtonClick();
  void SweepStartBtnClick();
  void ExpandButtonClick();
  void SetExpanded(bool expand);
  // The Latin key code of a select button's accelerator (target 1..4), 0 for none.
  int SelectKey(int target) const;
  // Keypad buttons, select buttons and keys share one state machine.
  void SelectBtnClick(TOwnSpeedButton *sender);
  void HandleKeypadInput(int key, bool shift);
  void Timer1Timer();

  // ---- readouts and drawing
  void ShowFrequency();
  void ShowAmplitudeReadout();
  void ShowOffsetReadout();
  void ShowDutyCycleReadout();
  void DrawWaveDisplay();
  void UpdatePreSetHints();

  // Loads a data file set's channel 1 as the arbitrary waveform; a missing or
  // unreadable file is refused with a message and nothing changes.
  bool LoadArbitraryWaveform(const std::string &name);

  TFuncGenSettings GenSettings;
  TSweepSettings SweepSetting;
  TGenPreSets PreSets{};
  // The sweep dialog the program body makes; one of its own when unset.
  TSweepSetDlg *SweepDialog = nullptr;
  // The window's copy of the arbitrary waveform's file name.
  std::string sWaveName;
  // A waveform went into the box's memory at least once; it stays there.
  bool bWaveformLoaded = false;
  // The file that waveform came from.
  std::string sLoadedWaveName;
  int SweepStepCount = 0;

  // Replaceable for tests: the waveform file chooser (empty: cancelled) and
  // the message box.
  std::function<std::string()> ChooseWaveformFile;
  std::function<void(const QString &)> ShowMessage;
  // The program INI file the presets live in.
  std::string PresetFileName;

  // Read by tests and the layouts.
  int byFreqMultiplier = 3;
  uint8_t byEntryTarget = FuncGen::etNone;
  std::string sEntryText = "0";
  Extended rEntryValue = 0, rEntryMin = 0, rEntryMax = 0;
  bool bSquareOnly = false;
  bool bKeysEnabled = false;
  bool bSweepConfigured = false;
  bool bFirstActivation = true;
  uint16_t wAmpSteps = 1000, wOffsetSteps = 1000;
  Extended rMaxAmplitude = 12, rMaxFrequency = 2000000, rAmpStepsPerVolt = 1000.0L / 12;
  std::array<int, 130> WavePreview{};

  QScrollBar *FrequencySlider = nullptr, *AmplitudeSlider = nullptr, *DCOffsetSlider = nullptr,
             *DutyCycleSlider = nullptr;
  std::array<TOwnSpeedButton *, 7> MulButtons{};
  std::array<TOwnSpeedButton *, 3> AttButtons{};
  std::array<TOwnSpeedButton *, 8> SignalButtons{};  // by code; 5, 6 unused
  std::array<TOwnSpeedButton *, 9> PreSetButtons{};  // 1..8
  std::array<TOwnSpeedButton *, 5> SelectButtons{};  // by target 1..4
  std::array<TOwnSpeedButton *, 15> KeypadButtons{};
  TOwnSpeedButton *StoreButton = nullptr, *ClearButton = nullptr, *SweepButton = nullptr,
                  *SweepStartBtn = nullptr, *ExpandButton = nullptr, *ResetDutyCycle = nullptr,
                  *ResetOffset = nullptr;
  TTwoStateSwitch *TwoStateSwitch1 = nullptr;
  TDigitFloat *AmplitudeDisplay = nullptr, *FrequencyDisplay = nullptr;
  QLabel *DutyCycleLabel = nullptr, *OffsetLabel = nullptr, *SymmetryUnit = nullptr, *DCOffsetUnit = nullptr,
         *AmplitudeUnit = nullptr, *FrequencyUnit = nullptr, *Display = nullptr;
  std::array<QLabel *, 8> SignalLabels{};  // beside the signal buttons, by signal code
  QLabel *SweepLabel = nullptr;
  QGroupBox *FrequencyGroupBox = nullptr, *AmplitudeGroupBox = nullptr, *SymmetryGroupBox = nullptr,
            *OffsetGroupBox = nullptr, *PreSetsGroup = nullptr;
  QTimer *Timer1 = nullptr;

 protected:
  void showEvent(QShowEvent *e) override;
  void changeEvent(QEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

 private:
  void MakeControls();
  void FormCreate();
  void LockForEntry();
  void UnlockAfterEntry();
  void SetControlsEnabled(bool on, bool withKeypad);
  void SetGroupOn(QGroupBox *g, bool on);
  void SetSliderRange(QScrollBar *s, int min, int max);
  // Moves a slider to show a value, limited to its bounds; the handler runs
  // only when the limit cut the position.
  void SetSliderPosition(QScrollBar *s, Extended pos, void (TFunctionGenerator::*handler)());
  bool LongArbitrary() const;
  bool CanProgram() const;
  void EnterValue();
  void CancelEntry();
  void StartEntry(uint8_t target);
  TSpectrumView SpectrumView() const;
  TLanguage Language() const;

  TMainWindow *Main;
  TKV520 *Hardware;
  bool bFreqSliderBusy = false;
  bool bAmpFromSlider = false;
  bool bBlinkOn = true;
  uint8_t byPreviousType = gsSine;
  std::array<QLabel *, 7> FreqLabels{};  // "0.2","0.5","1","1.5","2" and square-only extras
  std::array<QLabel *, 4> AmpLabels{};   // 0, 5, 10, 12
  QWidget *DisplayBack = nullptr;
  std::mt19937 NoiseEngine{20061};
  bool bActivated = false;
};
