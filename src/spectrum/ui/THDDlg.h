// The distortion dialog: base frequency, THD and harmonic table of every
// measured channel, opened modally by the spectrum window's THD button.
// Its print button waits for the print-out; until then it is disabled as
// with no printer.
#pragma once

#include <QDialog>
#include <array>

#include "spectrum/THDReport.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QFrame;
class TFFTEngine;
class TSettings;

class TTHDDlg : public QDialog {
  Q_OBJECT
 public:
  TTHDDlg(TFFTEngine &engine, const TSettings &setting, int channels, QWidget *parent = nullptr);

  QFrame *Bevel1 = nullptr;
  QLabel *TitleLabel = nullptr, *FreqItemLbl = nullptr, *DistItemLbl = nullptr, *NrHarmonicsLabel = nullptr,
         *RMSLbl = nullptr;
  std::array<QLabel *, 5> FreqLabels{}, DistLabels{};  // 1..4 by column
  QTableWidget *StringGrid1 = nullptr;
  QPushButton *PrintBtn = nullptr, *OKBtn = nullptr;
  bool ResultsShown = false;
  TTHDReport Report;

  void FillCaptions();
  // Computes (first time) and shows the results.
  void ShowResults();

 protected:
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  // Bevel, buttons, notes and grid for the dialog's size.
  void LayOut();

  TFFTEngine &engine_;
  const TSettings &setting_;
  int channels_;
};
