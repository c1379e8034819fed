// A host for the cursor-values window with records the test writes.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "EnglishTexts.h"
#include "scope/ValuesWindowHost.h"
#include "shared/Settings.h"

// Feeds the cursor-values code from real settings and from sample vectors that a test overwrites.
// The constructor leaves a usable flat record on four channels, and the highest and lowest codes
// are computed from the vectors at each call, so they follow whatever the test writes.
class TValuesTestHost : public IValuesWindowHost {
 public:
  explicit TValuesTestHost(int channels = 2) : channels_(channels) {
    for (int c = 1; c <= 4; ++c) {
      settings.SetSensitivity(c, 8);
      settings.SetUnits(c, "V");
      settings.SetUnitsGain(c, 1);
      settings.SetGain(c, 1);
      // Record length 1000 needs places 0 to 1000, hence 1001; at 1 MS/s that spans 1 ms. Slot 0
      // stays empty.
      samples[c].assign(1001, 32767);
    }
    settings.SetRecordLength(1000);
    settings.SetSampleFrequency(1e6L);
  }
  TSettings settings;
  std::array<std::vector<uint16_t>, 5> samples;
  std::array<int32_t, 5> firstRead{};  // a short record read from there on
  std::array<bool, 5> overflow{};
  uint8_t figures = 5;
  Extended inputValue = 0;
  bool inputOk = false;
  int channels_;

  TSettings &Setting() override { return settings; }
  const IScopeTexts &Texts() const override { return EnglishTexts(); }
  uint16_t DateTimeFormatIndex() const override { return 0; }
  int nChannels() const override { return channels_; }
  TSampleView Samples(int c) const override { return TSampleView(samples[c], firstRead[c]); }
  int32_t MaxSampleCode(int c) const override {
    // Needs a channel from 1 to 4, since an empty vector has no element to dereference. The scan
    // covers the whole vector, including places before firstRead.
    return *std::max_element(samples[c].begin(), samples[c].end());
  }
  int32_t MinSampleCode(int c) const override {
    return *std::min_element(samples[c].begin(), samples[c].end());
  }
  bool ChannelOverflow(int c) const override { return overflow[c]; }
  uint8_t NrSignificantFigures(int) const override { return figures; }
  bool NormalDutyCycle() const override { return true; }
  std::string PowerUnit() const override { return "W"; }
  std::string FrequencyUnit() const override { return "Hz"; }
  std::string PercentUnit() const override { return "%"; }
  bool InputNumber(QWidget *, const QString &, const QString &, Extended lo, Extended hi,
                   Extended &value) override {
    // Plays the user's answer: with limits 0 to 10, an inputValue of 12 comes back as 10. When
    // inputOk is false the dialog counts as cancelled and value keeps what the caller put in.
    if (inputOk) value = std::clamp(inputValue, lo, hi);
    return inputOk;
  }
};
