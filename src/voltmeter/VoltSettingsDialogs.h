// The voltmeter's settings dialogs: sounds, displays and channels. Each works
// on copies and gives them back only on OK; the rules that decide what is
// accepted live in VoltDialogRules.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "shared/GlobalTypes.h"
#include "voltmeter/VoltTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class TNumberEdit;
class TSettings;
class TKV520;

// The tone list of the four limit tones: entry 0 no tone, then 100 Hz .. 10 kHz.
inline constexpr std::array<uint16_t, 8> SoundListTones = {0, 100, 200, 500, 1000, 2000, 5000, 10000};

class TSoundSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TSoundSettingsDialog(QWidget *owner = nullptr);
  QLabel *HighSoundLabel, *LowSoundLabel, *PassSoundLabel, *FailSoundLabel, *SoundOutputLabel;
  QComboBox *HighSoundComboBox, *LowSoundComboBox, *PassSoundComboBox, *FailSoundComboBox, *SoundOutputComboBox;
  QPushButton *OKBtn, *CancelBtn;
};

// One tab per display of every measured channel.
class TDisplaySettingsDialog : public QDialog {
  Q_OBJECT
 public:
  TDisplaySettingsDialog(QWidget *owner, int nChannels);
  QTabBar *DisplayTabSet;
  QComboBox *cbMeasurement, *cbDisplayMeasuredValue, *cbUnitsOfMeasure, *cbSignDigits;
  TNumberEdit *neUnitsGain, *neLowValue, *neHighValue, *neImpedance, *neRelativeValue;
  QCheckBox *chkRelativeMeasuring, *chkShowDisplay, *chkShowIndicator;
  std::array<QLabel *, 9> Labels{};  // measurement .. relative value
  QLabel *RelativeMeasuringLbl;
  QPushButton *OKBtn, *CancelBtn;

  TVoltGrid<TVoltDisplayRec> EditedDisplays{};
  std::vector<int> TabChannels, TabDisplays;
  // Words of the displayed-value list: the list position's word index.
  std::vector<int> ValueWords;
  std::array<bool, 5> Measured{};  // 1..4
  // Fills tabs and the working copy (the form's show handling).
  void Load(const TVoltGrid<TVoltDisplayRec> &displays, const std::array<bool, 5> &measured, const QString &displayWord);
  void ShowPage(int tab);
  void StorePageValues();

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  int n_;
  int page_ = -1;
  bool tabChangeActive_ = true;
};

class TChannelSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  TChannelSettingsDialog(QWidget *owner, TKV520 &hardware);
  QLabel *InputRangeLabel, *CouplingLabel, *DCLevelLabel, *DCLevelRangeLabel;
  QComboBox *InputRangeComboBox, *CouplingComboBox;
  TNumberEdit *DCLevelNumberEdit;
  QCheckBox *EnableChMeasure;
  QPushButton *ResetMinMaxButton, *OKBtn, *CancelBtn;
  QTabBar *TabSet;

  TMeasureMode MeasureMode = mCh1;
  std::array<bool, 5> ChannelMeasured{};
  std::array<Extended, 5> InputRanges{}, DCLevels{};
  std::array<uint8_t, 5> Couplings{};
  std::array<bool, 5> AutoRanging{};
  // The reset of a channel's held minimum and maximum, done at once.
  std::function<void(int channel)> OnResetMinMax;

  void SetMeasureMode(TMeasureMode m);
  TMeasureMode GetMeasureMode() const;
  void Load(const TSettings &setting);
  void Apply(TSettings &setting) const;
  int Channel() const;

 protected:
  void keyPressEvent(QKeyEvent *e) override;

 private:
  void ShowChannel(int c);
  void EnableEdits();
  TKV520 &hw_;
  bool loading_ = false, settingCheckBox_ = false;
};
