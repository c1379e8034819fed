// The spectrum cursor-values window: frequencies and levels at the two
// cursors and the THD of one channel at a time, each channel with its own
// rows, columns and look; its sections travel with settings and data files.
// Created by the spectrum window, which drives it from its cursors.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "app/InstrumentWindows.h"
#include "files/FileSettings.h"
#include "spectrum/SpectrumValues.h"

class QMenu;
class QPushButton;
class QTableWidget;
class TFFTEngine;
class TSettings;

class TSpectrumValuesWindow : public QWidget, public ISpectrumValuesWindow, public ISettingsSectionOwner {
  Q_OBJECT
 public:
  TSpectrumValuesWindow(TFFTEngine &engine, const TSettings &setting, int channels, QWidget *parent = nullptr);

  QWidget *Form() override { return this; }
  void FillCaptions() override;
  bool WriteSections(const std::string &fileName) override;
  void ReadSections(const std::string &fileName) override;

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

  void UpdateValues();
  int SetChannel(int index);
  void SetDisabledChannels(int mask);

  std::array<QPushButton *, 5> ChannelButtons{};
  QPushButton *ConfigBtn = nullptr;
  QTableWidget *StringGrid = nullptr;
  QMenu *DisplayPopupMenu = nullptr;

 protected:
  void closeEvent(QCloseEvent *e) override;

 private:
  void ChannelButtonClick(int k);
  std::array<std::string, 7> RowNames() const;
  TFFTEngine &engine_;
  const TSettings &setting_;
  int channels_;
};
