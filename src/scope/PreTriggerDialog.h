// Pre-trigger position dialog: the pre-trigger part of the record in
// percent, samples or seconds, each shown as the user types in another. The
// sample count is what the other two follow.
#pragma once

#include <QDialog>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

class QRadioButton;
class QLabel;
class QPushButton;
class QFrame;
class TNumberEdit;
class TSettings;
class IScopeTexts;

// The three amounts of one pre-trigger value. False when the sample count
// does not fit an Integer (or there is no record or sample rate to convert
// with); the amounts are then partly converted.
struct TPreTrigAmounts {
  Extended Percentage = 0;
  Extended PreTrigTime = 0;
  int32_t PreSamples = 0;
};
bool ConvertPreTrigger(TPreTrigKind Kind, Extended Value, int32_t RecordLength,
                       Extended SampleFrequency, TPreTrigAmounts &Amounts);

class TPreTrigPosDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPreTrigPosDlg(const IScopeTexts *texts, QWidget *parent = nullptr);

  bool Updating = false;
  Extended Percentage = 0;
  Extended PreTrigTime = 0;
  int32_t PreSamples = 0;
  int32_t PostSamples = 0;
  Extended LastValue = 0;
  TPreTrigKind LastKind = ptTime;

  void FillVariables(TPreTrigKind Kind, int32_t RecordLength, Extended SampleFrequency,
                     Extended Value);
  void UpdateEdits(TPreTrigKind Kind, Extended Value);

  // The opener's two halves: fill from the settings, and on OK store the
  // kind and value the dialog holds.
  void LoadFromSettings(const TSettings &Setting);
  void StoreToSettings(TSettings &Setting) const;

  void rbPercentageClick();
  void rbSamplesClick();
  void rbTimeClick();
  void PercentageEditChange();
  void SamplesEditChange();
  void TimeEditChange();
  void FormClose();

  QRadioButton *rbPercentage, *rbSamples, *rbTime;
  TNumberEdit *PercentageEdit, *SamplesEdit, *TimeEdit;
  QLabel *PercentLabel, *SamplesLabel, *SecLabel, *Label1;
  QFrame *Bevel1;
  QPushButton *OKBtn, *CancelBtn;

  // Unit-level values shared by every instance.
  static int32_t RecordLength;
  static Extended SampleFrequency;

 protected:
  void showEvent(QShowEvent *e) override;
  void done(int r) override;

 private:
  void FillTexts();
  void EnableOnly(TNumberEdit *edit);
  const IScopeTexts *texts_;
};
