// Every value of a TSettings as text, keyed by name, so that two instances
// can be compared whole and a difference names the property.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "shared/Settings.h"

// Twenty-one significant digits are enough to tell any two 80-bit extended values apart, so equal
// text means equal value there. The longest result, with sign, point and exponent, stays far below
// the 64 bytes.
inline std::string SnapText(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", v);
  return buf;
}
// Widening to long double is exact, so no digit is lost. This overload has to exist: a plain
// double would otherwise match the template below exactly and lose its fraction in the cast to
// long long.
inline std::string SnapText(double v) { return SnapText(static_cast<long double>(v)); }
inline std::string SnapText(bool v) { return v ? "true" : "false"; }
// The quotes make an empty string, or one with spaces at its ends, visible in a difference.
inline std::string SnapText(const std::string &v) { return "'" + v + "'"; }
// Takes the integers and enumerations. A uint8_t prints as a number, not as a character. A float
// would land here too and be cut to a whole number, so such a property needs an overload of its
// own.
template <class T>
std::string SnapText(T v) { return std::to_string(static_cast<long long>(v)); }

using TSnapshot = std::map<std::string, std::string>;

// The list below is kept by hand. A property of TSettings that is not named here is invisible to
// each comparison built on the snapshot, so a new one must be added: with P if it is read through
// a getter, with F if it is a plain field.
inline TSnapshot Snapshot(const TSettings &s) {
  TSnapshot m;
// The macros make the key from the very name they read, so key and value cannot drift apart.
#define P(name) m[#name] = SnapText(s.name())
#define F(name) m[#name] = SnapText(s.name)
  F(ftDataFileType); F(dtActiveDevice); P(mMeasureMode); P(rmReferenceMode); P(mmMathMode);
  P(amAcquisitionMode); P(bScaleReferences); P(bTransShowReferences); P(afTransTimebase);
  P(tmTransScrollMode); F(wHardwareResolution); P(bTransAutoStart); P(sTransAutoDiskName);
  P(sTransAutoDiskDir); P(bScopeAutoStart); P(sScopeAutoDiskName); P(sScopeAutoDiskDir);
  P(bEnvelopeMode); P(nEnvelopeNumber); P(wtWindowtype); P(nAveragingNumber);
  F(nCurrAvgNumber); P(nFFTAveragingNumber); F(nCurrFFTAvgNumber); P(bFFTMaxValues);
  P(THDPresentation); P(bIsolateHarmonics); P(rHorGain); P(lHorOffset); P(lRecordLength);
  P(lPostSamples); P(lPreSamples); P(rSampleFrequency); P(rTransSampleTime);
  P(rSpectrumHorGain); P(lSpectrumHorOffset); P(atSpectrumHorAxisType); P(ptPreTrigKind);
  P(rPreTrigValue); P(tsTriggerSource); P(tkTriggerKind); P(rTrigTimeOut); P(rTrigDipTime);
  P(byPxiExtTrigSwitches); P(byPXIExtTrigSlopes); P(ctScopeCursorType); P(ctTransCursorType);
  P(ctSpectrumCursorType); F(MeasureMoment); F(VoltLogStopMoment); F(VoltLogStartMoment);
  P(bScopeShowRiseTime); P(AVOMeasureMode); P(AmpMeterSens); P(OhmMeterSens); P(nNrHarmonics);
  F(bDFTMode); F(MaxSampleCode);
#undef P
#undef F
  // These arrays are read from index 1. The keys carry no dot ("Comments3"), so EraseKeys matches
  // them only when given in full.
  for (int i = 1; i <= 8; ++i) m["TraceActive" + std::to_string(i)] = SnapText(s.TraceActive[i]);
  for (int i = 1; i <= 9; ++i) m["Comments" + std::to_string(i)] = SnapText(s.Comments[i]);
  for (int b = 0; b <= 2; ++b)
    for (int ch = 1; ch <= 4; ++ch) {
      const TCursorSetting &c = s.CursorBlocks[b][ch];
      // Block 2, channel 3 gives keys such as "Cursor2.3.LeftSampleNr".
      std::string k = "Cursor" + std::to_string(b) + "." + std::to_string(ch) + ".";
      m[k + "LeftSampleNr"] = SnapText(c.LeftSampleNr);
      m[k + "RightSampleNr"] = SnapText(c.RightSampleNr);
      m[k + "LeftVoltValue"] = SnapText(c.LeftVoltValue);
      m[k + "RightVoltValue"] = SnapText(c.RightVoltValue);
    }
  for (int ch = 1; ch <= 4; ++ch) {
    std::string k = "Ch" + std::to_string(ch) + ".";
// C(Gain) for channel 2 calls s.GetGain(2) and stores the text under "Ch2.Gain".
#define C(name) m[k + #name] = SnapText(s.Get##name(ch))
    C(ShowChannel); C(Sensitivity); C(AutoRanging); C(Coupling); C(ProbeX10); C(DCLevel);
    C(Offset); C(Gain); C(Invert); C(Units); C(UnitsOffset); C(UnitsGain); C(SpectrumGain);
    C(SpectrumOffset); C(SpectrumUnitsOffset); C(SpectrumUnitsGain); C(AxisType);
    C(AutoLevelMode); C(AutoHystMode); C(TrigLevel); C(TrigHysteresis); C(TrigLevelCode);
    C(TrigHystCode); C(LevelPercentage); C(HystPercentage);
#undef C
  }
  return m;
}

// Names of the entries that differ (or are missing on one side).
inline std::string SnapshotDiff(const TSnapshot &a, const TSnapshot &b) {
  std::string out;
  // The first pass finds changed entries and those only a has; the second adds those only b has,
  // so no key is reported twice. An empty result means the snapshots are equal.
  for (const auto &[k, v] : a) {
    auto it = b.find(k);
    if (it == b.end()) out += k + " missing; ";
    else if (it->second != v) out += k + ": " + v + " vs " + it->second + "; ";
  }
  for (const auto &[k, v] : b)
    if (!a.count(k)) out += k + " missing; ";
  return out;
}

// Drops the entries whose whole key, or whose part after a dot, equals one of the given names.
// "Gain" removes "Ch1.Gain" but leaves "Ch1.UnitsGain", where the character before the match is
// 's' and not a dot.
inline void EraseKeys(TSnapshot &m, std::initializer_list<std::string> suffixes) {
  for (auto it = m.begin(); it != m.end();) {
    bool drop = false;
    // The size test comes first because the position arithmetic after it is unsigned: a key
    // shorter than the suffix would wrap round to a huge index.
    for (const auto &s : suffixes)
      if (it->first == s || (it->first.size() > s.size() &&
                             it->first.compare(it->first.size() - s.size(), s.size(), s) == 0 &&
                             it->first[it->first.size() - s.size() - 1] == '.'))
        drop = true;
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns. That is
    // why the loop header has no increment.
    it = drop ? m.erase(it) : std::next(it);
  }
}

// A consistent set of values that differ from the defaults in every property
// the settings file carries, channels 3 and 4 included. Moments are whole
// days so that they survive the file's date-time text exactly.
inline void FillNonDefault(TSettings &s) {
  s.HoldNotification();
  s.ftDataFileType = ftBinary;
  s.dtActiveDevice = dtSpectrum;
  s.wHardwareResolution = 14;
  s.SetMeasureMode(mCh12);
  s.SetMathMode(mmCh2MinCh1);
  s.SetReferenceMode(rmRef134);
  s.SetAcquisitionMode(amOneShot);
  s.SetScaleReferences(true);
  s.SetTransShowReferences(false);
  s.SetTransTimebase(afRealTime);
  s.SetTransScrollMode(tmScan);
  s.SetTransAutoStart(true);
  s.SetTransAutoDiskName("rec");
  s.SetTransAutoDiskDir("/data/rec dir/");
  s.SetScopeAutoStart(true);
  s.SetScopeAutoDiskName("scp");
  s.SetScopeAutoDiskDir("/data/scope/");
  s.SetEnvelopeMode(true);
  s.SetEnvelopeNumber(8);
  s.SetWindowtype(wtBlackman);
  s.SetAveragingNumber(3);
  s.nCurrAvgNumber = 7;
  s.SetFFTAveragingNumber(4);
  s.nCurrFFTAvgNumber = 2;
  s.SetFFTMaxValues(true);
  s.SetTHDPresentation(tpPercentage);
  s.SetIsolateHarmonics(true);
  s.SetRecordLength(4000);
  s.SetSampleFrequency(2.5e6L);
  s.SetPreTrigKind(ptSamples);
  s.SetPreTrigValue(1234);
  s.SetHorGain(2.5L);
  s.SetHorOffset(300);
  s.SetTransSampleTime(0.125L);
  s.SetSpectrumHorGain(3);
  s.SetSpectrumHorOffset(17);
  s.SetSpectrumHorAxisType(atThirdOctaves);
  s.SetTriggerSource(tsAnaExt);
  s.SetTriggerKind(tkGlitch);
  s.SetTrigTimeOut(-1);
  s.SetTrigDipTime(0.003L);
  s.SetPxiExtTrigSwitches(5);
  s.SetPXIExtTrigSlopes(3);
  s.SetScopeCursorType(ctLargeCursors);
  s.SetTransCursorType(ctSmallCursors);
  s.SetSpectrumCursorType(ctLargeCursors);
  // Block 2, channel 3 gets 23, 1023, 1.5 and -0.75. The sample numbers differ in each cell, so
  // swapped blocks or channels show up as a difference.
  for (int b = 0; b <= 2; ++b)
    for (int ch = 1; ch <= 4; ++ch)
      s.CursorBlocks[b][ch] = {10 * b + ch, 1000 + 10 * b + ch, 0.5L * ch, -0.25L * (b + 1)};
  s.MeasureMoment = 39481;
  s.VoltLogStartMoment = 39482;
  s.VoltLogStopMoment = 39483;
  s.SetScopeShowRiseTime(true);
  s.SetAmpMeterSens(AmpRange400m);
  s.SetOhmMeterSens(OhmRange100K);
  s.SetNrHarmonics(37);
  for (int i = 1; i <= 9; ++i) s.Comments[i] = "comment " + std::to_string(i);
  // Many values depend on the channel, so that mixed-up channels are noticed: only channel 3 is
  // hidden, only channel 4 is inverted, and channels 3 and 4 have the x10 probe.
  for (int ch = 1; ch <= 4; ++ch) {
    s.SetSensitivity(ch, 0.5L * ch);
    s.SetShowChannel(ch, ch != 3);
    s.SetAutoRanging(ch, false);
    s.SetCoupling(ch, ch % 2);
    s.SetProbeX10(ch, ch >= 3);
    s.SetDCLevel(ch, 0.25L * ch);
    s.SetOffset(ch, -0.125L * ch);
    s.SetGain(ch, 2.0L * ch);
    s.SetInvert(ch, ch == 4 ? itInvertOn : itInvertOff);
    s.SetUnits(ch, "mA" + std::to_string(ch));
    s.SetUnitsOffset(ch, 1.5L);
    s.SetUnitsGain(ch, 10);
    s.SetSpectrumGain(ch, 3);
    s.SetSpectrumOffset(ch, 0.75L);
    s.SetSpectrumUnitsOffset(ch, 60);
    s.SetSpectrumUnitsGain(ch, 0.001L);
    s.SetAxisType(ch, atLog);
    s.SetAutoLevelMode(ch, static_cast<uint8_t>(ch - 1));
    s.SetAutoHystMode(ch, static_cast<uint8_t>(ch == 1 ? 0 : ch == 2 ? 1 : 2));
    // Only channel 1 has both automatic modes at 0 (the level modes run 0 to 3, the hysteresis
    // modes 0, 1, 2, 2), and only there are level and hysteresis given directly.
    if (ch == 1) {
      s.SetTrigLevel(ch, 0.3L);
      s.SetTrigHysteresis(ch, 0.05L);
    }
    s.SetLevelPercentage(ch, static_cast<uint8_t>(20 + ch));
    s.SetHystPercentage(ch, static_cast<uint8_t>(5 + ch));
  }
  // Stays last: whatever the assignments above did to the flag, the caller gets the filled object
  // with it false.
  s.Changed = false;
}
