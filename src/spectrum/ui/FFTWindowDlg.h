// The FFT-window dialog: the window function chosen by radio button, with a
// preview of the window's envelope and a windowed test sine. Opened modally
// by the spectrum window's window button and menu item; changes no setting
// itself (the opener stores SelectedWindow on OK).
#pragma once

#include <QDialog>
#include <array>
#include <cstddef>

#include "shared/GlobalTypes.h"

// The language texts naming the window functions, in TWindowType order.
inline constexpr std::size_t kWindowNames[8] = {16495, 17272, 16939, 16606, 16717, 16828, 17050, 17161};

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class TFFTEngine;
class TGraphDisplay;

class TFFTWindowDlg : public QDialog {
  Q_OBJECT
 public:
  TFFTWindowDlg(TFFTEngine &engine, TWindowType current, QWidget *parent = nullptr);

  TWindowType SelectedWindow = wtRectangle;
  std::array<QRadioButton *, 8> RadioButtons{};
  QLabel *Label1 = nullptr;
  std::array<QLabel *, 4> Explanation{};  // Label2..Label5
  TGraphDisplay *GraphDisplay1 = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
  QTimer *PreviewTimer = nullptr;

  void FillCaptions();
  void SelectWindowClick(int index);
  // The preview for SelectedWindow into the plot's traces 1..3, drawn.
  void DrawSignals();
  // Preview values of point i (1..210): envelope and windowed sine.
  std::array<int32_t, 211> WindowCurve{}, WindowedSignal{}, TestSignal{};

 private:
  TFFTEngine &engine_;
};
