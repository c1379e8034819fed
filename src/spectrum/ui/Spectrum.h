// The spectrum analyser window: tool-button bar, readout bar, composite
// display, scroll bar and hint bar over the FFT engine. Created once by the
// program body after the voltmeter and before the generator, shown and
// hidden by the main window's instrument switching. The arithmetic lives in
// the engine (spectrum/FFT.h) and spectrum/SpectrumView.h; the window wires
// controls, settings and menus to it.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/InstrumentWindows.h"
#include "shared/Rtl.h"
#include "spectrum/FFT.h"
#include "spectrum/SpectrumUpdate.h"

class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class TCompleteDisplay;
class TTHDDlg;
class TMainWindow;
class TOwnSpeedButton;
class TQtMenuAdapter;
class TScopeReadoutBar;
class TSizableScrollBar;
class TSpectrumMenuLink;
class TMenuItem;
class TMemoSectionOwner;
class TSpectrumValuesWindow;
class TSectionOwnerSlot;

struct TSpectrumZoomStep {
  TRangeArray<Extended, 1, 4> Gains{}, Offsets{};
  Extended HorGain = 1;
  int32_t HorOffset = 0;
};

class TSpectrum : public QWidget, public ISpectrumWindow {
  Q_OBJECT
 public:
  explicit TSpectrum(TMainWindow *main, QWidget *parent = nullptr);
  ~TSpectrum() override;

  // ---- the main window's interface
  QWidget *Form() override { return this; }
  void SetHintBarText(const QString &text) override;
  Extended LoFrequency() const override { return FLoFrequency; }
  Extended HiFrequency() const override { return FHiFrequency; }
  Extended LineSpacing() const override;
  void SetupAxes() override;
  void UpdateFromSettings() override;
  void NewMeasurement() override;
  void StoreCursorSettings() override;
  void TimebaseFullView() override { TimebaseFullViewButtonClick(); }
  void CreateMenus() override;
  void FillMenuContents() override;
  void FillHints() override;
  void SetSimpleMode(bool on) override { SetSpectrumSimpleMode(on); }
  void SetReferenceButton(int r, bool down) override;
  void SetMemoDialogs(QWidget *colorDlg, QWidget *textDlg) override;
  void SetCaptionFromFile(const std::string &name) override { SetSpectrumCaption(true, name); }
  TCompleteDisplay *HardcopyDisplay() override;
  std::string HardcopyReadout(int field) override;
  int HardcopyCursorChannel() override { return CursorChannel; }
  void DescribeSpectrumForHardcopy(THardcopyView &v) override;
  std::optional<std::string> SpectrumTable() override;
  bool DftRuns() const override { return inDFT_; }
  void AbortDft() override;
  // The record on screen: its ranges, rate and length with the live view;
  // the axes, the traces and every output of it read these.
  const TSettings *ShownSetting() override { return &Shown(); }

  // ---- drawing
  // The record on screen again when a setting it is computed or shown with
  // has changed, or a reference waits to be computed; drawn in any case.
  void Refresh();
  void DrawSpectrum();
  void AdjustTimerTimer();
  void UpdateCursorValues();
  ISpectrumValuesWindow *ValuesWindow() override;
  void MarkReferencePending(int r) override;
  TSpectrumValuesWindow *SpectrumValuesWindow() const { return valuesWindow_.get(); }

  // ---- commands
  void HoldRunButtonClick();
  void OneShotButtonClick();
  void DFTButtonClick();
  void WindowButtonClick();
  // The window-function dialog over this window; true with wt changed on OK.
  bool ChooseFFTWindow(TWindowType &wt);
  void THDButtonClick();
  // The distortion dialog's print button: enabled with a printer, prints through the print service.
  void EnableThdPrint(TTHDDlg &dlg);
  void CopyToRefButtonClick();
  void RefButtonClick();
  void ReadWavButtonClick();
  void SaveWavButtonClick();
  void PrintButtonClick();
  void ZoomButtonClick();
  void DisplayStopZoom();
  void UndoZoom();
  void AveragingButtonClick();
  void InterpolationButtonClick();
  void TimebaseFullViewButtonClick();
  void CommentButtonClick();
  void CouplingButtonClick(int ch);
  void AutoButtonClick(int ch);
  void FullViewButtonClick(int ch);
  void ProbeGainBtnClick(int ch);
  void ScrollBarChange();
  // A drag of an axis, the zoom box or the scroll bar starts or ends.
  void DisplayStartAdjust(bool displayOrScrollBar);
  void DisplayStopAdjust(bool displayOrScrollBar);
  void DisplayVertAxisChange(QObject *sender);
  void DisplayCursorsChange();
  // The cursors show the stored positions of channel (defaults when unset).
  void CursorChannelChange(int channel);
  void DisplayDblClick();
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void SetSpectrumSimpleMode(bool on);
  void SetSpectrumCaption(bool showFile, const std::string &fileName);
  void ApplyColors() override;
  void FormResize();

  // ---- menu procedures of the window's own items
  void THDMenuItemClick(TMenuItem &item);
  std::array<TMenuItemContent, 9> HarmonicsContents{};

  TFFTEngine &Engine() { return *engine_; }
  TSpectrumUpdate &Update() { return *update_; }
  TSpectrumMenuLink *MenuLink() const { return menuLink_.get(); }
  TMainWindow *Main() const { return main_; }

  // ---- controls (published in the design)
  QMenuBar *MainMenu = nullptr;
  QWidget *ButtonBar = nullptr;
  TScopeReadoutBar *Readout = nullptr;
  TCompleteDisplay *Display = nullptr;
  QWidget *ScrollbarPanel = nullptr;
  TSizableScrollBar *ScrollBar = nullptr;
  QLabel *HintBar = nullptr;
  QTimer *AdjustTimer = nullptr;
  TRangeArray<QLabel *, 1, 4> UnitLabels{};
  TRangeArray<TOwnSpeedButton *, 1, 4> AutoBtns{}, CouplingBtns{}, FullViewBtns{}, ProbeGainBtns{}, RefBtns{};
  TOwnSpeedButton *CommentButton = nullptr, *WindowButton = nullptr, *DFTButton = nullptr, *THDButton = nullptr,
                  *HoldRunButton = nullptr, *OneShotButton = nullptr, *TimebaseFullViewButton = nullptr,
                  *CopyToRefButton = nullptr, *ReadWavButton = nullptr, *SaveWavButton = nullptr,
                  *PrintButton = nullptr, *ZoomButton = nullptr, *AveragingButton = nullptr,
                  *InterpolationButton = nullptr;
  QMenu *WindowMenu = nullptr, *THDPopup = nullptr, *AveragePopup = nullptr, *HorizontalPopup = nullptr,
        *VertPopup = nullptr;

  // ---- state (names of the design)
  TRangeArray<Extended, 1, 8> AlignOffsets{}, TraceOffsets{};
  TRangeArray<bool, 1, 4> RefSpectrumPending{};
  TRangeArray<Extended, 1, 4> UserViewOffsets{}, UserViewGains{};
  std::array<TSpectrumZoomStep, 10> ZoomSteps{};
  int ZoomStepCount = 0;
  bool MenusCreated = false;
  bool FirstActivation = true;
  bool RedrawPending = false;
  int CursorChannel = 1;
  int HoldRunTag = -1;

 protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void changeEvent(QEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

 private:
  void CreateControls();
  void FormActivate();
  void RefreshSources();
  // After spectra were made: the axes when the lines changed, the clip lamp,
  // the averaging readout, the drawing.
  void AfterProcessing();
  // The readout's "Spectrum n of m" in the current language.
  void ShowSpectrumCount();
  // The clip lamp and the hint bar: the message naming every shown channel
  // whose record clipped, else the hint under the pointer or nothing.
  void ShowClipping(int clippedChannels);
  QString ClipMessageTail() const;
  // "no whole period found in the record: " and the signals, or nothing.
  QString NoPeriodMessage() const;
  const TSettings &Shown() const;
  // The cursors' scale for channel: the record's lines, its level axis.
  void ApplyCursorScale(int channel);
  // The cursors on channel's scale at its stored lines and levels, or at
  // the defaults where the block is unset.
  void PlaceCursorsFromBlock(int channel);
  // The cursor readout's decimals: those of the shown record's ranges.
  void SetValuesDecimals();
  // Channel c's live range over the record's: a view set on the record's
  // axis is stored on the live range by it.
  Extended LiveOverShown(int c) const;
  int AveragingTarget() const;
  void ApplyZoomStep(const TSpectrumZoomStep &step);
  // The values window's first place: beside this window.
  void PlaceValuesWindow();

  TMainWindow *main_;
  std::unique_ptr<TFFTEngine> engine_;
  std::unique_ptr<TSpectrumUpdate> update_;
  std::unique_ptr<TSpectrumMenuLink> menuLink_;
  std::unique_ptr<TQtMenuAdapter> adapter_;
  // The comment labels in settings and data files ("Spectrum Analyzer").
  std::unique_ptr<TMemoSectionOwner> memosOwner_;
  std::unique_ptr<TSectionOwnerSlot> memosSlot_;
  std::unique_ptr<TSpectrumValuesWindow> valuesWindow_;
  std::unique_ptr<TSectionOwnerSlot> valuesSlot_;
  Extended FLoFrequency = 0, FHiFrequency = 0;
  bool destroying_ = false;
  bool inDFT_ = false;
  bool adjustHeld_ = false;
  bool updatingValues_ = false;
  bool valuesPlaced_ = false;
  // Since the window came on screen the cursors stand on the lines of the
  // record it shows: placed on its spectrum or with it. Until then they hold
  // what was placed while hidden, or on the lines of the record before.
  bool cursorsOnRecordShown_ = false;
  // The last deactivation went to a dialog, this window's values window or
  // another program, not to another instrument window.
  bool leftForDialog_ = false;
  TAcquisitionMode adjustSavedMode_ = amContinuous;
  bool processing_ = false;
  // Shown channels whose record on screen clipped (bit c-1).
  int clipped_ = 0;
  // Lines, spacing, ranges and units the axes were last set up with.
  int32_t axisLines_ = 0;
  double axisSpacing_ = 0;
  struct TAxisScale {
    Extended Sensitivity = 0, UnitsGain = 0, UnitsOffset = 0;
    std::string Units;
    bool operator==(const TAxisScale &) const = default;
  };
  static TAxisScale AxisScaleOf(const TSettings &record, int c);
  TRangeArray<TAxisScale, 1, 4> axisScales_{};
};
