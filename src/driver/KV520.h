// The instrument driver: one component through which the program talks to
// the instrument on the parallel port. Operations are spread over the
// KV520*.cpp units by concern (registers, EEPROM, calibration, front end,
// clock and trigger, poll, read-out, transient, generator, search).
#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

class QTimer;

using TNotifyEvent = std::function<void(QObject *Sender)>;

// Posted to the owner at the end of a transient recording (both parameters 0).
constexpr int WM_TRANSREADY = 0x040C;
// The Qt event type that carries WM_TRANSREADY to the owner.
QEvent::Type TransReadyEventType();

// Sample buffers hold 132,001 codes; the instrument's memory 65,536 samples.
constexpr int32_t KV520BufferLength = 132001;
constexpr int32_t KV520MemoryLength = 65536;

template <class T, std::size_t N> using Arr1 = std::array<T, N + 1>;  // index 1..N
using TCalTable = std::array<std::array<std::array<int32_t, 3>, 13>, 18>;  // [row 1..17][range 1..12][value 1..2]

struct TEepromLayout {
  bool Small = false;
  int32_t ImageSize = 2000;
  int32_t ReadCount = 2003;
  struct TArea { int32_t Start, Count, Size; };
  std::vector<TArea> Areas;
};

struct TMeterCal { int16_t Control1 = 0, Control2 = 0; int32_t Offset = 0; };
struct TAmpCal { int16_t Control1 = 0, Control2 = 0; int32_t DcOffset = 0, AcOffset = 0; };
struct TGenBandRec { uint16_t AmplitudeScale = 0, OffsetScale = 0; int16_t OffsetZero = 0; };
// Lowest and highest value of one calibration entry.
struct TCalLimits { int32_t Min = 0, Max = 0; };

class TKV520;
// The table of hardware operations; callers inside the driver go through it.
struct TIoTable {
  std::function<uint8_t(uint8_t)> ReadRegister;                         // 1
  std::function<void(uint8_t, uint8_t)> WriteRegister;                  // 2
  std::function<void(uint8_t, uint8_t)> WriteControlLatch;              // 3
  std::function<void(uint8_t, uint16_t, uint16_t)> WriteSerialWord;     // 4
  std::function<void(uint8_t, uint8_t, uint8_t)> WriteSerial10;         // 5
  std::function<void(uint16_t)> WriteSerial16;                          // 6
  std::function<void(uint16_t &, int32_t, int)> WriteShiftDac;          // 7
  std::function<void(uint8_t, uint16_t, uint16_t)> WriteTriggerDacs;    // 8
  std::function<void(int, int32_t, uint16_t *, int32_t)> ReadChannelBlock;  // 9
  std::function<void()> StartAcquisition;                               // 10
  std::function<void(uint16_t)> PositionMemoryPointer;                  // 11
  std::function<void()> ReadEepromImage;                                // 12
  std::function<void(uint8_t, uint16_t, uint16_t)> WriteGeneratorDacs;  // 13
  std::function<void(const uint16_t *, int32_t)> UploadWaveform;        // 14
  std::function<void()> ReadSamples;                                    // 15
  std::function<void(uint16_t, uint8_t)> WriteSerial11Gen;              // 16
  std::function<void(uint16_t, uint8_t)> WriteSerial11Front;            // 17
};

class TKV520 : public QObject {
  Q_OBJECT
public:
  explicit TKV520(QObject *Owner = nullptr);
  ~TKV520() override;

  // ---- Published properties -------------------------------------------------
  int32_t nHardwareAddress = 0;
  TMeasureMode mMeasureMode() const { return FMeasureMode; }
  void SetMeasureMode(TMeasureMode Value);
  TAcquisitionMode amAcquisitionMode() const { return FAcquisitionMode; }
  void SetAcquisitionMode(TAcquisitionMode Value);
  bool bEnableMeasurements() const { return FEnableMeasurements; }
  void SetEnableMeasurements(bool Value);
  int32_t nCalculations() const { return FCalculations; }
  int32_t nAverageNumber = 1;
  Extended rSampleFreq() const;
  void SetSampleFreq(Extended Value);
  Extended rTransSampleTime() const { return FTransSampleTime; }
  void SetTransSampleTime(Extended Value);
  int32_t lPreSamples() const { return FPreSamples; }
  void SetPreSamples(int32_t Value);
  int32_t lPostSamples() const { return FPostSamples; }
  void SetPostSamples(int32_t Value);
  int32_t lRecordLength() const { return FRecordLength; }
  void SetRecordLength(int32_t Value);
  bool bExternalClock = false;
  TTrigSource tsTriggerSource() const { return FTriggerSource; }
  void SetTriggerSource(TTrigSource Value);
  Extended rTrigTimeOut() const { return FTrigTimeOut; }
  void SetTrigTimeOut(Extended Value);
  Extended rTrigDipTime() const { return nTrigDipTimeMs / 1000.0L; }
  void SetTrigDipTime(Extended Value);
  TTransferMode tmTransferMode() const { return FTransferMode; }
  void SetTransferMode(TTransferMode Value);
  bool bSlowIO = false;
  bool bPaintingReady = false;
  TNotifyEvent OnSettingsChanged;
  TNotifyEvent OnMeasurementReady;
  TNotifyEvent OnTriggered;
  TNotifyEvent OnTransientUpdate;

  // ---- Owned objects and buffers --------------------------------------------
  std::unique_ptr<QTimer> PollTimer;
  std::array<uint16_t *, 5> pSamples{};            // [1..4]; 3 and 4 stay null
  std::array<std::vector<uint16_t>, 3> InterleaveBuffers;  // [1..2]
  std::array<std::vector<float>, 3> AverageHistory;        // [1..2], index 1..65,520
  std::array<std::vector<uint16_t>, 4> WaveBuffers;        // [1..3]

  // ---- Identity and limits --------------------------------------------------
  bool bInstrumentPresent = false;
  uint8_t byInstrumentType = 9;
  std::string sInstrumentName = "KV520";
  uint16_t nProductVariant = 2;
  int32_t lMaxRecordLength = 65520;
  Extended rMaxSampleFreq = 50000000;
  uint16_t nChannels = 2;
  bool bHasDoubleRate = false;
  int32_t nRanges = 10;
  Arr1<Extended, 12> arRanges{};
  bool bHasDCLevel = true;
  Arr1<Extended, 12> arMaxDCLevels{};
  int32_t nFixedSampleFreqs = 3;
  Arr1<Extended, 12> arFixedSampleFreqs{};
  uint16_t wOptions = 3;
  uint16_t nResolutions = 1;
  uint16_t &nResolutionCount = nResolutions;
  std::array<uint16_t, 10> awResolutions{};
  int32_t nAdcResolution = 8;
  uint16_t wTriggerResolution = 8;
  int32_t lTransientExtraSamples = 1;
  int32_t nSerialNumber = 0;
  std::string sPortName;
  uint8_t bySearchFailure = 0;
  bool bIsaBus = false;
  int32_t nIsaAddress = 0;
  bool bIsaAddressSet = false;
  bool bSettingsLocked = false;
  uint8_t byPxiExtTrigSlopes = 0, byPxiExtTrigSwitches = 0;

  // ---- Capabilities ---------------------------------------------------------
  bool bHasSquareWaveGenerator = true;
  bool bHasFunctionGenerator = false;
  Extended rGenMaxAmplitude = 12;
  Extended rGenMaxFrequency = 2000000;
  bool bHasGenBurst = false, bHasGenTriggered = false;
  bool bHasTvFrameTrigger = true, bHasTvLineTrigger = true;
  bool bHasWindowTrigger = true;
  bool bHasExternalTrigger = true;
  bool bHasAnalogExternalTrigger = false;
  bool bHasAndOrTrigger = true, bHasXorTrigger = true;
  bool bHasPxiTrigger = false;
  bool &bHasPxiExtTrigger = bHasPxiTrigger;
  bool bHasGenTriggerSources = false;

  // ---- Per-channel settings [1..4] ------------------------------------------
  Arr1<uint16_t, 4> RangeIndex{};
  Arr1<uint8_t, 4> Coupling{};
  Arr1<Extended, 4> DCLevel{};
  Arr1<bool, 4> AutoRanging{};
  Arr1<int32_t, 4> TrigLevel{};
  Arr1<int32_t, 4> TrigHysteresis{};
  Arr1<uint8_t, 4> SignificantFigures{};
  Arr1<Extended, 4> MaxDCLevel{};
  Arr1<uint8_t, 12> SigFigTable{};

  uint8_t byTriggerKind = tkRising;
  int32_t nTrigDipTimeMs = 0;
  uint8_t byChannelSelection = 3;
  Extended rRequestedSampleFreq = 0;
  Extended rActualSampleFreq = 0;
  bool bDoubleRateActive = false;
  uint8_t byCh2MeasureMode = ScopeMeasure;
  uint16_t wVoltRangeIndex = 12;
  uint8_t byOhmRange = 3;
  uint8_t byAmpRange = 1;

  // ---- Record statistics and auto ranging -----------------------------------
  Arr1<uint16_t, 4> MaxCode{};
  Arr1<uint16_t, 4> MinCode{};
  Arr1<int32_t, 4> MeanCode{};
  Arr1<bool, 4> OverRange{};        // channels 3 and 4 stay False
  Arr1<bool, 4> FitsLowerRange{};
  Arr1<int32_t, 4> RangeStep{};
  Arr1<bool, 4> RangeUpPending{};
  // The first place of each channel buffer that its last record read: 0 for
  // a whole record. A record whose trigger came before the memory held its
  // pre-trigger part is short, and the places before this one were not read
  // (they hold 0x8000). Whatever else fills a buffer (a file, a recording)
  // sets 0. Every measurement of a record takes places from here on.
  Arr1<int32_t, 4> FirstRead{};
  // The places of each channel buffer nothing was measured at (non-zero),
  // when it holds a log read back that left some without a value; empty
  // otherwise. Every record read and every file or recording that fills the
  // buffers empties it with FirstRead.
  Arr1<std::vector<uint8_t>, 4> NotMeasured{};
  // The same statistics under the names other windows use.
  Arr1<uint16_t, 4> &MaxSampleCodes = MaxCode;
  Arr1<uint16_t, 4> &MinSampleCodes = MinCode;
  Arr1<int32_t, 4> &MeanSampleCodes = MeanCode;
  Arr1<uint16_t, 4> &SampleMax = MaxCode;
  Arr1<uint16_t, 4> &SampleMin = MinCode;
  Arr1<uint16_t, 4> &awChannelMax = MaxCode;
  Arr1<uint16_t, 4> &awChannelMin = MinCode;
  Arr1<bool, 4> &ChannelOverflow = OverRange;
  Arr1<bool, 4> &abOverRange = OverRange;
  Arr1<bool, 4> &ClipFlags = RangeUpPending;
  // Range-test limits per channel 1..2 (upper, lower).
  Arr1<std::array<uint16_t, 2>, 2> RangeInnerWindow{};
  Arr1<std::array<uint16_t, 2>, 2> RangeOuterLimits{};

  // ---- Acquisition state ----------------------------------------------------
  bool bSettingsEventsOn = false;
  bool bArmed = false;
  bool bReprogram = true;
  int64_t lPollTicks = 0;
  int64_t LastTriggerTick = 0;
  uint8_t byEffectiveTriggerSource = tsCh1;
  bool bTriggered = false;
  // Start of the present trigger wait (ms of the system clock).
  int64_t TriggerWaitStartMs = 0;

  // ---- Transient recording --------------------------------------------------
  int32_t lTransientCount = 0;
  bool bTransientSamplesMissed = false;
  bool bAbortTransient = false;
  bool &bTransientTriggered = bTransientSamplesMissed;

  // ---- Port and device ------------------------------------------------------
  bool bPortDriverPresent = false;
  int ClaimHandle = 0;  // LPT number claimed, 0 when none
  bool bSmallEeprom = false;
  std::array<uint8_t, 4097> EepromImage{};
  TEepromLayout EepromLayout;
  int32_t nGenDacFullScale = 16384;

  // ---- Calibration ----------------------------------------------------------
  TCalTable CalibrationGains{}, CalibrationOffsets{};
  TCalTable FactoryGains{}, FactoryOffsets{};
  // Small layout value tables [channel 1..3][range 1..12].
  std::array<Arr1<int16_t, 12>, 4> SmallGain{}, SmallOffsetA{}, SmallOffsetB{}, SmallOffsetZero{};
  Arr1<int16_t, 2> DcLevelScale{};
  int16_t nInterleaveGain = 0, nInterleaveGain2 = 0;
  std::array<int16_t, 2> InterleaveOffset{};
  Arr1<TGenBandRec, 3> GenBand{};
  // Large layout value tables [channel 1..2][range 1..12].
  std::array<Arr1<uint8_t, 12>, 3> LargeGain{}, LargeCrossGain{};
  std::array<Arr1<uint16_t, 12>, 3> LargeDcScale{}, LargeOffset{}, LargeCrossOffset{},
      LargeCoarseStep{}, LargeFineScale{};
  Arr1<int16_t, 12> TrigLevelGain{};
  std::array<Arr1<uint16_t, 15>, 8> GenGainTables{}, GenOffsetTables{};  // [table 1..7]
  Arr1<uint16_t, 3> GenBandAmplitude{}, GenBandOffset{};
  int32_t GenReference = 0;
  Arr1<int16_t, 12> TrigLevelOffset{};
  Arr1<TMeterCal, 12> VoltCal{};
  Arr1<TMeterCal, 9> OhmCal{};
  Arr1<TAmpCal, 3> AmpCal{};
  // Trigger-DAC calibration of the analog external trigger, per range.
  Arr1<int16_t, 12> &TrigRangeGain = TrigLevelGain;
  Arr1<int16_t, 12> &TrigRangeOffset = TrigLevelOffset;

  // ---- Front end, clock and trigger -----------------------------------------
  Arr1<int32_t, 2> SmallAtten{};
  uint8_t byCh2Coupling = 0;
  uint8_t Reg37Shadow = 0, Reg40Shadow = 6;
  Arr1<std::array<int32_t, 4>, 3> TrigWork{};
  struct { uint8_t R41 = 0, R42 = 0, R47 = 0, R48 = 0, R56 = 0, R57 = 0; } TriggerRegs;
  std::array<uint8_t, 12> TriggerSourceCodes{};
  Arr1<uint8_t, 4> TriggerModeCodes{};
  Arr1<std::array<uint8_t, 4>, 3> TrigPolarity{};

  // ---- Read-out corrections -------------------------------------------------
  int32_t PositionLead = 0, StoreShift = 0, EndTrim = 0, TailStrobes = 0;

  // ---- Generator state ------------------------------------------------------
  Extended rGenFrequency = 0, rGenAmplitude = 0;
  uint8_t byGenAttenuator = 0, byGenSignalType = 0;
  Extended rGenOffset = 0, rGenSymmetry = 0.5;
  bool bGenOutputOn = false;
  int32_t nArbLength = 32760;
  int32_t nWaveLength = 1024;
  bool bArbWaveformLoaded = false, bGenBurstActive = false;
  int32_t lGenBurstCount = 0;
  bool bGenTriggered = false;
  uint16_t wGenLatchLow = 0;

  TIoTable IoTable;
  std::function<void()> RecordTransientProc;

  // ---- Operations -----------------------------------------------------------
  // Notification.
  void DisableSettingsEvents();
  void EnableSettingsEvents();
  void SettingsChanged();
  void FireMeasurementReady();
  void FireTriggered();
  void FireTransientUpdate();
  // Per-channel settings (channel 1..4; another raises std::out_of_range).
  void SetChannelSensitivity(int Channel, Extended Volts);
  Extended GetChannelSensitivity(int Channel) const;
  void SetChannelCoupling(int Channel, uint8_t Value);
  uint8_t GetChannelCoupling(int Channel) const;
  void SetChannelDCLevel(int Channel, Extended Volts);
  Extended GetChannelDCLevel(int Channel) const;
  void ClampDCLevel(int Channel);
  Extended GetMaxDCLevel(int Channel) const;
  void SetChannelAutoRanging(int Channel, bool On);
  bool GetChannelAutoRanging(int Channel) const;
  void SetTriggerLevel(int Channel, int32_t Level);
  void SetTriggerHysteresis(int Channel, int32_t Hysteresis);
  void SetTriggerKind(int Channel, uint8_t Kind);
  uint8_t GetTriggerKind(int Channel = 1) const;
  uint8_t GetNrSignificantFigures(int Channel) const;
  // The significant figures of the range a sensitivity of Volts selects: a
  // held record's numbers keep its own range's figures, not the live one's.
  uint8_t SignificantFiguresOf(Extended Volts) const;
  void ClampRangeIndex(uint16_t &Index) const;
  // The range index (3..12) nearest to a sensitivity of Volts.
  int NearestRangeIndex(Extended Volts) const;
  Extended GetVoltRange() const;
  static int32_t ClampInt(int32_t Value, int32_t Low, int32_t High);
  // Tables for the windows.
  Extended GetSensitivityRange(int32_t Index) const;
  // The range row `Row` of the calibration tables acts on: the small EEPROM
  // layout's tables are indexed by hardware range, the large one's by the
  // ranges offered (two above the hardware's lowest).
  Extended CalibrationRowRange(int32_t Row) const;
  // The ranges of the calibration tables: every hardware range on the small
  // layout (its two top ones lie above the ranges offered), the ranges
  // offered on the large one.
  int32_t CalibrationRangeCount() const { return bSmallEeprom ? int32_t(arRanges.size() - 1) : nRanges; }
  Extended GetFixedSampleFrequency(int32_t Index) const;
  uint16_t GetResolution(int32_t Index) const;
  void SetResolution(int32_t Index);
  // Calibration limits.
  uint8_t GetGainsPerChannel() const { return 2; }
  uint8_t GetOffsetsPerChannel() const { return 2; }
  uint8_t GetNrOfCalibrationChannels() const { return 16; }
  // What the driver can use of gain or offset Value (1, 2) of calibration
  // row Row: the span of the value table or device each entry feeds on this
  // EEPROM layout, so that nothing taken is limited or wrapped later. Entries
  // the driver does not read keep the layout's general limits. The
  // calibration file's table of the layout gives them.
  TCalLimits GetCalibrationLimits(int Row, bool Gain, int Value) const;
  int32_t GetLowGainMark(int = 0) const { return -32768; }
  int32_t GetHighGainMark(int = 0) const { return 32767; }
  int32_t GetLowOffsetMark(int = 0) const { return -32768; }
  int32_t GetHighOffsetMark(int = 0) const { return 32767; }
  // Generator state setters.
  void SetGeneratorFrequency(Extended Hz);
  void SetGeneratorAmplitude(Extended Volts);
  void SetGeneratorAttenuator(uint8_t Index);
  void SetGeneratorSignalType(uint8_t Type);
  void SetGeneratorOffset(Extended Volts);
  void SetGeneratorSymmetry(Extended Fraction);
  void SetGeneratorOutput(bool On);
  void SetArbitraryLength(int32_t Length);
  void SetGeneratorDefaults(Extended Frequency);
  void InitIoTable();

  // Register protocol.
  void PortOut(uint32_t Port, uint8_t Value);
  uint8_t PortIn(uint32_t Port);
  void WriteRegister(uint8_t Register, uint8_t Value);
  uint8_t ReadRegister(uint8_t Register);
  int32_t GetTriggerStatus();
  bool IsRecordReady();
  uint8_t MemoryWrapped();
  uint16_t ReadAddressCounter();
  void SetPostTriggerCount(int32_t Count);
  void ForceTrigger();

  // EEPROM.
  uint8_t ProbeEepromLayout();
  void SetEepromLayout();
  uint8_t ReadEepromByte(uint16_t Address);
  void ReadEepromImage();
  uint8_t ImageByte(uint32_t Offset) const;
  uint16_t ImageWord(uint32_t Offset) const;
  int16_t ImageSignedWord(uint32_t Offset) const;
  void SetEepromLines(int Data, int Clock);
  int ReadEepromDataLine(int Clock);
  void EepromStart(int ReadBit);
  void EepromStop();
  void EepromSendByte(uint8_t Value);
  uint8_t EepromReceiveByte(bool More);
  void ReadEepromBlock8(uint16_t Address, int32_t Count, uint8_t *Buffer);
  void ReadEepromBlock16(uint16_t Address, int32_t Count, uint8_t *Buffer);
  uint8_t EepromBlockBits = 0;

  // Calibration tables.
  void ParseChannelRecords(int Channel);
  void ParseGeneratorRecords();
  void ParseTriggerRecords();
  void ParseDcLevelScales();
  void ParseInterleaveRecords();
  void ImportCalibration();
  void ApplyCalibrationTables();
  // Counts the calibrations applied: a reading series spans only one.
  uint32_t nCalibrationChanges = 0;
  void RestoreFactoryCalibration();

  // Search, identification and claim.
  bool InitInstrument();
  bool FindInstrument();
  bool IdentifyInstrument(const std::string &DeviceName);
  bool ClaimPort(const std::string &DeviceName);
  void ReleasePort();
  uint16_t GetSerialNumber() const;
  double GetCalibrationDate() const;  // days since 1899-12-30
  void ReadCalibration();
  void CloseInstrument();

  // Analog front end.
  void ApplyFrontEnd();
  void ProgramFrontEnd(int Channel);
  void ProgramCh2Volt();
  void ProgramCh2Ohm();
  void ProgramCh2Amp();
  void ProgramGainDacs(int Converter);
  void WriteGainDacPair(int Converter, int32_t Gain);
  void ProgramOffsetDacs(int Converter);
  void ComputeOffsetDacs(int Converter, int RangeIdx, Extended Offset, Extended DcLevel);
  void WriteOffsetDacs(int Converter, int32_t Fine, int32_t Coarse);
  void WriteControlLatch(uint8_t Value, uint8_t Strobe);
  void WriteSerialWord(uint8_t Select, uint16_t WordB, uint16_t WordA);
  void WriteSerial10(uint8_t Select, uint8_t Value, uint8_t Flag);
  void WriteSerial16(uint16_t Word);
  void WriteShiftDac(uint16_t &Control, int32_t Value, int SubAddress);
  void WriteSerial11Front(uint16_t Value, uint8_t Select);

  // Sample clock and trigger.
  void ProgramSampleClock(Extended &Frequency);
  // The slowest rate the clock divides down to.
  static Extended MinClockFrequency();
  void ProgramActualSampleClock();
  void ComputeTriggerLevels();
  void ProgramTriggerSetup();
  void ProgramAnalogExtLevels();
  void ProgramAnalogExtPolarity();
  void WriteTriggerDacs(uint8_t Latch, uint16_t Word2, uint16_t Word1);
  void SetTriggerModeRegs(int ModeIndex, int SourceIndex);
  void DecodeTransientPolarity();
  void InitTriggerCodeTables();
  void ArmAcquisition();
  void StartAcquisition();

  // Poll timer and acquisition.
  void StartMeasurements();
  void StopMeasurements();
  // Between StartMeasurements and StopMeasurements.
  bool bMeasuring() const { return FMeasuring; }
  void TimerTick();
  void PollMeasurement();
  void ApplyAutoRanging();

  // Read-out and averaging.
  void ReadSamples();
  void ReadChannelBlock(int Channel, int32_t Start, uint16_t *Buffer, int32_t Length);
  void PositionMemoryPointer(uint16_t Count);
  void CountAverages();
  void UpdateRangeUpFlags();

  // Transient recording.
  void RecordTransient();
  void ArmTransientAcquisition();
  void ProgramTransientTrigger();

  // Generator programming.
  void SetGenAmplitudeOffset(Extended Offset, Extended Amplitude);
  void SetGenAmplitudeOffsetSmall(Extended Offset, Extended Amplitude);
  void SetGenAmplitudeOffsetLarge(Extended Offset, Extended Amplitude);
  void RebuildWaveform();
  void ProgramGeneratorFrequency(Extended &Frequency);
  void SetArbitraryWaveform(const uint16_t *Data, int32_t Count);
  void SynthesizeWaveform(uint16_t *Buffer, int32_t Count, uint8_t SignalType, Extended Symmetry,
                          int32_t Mid, int32_t Half);
  void LoadWaveform(const uint16_t *Buffer, int32_t Count);
  void UploadWaveform(const uint16_t *Buffer, int32_t Count);
  void WriteGeneratorDacs(uint8_t Mode, uint16_t WordB, uint16_t WordA);
  void WriteSerial11Gen(uint16_t Value, uint8_t Bits);
  void WriteGenAmplitudeDacs(int32_t Fine, int32_t Coarse, uint8_t Bits);
  void WriteGenOffsetDacs(int32_t Fine, int32_t Coarse, uint8_t Bits);

  // True while a transient recording runs inside RecordTransient.
  bool TransientRunning() const { return FTransientRunning; }

private:
  static void CheckChannel(int Channel);
  void Notify();
  // Port I/O reaches the port only while it is claimed by a search or by a
  // found instrument.
  bool PortOpen() const;
  void ProcessMessages();
  // Processes messages as they come for up to Ms milliseconds, sleeping in
  // between; returns after the first batch, at the latest after Ms.
  void WaitForMessages(int64_t Ms);
  void WaitMs(int64_t Ms);
  int64_t TickMs();
  void EnableTimer();
  void PostTransReady();

  TMeasureMode FMeasureMode = mCh12;
  TAcquisitionMode FAcquisitionMode = amContinuous;
  bool FEnableMeasurements = false;
  int32_t FCalculations = 1;
  Extended FTransSampleTime = 1.0;
  int32_t FPreSamples = 256, FPostSamples = 256, FRecordLength = 512;
  TTrigSource FTriggerSource = tsCh1;
  Extended FTrigTimeOut = 1.0;
  TTransferMode FTransferMode = tmBlock;
  std::array<std::vector<uint16_t>, 3> FChannelBuffers;
  bool FIdentifying = false;   // a search holds the port for identification
  bool FMeasuring = false;     // acquisition wanted (Start..Stop)
  bool FTransientRunning = false;
  bool FInReadyHandler = false;
  int32_t FBlockFirstRead = 0;        // first place the last block read measured
  bool FReadWrapped = true;           // the record being read sits in a memory that wrapped
  Arr1<int32_t, 4> FAveragedFirstRead{};  // the same over the records of an average
};
