// The transient recorder window: tool-button bar, readout bar, composite
// display, scroll bar and hint bar. Created once by the program body, sixth
// after the main window, shown and hidden by the main window's recorder
// button. It starts the driver's recording loop, follows it live (scan or
// roll) and finishes each recording once: controls back, automatic save,
// restart. Its arithmetic lives in TransView, TransDraw, TransKeyboard and
// TransFreqCalc.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "app/InstrumentWindows.h"
#include "recorder/TransDraw.h"
#include "recorder/TransKeyboard.h"
#include "scope/Scope.h"  // TScopeCursorHooks

class QLabel;
class QMenuBar;
class QTimer;
class TCompleteDisplay;
class TMainWindow;
class TOwnSpeedButton;
class TScopeGraphPlot;
class TScopeReadoutBar;
class TSizableScrollBar;
class TTransMenuLink;
class TScopeValuesLink;
class TVoltmeterValuesWindow;

struct TTransZoomStep {
  std::array<Extended, 5> Gain{}, Offset{};  // [1..4]
  Extended rHorGain = 1;
  int32_t lHorOffset = 0;
};

class TTrans : public QWidget, public ITransWindow, public ITransKeyHost {
  Q_OBJECT
 public:
  explicit TTrans(TMainWindow *main, QWidget *parent = nullptr);
  ~TTrans() override;

  // ---- the main window's interface
  QWidget *Form() override { return this; }
  void SetHintBarText(const QString &text) override;
  void UpdateFromSettings() override;
  void UpdateButtons() override;
  void TransientUpdate() override;
  void ResetView() override;
  void DataSetOpened() override;
  void RecordingFinished() override;
  void StoreCursorValues() override;
  IVoltmeterValuesWindow *ValuesWindow() override;
  TCompleteDisplay *HardcopyDisplay() override;
  std::string HardcopyReadout(int field) override;
  const TSettings *ShownSetting() override { return &Shown(); }
  bool HoldsRecord() const override { return recordHeld_; }
  bool HoldsUnsavedRecord() const override { return recordHeld_ && !recordWritten_ && !recordGivenUp_; }
  void RecordWritten() override { recordWritten_ = recordHeld_; }
  void RecordGivenUp() override { recordGivenUp_ = recordHeld_; }
  int HardcopyCursorChannel() override;
  void SetSimpleMode(bool on) override;
  void BuildMenus() override;
  void FillMenus() override;
  void FillHints() override;
  void SetReferenceButton(int r, bool down) override;
  void SetCaptionFromFile(const std::string &name) override { SetTransCaption(true, name); }
  void StartAutoDiskTimer() override;
  bool StopButtonEnabled() const override;
  void StopButtonClick() override;

  // ---- life of a recording
  void StartButtonClick() override;
  void SetStartTime(TDateTime moment);
  // The axis's start and the date and time fields from the record held.
  void ShowRecordStart();
  void AutoDiskTimerTimer();

  // ---- drawing and refresh
  void DrawChannels() override;
  void DrawReferences();
  void ApplyColors() override;
  void FormResize();
  void SetTransCaption(bool fromFile, const std::string &fileName = std::string());

  // ---- commands
  void InvertButtonClick(int ch);
  void CouplingButtonClick(int ch);
  void FullViewBtnClick(int ch);
  void ProbeGainBtnClick(int ch);
  void TimebaseFullViewButtonClick();
  void CopyToRefButtonClick();
  void RefButtonClick() override;
  void ReadWavButtonClick();
  void SaveWavButtonClick();
  void PrintButtonClick() override;
  // Erase asks about a record not saved; the clear itself asks nothing.
  void EraseButtonClick();
  void EraseRecord();
  void InterpolationButtonClick();
  void ZoomButtonClick();
  void DisplayStopZoom();
  // The undo of the zoom button's popup: back to the view before the last
  // stored zoom.
  void UndoZoom();
  void CommentButtonClick();
  void ScrollBarChange();
  void DisplayVertAxisChange(QObject *sender);
  void DisplayDblClick();
  void FormKeyDown(uint16_t key, TShiftState shift);

  // ---- cursor readouts
  void UpdateCursorValues();
  void CursorChannelChange();
  void CursorTrackingChange();
  void ValuesWindowClose();
  void DisplayCursorsChange();
  TVoltmeterValuesWindow *TransValuesWindow() const;

  // ---- ITransKeyHost
  bool Recording() const override;
  int nChannels() const override;
  uint16_t nProductVariant() const override;
  bool RefButtonDown(int r) const override;
  void SetRefButtonDown(int r, bool down) override;
  void CloseWindow() override { close(); }
  void ShowHelp() override;
  void SelectPreviousRange(int ch) override;
  void SelectNextRange(int ch) override;
  Extended ScrollBarMaxGain() const override;
  std::vector<Extended> RecordLengths() const override;
  void Refresh() override;

  // ---- state (names of the design)
  bool TraceColorsRequest = false, TraceColorsPending = true, RedrawPending = false, MissedHintShown = false;
  TCursor2Type SavedCursorType = ctNoCursors;
  TReferenceMode SavedReferenceMode = rmNone;
  Extended SavedSampleFrequency = 0;
  int MinClientHeight = 300, MinClientWidth = 477;
  TDateTime StartTime = 0;
  int32_t ExtraSamples = 0;
  bool LayoutChanged = false;
  bool MenusBuilt = false;
  std::array<Extended, 5> UserViewOffset{}, UserViewGain{};
  bool IsShown = false;
  uint16_t CursorChannel = 1;
  TScopeCursorHooks CursorHooks;
  bool FirstActivation = true;
  bool PlaceCursors = true;
  std::array<bool, 5> RefRedrawPending{};
  std::array<TTransZoomStep, 10> ZoomSteps{};
  int ZoomDepth = 0;
  // Set by the start, cleared by the end routine: the end runs once per recording.
  bool FinishPending = false;
  TTransDrawer Drawer;

  // ---- controls
  QMenuBar *MainMenu = nullptr;
  QWidget *ButtonBar = nullptr, *ScrollbarPanel = nullptr;
  QLabel *HintBar = nullptr;
  TScopeReadoutBar *Readout = nullptr;
  TCompleteDisplay *Display = nullptr;
  TSizableScrollBar *ScrollBar = nullptr;
  QTimer *AdjustTimer = nullptr, *AutoDiskTimer = nullptr;
  TOwnSpeedButton *StartButton = nullptr, *StopButton = nullptr, *CopyToRefButton = nullptr,
                  *ReadWavButton = nullptr, *SaveWavButton = nullptr, *PrintButton = nullptr, *EraseButton = nullptr,
                  *CommentButton = nullptr, *TimebaseFullViewButton = nullptr, *ZoomButton = nullptr,
                  *InterpolationButton = nullptr;
  std::array<QLabel *, 5> UnitLabels{};
  std::array<TOwnSpeedButton *, 5> InvertBtns{}, CouplingBtns{}, FullViewBtns{}, ProbeGainBtns{}, RefButtons{};

  TMainWindow *Main() const { return main_; }
  TTransMenuLink *MenuLink() const { return menuLink_.get(); }

 protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void changeEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  // The window's key preview: every key pressed anywhere inside it.
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void FormCreate();
  void CreateControls();
  void FormShow();
  void FormActivate();
  TOwnSpeedButton *MakeButton(QWidget *parent, const char *name, int width);
  void TraceConstants(int ch);
  // The plot's shown flags of traces 1..9 before a drawing.
  void RepaintIfTraceHidden(const std::array<bool, 10> &before);
  TTransDrawInput DrawInput(bool references) const;
  // The settings the record on screen is drawn and measured with: those of
  // a finished recording or a file read, whatever is chosen for the next.
  const TSettings &Shown() const;
  // Readout field 0 (the measure speed) or 1 (the record length) of a
  // recording's settings.
  QString RecordReadout(int field, const TSettings &s) const;
  // The buffers no longer hold that record (erased, or a recording starts).
  void ReleaseHeldRecord();
  void ShowRecordFromStart(bool snapshot);
  void HoldTakenSamples(int32_t taken);
  // The record on screen as a recording starts, which clears it: back on
  // screen when the recording takes no sample.
  struct TPreviousRecord;
  void KeepPreviousRecord();
  void RestorePreviousRecord();
  void EnableRecordingControls(bool on);
  // Smallest size from the layout, largest the screens' area.
  void SizeConstraints();
  void UpdateViewButton(int ch);
  // The cursors' scales from the record shown and the readout's channel.
  void ScaleCursors();
  void PlaceCursorsFromBlock();
  bool Exiting() const;

  TMainWindow *main_;
  bool recordHeld_ = false;
  // The record held is in a file (written or read); a recording's is not
  // until it is written.
  bool recordWritten_ = false;
  // Its user chose to discard it when asked.
  bool recordGivenUp_ = false;
  std::unique_ptr<TPreviousRecord> previous_;
  std::unique_ptr<TScopeGraphPlot> plot_;
  std::unique_ptr<TTransMenuLink> menuLink_;
  std::unique_ptr<TScopeValuesLink> valuesLink_;
  // The values window's sections and the comment labels in data and
  // settings files, registered while the window lives.
  struct TFileOwners;
  std::unique_ptr<TFileOwners> fileOwners_;
  bool destroying_ = false;
  bool inLayout_ = false;
  bool inUpdateButtons_ = false;
  bool pushingAxes_ = false;
  int menuOffset_ = 0;
};

extern TTrans *Trans;
