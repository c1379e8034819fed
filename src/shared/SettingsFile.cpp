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
#include "shared/KeyTable.h"
#include "shared/Settings.h"

namespace {

// WriteSections and ReadSections share these names, but kSettingsKeys further down repeats them as
// literals, so a section renamed here has to be renamed there as well.
constexpr std::string_view kCommon = "Common";
constexpr std::string_view kMode = "Mode";
constexpr std::string_view kHorizontal = "Horizontal";
constexpr std::string_view kTrigger = "Trigger";
constexpr std::string_view kScope = "Oscilloscope";
constexpr std::string_view kTrans = "Transient Recorder";
constexpr std::string_view kSpectrum = "Spectrum Analyzer";
constexpr std::string_view kVoltmeter = "Voltmeter";

// Channels count from 1, so channel 3 has the section "Ch3". The key table describes all four of
// these sections with its "Ch#" rows.
std::string ChannelSection(int ch) { return "Ch" + std::to_string(ch); }
// Fills the channel number into a key pattern. The patterns are the same texts as in the key
// table, so "Ch# Level" stands for one key per channel within a single section.
std::string Key(std::string_view pattern, int ch) { return ReplaceHashByNumber(pattern, ch); }

// Words indexed by ordinal. Older files wrote nothing for mCh3, mCh4, rmRef3,
// rmRef4 and most math modes, so they read back as the default; every value
// has a word now so that what is saved reads back the same.
constexpr std::array<std::string_view, 17> kMeasureModeWords = {
    "None", "Ch1",  "Ch2",  "Ch12",  "Ch3",  "Ch13",  "Ch23",  "Ch123", "Ch4",
    "Ch14", "Ch24", "Ch124", "Ch34", "Ch134", "Ch234", "Ch1234", "XY"};
// The index is a sum of bits: Ref1 counts 1, Ref2 2, Ref3 4 and Ref4 8. Ref134 therefore stands at
// 1 + 4 + 8 = 13. ReadSections casts the index straight to TReferenceMode, so the order may not
// change.
constexpr std::array<std::string_view, 16> kReferenceModeWords = {
    "None",  "Ref1",  "Ref2",  "Ref12",  "Ref3",  "Ref13",  "Ref23",  "Ref123",
    "Ref4",  "Ref14", "Ref24", "Ref124", "Ref34", "Ref134", "Ref234", "Ref1234"};
// Indexes 1 to 6 are the sums, one for each pair of channels, 7 to 18 the differences, which need
// both orders of a pair, and 19 to 21 the product and the two quotients. The index found on
// reading is cast to TMathMode, so a word put in the middle would shift the meaning of those after
// it.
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
// The file holds the value, not the index: range 4 is saved as 10000, and reading looks for 10000
// to get back to 4. The values must stay distinct for that search to have one answer.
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
// Slot 0 is blank because mode 0 is the manual level, for which WriteSections saves a number in
// place of a word. ReadSections accepts a match only above 0, so an empty text never selects an
// automatic mode.
constexpr std::array<std::string_view, 4> kLevelWords = {"", "AutoLevelPeakPeak",
                                                         "AutoLevelZeroMax", "AutoLevelZeroMin"};
// Built like kLevelWords: slot 0 is the manual hysteresis, saved as a number.
constexpr std::array<std::string_view, 3> kHystWords = {"", "AutoHystFullScale",
                                                        "AutoHystPeakPeak"};

// Writes the word of an ordinal; a value without a word writes no key.
template <std::size_t N>
void WriteWord(TIniFile &ini, std::string_view section, std::string_view key,
               const std::array<std::string_view, N> &words, unsigned ordinal) {
  // The ordinal is unsigned, so a negative value converted to it becomes very large and this one
  // comparison covers both ends. When a key is skipped during a full save no older word remains
  // under it, because SaveToIni has erased the sections beforehand.
  if (ordinal < N) ini.WriteString(section, key, words[ordinal]);
}

// Reads a date and time. A text that cannot be converted gives the present moment, so a damaged or
// empty moment does not end the load. Only the conversion is covered by the try block; an
// exception from reading the key itself goes on to the caller.
TDateTime ReadMoment(const TKeyReader &in, std::string_view section, std::string_view key) {
  std::string text = in.Text(section, key);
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

// Writes the sections key by key into the ini object and leaves storing the file to the caller. It
// catches nothing: an exception part way leaves the keys written so far in the object and reaches
// SaveToIni, which turns it into a message. The argument measuredFrom tells how many samples at
// the start of the record are to be left out. Words come from the same tables that ReadSections
// searches, which is what makes a saved value read back the same.
void TSettings::WriteSections(TIniFile &ini, int32_t measuredFrom) const {
  WriteWord(ini, kCommon, "Active device", kDeviceWords, dtActiveDevice);
  ini.WriteString(kCommon, "DataFileType", ftDataFileType == ftASCII ? "ASCII" : "Binary");
  ini.WriteString(kCommon, "Rise time indicators", OnOff(FScopeShowRiseTime));
  ini.WriteInteger(kCommon, "HardwareResolution", wHardwareResolution);

  WriteWord(ini, kMode, "MeasureMode", kMeasureModeWords, mMeasureMode());
  WriteWord(ini, kMode, "MathMode", kMathModeWords, FMathMode);
  WriteWord(ini, kMode, "AcquisitionMode", kAcquisitionWords, FAcquisitionMode);
  WriteWord(ini, kMode, "ReferenceMode", kReferenceModeWords, rmReferenceMode());
  ini.WriteString(kMode, "Scale References", OnOff(FScaleReferences));
  // An index outside the table stops the writing (ERangeError).
  ini.WriteInteger(kMode, "AverageNumber", AveragingCounts[FAveragingNumber]);
  ini.WriteInteger(kMode, "Current average measurement", nCurrAvgNumber);

  for (int ch = 1; ch <= 4; ++ch) {
    const std::string sec = ChannelSection(ch);
    const TChannel &c = Chan(ch);
    ini.WriteBool(sec, "ShowChannel", c.ShowChannel);
    ini.WriteFloat(sec, "Sensitivity", c.Sensitivity);
    ini.WriteFloat(sec, "DCLevel", GetDCLevel(ch));
    // Every value but 0 is saved as DC, and DC reads back as 1, so only 0 and 1 survive a save and
    // a load unchanged.
    ini.WriteString(sec, "Coupling", c.Coupling == 0 ? "AC" : "DC");
    ini.WriteBool(sec, "AutoRanging", c.AutoRanging);
    ini.WriteFloat(sec, "Offset", c.Offset);
    ini.WriteFloat(sec, "Gain", c.Gain);
    ini.WriteFloat(sec, "SpectrumOffset", c.SpectrumOffset);
    ini.WriteFloat(sec, "SpectrumGain", c.SpectrumGain);
    // The file knows only on and off. Any state other than itInvertOff is saved as on and reads
    // back as itInvertOn.
    ini.WriteString(sec, "Invert", OnOff(c.Invert != itInvertOff));
    ini.WriteFloat(sec, "UnitsOffset", c.UnitsOffset);
    ini.WriteFloat(sec, "UnitsGain", c.UnitsGain);
    ini.WriteFloat(sec, "SpectrumUnitsOffset", c.SpectrumUnitsOffset);
    ini.WriteFloat(sec, "SpectrumUnitsGain", c.SpectrumUnitsGain);
    // Free text, such as the units, the disk names and the comment lines, goes through WriteText,
    // while the fixed words go through WriteString.
    ini.WriteText(sec, "Units", c.Units.view());
    ini.WriteBool(sec, "Probe x10", c.ProbeX10);
    ini.WriteString(sec, "Axis type", c.AxisType == atLin ? "Lin" : "Log");
    // The meter settings exist once, not per channel, and are kept in the section of channel 2.
    // ReadSections looks for the two ranges in the same place.
    if (ch == 2) {
      WriteWord(ini, sec, "MeasureMode", kAVOWords, FAVOMeasureMode);
      // The test guards the table index. A range outside the table writes no key, while range 5,
      // for example, writes 20000.
      if (FOhmMeterSens < kOhmRangeValues.size())
        ini.WriteInteger(sec, "OhmMeterSens", kOhmRangeValues[FOhmMeterSens]);
      if (FAmpMeterSens < kAmpRangeValues.size())
        ini.WriteInteger(sec, "AmpMeterSens", kAmpRangeValues[FAmpMeterSens]);
    }
  }

  // The part saved keeps its samples' times: the same post-trigger part, the
  // pre-trigger part and the view's start shortened by the places left out.
  const int32_t cut = std::clamp(measuredFrom, 0, lPreSamples());
  // The cut is held between 0 and the pre-trigger samples, so the trigger and all that follows it
  // are always kept. With a record of 512, 100 of them before the trigger, and measuredFrom 30,
  // the length becomes 482 and 70 samples remain before the trigger. A view that started at 40
  // then starts at 10, and one that started at 20 is held at 0.
  const int32_t length = FRecordLength - cut;
  ini.WriteFloat(kHorizontal, "Gain", FHorGain);
  ini.WriteInteger(kHorizontal, "Offset", std::max(0, FHorOffset - cut));
  ini.WriteInteger(kHorizontal, "RecordLength", length);
  ini.WriteInteger(kHorizontal, "PostSamples", FPostSamples);
  ini.WriteFloat(kHorizontal, "SampleFrequency", FSampleFrequency);
  WriteWord(ini, kHorizontal, "PreTrigKind", kPreTrigWords, FPreTrigKind);
  // Without a cut the chosen value is saved as it stands. After a cut it has to be worked out
  // again from the samples that remain, because a percentage that fits 100 of 512 samples does not
  // fit 70 of 482.
  ini.WriteFloat(kHorizontal, "PreTrigValue",
                 cut == 0 ? rPreTrigValueOfChoice()
                          : PreTrigValueOf(FPreTrigKind, lPreSamples() - cut, length, FSampleFrequency));

  // The comparison keeps the index within the name table; a source beyond tsUnknown writes no key.
  // The trigger kind below is guarded in the same way with tkGlitch.
  if (FTriggerSource <= tsUnknown) ini.WriteString(kTrigger, "Source", TrigSourceNames[FTriggerSource]);
  if (FTriggerKind <= tkGlitch) ini.WriteString(kTrigger, "Kind", TrigKindNames[FTriggerKind]);
  for (int ch = 1; ch <= 4; ++ch) {
    const TChannel &c = Chan(ch);
    // One key serves two purposes: it holds a number for a manual level and a word for an
    // automatic one. No separate key tells the mode, so ReadSections derives it from the form of
    // the text.
    if (c.AutoLevelMode == 0)
      ini.WriteFloat(kTrigger, Key("Ch# Level", ch), c.TrigLevel);
    else
      WriteWord(ini, kTrigger, Key("Ch# Level", ch), kLevelWords, c.AutoLevelMode);
    // The hysteresis shares its key between number and word as the level does, with a mode of its
    // own, so one can be manual while the other is automatic.
    if (c.AutoHystMode == 0)
      ini.WriteFloat(kTrigger, Key("Ch# rHysteresis", ch), c.TrigHysteresis);
    else
      WriteWord(ini, kTrigger, Key("Ch# rHysteresis", ch), kHystWords, c.AutoHystMode);
    // Both percentages are saved whatever the modes are, so they are not lost while a manual level
    // or hysteresis is in use.
    ini.WriteInteger(kTrigger, Key("Ch# LevelPercentage", ch), c.LevelPercentage);
    ini.WriteInteger(kTrigger, Key("Ch# HystPercentage", ch), c.HystPercentage);
  }
  ini.WriteFloat(kTrigger, "TimeOut", FTrigTimeOut);
  ini.WriteFloat(kTrigger, "DipTime", FTrigDipTime);

  // The pairs tie each block to its section. ReadSections walks the same table, so both directions
  // agree on where a window's three lines belong.
  for (const auto &[section, block] : kCursorSections)
    for (int line = 1; line <= 3; ++line)
      ini.WriteText(section, "Comment" + std::to_string(line), Comments[CommentIndex(block, line)]);

  ini.WriteString(kCommon, "MeasureMoment", DateTimeToSettingsText(MeasureMoment));
  ini.WriteString(kVoltmeter, "LogStartMoment", DateTimeToSettingsText(VoltLogStartMoment));
  ini.WriteString(kVoltmeter, "LogStopMoment", DateTimeToSettingsText(VoltLogStopMoment));

  // The three trace windows save their cursors with the same keys, only in different sections. The
  // cursor type is passed in separately because it lies in a field per window and not in the
  // cursor block.
  auto writeCursors = [&](std::string_view section, TCursorBlock block, TCursor2Type type) {
    WriteWord(ini, section, "CursorType", kCursorWords, type);
    for (int ch = 1; ch <= 4; ++ch) {
      // Channels are used directly as the index, from 1 to 4; element 0 of a block takes no part
      // in saving or loading.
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

  // The gain and offset of the spectrum view are asked from methods here, where the horizontal
  // section above saves its fields directly.
  ini.WriteFloat(kSpectrum, "Gain", rSpectrumHorGain());
  ini.WriteInteger(kSpectrum, "Offset", lSpectrumHorOffset());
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

// Fills the ini object with the present settings after emptying it. An exception from
// WriteSections becomes a false result with its text in FLastSaveError, and the object then holds
// the sections only up to the key that failed. Nothing is stored on disk here; SaveToFile does
// that afterwards.
bool TSettings::SaveToIni(TIniFile &ini, int32_t measuredFrom) const {
  // Cleared first, so that after a successful save no message of an earlier failure remains.
  FLastSaveError.clear();
  // The file starts afresh: every section goes, also those of other owners.
  for (const std::string &section : ini.ReadSections()) ini.EraseSection(section);
  // The erasing above stands outside this block, so an exception from it is not turned into a
  // result here but goes to the caller. SaveToFile has a handler of its own for that.
  try {
    WriteSections(ini, measuredFrom);
    return true;
  } catch (const std::exception &e) {
    FLastSaveError = e.what();
    return false;
  }
}

// Returns true only when every section was written and the file was stored. A false result has two
// forms: writing the sections stopped early and the incomplete result was stored, or opening or
// storing failed. FLastSaveError holds the message in both cases.
bool TSettings::SaveToFile(const std::string &fileName) const {
  try {
    // Clearing in memory instead of deleting the file first means a write
    // that fails leaves the old file whole.
    TIniFile ini(fileName);
    const bool complete = SaveToIni(ini);
    // The message of an incomplete save is kept aside while the file is stored and put back
    // afterwards. If storing throws as well, the handler below replaces it with the text of that
    // later exception.
    const std::string error = FLastSaveError;
    ini.UpdateFile();  // what was written so far is kept
    FLastSaveError = error;
    return complete;
  } catch (const std::exception &e) {
    FLastSaveError = e.what();
    return false;
  }
}

namespace settings_keys {

// The limits are long double so that integer and floating-point keys can share one kind of table
// row. That type holds every 32-bit integer exactly, so these two ends are not rounded.
constexpr long double kI32Min = INT32_MIN, kI32Max = INT32_MAX;
// The sample memory of the largest box; the box in use may hold less.
constexpr long double kMaxSamples = kMaxFileRecordLength;
// Used with both signs, so the rows that take it accept a range symmetric around 0. It limits
// levels, offsets and cursor voltages, and also the unit gains, which may therefore be negative.
constexpr long double kVolts = kMaxFileVolts;
using enum TKeyKind;
using enum TOutside;

// Every key of the settings-file sections that TSettings owns.
constexpr TKeyEntry kSettingsKeys[] = {
    {"Common", "Active device", Word, 0, 0, "None"},
    {"Common", "DataFileType", Word, 0, 0, "ASCII"},
    {"Common", "Rise time indicators", Word, 0, 0, "Off"},
    {"Common", "HardwareResolution", Integer, 0, UINT16_MAX, "12"},
    {"Common", "MeasureMoment", Moment},
    {"Mode", "MeasureMode", Word, 0, 0, "Ch1"},
    {"Mode", "MathMode", Word, 0, 0, "None"},
    {"Mode", "AcquisitionMode", Word, 0, 0, "Continuous"},
    {"Mode", "ReferenceMode", Word, 0, 0, "None"},
    {"Mode", "Scale References", Word, 0, 0, "On"},
    {"Mode", "AverageNumber", Integer, kI32Min, kI32Max, "0"},
    {"Mode", "Current average measurement", Integer, 0, kI32Max, "0"},
    {"Ch#", "ShowChannel", Bool, 0, 1, "1"},
    {"Ch#", "AutoRanging", Bool, 0, 1, "1"},
    // No range is 0 or less.
    {"Ch#", "Sensitivity", Float, kMinFileSensitivity, kMaxFileSensitivity, "0.2", NearestPositive},
    {"Ch#", "DCLevel", Float, -kVolts, kVolts, "0", Nearest},
    {"Ch#", "Coupling", Word, 0, 0, "AC"},
    {"Ch#", "Gain", Float, MinAxisGain, kMaxFileAxisGain, "1"},
    {"Ch#", "Offset", Float, -kVolts, kVolts, "0", Nearest},
    {"Ch#", "SpectrumGain", Float, MinAxisGain, kMaxFileAxisGain, "1"},
    {"Ch#", "SpectrumOffset", Float, -kVolts, kVolts, "0", Nearest},
    {"Ch#", "Invert", Word, 0, 0, "Off"},
    {"Ch#", "UnitsOffset", Float, -kVolts, kVolts, "0", Nearest},
    {"Ch#", "UnitsGain", Float, -kVolts, kVolts, "1", Nearest},
    {"Ch#", "SpectrumUnitsOffset", Float, -kVolts, kVolts, "0", Nearest},
    {"Ch#", "SpectrumUnitsGain", Float, -kVolts, kVolts, "1", Nearest},
    {"Ch#", "Units", Text, 0, 0, "V"},
    {"Ch#", "Probe x10", Bool, 0, 1, "0"},
    {"Ch#", "Axis type", Word, 0, 0, "Lin"},
    {"Ch#", "OhmMeterSens", Integer, kI32Min, kI32Max, "0"},
    {"Ch#", "AmpMeterSens", Integer, kI32Min, kI32Max, ""},
    {"Horizontal", "RecordLength", Integer, kMinFileRecordLength, kMaxSamples, "512", Nearest},
    {"Horizontal", "Gain", Float, 1, kMaxSamples, "1", Nearest},
    {"Horizontal", "Offset", Integer, 0, kMaxSamples, "0", Nearest},
    {"Horizontal", "PostSamples", Integer, 0, kMaxSamples, "512", Nearest},
    {"Horizontal", "SampleFrequency", Float, kMinFileSampleFrequency, kMaxFileSampleFrequency, "25e6", Nearest},
    {"Horizontal", "PreTrigKind", Word, 0, 0, "Percentage"},
    // Seconds, percent or samples: the pre-trigger samples it gives are held afterwards.
    {"Horizontal", "PreTrigValue", Float, 0, kMaxSamples / kMinFileSampleFrequency, "0", Nearest},
    {"Trigger", "Source", Word, 0, 0, "Ch1"},
    {"Trigger", "Kind", Word, 0, 0, "Rising"},
    {"Trigger", "Ch# Level", Word, -kVolts, kVolts, "AutoLevelPeakPeak", Nearest},
    {"Trigger", "Ch# rHysteresis", Word, -kVolts, kVolts, "AutoHystPeakPeak", Nearest},
    {"Trigger", "Ch# LevelPercentage", Integer, 0, 100, "50", Nearest},
    {"Trigger", "Ch# HystPercentage", Integer, 0, 100, "10", Nearest},
    // Seconds; -1 waits for ever.
    {"Trigger", "TimeOut", Float, -1, 10000, "1", Nearest},
    {"Trigger", "DipTime", Float, 0, 10000, "1", Nearest},
    {"Oscilloscope", "Envelope Mode", Word, 0, 0, "On"},
    {"Oscilloscope", "Envelope Number", Integer, -1, kI32Max, "0"},
    {"Oscilloscope", "AutoStart", Bool, 0, 1, "0"},
    {"Oscilloscope", "AutoDiskName", Text},
    {"Oscilloscope", "AutoDiskDir", Text},
    {"Transient Recorder", "AutoStart", Bool, 0, 1, "0"},
    {"Transient Recorder", "AutoDiskName", Text},
    {"Transient Recorder", "AutoDiskDir", Text},
    {"Transient Recorder", "Show References", Word, 0, 0, "Off"},
    {"Transient Recorder", "Scroll mode", Word, 0, 0, "Roll"},
    {"Transient Recorder", "Axis type", Word, 0, 0, "Sample time"},
    // Seconds between two samples: up to a day.
    {"Transient Recorder", "Sampling time", Float, 1e-9L, 86400, "1", NearestPositive},
    {"Spectrum Analyzer", "FFT Window", Word, 0, 0, "Rectangle"},
    {"Spectrum Analyzer", "MaxValues", Word, 0, 0, "Off"},
    {"Spectrum Analyzer", "Gain", Float, 1, kMaxSamples, "1", Nearest},
    {"Spectrum Analyzer", "Offset", Integer, 0, kMaxSamples, "0", Nearest},
    {"Spectrum Analyzer", "MaxNrHarmonics", Integer, 0, kMaxSamples, "100", Nearest},
    {"Spectrum Analyzer", "THDPresentation", Word, 0, 0, "dB"},
    {"Spectrum Analyzer", "Axis type", Word, 0, 0, "Lin"},
    {"Voltmeter", "LogStartMoment", Moment},
    {"Voltmeter", "LogStopMoment", Moment},
    // The cursor blocks and comment lines of the three trace windows. The
    // spectrum's lines are -1 while its cursors were never placed.
#define TRAVUNE_CURSOR_KEYS(section, lowest)                                           \
  {section, "CursorType", Word, 0, 0, "NoCursors"},                                    \
      {section, "LeftCursorSampleNrCh#", Integer, lowest, kMaxSamples, "0", Nearest},  \
      {section, "RightCursorSampleNrCh#", Integer, lowest, kMaxSamples, "0", Nearest}, \
      {section, "LeftCursorVoltValueCh#", Float, -kVolts, kVolts, "0"},                \
      {section, "RightCursorVoltValueCh#", Float, -kVolts, kVolts, "0"},               \
      {section, "Comment1", Text}, {section, "Comment2", Text}, {section, "Comment3", Text}
    TRAVUNE_CURSOR_KEYS("Oscilloscope", 0),
    TRAVUNE_CURSOR_KEYS("Transient Recorder", 0),
    TRAVUNE_CURSOR_KEYS("Spectrum Analyzer", -1),
#undef TRAVUNE_CURSOR_KEYS
};

}  // namespace settings_keys

// Hands out the table that ReadSections gives to its TKeyReader. A row names the section, the key,
// the kind of value, the lowest and highest value, the default and what to do with a value outside
// the range. A key added to WriteSections and ReadSections needs a row there too. The level and
// hysteresis rows are of kind Word and yet carry a range, since those keys can also hold a number.
TKeyTable SettingsFileKeys() { return settings_keys::kSettingsKeys; }

// Takes the settings over from an ini object, mostly through the setters. The caller must hold the
// notification meanwhile, as LoadFromFile does, because the settings are only partly replaced
// until the end. The mask applies to the channel sections alone; trigger levels, cursors and
// everything else are read for all channels. The order matters in the horizontal part, where later
// values are limited by earlier ones, and HoldHorizontalRelations settles what still disagrees.
void TSettings::ReadSections(const TIniFile &ini, uint8_t mask) {
  const TKeyReader in(ini, SettingsFileKeys());
  // Gives the index of the word in its table, or nothing when the text is not there. The caller
  // chooses what an unknown word means: a fixed fallback through value_or, or leaving the setting
  // alone.
  auto word = [&](std::string_view section, std::string_view key, const auto &words) {
    return FindIniWord(words, in.Text(section, key));
  };
  // Values a setter still cannot take (a rounded sample count beyond 32
  // bits) fall back to the key's default instead of ending the load
  // half-way with the notification held.
  auto guarded = [](auto &&set, auto value, auto def) {
    // Only ERangeError is dealt with here. Any other exception ends ReadSections and reaches the
    // handler in LoadFromFile.
    try {
      set(value);
    } catch (const ERangeError &) {
      // The default can be refused as well, for instance because of other settings already read.
      // That refusal is dropped so that the load goes on with the next key.
      try {
        set(def);
      } catch (const ERangeError &) {
      }
    }
  };

  // Only indexes 1 to 4 have a word of their own. The blank words at 0 and 5 cannot be told apart
  // in the file, so both read back as dtNone, like an unknown word.
  if (auto d = word(kCommon, "Active device", kDeviceWords); d && *d >= 1 && *d <= 4)
    dtActiveDevice = static_cast<TDeviceType>(*d);
  else
    dtActiveDevice = dtNone;
  // Any text other than ASCII counts as binary, the only other word the writer uses.
  ftDataFileType = SameText(in.Text(kCommon, "DataFileType"), "ASCII") ? ftASCII : ftBinary;

  SetMeasureMode(MeasureModeOfWord(in.Text(kMode, "MeasureMode")));
  SetMathMode(static_cast<TMathMode>(word(kMode, "MathMode", kMathModeWords).value_or(mmNone)));
  {
    std::string text = in.Text(kMode, "ReferenceMode");
    auto r = FindIniWord(kReferenceModeWords, text);
    // "Both" has no place in the word table. It is accepted as Ref1 and Ref2 together, while any
    // other unknown text means no reference.
    SetReferenceMode(r ? static_cast<TReferenceMode>(*r) : SameText(text, "Both") ? rmRef12 : rmNone);
  }
  // For an on/off key the word compared with decides where an unknown text ends up. Here
  // everything except "Off" means on; the rise time indicators further down compare with "On", so
  // there an unknown text means off.
  SetScaleReferences(!SameText(in.Text(kMode, "Scale References"), "Off"));

  SetTransShowReferences(!SameText(in.Text(kTrans, "Show References"), "Off"));
  SetTransScrollMode(SameText(in.Text(kTrans, "Scroll mode"), "Scan") ? tmScan : tmRoll);
  SetTransAutoStart(in.Bool(kTrans, "AutoStart"));
  SetTransAutoDiskName(in.Text(kTrans, "AutoDiskName"));
  SetTransAutoDiskDir(in.Text(kTrans, "AutoDiskDir"));
  SetScopeAutoStart(in.Bool(kScope, "AutoStart"));
  SetScopeAutoDiskName(in.Text(kScope, "AutoDiskName"));
  SetScopeAutoDiskDir(in.Text(kScope, "AutoDiskDir"));
  SetEnvelopeMode(!SameText(in.Text(kScope, "Envelope Mode"), "Off"));
  SetEnvelopeNumber(in.Integer(kScope, "Envelope Number"));
  SetWindowtype(static_cast<TWindowType>(word(kSpectrum, "FFT Window", kWindowWords).value_or(wtRectangle)));
  SetFFTMaxValues(!SameText(in.Text(kSpectrum, "MaxValues"), "Off"));

  // Bit 0 of the mask stands for channel 1, so mask 5 (binary 0101) reads channels 1 and 3 and
  // leaves 2 and 4 as they were. A mask above 15 reads no channel section at all, even if its
  // lower bits are set.
  for (int ch = 1; ch <= 4 && mask <= 15; ++ch) {
    if (!((mask >> (ch - 1)) & 1u)) continue;
    const std::string sec = ChannelSection(ch);
    // Leaving ohm or ampere use restores channel 2's scaling before the
    // file's values are set.
    if (ch == 2) SetAVOMeasureMode(ScopeMeasure);
    SetShowChannel(ch, in.Bool(sec, "ShowChannel"));
    SetAutoRanging(ch, in.Bool(sec, "AutoRanging"));
    SetSensitivity(ch, in.Float(sec, "Sensitivity"));
    SetDCLevel(ch, in.Float(sec, "DCLevel"));
    SetCoupling(ch, SameText(in.Text(sec, "Coupling"), "DC") ? 1 : 0);
    SetGain(ch, in.Float(sec, "Gain"));
    SetOffset(ch, in.Float(sec, "Offset"));
    SetSpectrumGain(ch, in.Float(sec, "SpectrumGain"));
    SetSpectrumOffset(ch, in.Float(sec, "SpectrumOffset"));
    SetInvert(ch, !SameText(in.Text(sec, "Invert"), "Off") ? itInvertOn : itInvertOff);
    SetUnitsOffset(ch, in.Float(sec, "UnitsOffset"));
    SetUnitsGain(ch, in.Float(sec, "UnitsGain"));
    SetSpectrumUnitsOffset(ch, in.Float(sec, "SpectrumUnitsOffset"));
    SetSpectrumUnitsGain(ch, in.Float(sec, "SpectrumUnitsGain"));
    SetUnits(ch, in.Text(sec, "Units"));
    SetProbeX10(ch, in.Bool(sec, "Probe x10"));
    SetAxisType(ch, SameText(in.Text(sec, "Axis type"), "Lin") ? atLin : atLog);
    if (ch == 2) {
      // The search starts from OhmRange2M, which is what a value outside the table ends up as.
      // 10000 gives index 4, while 500 matches nothing and gives OhmRange2M.
      const int32_t ohms = in.Integer(sec, "OhmMeterSens");
      TOhmRanges range = OhmRange2M;
      for (std::size_t i = 0; i < kOhmRangeValues.size(); ++i)
        if (kOhmRangeValues[i] == ohms) range = static_cast<TOhmRanges>(i);
      SetOhmMeterSens(range);
      // A missing or unknown value leaves the range as it was.
      if (in.Exists(sec, "AmpMeterSens")) {
        // The text is converted here and not read as an integer key, because a text that is no
        // number must leave the range alone instead of giving a default. As the values in the
        // table differ, the setter is called at most once.
        int32_t ma = -1;
        if (TryStrToProfileInt(in.Text(sec, "AmpMeterSens"), ma))
          for (std::size_t i = 0; i < kAmpRangeValues.size(); ++i)
            if (kAmpRangeValues[i] == ma) SetAmpMeterSens(static_cast<TAmpRanges>(i));
      }
    }
  }

  // The record length comes first because the post-trigger samples below are limited by the field
  // it sets. With a length of 512 in place, a PostSamples of 1000 is taken as 512.
  SetRecordLength(in.Integer(kHorizontal, "RecordLength"));
  SetHorGain(in.Float(kHorizontal, "Gain"));
  SetHorOffset(in.Integer(kHorizontal, "Offset"));
  SetPostSamples(std::min(in.Integer(kHorizontal, "PostSamples"), FRecordLength));
  SetSampleFrequency(in.Float(kHorizontal, "SampleFrequency"));
  SetPreTrigKind(static_cast<TPreTrigKind>(word(kHorizontal, "PreTrigKind", kPreTrigWords).value_or(ptPercentage)));
  // Set after the record length, the sample frequency and the kind, since the same number can mean
  // seconds, percent or samples. A value that the setter refuses is replaced by 0.
  guarded([&](Extended v) { SetPreTrigValue(v); }, in.Float(kHorizontal, "PreTrigValue"), Extended{0});
  SetTransSampleTime(in.Float(kTrans, "Sampling time"));
  SetSpectrumHorGain(in.Float(kSpectrum, "Gain"));
  SetSpectrumHorOffset(in.Integer(kSpectrum, "Offset"));
  // Set on every load, also when the file had no keys for the spectrum's gain and offset and
  // defaults were used.
  bSpectrumViewRead = true;

  // Unlike the words with a fallback, an unknown source or kind leaves the trigger setting as it
  // was.
  if (auto s = word(kTrigger, "Source", TrigSourceNames)) SetTriggerSource(static_cast<TTrigSource>(*s));
  if (auto k = word(kTrigger, "Kind", TrigKindNames)) SetTriggerKind(static_cast<TTrigKind>(*k));
  for (int ch = 1; ch <= 4; ++ch) {
    const std::string levelKey = Key("Ch# Level", ch), hystKey = Key("Ch# rHysteresis", ch);
    std::string level = in.Text(kTrigger, levelKey);
    // The words are tried before the number. Index 0 is the blank word, so an empty text is passed
    // on to the manual branch and does not count as a match.
    if (auto m = FindIniWord(kLevelWords, level); m && *m > 0) {
      SetAutoLevelMode(ch, static_cast<uint8_t>(*m));
    } else if (SameText(level, "AutoLevel")) {
      // "AutoLevel" is not in the word table but is accepted as mode 1. The next save writes that
      // mode as "AutoLevelPeakPeak".
      SetAutoLevelMode(ch, 1);
    } else {
      // Manual level; a text that is no number keeps the level as it was.
      SetAutoLevelMode(ch, 0);
      Extended v = 0;
      if (in.TextAsFloat(kTrigger, levelKey, level, v)) SetTrigLevel(ch, v);
    }
    std::string hyst = in.Text(kTrigger, hystKey);
    // Follows the same steps as the level: a word selects an automatic mode, and anything else
    // selects the manual one, where the value changes only if the text is a number.
    if (auto m = FindIniWord(kHystWords, hyst); m && *m > 0) {
      SetAutoHystMode(ch, static_cast<uint8_t>(*m));
    } else {
      SetAutoHystMode(ch, 0);
      Extended v = 0;
      if (in.TextAsFloat(kTrigger, hystKey, hyst, v)) SetTrigHysteresis(ch, v);
    }
    // The key table limits both percentages to 0 to 100, so the cast to eight bits loses nothing.
    // Raising that limit above 255 would make the values wrap.
    SetLevelPercentage(ch, static_cast<uint8_t>(in.Integer(kTrigger, Key("Ch# LevelPercentage", ch))));
    SetHystPercentage(ch, static_cast<uint8_t>(in.Integer(kTrigger, Key("Ch# HystPercentage", ch))));
  }
  SetTrigTimeOut(in.Float(kTrigger, "TimeOut"));
  SetTrigDipTime(in.Float(kTrigger, "DipTime"));

  nCurrAvgNumber = in.Integer(kMode, "Current average measurement");
  {
    // The file holds the number of averages itself, while the setting is an index into
    // AveragingCounts. The first entry with that count is taken, and a count that is not in the
    // table gives index 0.
    const int32_t count = in.Integer(kMode, "AverageNumber");
    int32_t index = 0;
    for (int i = 0; i <= 19; ++i)
      if (AveragingCounts[i] == count) {
        index = i;
        break;
      }
    SetAveragingNumber(index);
  }
  SetNrHarmonics(in.Integer(kSpectrum, "MaxNrHarmonics"));
  SetTHDPresentation(SameText(in.Text(kSpectrum, "THDPresentation"), "Percentage") ? tpPercentage : tpdB);

  // Counterpart of writeCursors. It also records which windows have cursors placed by the file, a
  // mark that it only sets and never clears.
  auto readCursors = [&](std::string_view section, TCursorBlock block) {
    TCursor2Type type = static_cast<TCursor2Type>(word(section, "CursorType", kCursorWords).value_or(ctNoCursors));
    // Each window keeps its cursor type in a field with its own setter, so the block decides which
    // one is called.
    switch (block) {
      case cbScope: SetScopeCursorType(type); break;
      case cbTrans: SetTransCursorType(type); break;
      case cbSpectrum: SetSpectrumCursorType(type); break;
    }
    for (int ch = 1; ch <= 4; ++ch) {
      // The places are stored straight into the block without a setter, so nothing here reports a
      // change. That is why LoadFromFile marks the changed areas itself.
      TCursorSetting &c = CursorBlocks[block][ch];
      // Only the sample numbers are put in order, so 300 and 100 become 100 and 300. A pair that
      // contains -1 is left alone, because -1 is no place in the record, and the voltages stay
      // with the side they were read for.
      c.LeftSampleNr = in.Integer(section, Key("LeftCursorSampleNrCh#", ch));
      c.RightSampleNr = in.Integer(section, Key("RightCursorSampleNrCh#", ch));
      // A pair in the wrong order names the same two samples, the earlier left.
      if (c.LeftSampleNr >= 0 && c.RightSampleNr >= 0 && c.LeftSampleNr > c.RightSampleNr)
        std::swap(c.LeftSampleNr, c.RightSampleNr);
      // A cursor beyond any screen counts as none placed: the key's default.
      c.LeftVoltValue = in.Float(section, Key("LeftCursorVoltValueCh#", ch));
      c.RightVoltValue = in.Float(section, Key("RightCursorVoltValueCh#", ch));
    }
    // Cursors the file shows are placed; those it keeps hidden may still be
    // the window's defaults, placed afresh when they are first shown.
    if (type != ctNoCursors) CursorsPlacedByFile[block] = true;
  };
  readCursors(kScope, cbScope);
  readCursors(kTrans, cbTrans);
  SetSpectrumHorAxisType(static_cast<TSpectrumAxisType>(word(kSpectrum, "Axis type", kSpectrumAxisWords).value_or(atLinear)));
  readCursors(kSpectrum, cbSpectrum);

  MeasureMoment = ReadMoment(in, kCommon, "MeasureMoment");
  VoltLogStartMoment = ReadMoment(in, kVoltmeter, "LogStartMoment");
  VoltLogStopMoment = ReadMoment(in, kVoltmeter, "LogStopMoment");

  for (const auto &[section, block] : kCursorSections)
    for (int line = 1; line <= 3; ++line)
      Comments[CommentIndex(block, line)] = in.Text(section, "Comment" + std::to_string(line));
  SetAcquisitionMode(static_cast<TAcquisitionMode>(word(kMode, "AcquisitionMode", kAcquisitionWords).value_or(amContinuous)));
  SetScopeShowRiseTime(SameText(in.Text(kCommon, "Rise time indicators"), "On"));
  SetTransTimebase(SameText(in.Text(kTrans, "Axis type"), "Date Time") ? afRealTime : afSampleTime);
  // The row of this key ends at UINT16_MAX, so the cast to 16 bits cannot cut the value.
  wHardwareResolution = static_cast<uint16_t>(in.Integer(kCommon, "HardwareResolution"));
  // Has to follow all the horizontal keys, because it compares record length, frequency, trigger
  // position, gain and offset with one another.
  HoldHorizontalRelations();
}

// Each key of the horizontal section within its range can still contradict
// another: the record is held within the sample memory, the trigger position
// and the view within the record.
void TSettings::HoldHorizontalRelations() {
  // The record length is settled first, since the trigger position and the view are then held
  // against it. In each step the setter is called only when the value has to change, so a
  // consistent file passes through without those calls.
  if (FRecordLength < kMinFileRecordLength || FRecordLength > kMaxFileRecordLength)
    SetRecordLength(std::clamp(FRecordLength, kMinFileRecordLength, kMaxFileRecordLength));
  if (!(FSampleFrequency >= kMinFileSampleFrequency && FSampleFrequency <= kMaxFileSampleFrequency))
    SetSampleFrequency(std::clamp(FSampleFrequency, kMinFileSampleFrequency, kMaxFileSampleFrequency));
  // Needed although reading already limited the value, because the step above may have changed the
  // record length since.
  if (FPostSamples < 0 || FPostSamples > FRecordLength) SetPostSamples(std::clamp(FPostSamples, 0, FRecordLength));
  // Kind and value decide the samples, as after any other change.
  DerivePreSamples();
  // The view of 1/gain of the record starts where it still ends within it.
  const int32_t lastStart = FRecordLength - static_cast<int32_t>(std::ceil(FRecordLength / FHorGain));
  // With a record of 512 and a gain of 4 the view spans 128 samples, so its last start is 384 and
  // an offset of 400 becomes 384. At gain 3 the span is rounded up to 171, which gives 341. A gain
  // below 1 would make the last start negative; the limit is then 0, which also keeps the bounds
  // of the clamp in order.
  if (FHorOffset < 0 || FHorOffset > lastStart) SetHorOffset(std::clamp(FHorOffset, 0, std::max(lastStart, 0)));
}

// Returns false only when the ini object cannot be made because of an EIniFileError, and the
// settings are then untouched. Other exceptions, including those raised while the settings are
// read, go to the caller.
bool TSettings::LoadFromFile(const std::string &fileName, uint8_t channelMask) {
  // The optional lets the object be made inside the try block and used after it. An EIniFileError
  // raised during the load itself is therefore not mistaken for a file that cannot be opened.
  std::optional<TIniFile> ini;
  try {
    ini.emplace(fileName);
  } catch (const EIniFileError &) {
    return false;
  }
  LoadFromFile(*ini, channelMask);
  return true;
}

// Holds the notification while the settings are replaced, so that listeners are not told of a
// half-read state. Every path out of the reading must release it again, which is why the handler
// repeats the closing steps.
void TSettings::LoadFromFile(const TIniFile &ini, uint8_t channelMask) {
  HoldNotification();
  try {
    ReadSections(ini, channelMask);
  } catch (...) {
    // Settings read before the exception stay in force; nothing is put back. The change is
    // therefore marked and the notification released before the exception goes on, as otherwise it
    // would stay held.
    for (int a : {1, 2, 5, 6}) ChangedAreas[a] = true;
    Changed = true;
    ReleaseNotification();
    throw;
  }
  // A file read is always told, also when no setter saw a new value: its
  // plain fields (the cursor places among them) may differ all the same.
  for (int a : {1, 2, 5, 6}) ChangedAreas[a] = true;
  // Set before the release, so that the marks are in place by the time the notification is let go.
  Changed = true;
  ReleaseNotification();
}

// Replaces the three comment lines of one window in a settings file. Unlike SaveToFile it erases
// nothing, so the other sections, also those of other owners, keep their contents. A failure gives
// only false; FLastSaveError is not changed.
bool TSettings::WriteComments(const std::string &fileName, uint8_t windowKind) const {
  // Block and section get no starting value. Each case sets both and the default leaves the
  // method, so a new case must set both too.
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

// Turns a saved word into a measure mode by its place in kMeasureModeWords. "Chop" is not in the
// table and is taken as channels 1 and 2 together. Any other unknown text gives channel 1, the
// same as the default in the key table, whereas "None" is a known word and gives index 0.
TMeasureMode MeasureModeOfWord(std::string_view word) {
  const auto m = FindIniWord(kMeasureModeWords, word);
  return m ? static_cast<TMeasureMode>(*m) : SameText(word, "Chop") ? mCh12 : mCh1;
}
