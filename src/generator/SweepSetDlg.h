// The sweep dialog: start, stop and step of the generator's frequency sweep,
// taken from the spectrum analyser's view or typed. It works on copies; the
// sweep settings and the spectrum view change only when it is confirmed.
// Made by the program body as its last form and opened by the generator.
#pragma once

#include <QDialog>

#include "generator/Sweep.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TMainWindow;
class TNumberEdit;

class TSweepSetDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TSweepSetDlg(TMainWindow *main, QWidget *parent = nullptr);

  // Fills the dialog from the settings and runs it; on OK the settings take
  // the dialog's values. True when confirmed.
  bool Execute(TSweepSettings &settings, Extended maxFrequency, QWidget *nearWidget);

  // The steps of Execute, for tests: fill, then confirm or cancel.
  void Open(TSweepSettings &settings, Extended maxFrequency);
  bool Confirm();
  void FillCaptions();
  void rbSpectrumClick();
  void cbStepRelationClick();

  TSweepDialogModel Work;
  QRadioButton *rbSpectrum = nullptr, *rbManual = nullptr;
  TNumberEdit *StartFreqEdit = nullptr, *StopFreqEdit = nullptr, *FreqStepEdit = nullptr;
  QCheckBox *cbStepRelation = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

 private:
  void ShowWork();
  std::optional<TSpectrumView> View() const;
  // The line spacing of the spectrum, 0 when there is none.
  Extended LineSpacing() const;
  // Manual sweep: the spectrum analyser shows start..stop.
  void SetSpectrumRange();

  TMainWindow *Main;
  TSweepSettings *Target = nullptr;
  bool Filling = false;
  QGroupBox *GroupBox1 = nullptr;
  QLabel *TitleLabel = nullptr, *StartFreqLabel = nullptr, *StopFreqLabel = nullptr, *FreqStepLabel = nullptr,
         *ErrorLabel = nullptr;
  std::array<QLabel *, 3> Units{};
};
