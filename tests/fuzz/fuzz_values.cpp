// The cursor-values windows' sections of settings files and data-set GEGs,
// read through their section owners (scope, recorder, spectrum), written
// back and read again into a fresh window: both reads must agree.
#include <QApplication>
#include <cmath>
#include <memory>

#include "FuzzSupport.h"
#include "FuzzWidgets.h"
#include "app/SectionOwners.h"
#include "scope/ScopeTexts.h"
#include "scope/ValuesWindow.h"
#include "scope/ValuesWindowHost.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"
#include "spectrum/ui/SpectrumValuesWindow.h"

namespace {

// Stands in for the program's texts: every lookup gives an empty string whatever the index, so the
// windows run without a language file.
class TNoTexts : public IScopeTexts {
 public:
  std::string App(std::size_t) const override { return {}; }
  std::string Menu(std::size_t) const override { return {}; }
  TLanguage Language() const override { return lEnglish; }
};

// A host with flat records on every channel.
class THost : public IValuesWindowHost {
 public:
  // Fills all four channels whatever the count passed in, so that Samples has a record for each
  // channel number from 1 to 4. The count only decides what nChannels reports.
  explicit THost(int channels) : channels_(channels) {
    for (int c = 1; c <= 4; ++c) {
      settings.SetSensitivity(c, 8);
      settings.SetUnits(c, "V");
      settings.SetUnitsGain(c, 1);
      // One sample more than the record length of 1000 set below. The code 32767 is also what
      // MaxSampleCode and MinSampleCode give, which keeps the three in step: a flat record has
      // equal extremes.
      samples_[c].assign(1001, 32767);
    }
    settings.SetRecordLength(1000);
    settings.SetSampleFrequency(1e6L);
  }
  TSettings settings;
  TSettings &Setting() override { return settings; }
  const IScopeTexts &Texts() const override { return texts_; }
  uint16_t DateTimeFormatIndex() const override { return 0; }
  int nChannels() const override { return channels_; }
  TSampleView Samples(int c) const override { return TSampleView(samples_[c]); }
  int32_t MaxSampleCode(int) const override { return 32767; }
  int32_t MinSampleCode(int) const override { return 32767; }
  bool ChannelOverflow(int) const override { return false; }
  uint8_t NrSignificantFigures(int) const override { return 4; }
  bool NormalDutyCycle() const override { return true; }
  std::string PowerUnit() const override { return "W"; }
  std::string FrequencyUnit() const override { return "Hz"; }
  std::string PercentUnit() const override { return "%"; }
  // Answers as a dialog that was cancelled: nothing is shown, the result is left untouched and the
  // run can't stop to wait for a user.
  bool InputNumber(QWidget *, const QString &, const QString &, Extended, Extended, Extended &) override {
    return false;
  }

 private:
  int channels_;
  TNoTexts texts_;
  // Indexed by channel number, so there are five places and place 0 stays empty.
  std::array<std::vector<uint16_t>, 5> samples_;
};

// What a values-window file keeps of a channel; the impedance to the 15
// digits it is written with.
bool SameStored(const TValuesChannelOptions &a, const TValuesChannelOptions &b) {
  // The measure items are compared here as one member; the loop below takes up the item flags
  // after viMeasure9 and stops before viXVoltageLeft, so the cursor items from there on are not
  // compared.
  if (a.Measure != b.Measure) return false;
  for (int i = viMeasure9 + 1; i < viXVoltageLeft; ++i)
    if (ItemFlag(a, i) != ItemFlag(b, i)) return false;
  // The impedance may differ by a 1e-13 part of the first value: 50 allows 5e-12. With a first
  // value of 0 the second must be exactly 0, and a NaN or an infinity on either side counts as
  // different, since the comparison then fails.
  return a.ShowName == b.ShowName && a.ShowValue == b.ShowValue && a.ShowUnit == b.ShowUnit &&
         a.CalculateValues == b.CalculateValues && a.AutoCorrect == b.AutoCorrect &&
         a.AutoTrackingCursors == b.AutoTrackingCursors &&
         std::fabs(a.Impedance - b.Impedance) <= 1e-13L * std::fabs(a.Impedance) &&
         a.BackgroundColor == b.BackgroundColor && a.Font == b.Font;
}

// Reads the input into one window, writes that window's sections to a new file and reads this into
// a second window on the same host. The prefix is the only thing that tells scope from recorder
// here. It must be set on both windows before they read, as it names the sections.
void ScopeOrRecorder(const std::string &path, const std::string &prefix, int channels, bool shown) {
  // Declared before both windows, which hold its address, so that it is destroyed after them.
  THost host(channels);
  TVoltmeterValuesWindow first(&host);
  first.SectionPrefix = prefix;
  if (shown) first.show();
  // The owner reads through ReadSettings and drops its result, which tells
  // a refused file (nothing to compare then).
  if (first.ReadSettings(path) != 0) return;
  const std::string back = FuzzDir() + "values-back.set";
  // The name is the same for each input; without the removal, sections left by an earlier one
  // could be read back as if this run had written them.
  std::remove(back.c_str());
  {
    TIniFile ini(back);
    // The sections are only gathered in the ini object here; UpdateFile puts them on disk, and
    // that has to happen before the second window reads the file.
    if (!TValuesSectionOwner(first).WriteSections(ini)) FuzzMismatch("not written");
    ini.UpdateFile();
  }
  TVoltmeterValuesWindow second(&host);
  second.SectionPrefix = prefix;
  if (shown) second.show();
  // A refusal ends the run quietly only for the input. This file was written by the code under
  // test, so refusing it is a finding.
  if (second.ReadSettings(back) != 0) FuzzMismatch("written file refused");
  if (second.ActiveChannel != first.ActiveChannel) FuzzMismatch("active channel");
  if (second.FullWindow != first.FullWindow) FuzzMismatch("full window");
  if (second.pos() != first.pos()) FuzzMismatch("position");
  // Channel options are indexed from 1. The caller passes 1 to 4 channels, and those beyond the
  // count are not compared.
  for (int c = 1; c <= std::min(channels, 4); ++c)
    if (!SameStored(first.ChannelOptions[c], second.ChannelOptions[c]))
      FuzzMismatch("channel " + std::to_string(c));
}

// The first field in which two channels differ, empty when none does.
std::string ChannelDifference(const TSpectrumValuesChannel &a, const TSpectrumValuesChannel &b) {
  if (a.BackgroundColor != b.BackgroundColor) return "background colour";
  // The second name has been through the file and the first has not, so the first is put into its
  // written form before the two are compared. The other fields are compared as they are.
  if (AsWrittenValue(a.FontName) != b.FontName) return "font name '" + a.FontName + "' / '" + b.FontName + "'";
  if (a.FontColor != b.FontColor) return "font colour";
  if (a.FontStyle != b.FontStyle) return "font style '" + a.FontStyle + "' / '" + b.FontStyle + "'";
  if (a.FontSize != b.FontSize) return "font size";
  if (a.Rows != b.Rows) return "rows";
  if (a.ShowName != b.ShowName || a.ShowValue != b.ShowValue || a.ShowUnit != b.ShowUnit) return "columns";
  if (a.Calculate != b.Calculate || a.AutoTracking != b.AutoTracking) return "calculate / tracking";
  return {};
}

// The same round trip as ScopeOrRecorder, but on sections read and written directly through
// TIniFile, so a refusal arrives as an exception and not as a result code.
void Spectrum(const std::string &path, int channels, bool shown) {
  // The settings and the engine are made once and shared by all inputs; only the two windows are
  // new each time. The engine gets the same settings object for both its arguments.
  static TSettings setting;
  static TFFTEngine engine(setting, setting);
  TSpectrumValuesWindow first(engine, setting, channels);
  if (shown) first.show();
  try {
    first.ReadSections(TIniFile(path));
  } catch (const EIniFileError &) {
    return;  // an unreadable file is refused whole
  }
  const std::string back = FuzzDir() + "spectrum-back.set";
  std::remove(back.c_str());
  {
    TIniFile ini(back);
    if (!first.WriteSections(ini)) FuzzMismatch("not written");
    ini.UpdateFile();
  }
  TSpectrumValuesWindow second(engine, setting, channels);
  if (shown) second.show();
  // Outside the try block on purpose of the check: an exception from the file just written is not
  // swallowed as a refused input but leaves the target.
  second.ReadSections(TIniFile(back));
  if (second.ActiveChannel != first.ActiveChannel) FuzzMismatch("active channel");
  if (second.FullWindow() != first.FullWindow()) FuzzMismatch("full window");
  for (int c = 1; c <= std::min(channels, 4); ++c) {
    const std::string d = ChannelDifference(first.State.Channels[static_cast<std::size_t>(c)],
                                            second.State.Channels[static_cast<std::size_t>(c)]);
    if (!d.empty()) FuzzMismatch("channel " + std::to_string(c) + ": " + d);
  }
}

}  // namespace

// The windows are widgets, so the application has to exist before the first input is run.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  FuzzWidgetApplication(*argc, *argv);
  return 0;
}

// Leading byte: bits 0-1 the window (scope, recorder, spectrum), bits 2-3
// the channel count - 1, bit 4 shown.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  // A byte of 29, for example, has low bits 1, next bits 3 and bit 4 set: the recorder's window
  // with four channels, shown.
  const uint8_t mode = TakeByte(data, size);
  const std::string path = FuzzFile("values.set", data, size);
  const int channels = 1 + ((mode >> 2) & 3);
  const bool shown = mode & 16;
  // The values 2 and 3 both lead to the spectrum window, so no leading byte is wasted.
  switch (mode & 3) {
    case 0: ScopeOrRecorder(path, "SCOPE CURSOR READOUT ", channels, shown); break;
    case 1: ScopeOrRecorder(path, "TRANS CURSOR READOUT ", channels, shown); break;
    default: Spectrum(path, channels, shown); break;
  }
  return 0;
}
