// The sections of the settings files (SET, and the GEG and REF companions of
// a data file set) that TSettings owns. Other owners add their sections to
// the same file after SaveToFile, so key and section names are fixed.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <optional>
#include <string>
#include <string_view>

#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/IniValues.h"
#include "shared/Iniconst.h"
#include "shared/Settings.h"

namespace {

constexpr std::string_view kCommon = "Common";
constexpr std::string_view kMode = "Mode";
constexpr std::string_view kHorizontal = "Horizontal";
constexpr std::string_view kTrigger = "Trigger";
constexpr std::string_view kScope = "Oscilloscope";
constexpr std::string_view kTrans = "Transient Recorder";
constexpr std::string_view kSpectrum = "Spectrum Analyzer";
constexpr std::string_view kVoltmeter = "Voltmeter";

std::string ChannelSection(int ch) { return "Ch" + std::to_string(ch); }
std::string Key(std::string_view pattern, int ch) { return ReplaceHashByNumber(pattern, ch); }

// Words indexed by ordinal. Older files wrote nothing for mCh3, mCh4, rmRef3,
// rmRef4 and most math modes, so they read back as the default; every value
// has a word now so that what is saved reads back the same.
constexpr std::array<std::string_view, 17> kMeasureModeWords = {
    "None", "Ch1",  "Ch2",  "Ch12",  "Ch3",  "Ch13",  "Ch23",  "Ch123", "Ch4",
    "Ch14", "Ch24", "Ch124", "Ch34", "Ch134", "Ch234", "Ch1234", "XY"};
constexpr std::array<std::string_view, 16> kReferenceModeWords = {
    "None",  "Ref1",  "Ref2",  "Ref12",  "Ref3",  "Ref13",  "Ref23",  "Ref123",
    "Ref4",  "Ref14", "Ref24", "Ref124", "Ref34", "Ref134", "Ref234", "Ref1234"};
constexpr std::array<std::string_view, 22> kMathModeWords = {
    "None",      "Ch1plusCh2", "Ch1plusCh3", "Ch1plusCh4", "Ch2plusCh3", "Ch2plusCh4",
    "Ch3plusCh4", "Ch1MinCh2", "Ch1MinCh3",  "Ch1MinCh4",  "Ch2MinCh1",  "Ch2MinCh3",
    "Ch2MinCh4", "Ch3MinCh1",  "Ch3MinCh2",  "Ch3MinCh4",  "Ch4MinCh1",  "Ch4MinCh2",
    "Ch4MinCh3", "Ch1MulCh2",  "Ch1DivCh2",  "Ch2DivCh1"};
constexpr std::array<std::string_view, 3> kAcquisitionWords = {"Continuous", "Hold", "OneShot"};
// dtNone and dtGenerator are written as an empty value.
constexpr std::array<std::string_view, 6> kDeviceWords = {
    "", "Oscilloscope", "Voltmeter", "Transient recorder", "Spectrum analyzer", ""};
constexpr std::array<std::string_view, 4> kAVOWords = {"Volt", "Ohm", "Amp", "Scope"};
constexpr std::array<int32_t, 10> kOhmRangeValues = {
    0, 200, 1000, 2000, 10000, 20000, 100000, 200000, 1000000, 2000000};
// AmpRange0m used to be written as nothing; "0" now stands for it.
constexpr std::array<int32_t, 4> kAmpRangeValues = {0, 20, 200, 400};
constexpr std::array<std::string_view, 3> kPreTrigWords = {"Time", "Percentage", "Samples"};
constexpr std::array<std::string_view, 3> kCursorWords = {"NoCursors", "Large", "Small"};
constexpr std::array<std::string_view, 2> kScrollWords = {"Scan", "Roll"};
constexpr std::array<std::string_view, 2> kTimebaseWords = {"Sample time", "Date Time"};
constexpr std::array<std::string_view, 2> kTHDWords = {"dB", "Percentage"};
constexpr std::array<std::string_view, 4> kSpectrumAxisWords = {"Lin", "Log", "Octaves",
                                                                "Third octaves"};
// wtCosineTaper used to be saved as "Rectangle"; it has a word of its own now.
constexpr std::array<std::string_view, 9> kWindowWords = {
    "Rectangle", "BlackmanHarris", "Blackman", "Hanning", "Hamming",
    "Bartlett",  "Parzen",         "Welch",    "CosineTaper"};
constexpr std::array<std::string_view, 4> kLevelWords = {"", "AutoLevelPeakPeak",
                                                         "AutoLevelZeroMax", "AutoLevelZeroMin"};
constexpr std::array<std::string_view, 3> kHystWords = {"", "AutoHystFullScale",
                                                        "AutoHystPeakPeak"};

// Writes the word of an ordinal; a value without a word writes no key.
template <std::size_t N>
void WriteWord(TIniFile &ini, std::string_view section, std::string_view key,
               const std::array<std::string_view, N> &words, unsigned ordinal) {
  if (ordinal < N) ini.WriteString(section, key, words[ordinal]);
}

template <std::size_t N>
std::optional<int> ReadWord(const TIniFile &ini, std::string_view section, std::string_view key,
                            std::string_view def, const std::array<std::string_view, N> &words) {
  return FindIniWord(words, ini.ReadString(section, key, def));
}

TDateTime ReadMoment(const TIniFile &ini, std::string_view section, std::string_view key) {
  std::string text = ini.ReadString(section, key, "");
  try {
    return SettingsTextToDateTime(text);
  } catch (const std::exception &) {
    return Now();
  }
}

// The three cursor blocks in the order of their sections.
constexpr std::array<std::pair<std::string_view, TCursorBlock>, 3> kCursorSections = {
    {{kScope, cbScope}, {kTrans, cbTrans}, {kSpectrum, cbSpectrum}}};

}  // namespace

void TSettings::WriteSections(TIniFile &ini) const {
  WriteWord(ini, kCommon, "Active device", kDeviceWords, dtActiveDevice);
  ini.WriteString(kCommon, "DataFileType", ftDataFileType == ftASCII ? "ASCII" : "Binary");
  ini.WriteString(kCommon, "Rise time indicators", OnOff(FScopeShowRiseTime));
  ini.WriteInteger(kCommon, "HardwareResolution", wHardwareResolution);

  WriteWord(ini, kMode, "MeasureMode", kMeasureModeWords, FMeasureMode);
  WriteWord(ini, kMode, "MathMode", kMathModeWords, FMathMode);
  WriteWord(ini, kMode, "AcquisitionMode", kAcquisitionWords, FAcquisitionMode);
  WriteWord(ini, kMode, "ReferenceMode", kReferenceModeWords, FReferenceMode);
  ini.WriteString(kMode, "Scale References", OnOff(FScaleReferences));
  // An index outside the table stops the writing (ERangeError).
  ini.WriteInteger(kMode, "AverageNumber", AveragingCounts[FAveragingNumber]);
  ini.WriteInteger(kMode, "Current average measurement", nCurrAvgNumber);

  for (int ch = 1; ch <= 4; ++ch) {
    const std::string sec = ChannelSection(ch);
    const TChannel &c = Chan(ch);
    ini.WriteBool(sec, "ShowChannel", c.ShowChannel);
    ini.WriteFloat(sec, "Sensitivity", c.Sensitivity);
    ini.WriteFloat(sec, "DCLevel", c.DCLevel);
    ini.WriteString(sec, "Coupling", c.Coupling == 0 ? "AC" : "DC");
    ini.WriteBool(sec, "AutoRanging", c.AutoRanging);
    ini.WriteFloat(sec, "Offset", c.Offset);
    ini.WriteFloat(sec, "Gain", c.Gain);
    ini.WriteFloat(sec, "SpectrumOffset", c.SpectrumOffset);
    ini.WriteFloat(sec, "SpectrumGain", c.SpectrumGain);
    ini.WriteString(sec, "Invert", OnOff(c.Invert != itInvertOff));
    ini.WriteFloat(sec, "UnitsOffset", c.UnitsOffset);
    ini.WriteFloat(sec, "UnitsGain", c.UnitsGain);
    ini.WriteFloat(sec, "SpectrumUnitsOffset", c.SpectrumUnitsOffset);
    ini.WriteFloat(sec, "SpectrumUnitsGain", c.SpectrumUnitsGain);
    ini.WriteText(sec, "Units", c.Units.view());
    ini.WriteBool(sec, "Probe x10", c.ProbeX10);
    ini.WriteString(sec, "Axis type", c.AxisType == atLin ? "Lin" : "Log");
    if (ch == 2) {
      WriteWord(ini, sec, "MeasureMode", kAVOWords, FAVOMeasureMode);
      if (FOhmMeterSens < kOhmRangeValues.size())
        ini.WriteInteger(sec, "OhmMeterSens", kOhmRangeValues[FOhmMeterSens]);
      if (FAmpMeterSens < kAmpRangeValues.size())
        ini.WriteInteger(sec, "AmpMeterSens", kAmpRangeValues[FAmpMeterSens]);
    }
  }

  ini.WriteFloat(kHorizontal, "Gain", FHorGain);
  ini.WriteInteger(kHorizontal, "Offset", FHorOffset);
  ini.WriteInteger(kHorizontal, "RecordLength", FRecordLength);
  ini.WriteInteger(kHorizontal, "PostSamples", FPostSamples);
  ini.WriteFloat(kHorizontal, "SampleFrequency", FSampleFrequency);
  WriteWord(ini, kHorizontal, "PreTrigKind", kPreTrigWords, FPreTrigKind);
  ini.WriteFloat(kHorizontal, "PreTrigValue", FPreTrigValue);

  if (FTriggerSource <= tsUnknown) ini.WriteString(kTrigger, "Source", TrigSourceNames[FTriggerSource]);
  if (FTriggerKind <= tkGlitch) ini.WriteString(kTrigger, "Kind", TrigKindNames[FTriggerKind]);
  for (int ch = 1; ch <= 4; ++ch) {
    const TChannel &c = Chan(ch);
    if (c.AutoLevelMode == 0)
      ini.WriteFloat(kTrigger, Key("Ch# Level", ch), c.TrigLevel);
    else
      WriteWord(ini, kTrigger, Key("Ch# Level", ch), kLevelWords, c.AutoLevelMode);
    if (c.AutoHystMode == 0)
      ini.WriteFloat(kTrigger, Key("Ch# rHysteresis", ch), c.TrigHysteresis);
    else
      WriteWord(ini, kTrigger, Key("Ch# rHysteresis", ch), kHystWords, c.AutoHystMode);
    ini.WriteInteger(kTrigger, Key("Ch# LevelPercentage", ch), c.LevelPercentage);
    ini.WriteInteger(kTrigger, Key("Ch# HystPercentage", ch), c.HystPercentage);
  }
  ini.WriteFloat(kTrigger, "TimeOut", FTrigTimeOut);
  ini.WriteFloat(kTrigger, "DipTime", FTrigDipTime);

  for (const auto &[section, block] : kCursorSections)
    for (int line = 1; line <= 3; ++line)
      ini.WriteText(section, "Comment" + std::to_string(line), Comments[CommentIndex(block, line)]);

  ini.WriteString(kCommon, "MeasureMoment", DateTimeToSettingsText(MeasureMoment));
  ini.WriteString(kVoltmeter, "LogStartMoment", DateTimeToSettingsText(VoltLogStartMoment));
  ini.WriteString(kVoltmeter, "LogStopMoment", DateTimeToSettingsText(VoltLogStopMoment));

  auto writeCursors = [&](std::string_view section, TCursorBlock block, TCursor2Type type) {
    WriteWord(ini, section, "CursorType", kCursorWords, type);
    for (int ch = 1; ch <= 4; ++ch) {
      const TCursorSetting &c = CursorBlocks[block][ch];
      ini.WriteInteger(section, Key("LeftCursorSampleNrCh#", ch), c.LeftSampleNr);
      ini.WriteInteger(section, Key("RightCursorSampleNrCh#", ch), c.RightSampleNr);
      ini.WriteFloat(section, Key("LeftCursorVoltValueCh#", ch), c.LeftVoltValue);
      ini.WriteFloat(section, Key("RightCursorVoltValueCh#", ch), c.RightVoltValue);
    }
  };

  writeCursors(kScope, cbScope, FScopeCursorType);
  ini.WriteString(kScope, "Envelope Mode", OnOff(FEnvelopeMode));
  ini.WriteInteger(kScope, "Envelope Number", FEnvelopeNumber);
  ini.WriteBool(kScope, "AutoStart", FScopeAutoStart);
  ini.WriteText(kScope, "AutoDiskName", FScopeAutoDiskName);
  ini.WriteText(kScope, "AutoDiskDir", FScopeAutoDiskDir);

  ini.WriteFloat(kSpectrum, "Gain", FSpectrumHorGain);
  ini.WriteInteger(kSpectrum, "Offset", FSpectrumHorOffset);
  ini.WriteInteger(kSpectrum, "MaxNrHarmonics", FNrHarmonics);
  WriteWord(ini, kSpectrum, "THDPresentation", kTHDWords, FTHDPresentation);
  WriteWord(ini, kSpectrum, "Axis type", kSpectrumAxisWords, FSpectrumHorAxisType);
  writeCursors(kSpectrum, cbSpectrum, FSpectrumCursorType);
  WriteWord(ini, kSpectrum, "FFT Window", kWindowWords, FWindowtype);
  ini.WriteString(kSpectrum, "MaxValues", OnOff(FFFTMaxValues));

  ini.WriteFloat(kTrans, "Sampling time", FTransSampleTime);
  writeCursors(kTrans, cbTrans, FTransCursorType);
  WriteWord(ini, kTrans, "Scroll mode", kScrollWords, FTransScrollMode);
  ini.WriteBool(kTrans, "AutoStart", FTransAutoStart);
  ini.WriteText(kTrans, "AutoDiskName", FTransAutoDiskName);
  ini.WriteText(kTrans, "AutoDiskDir", FTransAutoDiskDir);
  ini.WriteString(kTrans, "Show References", OnOff(FTransShowReferences));
  WriteWord(ini, kTrans, "Axis type", kTimebaseWords, FTransTimebase);
}

bool TSettings::SaveToIni(TIniFile &ini) const {
  FLastSaveError.clear();
  // The file starts afresh: every section goes, also those of other owners.
  for (const std::string &section : ini.ReadSections()) ini.EraseSection(section);
  try {
    WriteSections(ini);
    return true;
  } catch (const std::exception &e) {
    FLastSaveError = e.what();
    return false;
  }
}

bool TSettings::SaveToFile(const std::string &fileName) const {
  try {
    // Clearing in memory instead of deleting the file first means a write
    // that fails leaves the old file whole.
    TIniFile ini(fileName);
    const bool complete = SaveToIni(ini);
    const std::string error = FLastSaveError;
    ini.UpdateFile();  // what was written so far is kept
    FLastSaveError = error;
    return complete;
  } catch (const std::exception &e) {
    FLastSaveError = e.what();
    return false;
  }
}

namespace {

// A volt value of the file: one beyond kMaxFileVolts gets the nearest bound.
Extended ReadVolts(const TIniFile &ini, std::string_view section, std::string_view key, Extended def) {
  return std::clamp(ini.ReadFloat(section, key, def), -kMaxFileVolts, kMaxFileVolts);
}

// A display gain of the file: one no axis can show gets the key's default.
Extended ReadAxisGain(const TIniFile &ini, std::string_view section, std::string_view key) {
  const Extended gain = ini.ReadFloat(section, key, 1);
  return gain >= MinAxisGain && gain <= kMaxFileAxisGain ? gain : 1;
}

}  // namespace

void TSettings::ReadSections(const TIniFile &ini, uint8_t mask) {
  // Values that a setter cannot take (a rounded sample count beyond 32
  // bits, a zero zoom) fall back to the key's default instead of ending the
  // load half-way with the notification held.
  auto guarded = [](auto &&set, auto value, auto def) {
    try {
      set(value);
    } catch (const ERangeError &) {
      try {
        set(def);
      } catch (const ERangeError &) {
      }
    }
  };

  if (auto d = ReadWord(ini, kCommon, "Active device", "None", kDeviceWords); d && *d >= 1 && *d <= 4)
    dtActiveDevice = static_cast<TDeviceType>(*d);
  else
    dtActiveDevice = dtNone;
  ftDataFileType = SameText(ini.ReadString(kCommon, "DataFileType", "ASCII"), "ASCII") ? ftASCII : ftBinary;

  {
    std::string text = ini.ReadString(kMode, "MeasureMode", "Ch1");
    auto m = FindIniWord(kMeasureModeWords, text);
    SetMeasureMode(m ? static_cast<TMeasureMode>(*m) : SameText(text, "Chop") ? mCh12 : mCh1);
  }
  SetMathMode(static_cast<TMathMode>(ReadWord(ini, kMode, "MathMode", "None", kMathModeWords).value_or(mmNone)));
  {
    std::string text = ini.ReadString(kMode, "ReferenceMode", "None");
    auto r = FindIniWord(kReferenceModeWords, text);
    SetReferenceMode(r ? static_cast<TReferenceMode>(*r) : SameText(text, "Both") ? rmRef12 : rmNone);
  }
  SetScaleReferences(IsNotOff(ini, kMode, "Scale References", "On"));

  SetTransShowReferences(IsNotOff(ini, kTrans, "Show References", "Off"));
  SetTransScrollMode(SameText(ini.ReadString(kTrans, "Scroll mode", "Roll"), "Scan") ? tmScan : tmRoll);
  SetTransAutoStart(ReadProfileBool(ini, kTrans, "AutoStart", false));
  SetTransAutoDiskName(ini.ReadString(kTrans, "AutoDiskName", ""));
  SetTransAutoDiskDir(ini.ReadString(kTrans, "AutoDiskDir", ""));
  SetScopeAutoStart(ReadProfileBool(ini, kScope, "AutoStart", false));
  SetScopeAutoDiskName(ini.ReadString(kScope, "AutoDiskName", ""));
  SetScopeAutoDiskDir(ini.ReadString(kScope, "AutoDiskDir", ""));
  SetEnvelopeMode(IsNotOff(ini, kScope, "Envelope Mode", "On"));
  SetEnvelopeNumber(ReadProfileInt(ini, kScope, "Envelope Number", 0));
  SetWindowtype(static_cast<TWindowType>(
      ReadWord(ini, kSpectrum, "FFT Window", "Rectangle", kWindowWords).value_or(wtRectangle)));
  SetFFTMaxValues(IsNotOff(ini, kSpectrum, "MaxValues", "Off"));

  for (int ch = 1; ch <= 4 && mask <= 15; ++ch) {
    if (!((mask >> (ch - 1)) & 1u)) continue;
    const std::string sec = ChannelSection(ch);
    // Leaving ohm or ampere use restores channel 2's scaling before the
    // file's values are set.
    if (ch == 2) SetAVOMeasureMode(ScopeMeasure);
    SetShowChannel(ch, ReadProfileBool(ini, sec, "ShowChannel", true));
    SetAutoRanging(ch, ReadProfileBool(ini, sec, "AutoRanging", true));
    // No range is 0 or less: such a sensitivity gets the key's default.
    const Extended sensitivity = ini.ReadFloat(sec, "Sensitivity", 0.2L);
    SetSensitivity(ch, sensitivity > 0 ? std::clamp(sensitivity, kMinFileSensitivity, kMaxFileSensitivity) : 0.2L);
    SetDCLevel(ch, ReadVolts(ini, sec, "DCLevel", 0));
    SetCoupling(ch, SameText(ini.ReadString(sec, "Coupling", "AC"), "DC") ? 1 : 0);
    SetGain(ch, ReadAxisGain(ini, sec, "Gain"));
    SetOffset(ch, ReadVolts(ini, sec, "Offset", 0));
    SetSpectrumGain(ch, ReadAxisGain(ini, sec, "SpectrumGain"));
    SetSpectrumOffset(ch, ReadVolts(ini, sec, "SpectrumOffset", 0));
    SetInvert(ch, IsNotOff(ini, sec, "Invert", "Off") ? itInvertOn : itInvertOff);
    SetUnitsOffset(ch, ReadVolts(ini, sec, "UnitsOffset", 0));
    SetUnitsGain(ch, ini.ReadFloat(sec, "UnitsGain", 1));
    SetSpectrumUnitsOffset(ch, ReadVolts(ini, sec, "SpectrumUnitsOffset", 0));
    SetSpectrumUnitsGain(ch, ini.ReadFloat(sec, "SpectrumUnitsGain", 1));
    SetUnits(ch, ini.ReadString(sec, "Units", "V"));
    SetProbeX10(ch, ReadProfileBool(ini, sec, "Probe x10", false));
    SetAxisType(ch, SameText(ini.ReadString(sec, "Axis type", "Lin"), "Lin") ? atLin : atLog);
    if (ch == 2) {
      int32_t ohms = ReadProfileInt(ini, sec, "OhmMeterSens", 0);
      TOhmRanges range = OhmRange2M;
      for (std::size_t i = 0; i < kOhmRangeValues.size(); ++i)
        if (kOhmRangeValues[i] == ohms) range = static_cast<TOhmRanges>(i);
      SetOhmMeterSens(range);
      // A missing or unknown value leaves the range as it was.
      if (ini.ValueExists(sec, "AmpMeterSens")) {
        int32_t ma = -1;
        if (TryStrToProfileInt(ini.ReadString(sec, "AmpMeterSens", ""), ma))
          for (std::size_t i = 0; i < kAmpRangeValues.size(); ++i)
            if (kAmpRangeValues[i] == ma) SetAmpMeterSens(static_cast<TAmpRanges>(i));
      }
    }
  }

  guarded([&](int32_t v) { SetRecordLength(v); }, ReadProfileInt(ini, kHorizontal, "RecordLength", 512), 512);
  guarded([&](Extended v) { SetHorGain(v); }, ini.ReadFloat(kHorizontal, "Gain", 1), Extended{1});
  SetHorOffset(ReadProfileInt(ini, kHorizontal, "Offset", 0));
  guarded([&](int32_t v) { SetPostSamples(v); }, ReadProfileInt(ini, kHorizontal, "PostSamples", 512),
          FRecordLength / 2);
  SetSampleFrequency(ini.ReadFloat(kHorizontal, "SampleFrequency", 25e6L));
  SetPreTrigKind(static_cast<TPreTrigKind>(
      ReadWord(ini, kHorizontal, "PreTrigKind", "Percentage", kPreTrigWords).value_or(ptPercentage)));
  guarded([&](Extended v) { SetPreTrigValue(v); }, ini.ReadFloat(kHorizontal, "PreTrigValue", 0),
          Extended{0});
  SetTransSampleTime(ini.ReadFloat(kTrans, "Sampling time", 1));
  SetSpectrumHorGain(ini.ReadFloat(kSpectrum, "Gain", 1));
  SetSpectrumHorOffset(ReadProfileInt(ini, kSpectrum, "Offset", 0));

  if (auto s = FindIniWord(TrigSourceNames, ini.ReadString(kTrigger, "Source", TrigSourceNames[tsCh1])))
    SetTriggerSource(static_cast<TTrigSource>(*s));
  if (auto k = FindIniWord(TrigKindNames, ini.ReadString(kTrigger, "Kind", TrigKindNames[tkRising])))
    SetTriggerKind(static_cast<TTrigKind>(*k));
  for (int ch = 1; ch <= 4; ++ch) {
    std::string level = ini.ReadString(kTrigger, Key("Ch# Level", ch), "AutoLevelPeakPeak");
    if (auto m = FindIniWord(kLevelWords, level); m && *m > 0) {
      SetAutoLevelMode(ch, static_cast<uint8_t>(*m));
    } else if (SameText(level, "AutoLevel")) {
      SetAutoLevelMode(ch, 1);
    } else {
      // Manual level; a text that is no number keeps the level as it was.
      SetAutoLevelMode(ch, 0);
      Extended v = 0;
      if (TryStrToFloat(level, v)) SetTrigLevel(ch, std::clamp(v, -kMaxFileVolts, kMaxFileVolts));
    }
    std::string hyst = ini.ReadString(kTrigger, Key("Ch# rHysteresis", ch), "AutoHystPeakPeak");
    if (auto m = FindIniWord(kHystWords, hyst); m && *m > 0) {
      SetAutoHystMode(ch, static_cast<uint8_t>(*m));
    } else {
      SetAutoHystMode(ch, 0);
      Extended v = 0;
      if (TryStrToFloat(hyst, v)) SetTrigHysteresis(ch, std::clamp(v, -kMaxFileVolts, kMaxFileVolts));
    }
    SetLevelPercentage(ch, static_cast<uint8_t>(ReadProfileInt(ini, kTrigger, Key("Ch# LevelPercentage", ch), 50)));
    SetHystPercentage(ch, static_cast<uint8_t>(ReadProfileInt(ini, kTrigger, Key("Ch# HystPercentage", ch), 10)));
  }
  SetTrigTimeOut(ini.ReadFloat(kTrigger, "TimeOut", 1));
  SetTrigDipTime(ini.ReadFloat(kTrigger, "DipTime", 1));

  nCurrAvgNumber = ReadProfileInt(ini, kMode, "Current average measurement", 0);
  {
    int32_t count = ReadProfileInt(ini, kMode, "AverageNumber", 0);
    int32_t index = 0;
    for (int i = 0; i <= 19; ++i)
      if (AveragingCounts[i] == count) {
        index = i;
        break;
      }
    SetAveragingNumber(index);
  }
  SetNrHarmonics(ReadProfileInt(ini, kSpectrum, "MaxNrHarmonics", 100));
  SetTHDPresentation(SameText(ini.ReadString(kSpectrum, "THDPresentation", "dB"), "Percentage") ? tpPercentage : tpdB);

  auto readCursors = [&](std::string_view section, TCursorBlock block) {
    TCursor2Type type = static_cast<TCursor2Type>(
        ReadWord(ini, section, "CursorType", "NoCursors", kCursorWords).value_or(ctNoCursors));
    switch (block) {
      case cbScope: SetScopeCursorType(type); break;
      case cbTrans: SetTransCursorType(type); break;
      case cbSpectrum: SetSpectrumCursorType(type); break;
    }
    for (int ch = 1; ch <= 4; ++ch) {
      TCursorSetting &c = CursorBlocks[block][ch];
      c.LeftSampleNr = ReadProfileInt(ini, section, Key("LeftCursorSampleNrCh#", ch), 0);
      c.RightSampleNr = ReadProfileInt(ini, section, Key("RightCursorSampleNrCh#", ch), 0);
      // A cursor beyond any screen counts as none placed: the key's default.
      for (auto [value, key] : {std::pair{&c.LeftVoltValue, "LeftCursorVoltValueCh#"},
                                std::pair{&c.RightVoltValue, "RightCursorVoltValueCh#"}}) {
        *value = ini.ReadFloat(section, Key(key, ch), 0);
        if (std::fabs(*value) > kMaxFileVolts) *value = 0;
      }
    }
  };
  readCursors(kScope, cbScope);
  readCursors(kTrans, cbTrans);
  SetSpectrumHorAxisType(static_cast<TSpectrumAxisType>(
      ReadWord(ini, kSpectrum, "Axis type", "Lin", kSpectrumAxisWords).value_or(atLinear)));
  readCursors(kSpectrum, cbSpectrum);

  MeasureMoment = ReadMoment(ini, kCommon, "MeasureMoment");
  VoltLogStartMoment = ReadMoment(ini, kVoltmeter, "LogStartMoment");
  VoltLogStopMoment = ReadMoment(ini, kVoltmeter, "LogStopMoment");

  for (const auto &[section, block] : kCursorSections)
    for (int line = 1; line <= 3; ++line)
      Comments[CommentIndex(block, line)] = ini.ReadString(section, "Comment" + std::to_string(line), "");
  SetAcquisitionMode(static_cast<TAcquisitionMode>(
      ReadWord(ini, kMode, "AcquisitionMode", "Continuous", kAcquisitionWords).value_or(amContinuous)));
  SetScopeShowRiseTime(SameText(ini.ReadString(kCommon, "Rise time indicators", "Off"), "On"));
  SetTransTimebase(SameText(ini.ReadString(kTrans, "Axis type", "Sample time"), "Date Time") ? afRealTime
                                                                                          : afSampleTime);
  wHardwareResolution = static_cast<uint16_t>(ReadProfileInt(ini, kCommon, "HardwareResolution", 12));
}

bool TSettings::LoadFromFile(const std::string &fileName, uint8_t channelMask) {
  std::optional<TIniFile> ini;
  try {
    ini.emplace(fileName);
  } catch (const EIniFileError &) {
    return false;
  }
  HoldNotification();
  try {
    ReadSections(*ini, channelMask);
  } catch (...) {
    for (int a : {1, 2, 5, 6}) ChangedAreas[a] = true;
    ReleaseNotification();
    throw;
  }
  for (int a : {1, 2, 5, 6}) ChangedAreas[a] = true;
  ReleaseNotification();
  return true;
}

bool TSettings::WriteComments(const std::string &fileName, uint8_t windowKind) const {
  TCursorBlock block;
  std::string_view section;
  switch (windowKind) {
    case dtScope: block = cbScope; section = kScope; break;
    case dtTrans: block = cbTrans; section = kTrans; break;
    case dtSpectrum: block = cbSpectrum; section = kSpectrum; break;
    default: return true;  // no comment lines of that window
  }
  try {
    TIniFile ini(fileName);
    for (int line = 1; line <= 3; ++line)
      ini.WriteText(section, "Comment" + std::to_string(line), Comments[CommentIndex(block, line)]);
    ini.UpdateFile();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
