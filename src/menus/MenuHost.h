// What the menu procedures use of the rest of the program, as interfaces the
// windows, the main window, the file routines and the driver implement. The
// procedures never reach a widget: tests plug in fakes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "menus/MenuItem.h"
#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

class TSettings;
class TApplicationSettings;
struct TAppStrings;
struct TMenuStrings;

// The main window's menu-content tables, viewed in place (item i of a list
// stands for entry i).
struct TMenuTableRefs {
  std::span<TMenuItemContent> SampleFreqContents;         // 26
  std::span<TMenuItemContent> RecordLengthContents;       // 16
  std::span<TMenuItemContent> TransRecordLengthContents;  // 16
  std::span<TMenuItemContent> SpectrumLengthContents;     // 16
  std::span<TMenuItemContent> SensitivityContents;        // 16
  std::span<TMenuItemContent> PreTrigContents;            // 11
  std::span<TMenuItemContent> MouseSensContents;          // 6
  std::span<TUnitMenuItemContent> UnitsContents;          // 16
  std::span<TMenuItemContent> EnvelopeNumberContents;     // 11
};

// What the connected instrument can do; decides what the menus offer.
struct TMenuCapabilities {
  uint16_t nChannels = 2;
  int nRanges = 0;
  bool bHasDCLevel = false;
  bool bHasAndOrTrigger = true;
  bool bHasXorTrigger = true;
  bool bHasWindowTrigger = true;
  bool bHasPxiExtTrigger = false;
  bool bHasGeneratorTrigger = false;
  bool bHasTVFrameTrigger = false;
  bool bHasTVLineTrigger = false;
  bool bHasDigitalExtTrigger = true;
  bool bHasAnalogExtTrigger = false;
  Extended rMaxSampleFreq = 0;
  bool bHasDoubleRate = false;
  int32_t lMaxRecordLength = 65520;
};

class IMenuDriver {
 public:
  virtual ~IMenuDriver() = default;
  TMenuCapabilities Caps;
  virtual void StopMeasurements() = 0;
  virtual void StartMeasurements() = 0;
  virtual bool MeasurementsRunning() = 0;  // the poll timer is on
  virtual Extended GetMaxDCLevel(int ch) = 0;
  // Sample codes from..to (inclusive) of channel ch set to 0x7FFF.
  virtual void FillSampleTail(int ch, int32_t from, int32_t to) = 0;
};

class IMenuMainWindow {
 public:
  virtual ~IMenuMainWindow() = default;
  virtual TSettings &Setting() = 0;
  virtual TSettings &MeasurementSetting() = 0;
  virtual TSettings &ReferenceSetting() = 0;
  // The record each reference 1..4 was taken from.
  virtual const TRecordFrames &ReferenceFrames() = 0;
  virtual TApplicationSettings &AppSetting() = 0;
  virtual const TAppStrings &AppStrings() = 0;
  virtual const TMenuStrings &MenuStrings() = 0;
  virtual TMenuTableRefs Tables() = 0;
  virtual void FillMenuContents() = 0;
  virtual bool RefFromFile() = 0;
  virtual std::string ReferenceFileName() = 0;
  virtual bool DataFileLoaded() = 0;
  virtual std::string LoadedDataFileName() = 0;
  virtual bool MeasurementReceived() = 0;
  virtual void SetRefPresent(int r, bool present) = 0;
  virtual void SetScopeAverageIndex(int index) = 0;
  virtual void SetSpectrumAverageIndex(int index) = 0;
  virtual bool TransButtonDown() = 0;
  virtual void PrintHardcopy(int kind) = 0;
  virtual void StoreReferences(int kind) = 0;
  // Visible, normal state, brought to the front.
  virtual void ShowMainWindow() = 0;
  // Stay-on-top of the main window: read, and set (false = normal).
  virtual bool MainStaysOnTop() = 0;
  virtual void SetMainStaysOnTop(bool onTop) = 0;
  virtual void FillReferenceTail(int r, int32_t from, int32_t to) = 0;
  // Help topic of the current help file.
  virtual void ShowHelpTopic(const std::string &keyword) = 0;
};

// Data files, settings files and images.
class IMenuFiles {
 public:
  virtual ~IMenuFiles() = default;
  virtual void SaveDataFile(int kind) = 0;  // asks for the name itself
  virtual void OpenDataFile(int kind, TMeasureMode channels, TReferenceMode references) = 0;
  virtual bool SaveSettingsFile(const std::string &fileName) = 0;
  virtual bool LoadSettingsFile(const std::string &fileName) = 0;
  virtual void SaveDeviceImage(int kind) = 0;
};

// Common to the scope, the recorder and the spectrum analyser.
class IMenuTraceWindow {
 public:
  virtual ~IMenuTraceWindow() = default;
  bool CursorsUnplaced = true;
  int CursorChannel = 1;
  virtual void SetTraceShown(int trace, bool shown) = 0;  // 1..9
  virtual bool TraceShown(int trace) = 0;
  virtual void RepaintAll() = 0;
  virtual void RepaintCursors() = 0;
  virtual void CommentButtonClick() = 0;
  virtual int MemoCount() = 0;
  virtual void ClearMemos() = 0;  // removes them and repaints the memo box
  virtual int ZoomStepCount() = 0;
  virtual void StoreCursorValues() = 0;
  virtual void UpdateFromSettings() = 0;
  // Floating cursor-values window.
  virtual int ValuesWindowChannel() = 0;
  virtual void ShowValuesWindow() = 0;
  virtual void CloseValuesWindow() = 0;
  // The display's cursors; Hold/Release bracket a move (one change event).
  virtual int32_t CursorLeftSample() = 0;
  virtual void HoldCursors() = 0;
  virtual void ReleaseCursors() = 0;
  virtual void SetCursorLeftSample(int32_t s) = 0;
  virtual void SetCursorRightSample(int32_t s) = 0;
  virtual void SetCursorVolts(Extended left, Extended right) = 0;
  // The settings of the record the window shows (a held record's own length,
  // rate and ranges); null means the live settings.
  virtual const TSettings *ShownRecord() { return nullptr; }
};

class IMenuScope : public IMenuTraceWindow {
 public:
  int TimebaseViewTag = 1;  // Tag of the time-base view button
  virtual void HoldRunButtonClick() = 0;
  virtual void OneShotButtonClick() = 0;
  virtual void AutoSetupButtonClick() = 0;
  virtual void UpdateDisplay() = 0;
  virtual void DisplayResize() = 0;
  virtual void TimebaseFullViewButtonClick() = 0;  // applies TimebaseViewTag
  // View button of channel ch gets tag, then its click runs.
  virtual void FullViewButtonClick(int ch, int tag) = 0;
  // Interpolation button down/up; tag 0 leaves its Tag.
  virtual void SetInterpolationButton(bool down, int tag) = 0;
  virtual void SetShowRiseTime(bool on) = 0;  // plot flag and repaint
  virtual void SetAxisOffsetStep(int ch, int steps) = 0;
  virtual void SetTriggerPosBarSteps(int steps) = 0;
  virtual Extended ScrollBarMaxGain() = 0;
  virtual void ScrollBarReportChange() = 0;
  virtual int PlotWidth() = 0;
};

// A scope that does nothing: stands in until the scope window attaches.
class TNullMenuScope : public IMenuScope {
 public:
  void SetTraceShown(int, bool) override {}
  bool TraceShown(int) override { return false; }
  void RepaintAll() override {}
  void RepaintCursors() override {}
  void CommentButtonClick() override {}
  int MemoCount() override { return 0; }
  void ClearMemos() override {}
  int ZoomStepCount() override { return 0; }
  void StoreCursorValues() override {}
  void UpdateFromSettings() override {}
  int ValuesWindowChannel() override { return 1; }
  void ShowValuesWindow() override {}
  void CloseValuesWindow() override {}
  int32_t CursorLeftSample() override { return 0; }
  void HoldCursors() override {}
  void ReleaseCursors() override {}
  void SetCursorLeftSample(int32_t) override {}
  void SetCursorRightSample(int32_t) override {}
  void SetCursorVolts(Extended, Extended) override {}
  void HoldRunButtonClick() override {}
  void OneShotButtonClick() override {}
  void AutoSetupButtonClick() override {}
  void UpdateDisplay() override {}
  void DisplayResize() override {}
  void TimebaseFullViewButtonClick() override {}
  void FullViewButtonClick(int, int) override {}
  void SetInterpolationButton(bool, int) override {}
  void SetShowRiseTime(bool) override {}
  void SetAxisOffsetStep(int, int) override {}
  void SetTriggerPosBarSteps(int) override {}
  Extended ScrollBarMaxGain() override { return 1; }
  void ScrollBarReportChange() override {}
  int PlotWidth() override { return 1; }
};

class IMenuTrans : public IMenuTraceWindow {
 public:
  virtual void StartButtonClick() = 0;
  virtual void StopButtonClick() = 0;
  // After a data file was read, or its dialog cancelled: the record held names its start.
  virtual void ShowRecordStart() = 0;
  virtual void DrawChannels() = 0;
  virtual void DrawReferences() = 0;
  virtual void FormResize() = 0;
  virtual void FullViewButtonClick(int ch, int tag) = 0;
  virtual void SetInterpolationButton(bool down, int tag) = 0;
  virtual void SetShowRiseTime(bool on) = 0;
  virtual void ScrollBarReportChange() = 0;
  virtual void SetTransCaption() = 0;  // live data, no file name
  virtual void SetValuesWindowCaption(const std::string &caption) = 0;
};

class IMenuSpectrum : public IMenuTraceWindow {
 public:
  virtual bool Showing() = 0;
  virtual void NewMeasurement() = 0;
  virtual void DrawSpectrum() = 0;
  virtual void THDButtonClick() = 0;
  virtual void ScrollBarReportChange() = 0;
  virtual int32_t FFTLength() = 0;
  virtual int32_t FFTLineCount() = 0;
  // Hz between the lines on screen (those of the record shown).
  virtual Extended LineSpacing() = 0;
  virtual void RecalcFFTLength() = 0;  // FFTLength from the record, lines = half
  virtual void SetRefSpectrumPending(int r, bool pending) = 0;
  // dB display of signal 1..8 rebuilt from its amplitudes (log axis too).
  virtual void RebuildDBDisplay(int signal) = 0;
  // Nine entries: 2, 3, 4, 5, 10, 20, 50, 100 harmonics, 0 user defined.
  virtual std::span<const TMenuItemContent> HarmonicsContents() = 0;
};

// ---- Dialogs -----------------------------------------------------------------

struct TNumberInputRequest {
  std::string Prompt;
  bool Integer = false;  // whole numbers, else real
  bool SpinnerVisible = false;
  int NumberOfSteps = 0;  // 0 leaves the edit's own
  Extended Min = 0, Max = 0, Value = 0;
  bool CheckBoxVisible = false;
  std::string CheckBoxCaption;
  bool CheckBoxChecked = false;
  bool KeepValue = false;
  TMenuWindow Over = mwNone;
};

struct TStringInputRequest {
  std::string Prompt;
  int MaxLength = 0;
  std::string Text;
  TMenuWindow Over = mwNone;
};

struct TCommentInputRequest {
  std::string Label1, Label2;
  std::array<std::string, 3> Lines;  // at most 80 characters each
  TMenuWindow Over = mwNone;
};

struct TFileDialogRequest {
  std::string DefaultExt, Filter, InitialDir, Title, FileName;
};

// Texts of the level dialog, given only when its language changed.
struct TTrigLevHysCaptions {
  std::string LevelGroup, Manual, Auto, LevMinMax, LevAvgMax, LevAvgMin, Percent, HysteresisGroup,
      HysFullScale, HysMinMax, OK, Cancel;
};

struct TTrigLevHysRequest {
  const TTrigLevHysCaptions *Captions = nullptr;  // null: keep the dialog's texts
  std::string TitleLabel;
  Extended Sensitivity = 0;
  TTrigKind TriggerKind = tkRising;
  uint8_t LevelMode = 0, HysteresisMode = 0;
  Extended Level = 0, Hysteresis = 0;
  int LevelPercentage = 0, HysteresisPercentage = 0;
};

struct TPreTrigRequest {
  std::string Caption, Label;
  TPreTrigKind Kind = ptTime;
  int32_t RecordLength = 0;
  Extended Value = 0;
  Extended SampleFrequency = 0;
};

struct TTransFreqRequest {
  std::string Caption, Radio1, Radio2, Radio3, OK, Cancel;
  Extended SampleTime = 0;
  int32_t SampleCount = 0;
  Extended TotalTime = 0;
};

class IMenuDialogs {
 public:
  virtual ~IMenuDialogs() = default;
  // Each returns true for OK and then holds the answer in its request.
  virtual bool NumberInput(TNumberInputRequest &r) = 0;
  virtual bool StringInput(TStringInputRequest &r) = 0;
  virtual bool CommentInput(TCommentInputRequest &r) = 0;
  virtual bool Confirm(const std::string &text, TMenuWindow over) = 0;
  virtual bool SaveFile(TFileDialogRequest &r) = 0;
  virtual bool OpenFile(TFileDialogRequest &r) = 0;
  virtual void AutoDisk(TMenuWindow over, bool recorderMode) = 0;
  virtual bool TrigLevHys(TTrigLevHysRequest &r) = 0;
  virtual bool PxiExtTrig(uint8_t &switches, uint8_t &slopes) = 0;
  virtual bool PreTrigPos(TPreTrigRequest &r) = 0;
  virtual bool TransFreq(TTransFreqRequest &r) = 0;
  virtual bool FFTWindow(TWindowType &windowType) = 0;
  virtual void About(TMenuWindow over) = 0;
};
