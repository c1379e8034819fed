/*
 * Moves generator set-ups between an array of slots, the INI file and the current settings.
 * Loading and writing mirror each other: both go through SectionOf and the same key names, with
 * type and attenuator stored as words, so a change on one side needs the same change on the other.
 * The remaining functions keep no state; they build, compare, describe or limit a single preset.
 */
#include "generator/GenPresets.h"

#include <algorithm>
#include <cmath>

#include "generator/FuncGenUpdate.h"
#include "shared/Global.h"
#include "shared/IniFile.h"

namespace {
std::string SectionOf(int slot) { return "FuncGenPreSet" + std::to_string(slot); }
}  // namespace

void LoadPreSets(TGenPreSets &presets, const std::string &iniName) {
  presets = TGenPreSets{};
  std::unique_ptr<TIniFile> ini;
  try {
    // Held by pointer so that the file object outlives the try block around its opening.
    ini = std::make_unique<TIniFile>(iniName);
  } catch (const EIniFileError &) {
    return;
  }
  for (int i = 1; i <= 8; ++i) {
    const TKeyReader in(*ini, GenPresetKeys(), SectionOf(i));
    TGenPreSet &p = presets[i];
    const int type = SignalTypeFromWord(in.Text("", "Signal type"));
    // A negative type code leaves the slot unused and its type at sine. The other fields are read
    // all the same, so bUsed, not the values, tells whether a slot holds a preset.
    p.bUsed = type >= 0;
    if (type >= 0) p.bySignalType = static_cast<uint8_t>(type);
    p.rFrequency = in.Float("", "Frequency");
    p.byAttenuator = AttenuatorFromWord(in.Text("", "Attenuator"));
    p.rAmplitude = in.Float("", "Amplitude");
    p.rDCOffset = in.Float("", "DC offset");
    p.rDutyCycle = in.Float("", "Duty Cycle");
  }
}

void WritePreSetsFile(const TGenPreSets &presets, const std::string &iniName) {
  TIniFile ini(iniName);
  for (int i = 1; i <= 8; ++i) {
    const std::string sec = SectionOf(i);
    const TGenPreSet &p = presets[i];
    if (!p.bUsed) {
      // Without this a cleared slot would come back from its old section at the next load.
      ini.EraseSection(sec);
      continue;
    }
    ini.WriteString(sec, "Signal type", SignalTypeWord(p.bySignalType));
    ini.WriteFloat(sec, "Frequency", p.rFrequency);
    ini.WriteString(sec, "Attenuator", AttenuatorWord(p.byAttenuator));
    ini.WriteFloat(sec, "Amplitude", p.rAmplitude);
    ini.WriteFloat(sec, "DC offset", p.rDCOffset);
    ini.WriteFloat(sec, "Duty Cycle", p.rDutyCycle);
  }
  ini.UpdateFile();
}

bool SavePreSets(const TGenPreSets &presets, const std::string &iniName, std::string *error) {
  try {
    WritePreSetsFile(presets, iniName);
    return true;
  } catch (const EIniFileError &e) {
    if (error) *error = e.what();
    return false;
  }
}

TGenPreSet PreSetFromSettings(const TFuncGenSettings &s) {
  // The values follow the field order of TGenPreSet, amplitude before attenuator; reordering the
  // struct would mix them up.
  return {s.bySignalType, s.rFrequency, s.rAmplitude, s.byAttenuator, s.rDCOffset, s.rDutyCycle, true};
}

bool PreSetMatches(const TGenPreSet &p, const TFuncGenSettings &s) {
  // bUsed is not compared, so that test is the caller's. An offset of 1.005 matches 1.000, but
  // type, duty cycle and attenuator must be equal.
  return std::fabs(p.rAmplitude - s.rAmplitude) < 0.0001L && std::fabs(p.rFrequency - s.rFrequency) < 0.001L &&
         std::fabs(p.rDCOffset - s.rDCOffset) < 0.01L && p.bySignalType == s.bySignalType &&
         p.rDutyCycle == s.rDutyCycle && p.byAttenuator == s.byAttenuator;
}

int FirstFreeSlot(const TGenPreSets &presets) {
  for (int i = 1; i <= 8; ++i)
    if (!presets[i].bUsed) return i;
  return 0;
}

std::string PreSetHint(const TGenPreSet &p, const TPreSetHintTexts &t) {
  const int typeIndex = p.bySignalType == gsArbitrary ? 5 : std::min<int>(p.bySignalType, 4);
  return t.TypeNames[typeIndex] + "; " + t.Amplitude + " " + FormatFixed(p.rAmplitude, 3) + " " + t.Volt + "; " +
         t.Frequency + " " + FormatFixed(p.rFrequency, 3) + " " + t.Hz + "; " + t.DCOffset + " " +
         FormatFixed(p.rDCOffset, 3) + " " + t.Volt + "; " + t.Symmetry + " " + FormatFixed(p.rDutyCycle, 1) + " %";
}

TGenPreSet PlayablePreSet(const TGenPreSet &p, Extended maxAmplitude, Extended maxFrequency) {
  TGenPreSet q = p;
  // Limited first because it indexes the factors. With a maximum of 12 and a factor of 10, top is
  // 1.2 and a stored amplitude of 5 becomes 1.2.
  q.byAttenuator = std::min<uint8_t>(q.byAttenuator, 2);
  const Extended top = maxAmplitude / FuncGen::AttFactors[q.byAttenuator];
  // A long arbitrary waveform plays at one of its sample rates, up to the highest.
  const Extended fMax = q.bySignalType == gsArbitrary ? FuncGen::ArbSampleRates.back() : maxFrequency;
  // The upper bound is held at 0.2 or more, since std::clamp needs a low end not above the high
  // one.
  q.rFrequency = std::clamp<Extended>(q.rFrequency, 0.2L, std::max<Extended>(fMax, 0.2L));
  q.rAmplitude = std::clamp<Extended>(q.rAmplitude, 0, top);
  // Needs the amplitude already limited: amplitude 3 with offset -0.5 gives -3.
  if (q.bySignalType == gsDC)
    q.rDCOffset = q.rDCOffset > 0 ? q.rAmplitude : q.rDCOffset < 0 ? -q.rAmplitude : 0;
  else
    q.rDCOffset = std::clamp<Extended>(q.rDCOffset, -top, top);
  // The duty slider's ends, 1 and 999 tenths of a percent.
  q.rDutyCycle = std::clamp<Extended>(q.rDutyCycle, 1 / 10.0L, 999 / 10.0L);
  return q;
}
