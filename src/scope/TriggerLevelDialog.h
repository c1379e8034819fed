// Trigger level and hysteresis dialog: each of the two either manual, in
// volts, or automatic, as a percentage with a choice of reference, for one
// input channel.
#pragma once

#include <QDialog>
#include <cstdint>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TSpinNumberEdit;
class TSettings;
class IScopeTexts;

// Range of the manual hysteresis: half level steps from half a step up to
// the distance between the level and the end of the range the trigger edge
// runs towards. Kinds other than rising and falling keep the previous
// maximum; a step count below 1 (or no range to step in) keeps the previous
// count.
struct THysteresisRange {
  Extended Min = 0;
  Extended Max = 0;
  int32_t Steps = 1;
};
THysteresisRange ManualHysteresisRange(Extended Sensitivity, Extended Level, TTrigKind Kind,
                                       int32_t LevelSteps, const THysteresisRange &Previous);
// "-8.000 V .. 8.000 V"
std::string VoltRangeText(Extended Min, Extended Max);

class TTrigLevHysDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TTrigLevHysDlg(const IScopeTexts *texts, QWidget *parent = nullptr);

  double Sensitivity = 0;
  double Level = 0;
  double Hysteresis = 0;
  TTrigKind TriggerKind = tkRising;
  uint8_t LevelMode = 0;
  uint8_t HysteresisMode = 0;
  int32_t LevelPercentage = 0;
  int32_t HysteresisPercentage = 0;
  TLanguage CaptionLanguage = lFirstLanguage;

  void SetSensitivity(double v);
  void SetLevel(double v);
  void SetHysteresis(double v);
  void SetTriggerKind(TTrigKind v);
  void SetLevelMode(uint8_t v);
  void SetHysteresisMode(uint8_t v);
  void SetLevelPercentage(int32_t v);
  void SetHysteresisPercentage(int32_t v);
  void UpdateControls();

  void LevelClick();
  void LevAutoClick();
  void HysteresisClick();
  void HysAutoClick();
  void LevManEditChange();
  void HysManEditChange();
  void LevAutoEditChange();
  void HysAutoEditChange();

  // Captions from the language texts when the language differs from the
  // last captioning; the title for channel `Channel`.
  void FillCaptions(TLanguage language);
  void SetTitle(int Channel);

  // The opener's two halves for channel Channel: fill through the setters,
  // and on OK store into the channel's trigger settings.
  void LoadFromSettings(const TSettings &Setting, int Channel);
  void StoreToSettings(TSettings &Setting, int Channel) const;

  QFrame *Bevel1;
  QLabel *TitleLabel;
  QGroupBox *LevelGroup, *HysteresisGroup;
  QRadioButton *rb_LevMan, *rb_LevAuto, *rb_LevMinMax, *rb_LevAvgMax, *rb_LevAvgMin;
  QRadioButton *rb_HysMan, *rb_HysAuto, *rb_HysFullScale, *rb_HysMinMax;
  TSpinNumberEdit *LevManEdit, *LevAutoEdit, *HysManEdit, *HysAutoEdit;
  QLabel *LevManRangeLbl, *LevAutoUnitLbl, *HysManRangeLbl, *HysAutoUnitLbl;
  QWidget *Panel1, *Panel2;
  QPushButton *OKBtn, *CancelBtn;

 protected:
  void showEvent(QShowEvent *e) override;

 private:
  void Layout();
  const IScopeTexts *texts_;
  THysteresisRange hysRange_;
};
