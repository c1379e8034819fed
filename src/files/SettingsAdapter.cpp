/*
 * Lets file code read and change one TSettings object without knowing its type. Reading goes
 * through DescribeSettings, which gathers the values into a TDataSetDescription returned by value;
 * Describe runs it on the live settings, Peek on a scratch copy loaded from a file. Saves, loads
 * and setters go straight to the live object, so they take effect at once. A caller that must keep
 * a value across a load, as LoadSettingsFile does with the moments, takes it first and sets it
 * again afterwards.
 */
#include "files/SettingsAdapter.h"

#include <optional>

#include "shared/IniFile.h"
#include "shared/Settings.h"

TDataSetDescription TSettingsFileAdapter::DescribeSettings(const TSettings &s) {
  TDataSetDescription d;
  d.ftDataFileType = s.ftDataFileType;
  d.dtActiveDevice = s.dtActiveDevice;
  d.mMeasureMode = s.mMeasureMode();
  d.rmReferenceMode = s.rmReferenceMode();
  d.amAcquisitionMode = s.amAcquisitionMode();
  d.lRecordLength = s.lRecordLength();
  d.lPreSamples = s.lPreSamples();
  d.rSampleFrequency = s.rSampleFrequency();
  d.rTransSampleTime = s.rTransSampleTime();
  d.rTrigTimeOut = s.rTrigTimeOut();
  d.ptPreTrigKind = s.ptPreTrigKind();
  d.rPreTrigValue = s.rPreTrigValue();
  d.MeasureMoment = s.MeasureMoment;
  d.wHardwareResolution = s.wHardwareResolution;
  // Traces and channels keep their numbers from 1 as index, so element 0 is not filled here.
  for (int i = 1; i <= 8; ++i) d.TraceActive[static_cast<std::size_t>(i)] = s.TraceActive[i];
  for (int c = 1; c <= 4; ++c) {
    d.Channels[static_cast<std::size_t>(c)] = ChannelScalingOf(s, c);
    d.DCLevels[static_cast<std::size_t>(c)] = s.GetDCLevel(c);
  }
  // Comments move down by one: comment 1 goes to element 0, comment 9 to element 8.
  for (int k = 1; k <= 9; ++k) d.Comments[static_cast<std::size_t>(k - 1)] = s.Comments[k];
  d.sScopeAutoDiskName = s.sScopeAutoDiskName();
  d.sScopeAutoDiskDir = s.sScopeAutoDiskDir();
  d.sTransAutoDiskName = s.sTransAutoDiskName();
  d.sTransAutoDiskDir = s.sTransAutoDiskDir();
  return d;
}

TDataSetDescription TSettingsFileAdapter::Describe() const { return DescribeSettings(s_); }

TDataSetDescription TSettingsFileAdapter::Peek(const std::string &fileName, int sectionMask) const {
  std::optional<TIniFile> ini;
  // A file that cannot be opened as an INI file yields the live settings' description, so the
  // caller cannot tell the two cases apart by the result.
  try {
    ini.emplace(fileName);
  } catch (const EIniFileError &) {
    return Describe();
  }
  return Peek(*ini, sectionMask);
}

TDataSetDescription TSettingsFileAdapter::Peek(const TIniFile &ini, int sectionMask) const {
  TSettings scratch;
  // The load runs on a copy, so the live settings stay as they are. The copy starts from the live
  // values, and what the load does not set keeps them. The four fields below are set before the
  // load, so that the file can still replace them.
  s_.CopyTo(scratch);
  scratch.ftDataFileType = s_.ftDataFileType;
  scratch.dtActiveDevice = s_.dtActiveDevice;
  scratch.wHardwareResolution = s_.wHardwareResolution;
  scratch.MeasureMoment = s_.MeasureMoment;
  // The mask is cut to its low eight bits; the 15 that SettingsSectionMask gives for four channels
  // passes whole.
  scratch.LoadFromFile(ini, static_cast<uint8_t>(sectionMask));
  return DescribeSettings(scratch);
}

bool TSettingsFileAdapter::SaveToFile(const std::string &fileName) { return s_.SaveToFile(fileName); }
bool TSettingsFileAdapter::SaveToIni(TIniFile &ini) { return s_.SaveToIni(ini); }
bool TSettingsFileAdapter::SaveMeasuredPartToIni(TIniFile &ini, int32_t measuredFrom) {
  return s_.SaveToIni(ini, measuredFrom);
}
std::string TSettingsFileAdapter::LastSaveError() const { return s_.LastSaveError(); }
void TSettingsFileAdapter::LoadFromFile(const TIniFile &ini, int sectionMask) {
  s_.LoadFromFile(ini, static_cast<uint8_t>(sectionMask));
}
// Start first, then stop, both in days: ReadVoltLog multiplies their difference by 86400 to get
// seconds, so 0.001 apart is 86.4 s.
std::pair<double, double> TSettingsFileAdapter::LogMoments() const { return {s_.VoltLogStartMoment, s_.VoltLogStopMoment}; }
void TSettingsFileAdapter::SetLogMoments(double start, double stop) {
  s_.VoltLogStartMoment = start;
  s_.VoltLogStopMoment = stop;
}
void TSettingsFileAdapter::HoldNotification() { s_.HoldNotification(); }
void TSettingsFileAdapter::ReleaseNotification() { s_.ReleaseNotification(); }
void TSettingsFileAdapter::SetAcquisitionMode(TAcquisitionMode mode) { s_.SetAcquisitionMode(mode); }
void TSettingsFileAdapter::SetRecordLength(int32_t length) { s_.SetRecordLength(length); }
void TSettingsFileAdapter::SetMeasureMode(TMeasureMode mode) { s_.SetMeasureMode(mode); }
void TSettingsFileAdapter::SetReferenceMode(TReferenceMode mode) { s_.SetReferenceMode(mode); }
// The file type, the device and the moments are plain fields, written without a setter of
// TSettings.
void TSettingsFileAdapter::SetDataFileType(TFileType type) { s_.ftDataFileType = type; }
void TSettingsFileAdapter::SetActiveDevice(TDeviceType device) { s_.dtActiveDevice = device; }
void TSettingsFileAdapter::SetDCLevel(int channel, Extended volts) { s_.SetDCLevel(channel, volts); }
void TSettingsFileAdapter::SetSensitivity(int channel, Extended volts) { s_.SetSensitivity(channel, volts); }
void TSettingsFileAdapter::SetSampleFrequency(Extended hertz) { s_.SetSampleFrequency(hertz); }
void TSettingsFileAdapter::SetTrigTimeOut(Extended seconds) { s_.SetTrigTimeOut(seconds); }
void TSettingsFileAdapter::SetPreTrigger(TPreTrigKind kind, Extended value) {
  // The kind goes first, so the value is set with its own kind already in place.
  s_.SetPreTrigKind(kind);
  s_.SetPreTrigValue(value);
}
void TSettingsFileAdapter::SetMeasureMoment(double moment) { s_.MeasureMoment = moment; }
void TSettingsFileAdapter::SetNoCursors() {
  s_.SetScopeCursorType(ctNoCursors);
  s_.SetTransCursorType(ctNoCursors);
  s_.SetSpectrumCursorType(ctNoCursors);
}
void TSettingsFileAdapter::MarkAllAreasChanged() {
  for (int a = 1; a <= 6; ++a) s_.ChangedAreas[a] = true;
}
// Only the chosen pair changes: the Trans name and folder for the recorder, the Scope ones
// otherwise.
void TSettingsFileAdapter::SetAutoDiskTarget(bool recorder, const std::string &prefix, const std::string &dir) {
  if (recorder) {
    s_.SetTransAutoDiskName(prefix);
    s_.SetTransAutoDiskDir(dir);
  } else {
    s_.SetScopeAutoDiskName(prefix);
    s_.SetScopeAutoDiskDir(dir);
  }
}
void TSettingsFileAdapter::CopyTo(IFileSettings &target) const {
  // A target that is not a TSettingsFileAdapter makes the cast null, and nothing is copied or
  // reported.
  if (auto *t = dynamic_cast<TSettingsFileAdapter *>(&target)) s_.CopyTo(t->s_);
}
