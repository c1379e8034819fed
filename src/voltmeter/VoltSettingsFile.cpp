/*
 * Writes the voltmeter's settings to an ini file and reads them back, with one common section and
 * one section for each display of a channel. The table kVoltKeys gives the kind, bounds and
 * default of the keys, and the reader takes its values through it. Most values go straight into
 * the engine, but the frequency choice, mean values and fast measuring are returned for the caller
 * to apply. A key's spelling must agree in the table, the writer and the reader.
 */
#include "voltmeter/VoltSettingsFile.h"

#include <algorithm>
#include <cmath>

#include "shared/IniFile.h"
#include "shared/Iniconst.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"
#include "voltmeter/VoltEngine.h"

namespace {

constexpr const char *kSection = "Voltmeter";

// ReadSwitch and the "True" comparisons at the end of the reader depend on these two words.
std::string SwitchText(bool on) { return on ? "True" : "False"; }

using enum TKeyKind;
using enum TOutside;
// What the meter's dialogs accept: a gain of +-10000, levels of +-1e7, an
// impedance of 10 uOhm to 20 kOhm, a hysteresis of 1 to 1000 %, up to 300 s
// of measuring.
constexpr long double kLevel = 1e7L;
// The # signs stand for the display and channel numbers that VoltDisplaySection fills in, so one
// set of entries serves all display sections.
#define TRAVUNE_DISPLAY "Voltmeter display #,#"
// An entry runs: section, key, kind, lowest, highest, default text, and what happens outside the
// bounds. Where no default is given, the reader passes its own fallback, such as VoltAutoPrecision
// for the precision or the first word of a list.
constexpr TKeyEntry kVoltKeys[] = {
    {kSection, "Time", Float, 0, 300, "1", Nearest},
    // "Auto", "Scope" or a sample frequency.
    {kSection, "Frequency range", Word, kMinFileSampleFrequency, kMaxFileSampleFrequency, "Auto", Nearest},
    {kSection, "Normal dutycycle", Word, 0, 0, "True"},
    {kSection, "Mean values", Word, 0, 0, "True"},
    {kSection, "Fast measuring", Word, 0, 0, "False"},
    // The tone fields are 16-bit words.
    {kSection, "Low sound", Integer, 0, UINT16_MAX, "0", Nearest},
    {kSection, "High sound", Integer, 0, UINT16_MAX, "0", Nearest},
    {kSection, "Pass sound", Integer, 0, UINT16_MAX, "0", Nearest},
    {kSection, "Fail sound", Integer, 0, UINT16_MAX, "0", Nearest},
    {kSection, "Sound device", Word, 0, 0, "PC Speaker"},
    {TRAVUNE_DISPLAY, "Measurement", Word},
    {TRAVUNE_DISPLAY, "Units gain", Float, -10000, 10000, "1", Nearest},
    {TRAVUNE_DISPLAY, "Units of measure", Word, 0, 0, "Volt"},
    {TRAVUNE_DISPLAY, "Units of measure string", Text},
    // Zero or below would give infinite power and no dBm.
    {TRAVUNE_DISPLAY, "Impedance", Float, 0.00001L, 20000, "600", Nearest},
    {TRAVUNE_DISPLAY, "Relative measuring", Word, 0, 0, "False"},
    {TRAVUNE_DISPLAY, "Relative value", Float, -kLevel, kLevel, "0", Nearest},
    {TRAVUNE_DISPLAY, "Low value", Float, -kLevel, kLevel, "-20", Nearest},
    {TRAVUNE_DISPLAY, "High value", Float, -kLevel, kLevel, "20", Nearest},
    {TRAVUNE_DISPLAY, "Display measure value", Word},
    // The precision list has seven entries.
    {TRAVUNE_DISPLAY, "Numbers precision", Integer, 0, VoltAutoPrecision, {}, Nearest},
    {TRAVUNE_DISPLAY, "Show display", Word, 0, 0, "True"},
    {TRAVUNE_DISPLAY, "Show indicator", Word, 0, 0, "True"},
    // Readings kept since the last reset; the reset values are the extremes.
    {TRAVUNE_DISPLAY, "Min value", Float, VoltResetMax, VoltResetMin, {}, Nearest},
    {TRAVUNE_DISPLAY, "Max value", Float, VoltResetMax, VoltResetMin, {}, Nearest},
    {TRAVUNE_DISPLAY, "Hysteresis", Float, 1, 1000, "3", Nearest},
};
#undef TRAVUNE_DISPLAY

// Every text but "False" is on.
bool ReadSwitch(const TKeyReader &in, const std::string &s, const char *key) {
  // A damaged or unknown word therefore switches the option on, unlike the mean values and fast
  // measuring, which need "True".
  return !SameText(in.Text(s, key), "False");
}

// An unknown word leaves the field; a missing one gives the first word.
template <class Table>
void ReadWord(const TKeyReader &in, const std::string &s, const char *key, const Table &words, uint8_t &field) {
  // The optional is tested, not the number in it, so a match at index 0 is stored like the others.
  if (const auto i = FindIniWord(words, in.Text(s, key, IniWordOf(words[0])))) field = static_cast<uint8_t>(*i);
}

}  // namespace

// The table has static storage, so it outlives the callers of this function.
TKeyTable VoltmeterSectionKeys() { return kVoltKeys; }

// The display comes first in the name, while the engine's arrays take the channel first: display 2
// of channel 1 is "Voltmeter display 2,1" but Displays[1][2].
std::string VoltDisplaySection(int display, int channel) {
  return "Voltmeter display " + std::to_string(display) + "," + std::to_string(channel);
}

void WriteVoltmeterSections(TIniFile &ini, const TVoltEngine &m, int nChannels, uint8_t soundDevice,
                            Extended sampleFrequency) {
  ini.WriteString(kSection, "Time", FloatToStr(m.rMeasureTime));
  // Auto wins over Scope if both flags are set; the sample frequency is written only when neither
  // is.
  ini.WriteString(kSection, "Frequency range",
                  m.bAutoFrequencyRange    ? std::string("Auto")
                  : m.bScopeFrequencyRange ? std::string("Scope")
                                           : FloatToStr(sampleFrequency));
  ini.WriteString(kSection, "Normal dutycycle", SwitchText(m.bNormalDutyCycle));
  ini.WriteString(kSection, "Mean values", SwitchText(m.bMeanValues));
  ini.WriteString(kSection, "Fast measuring", SwitchText(m.bFastMeasuring));
  ini.WriteInteger(kSection, "Low sound", m.wLowSound);
  ini.WriteInteger(kSection, "High sound", m.wHighSound);
  ini.WriteInteger(kSection, "Pass sound", m.wPassSound);
  ini.WriteInteger(kSection, "Fail sound", m.wFailSound);
  // The minimum keeps the index inside the name table, so a device number of 7 is written as entry
  // 2. The measurement and calculation words below are held to 10 and 17 in the same way.
  ini.WriteString(kSection, "Sound device", std::string(IniWordOf(SoundDeviceNames[std::min<int>(soundDevice, 2)])));
  // Displays are indexed from 1 in both directions. The clamp keeps a channel count outside 0 to 4
  // from running past them, and a count of 0 writes the common section alone.
  for (int ch = 1; ch <= std::clamp(nChannels, 0, 4); ++ch)
    for (int d = 1; d <= 3; ++d) {
      const TVoltDisplayRec &r = m.Displays[ch][d];
      const std::string s = VoltDisplaySection(d, ch);
      ini.WriteString(s, "Measurement", std::string(IniWordOf(VoltMeasureNames[std::min<int>(r.byMeasurement, 10)])));
      ini.WriteString(s, "Units gain", FloatToStr(r.rUnitsGain));
      ini.WriteString(s, "Units of measure", std::string(UnitNumberToWord(r.nUnitsOfMeasure)));
      if (!r.sUnitsOfMeasure.empty()) ini.WriteString(s, "Units of measure string", r.sUnitsOfMeasure);
      ini.WriteString(s, "Impedance", FloatToStr(r.rImpedance));
      ini.WriteString(s, "Relative measuring", SwitchText(r.bRelativeMeasuring));
      ini.WriteString(s, "Relative value", FloatToStr(r.rRelativeValue));
      ini.WriteString(s, "Low value", FloatToStr(r.rLowValue));
      ini.WriteString(s, "High value", FloatToStr(r.rHighValue));
      ini.WriteString(s, "Display measure value",
                      std::string(IniWordOf(VoltCalculationNames[std::min<int>(r.byDisplayMeasureValue, 17)])));
      ini.WriteInteger(s, "Numbers precision", r.nNumbersPrecision);
      ini.WriteString(s, "Show display", SwitchText(r.bShowDisplay));
      ini.WriteString(s, "Show indicator", SwitchText(r.bShowIndicator));
      ini.WriteString(s, "Min value", FloatToStr(r.rMinValue));
      ini.WriteString(s, "Max value", FloatToStr(r.rMaxValue));
      ini.WriteString(s, "Hysteresis", FloatToStr(r.rHysteresis));
    }
}

// Display records come first, then the common section. A word that is not recognised leaves what
// the engine or soundDevice already held, so callers should pass them in with usable values.
TVoltSettingsRead ReadVoltmeterSections(const TIniFile &ini, TVoltEngine &m, int nChannels,
                                        TVoltSoundAvailability sound, uint8_t &soundDevice) {
  const TKeyReader in(ini, kVoltKeys);
  for (int ch = 1; ch <= std::clamp(nChannels, 0, 4); ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayRec &r = m.Displays[ch][d];
      const std::string s = VoltDisplaySection(d, ch);
      ReadWord(in, s, "Measurement", VoltMeasureNames, r.byMeasurement);
      r.rUnitsGain = in.Float(s, "Units gain");
      // An unknown unit word leaves the unit number alone, while the unit text below is replaced
      // in any case.
      if (const auto u = UnitWordToNumber(in.Text(s, "Units of measure"))) r.nUnitsOfMeasure = *u;
      // Cut to the same byte limit that the displays dialog keeps to.
      r.sUnitsOfMeasure = in.Text(s, "Units of measure string").substr(0, VoltUnitTextMax);
      r.rImpedance = in.Float(s, "Impedance");
      r.bRelativeMeasuring = ReadSwitch(in, s, "Relative measuring");
      r.rRelativeValue = in.Float(s, "Relative value");
      r.rLowValue = in.Float(s, "Low value");
      r.rHighValue = in.Float(s, "High value");
      ReadWord(in, s, "Display measure value", VoltCalculationNames, r.byDisplayMeasureValue);
      r.nNumbersPrecision = in.Integer(s, "Numbers precision", VoltAutoPrecision);
      r.bShowDisplay = ReadSwitch(in, s, "Show display");
      r.bShowIndicator = ReadSwitch(in, s, "Show indicator");
      // Without a saved reading the minimum starts at VoltResetMin, the upper end of the table's
      // range, and the maximum at VoltResetMax, the lower end, so that the first real reading can
      // replace both.
      r.rMinValue = in.Float(s, "Min value", VoltResetMin);
      r.rMaxValue = in.Float(s, "Max value", VoltResetMax);
      // A display that shows a held maximum or minimum gets the saved reading at once as its
      // current value. This must follow the reading of both the choice and the two extremes.
      if (r.byDisplayMeasureValue == dvMax) m.DisplayReadings[ch][d].rValue = r.rMaxValue;
      if (r.byDisplayMeasureValue == dvMin) m.DisplayReadings[ch][d].rValue = r.rMinValue;
      r.rHysteresis = in.Float(s, "Hysteresis");
    }
  // The table bounds the tones to 0 .. UINT16_MAX, which is what lets the cast to 16 bits keep the
  // value.
  m.wLowSound = static_cast<uint16_t>(in.Integer(kSection, "Low sound"));
  m.wHighSound = static_cast<uint16_t>(in.Integer(kSection, "High sound"));
  m.wPassSound = static_cast<uint16_t>(in.Integer(kSection, "Pass sound"));
  m.wFailSound = static_cast<uint16_t>(in.Integer(kSection, "Fail sound"));
  if (const auto i = FindIniWord(SoundDeviceNames, in.Text(kSection, "Sound device"))) {
    soundDevice = static_cast<uint8_t>(*i);
    // Device 1 needs wave output and device 2 needs MIDI; a saved device this machine lacks falls
    // back to 0. The check runs only when the word was recognised.
    if ((soundDevice == 1 && !sound.Wave) || (soundDevice == 2 && !sound.Midi)) soundDevice = 0;
  }
  m.rMeasureTime = in.Float(kSection, "Time");
  TVoltSettingsRead out;
  const std::string range = in.Text(kSection, "Frequency range");
  Extended rate = 0;
  if (SameText(range, "Scope")) {
    out.Frequency = fcScope;
  } else if (!SameText(range, "Auto") && TryStrToFloat(range, rate) && std::isfinite(rate)) {
    out.Frequency = fcRate;
    // Holds the rate to the bounds of the table entry, because the text was read as a word and not
    // as a number.
    out.Rate = HoldToEntry(in.Entry(kSection, "Frequency range"), rate);
  } else {
    out.Frequency = fcAuto;  // also a text that is no number
  }
  m.bNormalDutyCycle = ReadSwitch(in, kSection, "Normal dutycycle");
  out.MeanValues = SameText(in.Text(kSection, "Mean values"), "True");
  // Fast measuring counts only with a fixed rate, so the frequency must be settled first: "True"
  // saved beside "Auto" reads as off.
  out.FastMeasuring = SameText(in.Text(kSection, "Fast measuring"), "True") && out.Frequency == fcRate;
  return out;
}
