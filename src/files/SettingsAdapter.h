// The file code's view of a TSettings object.
#pragma once

#include "files/FileSettings.h"

// Naming the type is enough here, as the class holds only a reference; code that uses its members
// needs shared/Settings.h.
class TSettings;

// Keeps no settings of its own: two adapters on one TSettings object see each other's changes at
// once.
class TSettingsFileAdapter : public IFileSettings {
 public:
  // The settings are not owned and must outlive the adapter.
  explicit TSettingsFileAdapter(TSettings &settings) : s_(settings) {}
  // Gives write access even through a const adapter, since const does not reach through the
  // reference.
  TSettings &Settings() const { return s_; }

  TDataSetDescription Describe() const override;
  TDataSetDescription Peek(const std::string &fileName, int sectionMask) const override;
  TDataSetDescription Peek(const TIniFile &ini, int sectionMask) const override;
  bool SaveToFile(const std::string &fileName) override;
  bool SaveToIni(TIniFile &ini) override;
  bool SaveMeasuredPartToIni(TIniFile &ini, int32_t measuredFrom) override;
  std::string LastSaveError() const override;
  using IFileSettings::LoadFromFile;
  // This override would hide the base's overload taking a file name, hence the using line above.
  // That overload opens the file and ends up here, or returns with nothing changed when it cannot
  // be opened.
  void LoadFromFile(const TIniFile &ini, int sectionMask) override;
  void HoldNotification() override;
  void ReleaseNotification() override;
  void SetAcquisitionMode(TAcquisitionMode mode) override;
  void SetRecordLength(int32_t length) override;
  void SetMeasureMode(TMeasureMode mode) override;
  void SetReferenceMode(TReferenceMode mode) override;
  void SetDataFileType(TFileType type) override;
  void SetActiveDevice(TDeviceType device) override;
  void SetDCLevel(int channel, Extended volts) override;
  void SetSensitivity(int channel, Extended volts) override;
  void SetSampleFrequency(Extended hertz) override;
  void SetTrigTimeOut(Extended seconds) override;
  void SetPreTrigger(TPreTrigKind kind, Extended value) override;
  void SetMeasureMoment(double moment) override;
  void SetNoCursors() override;
  void MarkAllAreasChanged() override;
  void SetAutoDiskTarget(bool recorder, const std::string &prefix, const std::string &dir) override;
  void CopyTo(IFileSettings &target) const override;
  std::pair<double, double> LogMoments() const override;
  void SetLogMoments(double start, double stop) override;

  // Static, so that Peek can describe its scratch copy with the same code as the live settings.
  static TDataSetDescription DescribeSettings(const TSettings &s);

 private:
  TSettings &s_;
};
