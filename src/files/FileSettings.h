// What the file code needs of the measurement settings and of the other
// owners of settings-file sections. The settings component and the windows
// are reached through these interfaces, so that the file code does not
// depend on how they are built and can be tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "files/SampleScaling.h"
#include "shared/GlobalTypes.h"

class TIniFile;

// The values of a settings object that the file code reads.
struct TDataSetDescription {
  TFileType ftDataFileType = ftASCII;
  TDeviceType dtActiveDevice = dtNone;
  TMeasureMode mMeasureMode = mCh1;
  TReferenceMode rmReferenceMode = rmNone;
  TAcquisitionMode amAcquisitionMode = amContinuous;
  int32_t lRecordLength = 1000;
  int32_t lPreSamples = 500;
  Extended rSampleFrequency = 50000000;
  Extended rTransSampleTime = 0.01L;
  Extended rTrigTimeOut = 0.1L;
  TPreTrigKind ptPreTrigKind = ptPercentage;  // the unit of rPreTrigValue
  Extended rPreTrigValue = 50;
  double MeasureMoment = 0;
  uint16_t wHardwareResolution = 0;
  std::array<bool, 9> TraceActive{};              // [1..8]
  std::array<TChannelScaling, 5> Channels{};      // [1..4]
  std::array<Extended, 5> DCLevels{};             // [1..4]
  std::array<std::string, 9> Comments;            // scope 0..2, recorder 3..5, spectrum 6..8
  std::string sScopeAutoDiskName, sScopeAutoDiskDir, sTransAutoDiskName, sTransAutoDiskDir;
};

// One measurement-settings object (the live settings, the measurement
// snapshot or the reference settings).
class IFileSettings {
 public:
  virtual ~IFileSettings() = default;
  virtual TDataSetDescription Describe() const = 0;
  // What LoadFromFile(name, mask) would give on a copy of this object; this
  // object does not change.
  virtual TDataSetDescription Peek(const std::string &fileName, int sectionMask) const = 0;
  virtual TDataSetDescription Peek(const TIniFile &ini, int sectionMask) const = 0;  // a file already read
  // Deletes the file, then writes every section of the settings; False on failure.
  virtual bool SaveToFile(const std::string &fileName) = 0;
  // The same into a file being built in memory (its sections go first).
  virtual bool SaveToIni(TIniFile &ini) = 0;
  // As SaveToIni, for the part of the record from place measuredFrom on
  // (0 < measuredFrom <= its pre-trigger samples): the record that many
  // places shorter, its trigger at the same sample.
  virtual bool SaveMeasuredPartToIni(TIniFile &ini, int32_t measuredFrom) = 0;
  // The cause of the last failed save, for the user; may be empty.
  virtual std::string LastSaveError() const { return {}; }
  // Reads the sections of a file already read (the one snapshot every reader
  // of a load shares).
  virtual void LoadFromFile(const TIniFile &ini, int sectionMask) = 0;
  // The file read once, then as above; a file that cannot be read changes nothing.
  void LoadFromFile(const std::string &fileName, int sectionMask);
  virtual void HoldNotification() = 0;
  virtual void ReleaseNotification() = 0;
  virtual void SetAcquisitionMode(TAcquisitionMode mode) = 0;
  virtual void SetRecordLength(int32_t length) = 0;
  virtual void SetMeasureMode(TMeasureMode mode) = 0;
  virtual void SetReferenceMode(TReferenceMode mode) = 0;
  virtual void SetDataFileType(TFileType type) = 0;      // the field, no notification
  virtual void SetActiveDevice(TDeviceType device) = 0;  // the field, no notification
  virtual void SetDCLevel(int channel, Extended volts) = 0;
  virtual void SetSensitivity(int channel, Extended volts) = 0;
  virtual void SetSampleFrequency(Extended hertz) = 0;
  virtual void SetTrigTimeOut(Extended seconds) = 0;
  virtual void SetPreTrigger(TPreTrigKind kind, Extended value) = 0;  // the pre- and post-trigger samples follow
  virtual void SetMeasureMoment(double /*moment*/) {}  // the field, no notification
  virtual void SetNoCursors() = 0;         // the three windows' cursor types to ctNoCursors
  virtual void MarkAllAreasChanged() = 0;  // change areas 1..6 (channels, horizontal, trigger)
  virtual void SetAutoDiskTarget(bool recorder, const std::string &prefix, const std::string &dir) = 0;
  virtual void CopyTo(IFileSettings &target) const = 0;
  // The start and stop moments of the voltmeter log the settings belong to.
  virtual std::pair<double, double> LogMoments() const { return {}; }
  virtual void SetLogMoments(double /*start*/, double /*stop*/) {}
};

// "<text>: <cause>" with the settings' last save error, or the text alone.
inline std::string WithCause(const std::string &text, const IFileSettings &s) {
  const std::string cause = s.LastSaveError();
  return cause.empty() ? text : text + ": " + cause;
}

// A window (or other owner) that keeps sections of its own in settings files.
class ISettingsSectionOwner {
 public:
  virtual ~ISettingsSectionOwner() = default;
  // Adds the owner's sections to a file being built in memory; False (or an
  // exception) when they could not be made, which fails the whole save.
  virtual bool WriteSections(TIniFile &ini) = 0;
  // Reads the owner's sections of a file already read.
  virtual void ReadSections(const TIniFile &ini) = 0;
};

// The section owners besides the settings component, each null while its
// window does not exist. The file code calls them in the orders the files
// are defined with. A window fills its slots when it is created, through a
// TSectionOwnerSlot member (see README.md beside this file).
struct TSettingsFileOwners {
  ISettingsSectionOwner *VoltMeter = nullptr;
  ISettingsSectionOwner *FunctionGenerator = nullptr;
  ISettingsSectionOwner *ScopeValues = nullptr;
  ISettingsSectionOwner *TransValues = nullptr;
  ISettingsSectionOwner *SpectrumValues = nullptr;
  ISettingsSectionOwner *ScopeMemos = nullptr;     // section "Oscilloscope", prefix "ScopeMemo "
  ISettingsSectionOwner *SpectrumMemos = nullptr;  // "Spectrum Analyzer", "SpectrumMemo "
  ISettingsSectionOwner *TransMemos = nullptr;     // "Transient Recorder", "TransientMemo "
};

// Holds an owner in its slot of TSettingsFileOwners while it lives, so the
// file code never calls a window that is gone. Declare it after the owner.
class TSectionOwnerSlot {
 public:
  TSectionOwnerSlot() = default;
  TSectionOwnerSlot(ISettingsSectionOwner *&slot, ISettingsSectionOwner &owner) : slot_(&slot), owner_(&owner) {
    slot = &owner;
  }
  TSectionOwnerSlot(const TSectionOwnerSlot &) = delete;
  TSectionOwnerSlot &operator=(const TSectionOwnerSlot &) = delete;
  TSectionOwnerSlot(TSectionOwnerSlot &&other) noexcept { *this = std::move(other); }
  TSectionOwnerSlot &operator=(TSectionOwnerSlot &&other) noexcept {
    if (this != &other) {
      Release();
      slot_ = std::exchange(other.slot_, nullptr);
      owner_ = std::exchange(other.owner_, nullptr);
    }
    return *this;
  }
  ~TSectionOwnerSlot() { Release(); }

 private:
  // Another owner may have taken the slot since (a second window of the kind).
  void Release() {
    if (slot_ && *slot_ == owner_) *slot_ = nullptr;
    slot_ = nullptr;
  }
  ISettingsSectionOwner **slot_ = nullptr;
  ISettingsSectionOwner *owner_ = nullptr;
};

// The instrument as far as the file code depends on it.
struct TInstrumentInfo {
  int nChannels = 2;
  int32_t lMaxRecordLength = 65520;
  bool bHasDCLevel = true;
  int nResolutionCount = 1;
  int nAdcResolution = 12;
  int nProductVariant = 2;  // 1: the single-window variant
};
