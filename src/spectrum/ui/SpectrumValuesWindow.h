// The spectrum cursor-values window: frequencies and levels at the two
// cursors and the THD of one channel at a time, each channel with its own
// rows, columns and look; its sections travel with settings and data files.
// Created by the spectrum window, which drives it from its cursors.
#pragma once

#include <QWidget>
#include <Qt>
#include <array>
#include <functional>

#include "app/InstrumentWindows.h"
#include "files/FileSettings.h"
#include "spectrum/SpectrumValues.h"

class QColorDialog;
class QDialog;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QFontDialog;
class QMenu;
class QPushButton;
class QTableWidget;
class TValuesPanel;
class TFFTEngine;
class TSettings;

class TSpectrumValuesWindow : public QWidget, public ISpectrumValuesWindow, public ISettingsSectionOwner {
  Q_OBJECT
 public:
  TSpectrumValuesWindow(TFFTEngine &engine, const TSettings &setting, int channels, QWidget *parent = nullptr);

  QWidget *Form() override { return this; }
  void FillCaptions() override;
  bool WriteSections(TIniFile &ini) override;
  void ReadSections(const TIniFile &ini) override;

  TSpectrumValuesState State;
  int &ActiveChannel = State.ActiveChannel;
  int32_t LeftCursorLine = 10, RightCursorLine = 190;
  Extended LeftCursorValue = 0, RightCursorValue = 0;
  std::array<std::string, 5> ChannelUnits{"", "V", "V", "V", "V"};
  std::array<int, 5> Decimals{0, 3, 3, 3, 3};
  std::string SectionPrefix = "SPECTRUM CURSOR READOUT ";
  int DisabledChannels = 0;
  bool AutoTracking() const { return State.Channels[static_cast<size_t>(ActiveChannel)].AutoTracking; }

  std::function<void()> OnChannelChange, OnTrackingChange, OnClose;
  // The settings of the record the spectra are made of (its ranges give the
  // levels of its lines); unset, the live settings.
  std::function<const TSettings &()> RecordSetting;
  // Keys pressed here go on to the spectrum window's keyboard.
  std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;
  // Opens the font and colour dialogs (replaceable in tests); true on OK.
  std::function<bool(QDialog *)> ExecDialog;

  void UpdateValues();
  int SetChannel(int index);
  void SetDisabledChannels(int mask);

  std::array<QPushButton *, 5> ChannelButtons{};
  QPushButton *ConfigBtn = nullptr;
  QTableWidget *StringGrid = nullptr;
  QMenu *DisplayPopupMenu = nullptr;
  // Its submenus of the frequency and level rows; the row items in row
  // order (distortion last), the flag items (auto tracking, calculate,
  // name, value, unit), display font and background.
  QMenu *FrequencyMenuItem = nullptr, *VoltageMenuItem = nullptr;
  std::array<QAction *, 7> RowItems{};
  std::array<QAction *, 5> FlagItems{};
  QAction *DisplayFontMenuItem = nullptr, *BackgroundColorMenuItem = nullptr;
  // The client width that shows every column of the grid whole.
  int GridFitWidth() const;
  TValuesPanel *BorderPanel = nullptr, *CaptionPaintBox = nullptr, *SizePanel = nullptr, *ClosePanel = nullptr;
  QFontDialog *FontDialog = nullptr;
  QColorDialog *BackgroundColorDialog = nullptr;
  // The font's colour, asked right after the font (Qt's font dialog has none).
  QColorDialog *FontColorDialog = nullptr;
  bool FullWindow() const { return State.FullWindow; }
  // Widths of the name, value and unit columns per channel, kept while
  // another channel is shown.
  struct TColumnWidths {
    int Name = 120, Value = 120, Unit = 120;
  };
  std::array<TColumnWidths, 5> ColumnWidths{};
  // The widths the window last widened its name, value and unit columns to,
  // per channel: such a width, like the first, may widen again; one the user
  // chose stays.
  std::array<std::array<int, 3>, 5> FittedWidths{};
  QFont ChannelFont(int channel) const;

  void SizePanelClick();
  void DisplayFontMenuItemClick();
  void BackgroundColorMenuItemClick();
  void FormResize();
  // Narrowest and widest the border drag may make the window.
  int MinimumFormWidth() const;

 protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void changeEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

 private:
  void ChannelButtonClick(int k);
  void KeepColumnWidths();
  void ApplyColumnWidths();
  // Wide enough for the grid's columns (never narrower than the caption bar needs).
  void FitWidthToGrid();
  void PaintCaption(QPainter &p);
  void PaintGlyph(QPainter &p, bool close, bool pressed);
  void PanelMouse(TValuesPanel *panel, QMouseEvent *e);
  void BorderMouse(QMouseEvent *e);
  bool KeyPress(const QString &text);
  bool active_ = false;
  bool sizePressed_ = false, closePressed_ = false;
  bool moving_ = false, resizing_ = false, fromLeft_ = false;
  TValuesPanel *held_ = nullptr;
  QPoint dragStart_;
  QRect startGeometry_;
  int dragX_ = 0, maxWidth_ = 0;
  std::array<std::string, 7> RowNames() const;
  TFFTEngine &engine_;
  const TSettings &setting_;
  int channels_;
};
