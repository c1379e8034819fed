// Floating cursor-values window of a trace window: for one channel at a
// time, a grid of the measurements taken between the two measurement
// cursors, one row each with name, value and unit. It draws its own caption
// bar with channel buttons, a configuration button, a roll-up and a close
// button, is moved by that bar and sized by its left and right borders.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "scope/ValuesChannelOptions.h"
#include "shared/ChannelStatistics.h"
#include "shared/KeyTable.h"
#include "shared/Rtl.h"

class TIniFile;
class TSettings;
class QAction;
class QColorDialog;
class QFontDialog;
class QMenu;
class QPainter;
class QTableWidget;
class TOwnSpeedButton;
class IValuesWindowHost;

// Every key of the window's sections of a settings file, without the prefix.
TKeyTable ValuesWindowKeys();

class TVoltmeterValuesWindow : public QWidget {
  Q_OBJECT
 public:
  TVoltmeterValuesWindow(IValuesWindowHost *host, QWidget *parent = nullptr);
  ~TVoltmeterValuesWindow() override;

  // ---- what owners call
  void UpdateValues();
  void FillCaptions();
  // The units of the rows, from the settings of the record whose numbers
  // they stand beside.
  void FillUnits(const TSettings &s);
  uint16_t SetChannel(uint16_t Channel);
  void SetInactiveChannels(int32_t Mask);
  void SetXYMode(bool XY);
  uint16_t WriteSettings(const std::string &FileName);
  // The same sections into a file being built in memory.
  void WriteSettings(TIniFile &ini) const;
  // 0, or 1 when the file or a value in it could not be read.
  uint16_t ReadSettings(const std::string &FileName);
  // The same from a file already read.
  uint16_t ReadSettings(const TIniFile &ini);
  void FormActivate();

  // ---- members owners write and read
  int Tag = 0;
  uint16_t ActiveChannel = 1;
  // The readout's channel as the user or a file chose it, which files keep;
  // ActiveChannel is the one shown, which the owner holds to a measured
  // channel. The readout goes back to the choice where it can.
  uint16_t ChosenChannel = 1;
  bool AutoTracking = false;
  int32_t LeftSampleNr = 10, RightSampleNr = 190;
  Extended LeftVoltValue = 0, RightVoltValue = 0;
  Extended XLeftDivisions = 0, XRightDivisions = 0, YLowerDivisions = 0, YUpperDivisions = 0;
  Extended SampleFrequency = 0;
  TDateTime StartTime = -1.0;
  std::string SectionPrefix;
  std::function<void(QObject *Sender)> OnChannelChange, OnTrackingChange, OnClose;
  // Key-down events go to the owner's key handler.
  std::function<void(int Key, Qt::KeyboardModifiers Shift)> OnOwnerKeyDown;

  // ---- the window's data
  TRangeArray<TValuesChannelOptions, 1, 4> ChannelOptions{}, YtOptions{}, XYOptions{};
  int32_t YtRowCount = 7, XYRowCount = 7;
  bool XYMode = false;
  int32_t InactiveMask = 0;
  bool Loading = false;
  // Full caption fills and layout passes, counted so tests can see redundant ones.
  int CaptionFills = 0, Resizes = 0;
  bool Moving = false, Resizing = false, ResizeFromLeft = false;
  bool ClosePressed = false, SizePressed = false;
  int DragX = 0, DragY = 0, MaxWidth = 0;
  bool FullWindow = true;
  std::string DisabledText = "x Disabled", OverflowText = "x Overflow";
  std::array<std::array<std::string, 10>, 5> Units{};  // [channel 1..4][k]
  TVoltChannelValuesArray Statistics{};
  std::array<uint16_t, kRowItems> ItemRows{};
  uint16_t Decimals = 2;
  // Captions of the items and of the phase submenu, as the texts hold them.
  std::array<std::string, viItemCount> ItemCaptions{};
  std::string PhaseCaption;

  // ---- grid access (column, row as the original grid indexes them)
  QTableWidget *StringGrid;
  int RowCount() const;
  void SetRowCount(int n);
  int ColCount() const;
  void SetColCount(int n);
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string &text);
  int ColWidth(int col) const;
  void SetColWidth(int col, int w);
  int NameColumn() const { return 0; }
  int ValueColumn() const;
  int UnitColumn() const { return ColCount() - 1; }

  // ---- caption bar and controls
  QWidget *BorderPanel, *CaptionPaintBox, *SizePanel, *ClosePanel;
  TOwnSpeedButton *ConfigBtn;
  std::array<TOwnSpeedButton *, 5> ChannelButtons{};  // 1..4
  QMenu *DisplayPopupMenu;
  QMenu *MeasurementMenuItem, *TimeMenuItem, *VoltageMenuItem, *SlewRateMenuItem,
      *PhasedifferenceMenuItem;
  // Menu items with the check marks kept here (a checkable action toggles itself).
  struct TMenuItem {
    QAction *Action = nullptr;
    bool Checked = false;
    void SetChecked(bool c);
  };
  std::array<TMenuItem, viItemCount> Items{};
  TMenuItem ImpendanceMenuItem, AutoCorrectPointsMenuItem, AutoTrackingCursorMenuItem,
      CalculateValueMenuItem, ShowMeasurementNameMenuItem, ShowMeasuredValueMenuItem,
      ShowMeasurementUnitMenuItem, DisplayFontMenuItem, BackgroundColorMenuItem;

  // ---- handlers (callable from tests)
  void FormResize();
  void FormShow();
  // A channel button or key: the user's choice where the owner keeps it.
  void MeasureChButtonClick(int channel);
  // The font a channel's rows are shown in: the one chosen, or the
  // language's own where the chosen one lacks its script.
  QFont ChannelQFont(int channel) const;
  void ConfigBtnClick();
  void KeyPress(QChar key);
  void DisplayPopupMenuPopup();
  void GlobalMeasurementMenuItemClick(int item);
  void AssignRows();
  void ShowMeasurementNameMenuItemClick();
  void ShowMeasuredValueMenuItemClick();
  void ShowMeasurementUnitMenuItemClick();
  void CalculateValueMenuItemClick();
  void AutoCorrectPointsMenuItemClick();
  void AutoTrackingCursorMenuItemClick();
  void ImpendanceMenuItemClick();
  void DisplayFontMenuItemClick();
  void BackgroundColorMenuItemClick();
  void ToggleFullWindow();
  void CloseClick();
  // Border resizing and caption moving in window pixels.
  void BorderMouseMove(int x, int y);
  void BorderMouseDown(int x, int y);
  void BorderMouseUp();
  void StringGridDrawCell(QPainter &p, int col, int row, const QRect &rect);
  void CaptionPaintBoxPaint(QPainter &p);
  void PanelGlyphPaint(QPainter &p, bool close, bool pressed);
  int MinimumWidth() const;

 protected:
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;
  void changeEvent(QEvent *e) override;

 private:
  void CreateMenu();
  void SaveGridGeometry(int channel);
  void RestoreGridGeometry(int channel);
  void SaveColumnWidths();
  void RestoreColumnWidths();
  void ClearFirstColumn();
  void ClearRow0();
  void ClearAllCells();
  void DoTrackingChange();
  void ScrollToColumn0();
  void ColumnHandler(bool TValuesChannelOptions::*flag, TMenuItem &item);
  void FillGridCaptions();
  void RefreshAfterCommand();
  void ResizeAfterCommand();
  void ResizeIfPending();
  void ApplyItemMenuCommand(int item, bool stored);
  TValuesChannelOptions &Active() { return ChannelOptions[ActiveChannel]; }
  // Values-window rows of UpdateValues.
  void UpdateMeasureRows();
  void UpdateEdgeRows();
  void UpdateTimeRows();
  void UpdateVoltageRows();
  void UpdatePhaseRows();
  void UpdatePulseRow();
  void PutName(int row, const std::string &name);
  void PutValue(int row, const std::string &value);
  void PutUnit(int row, const std::string &unit);
  std::string ItemCaption(int item) const;
  // The name an item's row shows.
  std::string RowName(int item) const;
  // Widens the shown columns to the language's names and captions, and the
  // window by as much: for display only, from the present state alone, so
  // the stored widths and the user's window width stay as they were.
  void FitColumnsToTexts();

  IValuesWindowHost *host_;
  QFontDialog *FontDialog = nullptr;
  QColorDialog *BackgroundColorDialog = nullptr;
  bool active_ = false;
  bool sizingCursor_ = false;
  // While a settings file is read: the language's texts are filled already
  // (the read's closing channel switch needs only the channel's own), a
  // layout pass is owed.
  bool captionsFilledInRead_ = false, resizePending_ = false;
  // The grid's column widths as set (ColWidth/SetColWidth), before fitting;
  // the window's width as the user sized it, and what fitting adds to it.
  std::vector<int> colWidths_;
  int userWidth_ = 0, fitExtra_ = 0;
  // A settings read sizes the window for its end state only.
  bool holdFitWidth_ = false;
  // Shows the channel's readout; the owner may send it back to another.
  void ShowChannel(int channel);
};
