/*
 * Keeps the generator's settings and moves them to and from the settings file. The setters ignore
 * an equal value, otherwise store it, raise the value's change flag where it has one, and report
 * through NotifyChange. Flags stay up until ClearChanged, so a listener can find what to send
 * after several edits. Loading runs through the same setters with the event muted, so one load
 * ends in one event, and its order of calls matters because some setters alter other values.
 */
#include "generator/FuncGenSettings.h"

#include <array>
#include <memory>

#include "files/FileNames.h"
#include "shared/IniFile.h"
#include "shared/Rtl.h"

using tfiles::ExtractFileDir;
using tfiles::ExtractFileName;
using tfiles::FileExists;

namespace {
constexpr const char *Section = "Function generator";

// The generator's numbers are held to the largest box's range (12 V, 2 MHz);
// the window holds them to the connected box's after.
#define GENERATOR_NUMBER_KEYS(section)                                                  \
  {section, "Frequency", TKeyKind::Float, 0, 2000000, "1000", TOutside::Nearest},       \
      {section, "Attenuator", TKeyKind::Word, 0, 0, "Att1"},                            \
      {section, "Amplitude", TKeyKind::Float, 0, 12, "1", TOutside::Nearest},           \
      {section, "DC offset", TKeyKind::Float, -12, 12, "0", TOutside::Nearest},         \
      {section, "Duty Cycle", TKeyKind::Float, 0, 100, "50", TOutside::Nearest}

constexpr TKeyEntry kGeneratorKeys[] = {
    {Section, "Signal type", TKeyKind::Word, 0, 0, "Sine"},
    GENERATOR_NUMBER_KEYS(Section),
    {Section, "WaveformName", TKeyKind::Text},
    {Section, "Output", TKeyKind::Bool, 0, 1, "0"},
};
// An unused preset has no signal type.
constexpr TKeyEntry kPresetKeys[] = {
    {"", "Signal type", TKeyKind::Word},
    GENERATOR_NUMBER_KEYS(""),
};
#undef GENERATOR_NUMBER_KEYS
}  // namespace

TKeyTable GeneratorSectionKeys() { return kGeneratorKeys; }
TKeyTable GenPresetKeys() { return kPresetKeys; }

// Codes without a word, such as 5 or 6, are written as "Sine" and so come back from a file as 0.
std::string_view SignalTypeWord(uint8_t code) {
  switch (code) {
    case gsTriangle: return "Triangle";
    case gsSquare: return "Square";
    case gsDC: return "DC";
    case gsNoise: return "Noise";
    case gsArbitrary: return "Arbitrary";
    default: return "Sine";
  }
}

// The -1 leaves the choice of a fallback to the caller; LoadFromFile turns it into sine.
int SignalTypeFromWord(std::string_view word) {
  static constexpr std::array<std::pair<const char *, int>, 6> words{
      {{"Triangle", gsTriangle}, {"Square", gsSquare}, {"Noise", gsNoise}, {"DC", gsDC},
       {"Arbitrary", gsArbitrary}, {"Sine", gsSine}}};
  for (const auto &[w, code] : words)
    if (SameText(word, w)) return code;
  return -1;
}

// An index above 2 is written as "Att1", the word AttenuatorFromWord also falls back to.
std::string_view AttenuatorWord(uint8_t index) { return index == 2 ? "Att100" : index == 1 ? "Att10" : "Att1"; }

uint8_t AttenuatorFromWord(std::string_view word) {
  if (SameText(word, "Att100")) return 2;
  if (SameText(word, "Att10")) return 1;
  return 0;
}

void TFuncGenSettings::SetSignalType(uint8_t code) {
  // Arbitrary passes even when already selected, so choosing it again flags the type and fires the
  // event.
  if (code == bySignalType && code != gsArbitrary) return;
  const uint8_t previous = bySignalType;
  bySignalType = code;
  // Leaving DC drops its level: 3 V of DC followed by sine starts at offset 0. The field is set
  // directly, as going through SetDCOffset would fire a second event; the offset flag is raised
  // below in any case.
  if (previous == gsDC) rDCOffset = 0;
  bTypeChanged = true;
  bOffsetChanged = true;
  NotifyChange();
}

void TFuncGenSettings::SetFrequency(Extended hz) {
  if (hz == rFrequency) return;
  rFrequency = hz;
  bFrequencyChanged = true;
  NotifyChange();
}

void TFuncGenSettings::SetAmplitude(Extended volts) {
  if (volts == rAmplitude) return;
  rAmplitude = volts;
  bAmplitudeChanged = true;
  NotifyChange();
}

void TFuncGenSettings::SetAttenuator(uint8_t index) {
  if (index == byAttenuator) return;
  byAttenuator = index;
  bAttenuatorChanged = true;
  NotifyChange();
}

void TFuncGenSettings::SetDCOffset(Extended volts) {
  if (volts == rDCOffset) return;
  rDCOffset = volts;
  bOffsetChanged = true;
  NotifyChange();
}

void TFuncGenSettings::SetDutyCycle(Extended percent) {
  if (percent == rDutyCycle) return;
  rDutyCycle = percent;
  bDutyCycleChanged = true;
  NotifyChange();
}

// The output state has no change flag; a listener learns of it from the event and bOutput.
void TFuncGenSettings::SetOutput(bool on) {
  if (on == bOutput) return;
  bOutput = on;
  NotifyChange();
}

void TFuncGenSettings::SetWaveformName(const std::string &fileName) {
  // The same name does not load the file again. A name that is empty, has no file, or meets no
  // bound loader is stored without loading.
  if (fileName == sWaveformName) return;
  // A refused waveform leaves the name and everything else as they were.
  if (!fileName.empty() && FileExists(fileName) && LoadWaveform && !LoadWaveform(fileName)) return;
  sWaveformName = fileName;
  NotifyChange();
}

// bNotify holds back only the event; the setters still raise their flags while it is false.
void TFuncGenSettings::NotifyChange() {
  if (OnChange && bNotify) OnChange(this);
}

void TFuncGenSettings::SetAllChanged() {
  bTypeChanged = bFrequencyChanged = bAmplitudeChanged = bAttenuatorChanged = bOffsetChanged = bDutyCycleChanged =
      true;
}

void TFuncGenSettings::ClearChanged() {
  bTypeChanged = bFrequencyChanged = bAmplitudeChanged = bAttenuatorChanged = bOffsetChanged = bDutyCycleChanged =
      false;
}

void TFuncGenSettings::WriteSection(TIniFile &ini) const {
  ini.WriteString(Section, "Signal type", SignalTypeWord(bySignalType));
  ini.WriteFloat(Section, "Frequency", rFrequency);
  ini.WriteString(Section, "Attenuator", AttenuatorWord(byAttenuator));
  ini.WriteFloat(Section, "Amplitude", rAmplitude);
  ini.WriteFloat(Section, "DC offset", rDCOffset);
  ini.WriteFloat(Section, "Duty Cycle", rDutyCycle);
  // Other signal types write an empty name, so a later load skips the waveform search.
  ini.WriteString(Section, "WaveformName", bySignalType == gsArbitrary ? sWaveformName : std::string());
  ini.WriteBool(Section, "Output", bOutput);
}

bool TFuncGenSettings::SaveToFile(const std::string &fileName) const {
  try {
    TIniFile ini(fileName);
    WriteSection(ini);
    ini.UpdateFile();
    // Only EIniFileError becomes false; another exception reaches the caller.
    return true;
  } catch (const EIniFileError &) {
    return false;
  }
}

void TFuncGenSettings::LoadFromFile(const std::string &fileName) {
  // Declared outside the try so that only opening the file is guarded, not the load that follows.
  std::unique_ptr<TIniFile> owned;
  try {
    owned = std::make_unique<TIniFile>(fileName);
  } catch (const EIniFileError &) {
    return;  // an unreadable file changes nothing
  }
  LoadFromFile(*owned);
}

void TFuncGenSettings::LoadFromFile(const TIniFile &ini) {
  // A file without the section (a voltmeter log's settings) says nothing
  // about the generator: reading it must not reset a running output.
  if (!ini.SectionExists(Section)) return;
  const TKeyReader in(ini, GeneratorSectionKeys());
  // Muted so that listeners never see a half-loaded mix of old and new values.
  bNotify = false;
  const int type = SignalTypeFromWord(in.Text(Section, "Signal type"));
  // The type goes before the offset: when the previous type was DC, SetSignalType zeroes the
  // offset and would wipe one loaded earlier.
  SetSignalType(type < 0 ? uint8_t{gsSine} : static_cast<uint8_t>(type));
  SetFrequency(in.Float(Section, "Frequency"));
  SetAttenuator(AttenuatorFromWord(in.Text(Section, "Attenuator")));
  SetAmplitude(in.Float(Section, "Amplitude"));
  SetDCOffset(in.Float(Section, "DC offset"));
  SetDutyCycle(in.Float(Section, "Duty Cycle"));
  // The waveform is looked for beside the settings file, whatever directory
  // the value names.
  const std::string value = in.Text(Section, "WaveformName");
  // Only the last part of the name counts: "old/wave.dat" read from "sets/a.ini" is looked for as
  // "sets/wave.dat". If it is not there, the earlier waveform name stays.
  const std::string part = ExtractFileName(value);
  if (!part.empty()) {
    const std::string dir = ExtractFileDir(ini.FileName());
    const std::string candidate = (dir.empty() ? std::string() : dir + "/") + part;
    if (FileExists(candidate)) {
      SetWaveformName(candidate);
      // SetWaveformName returns nothing, so comparing the name shows whether the file was
      // accepted. A candidate that was already the current name is also reported, though it is not
      // loaded again.
      if (sWaveformName == candidate && OnWaveformFound) OnWaveformFound(candidate);
    }
  }
  // Loading the waveform took the data file's sample frequency.
  SetFrequency(in.Float(Section, "Frequency"));
  SetOutput(in.Bool(Section, "Output"));
  // Notification is on after a load, whatever it was before, and the event fires even if no value
  // differed.
  bNotify = true;
  NotifyChange();
}
