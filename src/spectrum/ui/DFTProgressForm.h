// The small stay-on-top window shown while the DFT runs: total and current
// signal progress, remaining time and the "Abort" button, which raises the
// engine's abort request from inside the run's event processing.
#pragma once

#include <QDialog>
#include <chrono>
#include <functional>

#include "spectrum/FFT.h"

class QLabel;
class QPushButton;
class TBitmapProgressBar;

class TDFTProgressForm : public QDialog, public IDFTProgress {
  Q_OBJECT
 public:
  // signalName gives the caption of signal 1..8 ("Ch1" … "Ref4").
  TDFTProgressForm(TFFTEngine &engine, std::function<QString(int)> signalName, QWidget *parent = nullptr);

  void Begin(int signalCount, int64_t totalWork) override;
  void SignalStarted(int signal) override;
  void UpdateProgress(int64_t doneBefore, int64_t bin, int64_t signalWork) override;
  void BitBtn1Click();

  QLabel *Label1 = nullptr, *Label2 = nullptr, *ETA = nullptr;
  TBitmapProgressBar *BitmapProgressBar1 = nullptr, *BitmapProgressBar2 = nullptr;
  QPushButton *BitBtn1 = nullptr;

 private:
  TFFTEngine &engine_;
  std::function<QString(int)> signalName_;
  std::chrono::steady_clock::time_point start_{};
  int64_t totalWork_ = 0;
  int signals_ = 0;
};
