// What the cursor-values window needs of the program around it: the
// settings, the language texts, the driver's last record and a few services
// of the main window and the voltmeter. The main window implements it.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string>

#include "shared/ChannelStatistics.h"
#include "shared/Rtl.h"

class QWidget;
class TSettings;
class IScopeTexts;

class IValuesWindowHost {
 public:
  virtual ~IValuesWindowHost() = default;
  // The settings the samples are measured with (read only).
  virtual const TSettings &Setting() = 0;
  virtual const IScopeTexts &Texts() const = 0;
  // TApplicationSettings.wDateTimeFormatIndex
  virtual uint16_t DateTimeFormatIndex() const = 0;
  // The driver: channel count, the channel buffers (16-bit codes, 32767 the
  // zero line) with the first place their record read, the extremes and
  // overflow of the last record, the number of significant figures a
  // channel's readouts show.
  virtual int nChannels() const = 0;
  virtual TSampleView Samples(int channel) const = 0;
  virtual int32_t MaxSampleCode(int channel) const = 0;
  virtual int32_t MinSampleCode(int channel) const = 0;
  virtual bool ChannelOverflow(int channel) const = 0;
  virtual uint8_t NrSignificantFigures(int channel) const = 0;
  // The voltmeter's duty-cycle sense and its period LED.
  virtual bool NormalDutyCycle() const = 0;
  virtual void SetVoltmeterPeriodLed(int /*channel*/, bool /*lit*/) {}
  // Units of the main window's units table.
  virtual std::string PowerUnit() const = 0;
  virtual std::string FrequencyUnit() const = 0;
  virtual std::string PercentUnit() const = 0;
  // The shared number input dialog, placed near `near`, with the main
  // window's stay-on-top style lifted meanwhile. False when cancelled.
  virtual bool InputNumber(QWidget *near, const QString &caption, const QString &label,
                           Extended lowest, Extended highest, Extended &value) = 0;
};
