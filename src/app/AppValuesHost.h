// The main window's part of the cursor-values windows: the settings, the
// texts of the loaded language, the driver's last record and its extremes,
// the units table and the shared number input. The voltmeter's share (duty
// cycle sense, period LED) comes with the voltmeter window.
#pragma once

#include <functional>

#include "files/FileSettings.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindowHost.h"

class TMainWindow;
class TVoltmeterValuesWindow;

class TAppValuesHost : public IValuesWindowHost {
 public:
  explicit TAppValuesHost(TMainWindow &main);

  // The language's texts by offset, shared with the scope's dialogs.
  const IScopeTexts &Texts() const override;
  // After each language load.
  void SetLanguage(TLanguage language);

  // The voltmeter plugs these in; until then the normal sense and no LED.
  std::function<bool()> DutyCycleSense;
  std::function<void(int, bool)> PeriodLed;

  TSettings &Setting() override;
  uint16_t DateTimeFormatIndex() const override;
  int nChannels() const override;
  TSampleView Samples(int channel) const override;
  int32_t MaxSampleCode(int channel) const override;
  int32_t MinSampleCode(int channel) const override;
  bool ChannelOverflow(int channel) const override;
  uint8_t NrSignificantFigures(int channel) const override;
  bool NormalDutyCycle() const override;
  void SetVoltmeterPeriodLed(int channel, bool lit) override;
  std::string PowerUnit() const override;
  std::string FrequencyUnit() const override;
  std::string PercentUnit() const override;
  bool InputNumber(QWidget *near, const QString &caption, const QString &label, Extended lowest,
                   Extended highest, Extended &value) override;

 private:
  std::string Unit(int entry) const;
  TMainWindow &main_;
  TRecordTexts texts_;
};
