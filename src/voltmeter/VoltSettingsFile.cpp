#include "voltmeter/VoltSettingsFile.h"

#include <algorithm>
#include <cmath>

#include "shared/IniFile.h"
#include "shared/Iniconst.h"
#include "voltmeter/VoltEngine.h"

namespace {

constexpr const char *kSection = "Voltmeter";

std::string SwitchText(bool on) { return on ? "True" : "False"; }

// Every text but "False" is on.
bool ReadSwitch(const TIniFile &ini, const std::string &s, const char *key, bool def) {
  return !SameText(ini.ReadString(s, key, SwitchText(def)), "False");
}

// A text that is not a number gives the default, not the previous value.
Extended ReadNumber(const TIniFile &ini, const std::string &s, const char *key, Extended def) {
  Extended v = 0;
  if (!TryStrToFloat(ini.ReadString(s, key, FloatToStr(def)), v) || !std::isfinite(v)) return def;
  return v;
}

template <class Table>
void ReadWord(const TIniFile &ini, const std::string &s, const char *key, const Table &words, uint8_t &field) {
  const std::string text = ini.ReadString(s, key, std::string(IniWordOf(words[0])));
  if (const auto i = FindIniWord(words, text)) field = static_cast<uint8_t>(*i);
}

int32_t ReadTone(const TIniFile &ini, const char *key) {
  int32_t v = 0;
  if (!TryStrToInt(ini.ReadString(kSection, key, "0"), v)) return 0;
  return std::clamp<int32_t>(v, 0, 65535);  // the tone fields are 16-bit words
}

}  // namespace

std::string VoltDisplaySection(int display, int channel) {
  return "Voltmeter display " + std::to_string(display) + "," + std::to_string(channel);
}

void WriteVoltmeterSections(TIniFile &ini, const TVoltEngine &m, int nChannels, uint8_t soundDevice,
                            Extended sampleFrequency) {
  ini.WriteString(kSection, "Time", FloatToStr(m.rMeasureTime));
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
  ini.WriteString(kSection, "Sound device", std::string(IniWordOf(SoundDeviceNames[std::min<int>(soundDevice, 2)])));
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

TVoltSettingsRead ReadVoltmeterSections(const TIniFile &ini, TVoltEngine &m, int nChannels,
                                        TVoltSoundAvailability sound, uint8_t &soundDevice) {
  for (int ch = 1; ch <= std::clamp(nChannels, 0, 4); ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayRec &r = m.Displays[ch][d];
      const std::string s = VoltDisplaySection(d, ch);
      ReadWord(ini, s, "Measurement", VoltMeasureNames, r.byMeasurement);
      r.rUnitsGain = ReadNumber(ini, s, "Units gain", 1);
      {
        const std::string w = ini.ReadString(s, "Units of measure", "Volt");
        if (const auto u = UnitWordToNumber(w)) r.nUnitsOfMeasure = *u;
      }
      r.sUnitsOfMeasure = ini.ReadString(s, "Units of measure string", "").substr(0, VoltUnitTextMax);
      // Impedances the dialog refuses (zero or below would give infinite
      // power and no dBm) are brought into its range.
      r.rImpedance = std::clamp(ReadNumber(ini, s, "Impedance", 600), 0.00001L, 20000.0L);
      r.bRelativeMeasuring = ReadSwitch(ini, s, "Relative measuring", false);
      r.rRelativeValue = ReadNumber(ini, s, "Relative value", 0);
      r.rLowValue = ReadNumber(ini, s, "Low value", -20);
      r.rHighValue = ReadNumber(ini, s, "High value", 20);
      ReadWord(ini, s, "Display measure value", VoltCalculationNames, r.byDisplayMeasureValue);
      {
        int32_t p = VoltAutoPrecision;
        if (!TryStrToInt(ini.ReadString(s, "Numbers precision", "6"), p)) p = VoltAutoPrecision;
        // The precision list has seven entries.
        r.nNumbersPrecision = std::clamp<int32_t>(p, 0, VoltAutoPrecision);
      }
      r.bShowDisplay = ReadSwitch(ini, s, "Show display", true);
      r.bShowIndicator = ReadSwitch(ini, s, "Show indicator", true);
      r.rMinValue = ReadNumber(ini, s, "Min value", VoltResetMin);
      r.rMaxValue = ReadNumber(ini, s, "Max value", VoltResetMax);
      if (r.byDisplayMeasureValue == dvMax) m.DisplayReadings[ch][d].rValue = r.rMaxValue;
      if (r.byDisplayMeasureValue == dvMin) m.DisplayReadings[ch][d].rValue = r.rMinValue;
      r.rHysteresis = ReadNumber(ini, s, "Hysteresis", 3);
    }
  m.wLowSound = static_cast<uint16_t>(ReadTone(ini, "Low sound"));
  m.wHighSound = static_cast<uint16_t>(ReadTone(ini, "High sound"));
  m.wPassSound = static_cast<uint16_t>(ReadTone(ini, "Pass sound"));
  m.wFailSound = static_cast<uint16_t>(ReadTone(ini, "Fail sound"));
  {
    const std::string w = ini.ReadString(kSection, "Sound device", "PC Speaker");
    if (const auto i = FindIniWord(SoundDeviceNames, w)) {
      soundDevice = static_cast<uint8_t>(*i);
      if ((soundDevice == 1 && !sound.Wave) || (soundDevice == 2 && !sound.Midi)) soundDevice = 0;
    }
  }
  m.rMeasureTime = ReadNumber(ini, kSection, "Time", 1);
  TVoltSettingsRead out;
  const std::string range = ini.ReadString(kSection, "Frequency range", "Auto");
  Extended rate = 0;
  if (SameText(range, "Scope")) {
    out.Frequency = fcScope;
  } else if (!SameText(range, "Auto") && TryStrToFloat(range, rate) && std::isfinite(rate)) {
    out.Frequency = fcRate;
    out.Rate = rate;
  } else {
    out.Frequency = fcAuto;  // also a text that is no number
  }
  m.bNormalDutyCycle = ReadSwitch(ini, kSection, "Normal dutycycle", true);
  out.MeanValues = SameText(ini.ReadString(kSection, "Mean values", "True"), "True");
  out.FastMeasuring = SameText(ini.ReadString(kSection, "Fast measuring", "False"), "True") &&
                      out.Frequency == fcRate;
  return out;
}
