// Stand-in for the instrument driver until the driver subsystem lands: the
// members the main window uses, with the driver's names. With
// TRAVUNE_PORT=sim it "finds" a KV520 on LPT1 and produces sine records from
// its poll timer; otherwise it finds nothing.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shared/GlobalTypes.h"

// I/O base addresses of the three parallel ports.
inline int32_t Lpt1Base = 0x378, Lpt2Base = 0x278, Lpt3Base = 0x3BC;

// Settings are kept in plain fields behind getters and setters, samples are published through
// pSamples, and events go out through std::function callbacks that receive the object itself.
// Channels and ranges count from 1, so element 0 of the arrays is a filler.
class TKV520 : public QObject {
 public:
  using TNotifyEvent = std::function<void(TKV520 *)>;
  explicit TKV520(QObject *owner);
  ~TKV520() override;

  // Returns whether an instrument was found; StartMeasurements does nothing while
  // bInstrumentPresent is false.
  bool InitInstrument();
  void CloseInstrument();
  void StartMeasurements();
  void StopMeasurements();
  void ForceTrigger() {}
  // While muted, a changed sensitivity is stored but not announced; EnableSettingsEvents then
  // sends one report for all changes.
  void DisableSettingsEvents();
  void EnableSettingsEvents();

  bool bAbortTransient = false;
  bool bSettingsLocked = false;
  bool bTriggered = false;
  bool bDoubleRateActive = false;
  uint8_t byPxiExtTrigSlopes = 0;
  uint8_t byPxiExtTrigSwitches = 0;

  // Stores the nearest of the ten ranges rather than v itself, so GetChannelSensitivity may return
  // another value than was set.
  void SetChannelSensitivity(int ch, Extended v);
  void SetChannelCoupling(int ch, uint8_t v);
  void SetChannelDCLevel(int ch, Extended v);
  void SetChannelAutoRanging(int ch, bool v);
  void SetTriggerLevel(int ch, int32_t code);
  void SetTriggerHysteresis(int ch, int32_t code);
  void SetTriggerKind(int ch, TTrigKind kind);
  Extended GetChannelSensitivity(int ch) const { return sens_[ch]; }
  Extended GetChannelDCLevel(int ch) const { return dc_[ch]; }
  uint8_t GetNrSignificantFigures(int) const { return 2; }
  // Index 1 to 10 gives 0.1 to 80; any other index gives 0.
  Extended GetSensitivityRange(int index) const;
  // Index 1 to 3 gives 50e6, 25e6 and 10e6; any other index gives 0.
  Extended GetFixedSampleFrequency(int index) const;

  Extended rSampleFreq() const { return sampleFreq_; }
  // A value of zero or less, or above rMaxSampleFreq, is ignored and the former frequency stays.
  void SetSampleFreq(Extended v);
  Extended rTransSampleTime() const { return transTime_; }
  void SetTransSampleTime(Extended v) { transTime_ = v; }
  TMeasureMode mMeasureMode() const { return measureMode_; }
  void SetMeasureMode(TMeasureMode v) { measureMode_ = v; }
  TAcquisitionMode amAcquisitionMode() const { return acqMode_; }
  void SetAcquisitionMode(TAcquisitionMode v) { acqMode_ = v; }
  int32_t lRecordLength() const { return recordLength_; }
  // Does not adjust the pre and post samples. They add up to the length at the start, 500 + 500 =
  // 1000; a caller that wants this kept sets all three.
  void SetRecordLength(int32_t v) { recordLength_ = v; }
  int32_t lPostSamples() const { return post_; }
  void SetPostSamples(int32_t v) { post_ = v; }
  int32_t lPreSamples() const { return pre_; }
  void SetPreSamples(int32_t v) { pre_ = v; }
  TTrigSource tsTriggerSource() const { return trigSource_; }
  void SetTriggerSource(TTrigSource v) { trigSource_ = v; }
  Extended rTrigTimeOut() const { return trigTimeOut_; }
  void SetTrigTimeOut(Extended v) { trigTimeOut_ = v; }
  int32_t nAverageNumber() const { return averageNumber_; }
  void SetAverageNumber(int32_t v) { averageNumber_ = v; }
  int32_t nHardwareAddress() const { return address_; }
  void SetHardwareAddress(int32_t v) { address_ = v; }
  bool bSlowIO() const { return slowIO_; }
  void SetSlowIO(bool v) { slowIO_ = v; }
  int32_t nCalculations() const { return 1; }

  // OnMeasurementReady and OnSettingsChanged may stay empty: both are tested before they are
  // called.
  TNotifyEvent OnMeasurementReady, OnSettingsChanged, OnTransientUpdate, OnTriggered;

  bool bInstrumentPresent = false;
  std::string sInstrumentName = "KV520";
  std::string sPortName;
  uint8_t byInstrumentType = 9;
  int32_t nSerialNumber = 0;
  // Tick fills this many channels; buffers are allocated for channels 1 to 4, so it must not
  // exceed 4.
  uint16_t nChannels = 2;
  int32_t nRanges = 10;
  int nAdcResolution = 8;
  uint16_t wTriggerResolution = 8;
  int32_t lMaxRecordLength = 65520;
  Extended rMaxSampleFreq = 50e6;
  int nFixedSampleFreqs = 3;
  uint16_t nProductVariant = 2;
  uint16_t wOptions = 3;
  bool bIsaBus = false;
  int nIsaAddress = 0;
  bool bHasDoubleRate = false, bHasTvFrameTrigger = false, bHasTvLineTrigger = false,
       bHasExternalTrigger = true, bHasAnalogExternalTrigger = false, bHasFunctionGenerator = false,
       bHasSquareWaveGenerator = false, bHasGenTriggerSources = false;
  // Points into buffers_, which owns the samples; entry 0 stays null.
  std::array<uint16_t *, 5> pSamples{};  // 1..4

  int GetGainsPerChannel() const { return 2; }
  int GetOffsetsPerChannel() const { return 2; }
  // [row 1..17][range 1..12][value 1..2]
  std::array<std::array<std::array<int32_t, 3>, 13>, 18> CalibrationGains{}, CalibrationOffsets{};
  void ApplyCalibrationTables() {}

 private:
  void Tick();
  void ReportSettings();
  QTimer *poll_;
  std::vector<uint16_t> buffers_[5];
  std::array<Extended, 5> sens_{0, 80, 80, 80, 80};
  std::array<Extended, 5> dc_{};
  Extended sampleFreq_ = 50e6, transTime_ = 1, trigTimeOut_ = 0.1L;
  TMeasureMode measureMode_ = mCh1;
  TAcquisitionMode acqMode_ = amContinuous;
  int32_t recordLength_ = 1000, post_ = 500, pre_ = 500, averageNumber_ = 1, address_ = 0x378;
  TTrigSource trigSource_ = tsCh1;
  bool slowIO_ = false;
  // A flag, not a nesting count: 0 lets reports through.
  int settingsMuted_ = 0;
  // Unsigned, so that its wrap-around after many ticks is well defined.
  unsigned phase_ = 0;
};
