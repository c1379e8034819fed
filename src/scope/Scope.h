// The oscilloscope window: tool-button bar, readout bar, composite display,
// scroll and trigger-position bars and hint bar. Created once by the program
// body, second after the main window, and shown and hidden by the main
// window's instrument switching. Its logic (display update, keys, zoom, auto
// setup, layout geometry) lives in the widget-free units of this directory;
// the window wires controls and settings to it.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/InstrumentWindows.h"
#include "scope/ScopeDisplayUpdate.h"
#include "scope/ScopeGraphPlot.h"
#include "scope/ScopeKeys.h"
#include "scope/ScopeLayout.h"
#include "scope/ScopeState.h"

class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class QTimer;
class TCompleteDisplay;
class TMainWindow;
class TOwnSpeedButton;
class TScopeHostBridge;
class TScopeMenuLink;
class TScopeValuesLink;
class TScopeRangePopup;
class TScopeReadoutBar;
class TSizableScrollBar;
class TTriggerPosBar;

// What the cursor-values window and its routines give the scope; bound by
// the cursor readout code when it creates the window.
struct TScopeCursorHooks {
  std::function<void()> UpdateCursorValues;    // recompute the values window
  std::function<void()> ChannelChange;         // the values window's channel changed
  std::function<void()> TrackingChange;        // its cursor tracking changed
  std::function<void()> ValuesWindowClose;     // it was closed
  std::function<void()> StoreCursorValues;     // cursors into the settings
  std::function<void()> CaptionCommentPopup;   // comment popup texts
  std::function<void(bool xy)> ShowXYValueItems;
};

class TScope : public QWidget, public IScopeWindow {
  Q_OBJECT
 public:
  explicit TScope(TMainWindow *main, QWidget *parent = nullptr);
  ~TScope() override;

  // ---- the main window's interface
  QWidget *Form() override { return this; }
  void SetHintBarText(const QString &text) override;
  void UpdateFromSettings() override;
  void UpdateButtons() override;
  void UpdateDisplay() override;
  void StoreCursorValues() override;
  void FillMenus() override;
  void BuildMenus() override;
  void CaptionMainMenu() override;
  void TimebaseFullView(int tag) override;
  void SetAxisSignificantFigures(int axis, int digits) override;
  void SetTriggered(bool on) override;
  void FitTriggerMenus(bool tvFrame, bool tvLine, bool ext, bool anExt) override;
  void SetSimpleMode(bool on) override { SetScopeSimpleMode(on); }
  void SetReferenceButton(int r, bool down) override;
  void SetMemoDialogs(QWidget *colorDlg, QWidget *textDlg) override;
  void SetCaptionFromFile(const std::string &name) override { SetScopeCaption(true, name); }
  IVoltmeterValuesWindow *ValuesWindow() override { return ScopeValuesWindow; }
  TCompleteDisplay *HardcopyDisplay() override;
  std::string HardcopyReadout(int field) override;
  const TSettings *ShownSetting() override;
  int HardcopyCursorChannel() override;

  // ---- creation, activation, life cycle
  void SetScopeCaption(bool WithFile, const std::string &FileName = std::string());
  void FormActivate();
  void FormDeactivate();
  void FormHide();
  void FormClose();
  void FormResize() { ArrangeButtonBar(); }
  void FormKeyDown(uint16_t &Key, TShiftState Shift);
  // The key answer of the form's dialog-code message: arrows reach the form.
  static constexpr int DlgCodeWantArrows = 1;

  // ---- settings into controls
  void ApplyColors() override;
  void RestartFirstActivation() override { State.bFirstActivation = true; }
  void ForwardedKey(int qtKey, unsigned qtModifiers) override;
  void ShowXYValueItems();

  // ---- layout, simple interface, hints
  void ArrangeButtonBar();
  void SetScopeSimpleMode(bool On);
  void FillHints() override;
  void FillScopeHints();
  // The geometry of the last layout (tests, printing).
  const TScopeLayout &LastLayout() const { return lastLayout_; }

  // ---- tool buttons
  void AutoButtonClick(QObject *Sender);
  void InvertButtonClick(QObject *Sender);
  void CouplingButtonClick(QObject *Sender);
  void FullViewButtonClick(QObject *Sender);
  // The view button of channel ch gets tag, then its click runs.
  void FullViewButtonClick(int ch, int tag);
  void CommentButtonClick(QObject *Sender = nullptr);
  void HoldRunButtonClick(QObject *Sender = nullptr);
  void OneShotButtonClick(QObject *Sender = nullptr);
  void TimebaseFullViewButtonClick(QObject *Sender = nullptr);
  void TriggerButtonClick(QObject *Sender = nullptr);
  void CopyToRefButtonClick(QObject *Sender = nullptr);
  void RefButtonClick(QObject *Sender = nullptr);
  void ReadWavButtonClick(QObject *Sender = nullptr);
  void ReadWaveform(const std::string &datFile) override;
  bool AutoSetupRuns() const override { return State.bAutoSetupActive; }
  void EndAutoSetup() override;
  void SaveWavButtonClick(QObject *Sender = nullptr);
  void MathButtonClick(QObject *Sender = nullptr);
  void ZoomButtonClick(QObject *Sender = nullptr);
  void PrintButtonClick(QObject *Sender = nullptr);
  void EnvelopeButtonClick(QObject *Sender = nullptr);
  void AverageButtonClick(QObject *Sender = nullptr);
  void AutoSetupButtonClick(QObject *Sender = nullptr);

  // ---- control events
  void StartAdjust(QObject *Sender);
  void StopAdjust(QObject *Sender);
  void Timer1Timer();
  void SizableScrollBar1Change(QObject *Sender);
  void SizableScrollBar1DblClick(QObject *Sender);
  void TriggerPosBar1Change(QObject *Sender);
  void DisplayTrigChange(QObject *Sender);
  void DisplayVertAxisChange(QObject *Sender);
  void CursorsChange(QObject *Sender);
  void DisplayStartZoom(QObject *Sender);
  void StopZoom(QObject *Sender);
  void DisplayMouseDown(QObject *Sender, Qt::MouseButton Button, unsigned Shift, int X, int Y);
  void DisplayDblClick(QObject *Sender);
  void ShowChButtonClick(QObject *Sender);
  void InterpolationButtonClick(QObject *Sender = nullptr);
  // Interpolation button down or up; tag 0 leaves its Tag.
  void SetInterpolationButton(bool down, int tag);
  void ProbeGainBtnClick(QObject *Sender);
  void ExtTrigBtnClick(QObject *Sender);
  void AVOBtnClick(QObject *) {}
  void DigOutBtnClick(QObject *) {}
  void Button1Click(QObject *) {}
  void Button2Click(QObject *) {}

  // ---- forwarders into the cursor readout routines
  void UpdateCursorValues();
  void CursorChannelChange(QObject *Sender = nullptr);
  void CursorTrackingChange(QObject *Sender = nullptr);
  void ValuesWindowClose(QObject *Sender = nullptr);
  void CaptionCommentPopup();

  // ---- menu handlers of the scope's own popups
  void ReferenceMenuPopup();
  void AverageMenuPopup();
  void UndoZoomMenuPopup();
  void UndoZoomMenuClick();
  void RemoveAllMemosClick();
  // The menu procedures of the instrument-window menus; each handler below
  // forwards its sender to the procedure bound here by the menu code.
  using TMenuForward = std::function<void(QObject *Sender)>;
  enum TMenuHandler : uint8_t {
    mhMainMenuItem, mhFileMenuPopup, mhFileMenuItem, mhFileTypeMenuItem, mhFileReadModeMenuItem, mhFileExport,
    mhMeasureMenuItem, mhChannelAdjustMenuPopup, mhChannelAdjustMenuItem, mhSensitivityMenu, mhCouplingMenu,
    mhInvertMenu, mhUnitsMenu, mhMouseSensMenuItem, mhHorizontalMenuPopup, mhHorizontalMenu, mhSamplFreqMenuItem,
    mhRecLenMenuItem, mhPreTrigMenuItem, mhHorMouseSensMenuItem, mhTriggerMenuPopup, mhTrigMenuItem,
    mhTrigSourceMenuItem, mhTrigModeMenuItem, mhCursorsMenuPopup, mhCursorMenuItem, mhMathMenuPopup,
    mhMathMenuItem, mhReferenceMenuItem, mhSettingsMenuItem, mhHelpMenuItem, mhVertViewMenuPopup,
    mhVertViewMenuItem, mhHorViewMenuPopup, mhHorViewMenuItem, mhEnvelopeMenuPopup, mhEnvelopeMenuItem,
    mhEnvelopeModeMenuItem, mhEnvelopeNumberMenuItem, mhAverageMenu, mhUndoZoomMenuPopup,
    mhRemoveMemosMenuPopup, mhRemoveAllMemos, mhBuildMenus, mhCaptionMenus, mhFillMenuTexts, mhInitMenuPopup,
    mhAutoSaveStart, mhMenuHandlerCount
  };
  std::array<TMenuForward, mhMenuHandlerCount> MenuForwards{};
  void Forward(TMenuHandler h, QObject *Sender) {
    if (MenuForwards[h]) MenuForwards[h](Sender);
  }
  void MainMenuItemClick(QObject *S) { Forward(mhMainMenuItem, S); }
  void FileMenuPopup(QObject *S) { Forward(mhFileMenuPopup, S); }
  void FileMenuItemClick(QObject *S) { Forward(mhFileMenuItem, S); }
  void FileTypeMenuItemClick(QObject *S) { Forward(mhFileTypeMenuItem, S); }
  void FileReadModeMenuItemClick(QObject *S) { Forward(mhFileReadModeMenuItem, S); }
  void FileExportClick(QObject *S) { Forward(mhFileExport, S); }
  void MeasureMenuItemClick(QObject *S) { Forward(mhMeasureMenuItem, S); }
  void ChannelAdjustMenuPopup(QObject *S) { Forward(mhChannelAdjustMenuPopup, S); }
  void ChannelAdjustMenuItemClick(QObject *S) { Forward(mhChannelAdjustMenuItem, S); }
  void SensitivityMenuClick(QObject *S) { Forward(mhSensitivityMenu, S); }
  void CouplingMenuClick(QObject *S) { Forward(mhCouplingMenu, S); }
  void InvertMenuClick(QObject *S) { Forward(mhInvertMenu, S); }
  void UnitsMenuClick(QObject *S) { Forward(mhUnitsMenu, S); }
  void MouseSensMenuItemClick(QObject *S) { Forward(mhMouseSensMenuItem, S); }
  void HorizontalMenuPopup(QObject *S) { Forward(mhHorizontalMenuPopup, S); }
  void HorizontalMenuClick(QObject *S) { Forward(mhHorizontalMenu, S); }
  void SamplFreqMenuItemClick(QObject *S) { Forward(mhSamplFreqMenuItem, S); }
  void RecLenMenuItemClick(QObject *S) { Forward(mhRecLenMenuItem, S); }
  void PreTrigMenuItemClick(QObject *S) { Forward(mhPreTrigMenuItem, S); }
  void HorMouseSensMenuItemClick(QObject *S) { Forward(mhHorMouseSensMenuItem, S); }
  void TriggerMenuPopup(QObject *S) { Forward(mhTriggerMenuPopup, S); }
  void TrigMenuItemClick(QObject *S) { Forward(mhTrigMenuItem, S); }
  void TrigSourceMenuItemClick(QObject *S) { Forward(mhTrigSourceMenuItem, S); }
  void TrigModeMenuItemClick(QObject *S) { Forward(mhTrigModeMenuItem, S); }
  void CursorsMenuPopup(QObject *S) { Forward(mhCursorsMenuPopup, S); }
  void CursorMenuItemClick(QObject *S) { Forward(mhCursorMenuItem, S); }
  void MathMenuPopup(QObject *S) { Forward(mhMathMenuPopup, S); }
  void MathMenuItemClick(QObject *S) { Forward(mhMathMenuItem, S); }
  void ReferenceMenuItemClick(QObject *S) { Forward(mhReferenceMenuItem, S); }
  void SettingsMenuItemClick(QObject *S) { Forward(mhSettingsMenuItem, S); }
  void HelpMenuItemClick(QObject *S) { Forward(mhHelpMenuItem, S); }
  void VertViewMenuPopup(QObject *S) { Forward(mhVertViewMenuPopup, S); }
  void VertViewMenuItemClick(QObject *S) { Forward(mhVertViewMenuItem, S); }
  void HorViewMenuPopup(QObject *S) { Forward(mhHorViewMenuPopup, S); }
  void HorViewMenuItemClick(QObject *S) { Forward(mhHorViewMenuItem, S); }
  void EnvelopeMenuPopup(QObject *S) { Forward(mhEnvelopeMenuPopup, S); }
  void EnvelopeMenuItemClick(QObject *S) { Forward(mhEnvelopeMenuItem, S); }
  void EnvelopeModeMenuItemClick(QObject *S) { Forward(mhEnvelopeModeMenuItem, S); }
  void EnvelopeNumberMenuItemClick(QObject *S) { Forward(mhEnvelopeNumberMenuItem, S); }
  void AverageMenuClick(QObject *S) { Forward(mhAverageMenu, S); }
  void RemoveMemosMenuPopup(QObject *S) { Forward(mhRemoveMemosMenuPopup, S); }
  // The scope menu's check-mark updater for an opened menu.
  void WndProcInitMenuPopup(QMenu *menu);

  // ---- state shared by the scope's logic
  TScopeState State;
  bool &MenusBuilt = State.bMenusBuilt;
  int32_t &MenuChannel = State.MenuChannel;
  int32_t &ZoomStepCount = State.nZoomIndex;
  bool &CursorsUnplaced = State.CursorsUnplaced;
  uint16_t &CursorChannel = State.nCursorChannel;
  TScopeCursorHooks CursorHooks;
  // Form placement has been restored, the one-time set-up has run.
  bool FirstActivationDone() const { return !State.bFirstActivation; }

  // ---- published controls
  QMenuBar *MainMenu = nullptr;
  QWidget *ButtonBar = nullptr, *VRKBtnBar = nullptr, *ScrollBarPanel = nullptr;
  QLabel *HintBar = nullptr;
  TScopeReadoutBar *Readout = nullptr;
  TCompleteDisplay *Display = nullptr;
  TSizableScrollBar *SizableScrollBar1 = nullptr;
  TTriggerPosBar *TriggerPosBar1 = nullptr;
  QTimer *Timer1 = nullptr;
  TOwnSpeedButton *CommentButton = nullptr, *HoldRunButton = nullptr, *OneShotButton = nullptr,
                  *TimebaseFullViewButton = nullptr, *TriggerButton = nullptr, *CopyToRefButton = nullptr,
                  *ReadWavButton = nullptr, *SaveWavButton = nullptr, *MathButton = nullptr, *ZoomButton = nullptr,
                  *PrintButton = nullptr, *EnvelopeButton = nullptr, *InterpolationButton = nullptr,
                  *AverageButton = nullptr, *AutoSetupButton = nullptr, *VoltBtn = nullptr, *AmpBtn = nullptr,
                  *OhmBtn = nullptr, *Ch2Btn = nullptr, *ExtTrigBtn = nullptr, *DigOutBtn = nullptr;
  // [1..4]
  std::array<QLabel *, 5> UnitLabels{};
  std::array<TOwnSpeedButton *, 5> ShowButtons{}, AutoButtons{}, InvertButtons{}, CouplingButtons{},
      FullViewButtons{}, ProbeGainButtons{}, RefButtons{};
  // Popup menus; the menu code fills them.
  QMenu *FileMenu = nullptr, *ChannelAdjustMenu = nullptr, *HorizontalMenu = nullptr, *TriggerMenu = nullptr,
        *CursorsMenu = nullptr, *MathMenu = nullptr, *ReferenceMenu = nullptr, *EnvelopeMenu = nullptr,
        *VertViewMenu = nullptr, *HorViewMenu = nullptr, *AverageMenu = nullptr, *RemoveMemosMenu = nullptr,
        *UndoZoomMenu = nullptr;
  QAction *Undo1 = nullptr, *RemoveAllMemos = nullptr;
  IVoltmeterValuesWindow *ScopeValuesWindow = nullptr;
  // The popup whose items were opened last and the control that opened it.
  QObject *UndoZoomPopupComponent = nullptr;

  // The display update; tests read its results.
  TScopeDisplayUpdate &DisplayUpdater() { return updater_; }
  TScopeHostBridge &Host() { return *host_; }
  TMainWindow *Main() const { return main_; }
  TScopeValuesLink *ValuesLink() const { return valuesLink_.get(); }
  // The window as the menus see it, and its menu bar and popups.
  TScopeMenuLink *MenuLink() const { return menuLink_.get(); }

 protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void changeEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  friend class TScopeHostBridge;
  void FormCreate();
  void CreateControls();
  TOwnSpeedButton *MakeButton(QWidget *parent, const char *name, int width, int fontSize);
  void HideAbsentChannels();
  void SetButtonGlyph(TOwnSpeedButton *b, const char *resource);
  QMenu *OwnRangePopup();
  void UpdateFullViewButton(int ch);
  void UpdateTimebaseViewButton();
  void UpdateAutoButton(int ch);
  void PushTimeScaleToHorAxis();
  void PushChannelScaleToHorAxis();
  void PushChannelToAxis(int ch);
  void PushTriggerSymbol(int ch);
  void PushCursors();
  void PushMemoScale();
  void PushCursorScale();
  void PushZoomScale();
  void PushRecordScales();
  // Readout field 0 (the sample frequency) or 1 (the record length) of a
  // record's settings.
  QString RecordReadout(int field, const TSettings &s) const;
  void ShowRecordReadout();
  void ShowUnitLabel(int c, const TSettings &record);
  // What the axes, cursors and comment labels were last given of the record
  // by PushRecordScales; none after a settings change pushed its own.
  struct TRecordScales {
    bool XY = false;
    int32_t RecordLength = 0, PostSamples = 0, HorOffset = 0;
    Extended SampleFrequency = 0, HorGain = 0;
    std::array<Extended, 5> Sensitivity{}, DCLevel{}, Offset{}, UnitsGain{}, UnitsOffset{};
    std::array<std::string, 5> Units{};
    bool operator==(const TRecordScales &) const = default;
  };
  std::optional<TRecordScales> recordScales_;
  // The trigger-position bar shows the split of the record on screen; it is
  // given anew only when that record's split changes, so that a move the
  // user made on it stays in view until the record it chose comes.
  void PushTriggerPosition();
  struct TTriggerSplit {
    TPreTrigKind Kind = ptPercentage;
    Extended Value = 0, SampleFrequency = 0;
    int32_t RecordLength = 0;
    bool operator==(const TTriggerSplit &) const = default;
  };
  std::optional<TTriggerSplit> triggerSplit_;
  void ApplyLayout(const TScopeLayout &l, const TScopeLayoutInput &in);
  TScopeLayoutInput LayoutInput() const;
  TDisplayGeometry DisplayGeometry() const;
  bool Exiting() const;

  TMainWindow *main_;
  std::unique_ptr<TScopeHostBridge> host_;
  std::unique_ptr<TScopeGraphPlot> plot_;
  std::unique_ptr<TScopeValuesLink> valuesLink_;
  std::unique_ptr<TScopeMenuLink> menuLink_;
  // The values window's and the comment labels' sections in the files.
  struct TFileOwners;
  std::unique_ptr<TFileOwners> fileOwners_;
  TScopeDisplayUpdate updater_;
  TScopeLayout lastLayout_;
  TScopeRangePopup *rangePopup_ = nullptr;
  bool destroying_ = false;
  bool firstShowDone_ = false;
  bool active_ = false;
  // The last deactivation went to a dialog (the scope's own, such as the
  // pre-trigger dialog), the values window or another program.
  bool leftForDialog_ = false;
  bool inLayout_ = false;
  bool inUpdateButtons_ = false;
  bool inUpdateDisplay_ = false;
  // The display takes the settings: the cursors it moves meanwhile keep the
  // settings' places, not their own old ones.
  bool applyingSettings_ = false;
  int menuOffset_ = 0;  // height of the menu bar above the client area
  QString baseCaption_;
};

extern TScope *Scope;

// The Tag every control carries (view numbers, channel numbers, states).
int TagOf(const QObject *o);
void SetTag(QObject *o, int tag);
