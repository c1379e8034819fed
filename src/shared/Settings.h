// TSettings: the one measurement state shared by every instrument window.
// Every change goes through a setter that compares, stores, records which
// area changed and whether a redraw of the held samples suffices, and then
// notifies; callers bracket groups of changes with HoldNotification and
// ReleaseNotification so that the owner reacts once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/GlobalTypes.h"
#include "shared/KeyTable.h"
#include "shared/Rtl.h"

class TIniFile;

struct TCursorSetting {
  int32_t LeftSampleNr = 0;
  int32_t RightSampleNr = 0;
  Extended LeftVoltValue = 0;
  Extended RightVoltValue = 0;
  bool operator==(const TCursorSetting &) const = default;
};

// A pair of cursor places on a record of `total` samples: places beyond its
// end are shown at its end, the left one just before the right; places
// within it stay. The places themselves are kept for the record they were
// stored for.
struct TCursorSamples {
  int32_t Left = 0, Right = 0;
  bool operator==(const TCursorSamples &) const = default;
};
TCursorSamples CursorSamplesWithin(int32_t left, int32_t right, int32_t total);

// What a settings file may give: a value read from outside stays within these
// before it meets integer arithmetic or a pixel. Sensitivities (full-scale
// ranges, 0.02 V to 80 V on every model) within three decades either way, one
// of 0 or less the key's default; volts (offsets, DC and trigger levels,
// hysteresis) within a million, a cursor beyond that the key's default;
// display gains between the smallest axis gain and the largest any converter
// allows, others the key's default.
inline constexpr Extended kMinFileSensitivity = 1e-3L;
inline constexpr Extended kMaxFileSensitivity = 1e3L;
inline constexpr Extended kMaxFileVolts = 1e6L;
inline constexpr Extended kMaxFileAxisGain = 2560;
// The shortest record (a recording or log of one sample), the sample memory of the largest
// box (the sample buffers hold one more) and the rates its clock gives,
// double rate included.
inline constexpr int32_t kMinFileRecordLength = 1;
inline constexpr int32_t kMaxFileRecordLength = 132000;
inline constexpr Extended kMinFileSampleFrequency = 1e-6L;
inline constexpr Extended kMaxFileSampleFrequency = 1e8L;

// Every key of the settings-file sections TSettings reads (SET, GEG, REF).
TKeyTable SettingsFileKeys();

// Index of a trace window's block in TSettings::CursorBlocks.
enum TCursorBlock : uint8_t { cbScope, cbTrans, cbSpectrum };

// One block: the cursors of channels 1..4.
using TCursorBlock4 = TRangeArray<TCursorSetting, 1, 4>;

// Channel 2's display scaling kept for the return from ohm or ampere measuring.
struct TSavedVoltScaling {
  Extended Offset = 0;
  Extended Gain = 1;
  Extended UnitsOffset = 0;
  Extended UnitsGain = 1;
  bool operator==(const TSavedVoltScaling &) const = default;
};

// The modes a box of `channels` inputs follows for the modes chosen: the
// channels and references it has among them. No channel of the box left
// measures channel 1 (as does any mode of a one-channel box); XY needs two.
TMeasureMode MeasureModeWithin(TMeasureMode chosen, int channels);
// The mode a settings file's "MeasureMode" word names (older files' "Chop"
// is Ch12; an unknown word Ch1).
TMeasureMode MeasureModeOfWord(std::string_view word);
TReferenceMode ReferenceModeWithin(TReferenceMode chosen, int channels);

// The spectrum's horizontal view on `lines` spectral lines: the zoom from 1
// to two lines on screen, the first line shown where the view still ends
// within the lines.
Extended SpectrumHorGainWithin(Extended gain, int32_t lines);
int32_t SpectrumHorOffsetWithin(int32_t offset, Extended gain, int32_t lines);

// The pre-trigger point in samples for a value of a kind on a record of
// length L sampled at F, held inside the record (0..L; a value that is not a
// number gives 0). And back: the value of a kind that stands for a number of
// pre-trigger samples.
int32_t PreTrigSamplesOf(TPreTrigKind kind, Extended value, int32_t L, Extended F);
Extended PreTrigValueOf(TPreTrigKind kind, int32_t pre, int32_t L, Extended F);

class TSettings;

// Where a record sits in time: its length, its trigger position (samples
// before the trigger), the scope's and the recorder's rates. Each reference
// keeps the frame of the record it was taken from, whatever is measured or
// stored later; its ranges, units and vertical form are its channel's in
// the reference settings.
struct TRecordFrame {
  int32_t RecordLength = 0;
  int32_t PreSamples = 0;
  Extended SampleFrequency = 0;
  Extended TransSampleTime = 0;
  static TRecordFrame Of(const TSettings &s);
  bool operator==(const TRecordFrame &) const = default;
};
using TRecordFrames = TRangeArray<TRecordFrame, 1, 4>;

class TSettings {
 public:
  using TSettingsEvent = std::function<void(TSettings *Sender)>;

  // Leaves notification held: the owner releases it once start-up has set
  // everything, and that release fires once for all changes made meanwhile.
  TSettings();
  TSettings(const TSettings &) = delete;
  TSettings &operator=(const TSettings &) = delete;

  // ---- plain fields (read and written directly, no notification)
  TFileType ftDataFileType = ftASCII;
  TDeviceType dtActiveDevice = dtNone;
  uint16_t wHardwareResolution = 0;
  int32_t nCurrAvgNumber = 0;
  int32_t nCurrFFTAvgNumber = 0;
  TDateTime MeasureMoment = 0;
  TDateTime VoltLogStopMoment = 0;
  TDateTime VoltLogStartMoment = 0;

  // 1..4: channel n measured; 5..8: reference n-4 shown.
  TRangeArray<bool, 1, 8> TraceActive{};
  // 0 modes and visibility, 1..4 channel 1..4, 5 horizontal, 6 trigger.
  // Setters only set entries; the consumer of OnSettingChanged clears them.
  TRangeArray<bool, 0, 6> ChangedAreas{};
  bool bRedrawRequest = false;
  bool bScopeRedrawRequest = false;
  bool bTransRedrawRequest = false;
  bool bSpectrumRedrawRequest = false;
  bool bDFTMode = false;
  // The spectrum's view was read from a file: it is that of the file's own
  // record, not one to carry over from the lines shown before.
  bool bSpectrumViewRead = false;
  uint16_t MaxSampleCode = 0;
  TSavedVoltScaling SavedVoltScaling{};
  // Comment lines 1..3 of the oscilloscope, 4..6 of the transient recorder,
  // 7..9 of the spectrum analyser.
  TRangeArray<std::string, 1, 9> Comments{};
  static int CommentIndex(TCursorBlock window, int line) { return window * 3 + line; }
  // Indexed by TCursorBlock, then by channel 1..4.
  TRangeArray<TCursorBlock4, 0, 2> CursorBlocks{};
  // A settings file or data set read placed the block's cursors: the
  // window's first cursor choice keeps them rather than place defaults.
  TRangeArray<bool, 0, 2> CursorsPlacedByFile{};
  bool NotifyEnabled = false;
  bool Changed = false;

  TSettingsEvent OnSettingChanged;

  // ---- notification
  void HoldNotification();
  void ReleaseNotification();
  void NotifySettingChanged();
  void SetRedrawRequest(bool on);
  void SetScopeRedrawRequest(bool on);
  void SetTransRedrawRequest(bool on);
  void SetSpectrumRedrawRequest(bool on);
  // Largest sample code 2^bits - 1; more than 16 bits throws ERangeError.
  void SetResolutionBits(uint16_t bits);
  void SetDFTMode(bool on);

  // ---- published properties
  // What the user chose is kept as chosen; the getters give the value in
  // effect, held to what the box and the record at hand allow, and the
  // choice comes back as soon as they allow it again. Files and the driver
  // get the values in effect.
  //
  // The modes in effect: those the box's channels allow (TraceActive follows them).
  TMeasureMode mMeasureMode() const { return MeasureModeWithin(FMeasureMode, FBoxChannels); }
  TMeasureMode ChosenMeasureMode() const { return FMeasureMode; }
  void SetMeasureMode(TMeasureMode v);
  TReferenceMode rmReferenceMode() const { return ReferenceModeWithin(FReferenceMode, FBoxChannels); }
  TReferenceMode ChosenReferenceMode() const { return FReferenceMode; }
  void SetReferenceMode(TReferenceMode v);
  // The channels of the connected box (1..4; 4 until told); no notification.
  int BoxChannels() const { return FBoxChannels; }
  void SetBoxChannels(int n);
  TMathMode mmMathMode() const { return FMathMode; }
  void SetMathMode(TMathMode v);
  TAcquisitionMode amAcquisitionMode() const { return FAcquisitionMode; }
  void SetAcquisitionMode(TAcquisitionMode v);
  bool bScaleReferences() const { return FScaleReferences; }
  void SetScaleReferences(bool v);
  bool bTransShowReferences() const { return FTransShowReferences; }
  void SetTransShowReferences(bool v);
  THorAxisFormat afTransTimebase() const { return FTransTimebase; }
  void SetTransTimebase(THorAxisFormat v);
  TTransMode tmTransScrollMode() const { return FTransScrollMode; }
  void SetTransScrollMode(TTransMode v);
  bool bTransAutoStart() const { return FTransAutoStart; }
  void SetTransAutoStart(bool v);
  const std::string &sTransAutoDiskName() const { return FTransAutoDiskName; }
  void SetTransAutoDiskName(const std::string &v);
  const std::string &sTransAutoDiskDir() const { return FTransAutoDiskDir; }
  void SetTransAutoDiskDir(const std::string &v);
  bool bScopeAutoStart() const { return FScopeAutoStart; }
  void SetScopeAutoStart(bool v);
  const std::string &sScopeAutoDiskName() const { return FScopeAutoDiskName; }
  void SetScopeAutoDiskName(const std::string &v);
  const std::string &sScopeAutoDiskDir() const { return FScopeAutoDiskDir; }
  void SetScopeAutoDiskDir(const std::string &v);
  bool bEnvelopeMode() const { return FEnvelopeMode; }
  void SetEnvelopeMode(bool v);
  int32_t nEnvelopeNumber() const { return FEnvelopeNumber; }
  void SetEnvelopeNumber(int32_t v);
  TWindowType wtWindowtype() const { return FWindowtype; }
  void SetWindowtype(TWindowType v);
  // Index 0..19 into AveragingCounts.
  int32_t nAveragingNumber() const { return FAveragingNumber; }
  void SetAveragingNumber(int32_t v);
  int32_t nFFTAveragingNumber() const { return FFFTAveragingNumber; }
  void SetFFTAveragingNumber(int32_t v);
  bool bFFTMaxValues() const { return FFFTMaxValues; }
  void SetFFTMaxValues(bool v);
  TTHDPresentationType THDPresentation() const { return FTHDPresentation; }
  void SetTHDPresentation(TTHDPresentationType v);
  bool bIsolateHarmonics() const { return FIsolateHarmonics; }
  void SetIsolateHarmonics(bool v);
  Extended rHorGain() const { return FHorGain; }
  void SetHorGain(Extended v);
  int32_t lHorOffset() const { return FHorOffset; }
  void SetHorOffset(int32_t v);
  int32_t lRecordLength() const { return FRecordLength; }
  void SetRecordLength(int32_t v);
  // The split in effect; a record taken from its Start has no part before it.
  int32_t lPostSamples() const { return FRecordFromStart ? FRecordLength : FPostSamples; }
  void SetPostSamples(int32_t v);
  int32_t lPreSamples() const { return FRecordFromStart ? 0 : FPreSamples; }
  // The records are taken from their Start (the transient recorder holds the
  // instrument): no pre-trigger part in effect, whatever is chosen. The choice
  // stays, files keep it, and copies are made of the split in effect.
  bool bRecordFromStart() const { return FRecordFromStart; }
  void SetRecordFromStart(bool v);
  Extended rSampleFrequency() const { return FSampleFrequency; }
  void SetSampleFrequency(Extended v);
  Extended rTransSampleTime() const { return FTransSampleTime; }
  void SetTransSampleTime(Extended v);
  // The spectrum's view in effect on the lines of the spectrum shown.
  Extended rSpectrumHorGain() const;
  void SetSpectrumHorGain(Extended v);
  int32_t lSpectrumHorOffset() const;
  int32_t lSpectrumHorOffsetChoice() const { return FSpectrumHorOffset; }
  void SetSpectrumHorOffset(int32_t v);
  // The spectral lines the spectrum window shows (0: none known, the view
  // is taken as chosen); set by that window, no notification.
  int32_t SpectrumLines() const { return FSpectrumLines; }
  void SetSpectrumLines(int32_t lines) { FSpectrumLines = lines; }
  TSpectrumAxisType atSpectrumHorAxisType() const { return FSpectrumHorAxisType; }
  void SetSpectrumHorAxisType(TSpectrumAxisType v);
  TPreTrigKind ptPreTrigKind() const { return FPreTrigKind; }
  void SetPreTrigKind(TPreTrigKind v);
  // The value in effect: the chosen one while the record holds it, else the
  // record's end it reaches (always one with lPreSamples).
  Extended rPreTrigValue() const;
  // The value the choice gives on this record, as files keep it (as
  // rPreTrigValue without the record taken from its Start).
  Extended rPreTrigValueOfChoice() const;
  // The value as chosen, perhaps beyond the record at hand.
  Extended rPreTrigChoice() const { return FPreTrigValue; }
  void SetPreTrigValue(Extended v);
  TTrigSource tsTriggerSource() const { return FTriggerSource; }
  void SetTriggerSource(TTrigSource v);
  TTrigKind tkTriggerKind() const { return FTriggerKind; }
  void SetTriggerKind(TTrigKind v);
  Extended rTrigTimeOut() const { return FTrigTimeOut; }
  void SetTrigTimeOut(Extended v);
  Extended rTrigDipTime() const { return FTrigDipTime; }
  void SetTrigDipTime(Extended v);
  uint8_t byPxiExtTrigSwitches() const { return FPxiExtTrigSwitches; }
  void SetPxiExtTrigSwitches(uint8_t v);
  uint8_t byPXIExtTrigSlopes() const { return FPXIExtTrigSlopes; }
  void SetPXIExtTrigSlopes(uint8_t v);
  TCursor2Type ctScopeCursorType() const { return FScopeCursorType; }
  void SetScopeCursorType(TCursor2Type v);
  TCursor2Type ctTransCursorType() const { return FTransCursorType; }
  void SetTransCursorType(TCursor2Type v);
  TCursor2Type ctSpectrumCursorType() const { return FSpectrumCursorType; }
  void SetSpectrumCursorType(TCursor2Type v);
  bool bScopeShowRiseTime() const { return FScopeShowRiseTime; }
  void SetScopeShowRiseTime(bool v);
  TCh2MeasureMode AVOMeasureMode() const { return FAVOMeasureMode; }
  void SetAVOMeasureMode(TCh2MeasureMode v);
  TAmpRanges AmpMeterSens() const { return FAmpMeterSens; }
  void SetAmpMeterSens(TAmpRanges v);
  TOhmRanges OhmMeterSens() const { return FOhmMeterSens; }
  void SetOhmMeterSens(TOhmRanges v);
  int32_t nNrHarmonics() const { return FNrHarmonics; }
  void SetNrHarmonics(int32_t v);

  // ---- per channel (1..4; another number throws ERangeError)
  bool GetShowChannel(int ch) const;
  void SetShowChannel(int ch, bool v);
  Extended GetSensitivity(int ch) const;
  void SetSensitivity(int ch, Extended v);
  bool GetAutoRanging(int ch) const;
  void SetAutoRanging(int ch, bool v);
  uint8_t GetCoupling(int ch) const;  // 0 AC, 1 DC
  void SetCoupling(int ch, uint8_t v);
  bool GetProbeX10(int ch) const;
  void SetProbeX10(int ch, bool v);
  // The level in effect: on channels 1 and 2 the chosen one within what the
  // channel's range can offset (twice its full scale), so that a range that
  // holds less uses less and the choice comes back with one that holds it.
  Extended GetDCLevel(int ch) const;
  // The level as chosen.
  Extended GetDCLevelChoice(int ch) const;
  void SetDCLevel(int ch, Extended v);
  Extended GetOffset(int ch) const;
  void SetOffset(int ch, Extended v);
  Extended GetGain(int ch) const;
  void SetGain(int ch, Extended v);
  TInvertType GetInvert(int ch) const;
  void SetInvert(int ch, TInvertType v);
  std::string GetUnits(int ch) const;
  void GetUnits(int ch, ShortString<5> &out) const;
  void SetUnits(int ch, std::string_view v);  // cut to five characters
  Extended GetUnitsOffset(int ch) const;
  void SetUnitsOffset(int ch, Extended v);
  Extended GetUnitsGain(int ch) const;
  void SetUnitsGain(int ch, Extended v);
  Extended GetSpectrumGain(int ch) const;
  void SetSpectrumGain(int ch, Extended v);
  Extended GetSpectrumOffset(int ch) const;
  void SetSpectrumOffset(int ch, Extended v);
  Extended GetSpectrumUnitsOffset(int ch) const;
  void SetSpectrumUnitsOffset(int ch, Extended v);
  Extended GetSpectrumUnitsGain(int ch) const;
  void SetSpectrumUnitsGain(int ch, Extended v);
  TAxisType GetAxisType(int ch) const;
  void SetAxisType(int ch, TAxisType v);
  uint8_t GetAutoLevelMode(int ch) const;
  void SetAutoLevelMode(int ch, uint8_t v);
  uint8_t GetAutoHystMode(int ch) const;
  void SetAutoHystMode(int ch, uint8_t v);
  Extended GetTrigLevel(int ch) const;
  void SetTrigLevel(int ch, Extended v);
  Extended GetTrigHysteresis(int ch) const;
  void SetTrigHysteresis(int ch, Extended v);
  int32_t GetTrigLevelCode(int ch) const;
  void SetTrigLevelCode(int ch, int32_t v);  // clamped to 0..MaxSampleCode
  int32_t GetTrigHystCode(int ch) const;
  void SetTrigHystCode(int ch, int32_t v);
  uint8_t GetLevelPercentage(int ch) const;
  void SetLevelPercentage(int ch, uint8_t v);
  uint8_t GetHystPercentage(int ch) const;
  void SetHystPercentage(int ch, uint8_t v);

  // ---- copies (through the destination's setters; its notification is not held)
  void CopyTo(TSettings &dest) const;
  void CopyDisplaySettingsTo(TSettings &dest) const;
  // One channel's ranges, units, view and vertical form.
  void CopyChannelTo(int ch, TSettings &dest) const;

  // ---- settings files (SettingsFile.cpp)
  // Starts the file afresh with all sections of this component. Never
  // throws; False when writing stopped on an error.
  bool SaveToFile(const std::string &fileName) const;
  // The same into an INI held in memory: its sections are dropped first.
  // measuredFrom > 0: the settings of the record's part from that place on
  // (a short record saves what it measured), 0 < measuredFrom <= lPreSamples.
  bool SaveToIni(TIniFile &ini, int32_t measuredFrom = 0) const;
  // Why the last SaveToFile failed (the system's cause); empty after success.
  const std::string &LastSaveError() const { return FLastSaveError; }
  // Reads the sections back; mask bits 0..3 select the channel sections
  // "Ch1".."Ch4", a mask above 15 reads none. Missing or unreadable values
  // give their defaults. False (and nothing changed) only when an existing
  // file cannot be read.
  bool LoadFromFile(const std::string &fileName, uint8_t channelMask);
  // The same from a file already read.
  void LoadFromFile(const TIniFile &ini, uint8_t channelMask);
  // Rewrites the three comment lines of one window (1 scope, 3 transient
  // recorder, 4 spectrum analyser) and leaves every other key alone.
  // False when the file could not be written.
  bool WriteComments(const std::string &fileName, uint8_t windowKind) const;

 private:
  mutable std::string FLastSaveError;
  struct TChannel {
    bool ShowChannel = false;
    Extended Sensitivity = 0;
    bool AutoRanging = false;
    uint8_t Coupling = 0;
    bool ProbeX10 = false;
    Extended DCLevel = 0;
    Extended Offset = 0;
    Extended Gain = 0;
    TInvertType Invert = itInvertOff;
    ShortString<5> Units{};
    Extended UnitsOffset = 0;
    Extended UnitsGain = 0;
    Extended SpectrumGain = 0;
    Extended SpectrumOffset = 0;
    Extended SpectrumUnitsOffset = 0;
    Extended SpectrumUnitsGain = 0;
    TAxisType AxisType = atLin;
    uint8_t AutoLevelMode = 0;
    uint8_t AutoHystMode = 0;
    Extended TrigLevel = 0;
    Extended TrigHysteresis = 0;
    int32_t TrigLevelCode = 0;
    int32_t TrigHystCode = 0;
    uint8_t LevelPercentage = 0;
    uint8_t HystPercentage = 0;
  };

  TChannel &Chan(int ch) { return FChannels[ch]; }
  const TChannel &Chan(int ch) const { return FChannels[ch]; }
  // Steps 3 to 5 of every setter: mark, ask for a redraw, notify.
  enum TRedraw : uint8_t { rdNone, rdOff, rdOn };
  static constexpr int kNoArea = -1;
  void Finish(int area, TRedraw redraw);
  void SplitRecord(int32_t pre);
  void DerivePreSamples();
  void MarkTracesActive();
  bool Ch2KeepsVoltScaling() const;
  void WriteSections(TIniFile &ini, int32_t measuredFrom) const;
  void ReadSections(const TIniFile &ini, uint8_t channelMask);
  void HoldHorizontalRelations();

  int FBoxChannels = 4;
  int32_t FSpectrumLines = 0;
  TMeasureMode FMeasureMode = mNone;
  TReferenceMode FReferenceMode = rmNone;
  TMathMode FMathMode = mmNone;
  TAcquisitionMode FAcquisitionMode = amContinuous;
  bool FScaleReferences = false;
  bool FTransShowReferences = false;
  THorAxisFormat FTransTimebase = afSampleTime;
  TTransMode FTransScrollMode = tmScan;
  bool FTransAutoStart = false;
  std::string FTransAutoDiskName;
  std::string FTransAutoDiskDir;
  bool FScopeAutoStart = false;
  std::string FScopeAutoDiskName;
  std::string FScopeAutoDiskDir;
  bool FEnvelopeMode = false;
  int32_t FEnvelopeNumber = 0;
  TWindowType FWindowtype = wtRectangle;
  int32_t FAveragingNumber = 0;
  int32_t FFFTAveragingNumber = 0;
  bool FFFTMaxValues = false;
  TTHDPresentationType FTHDPresentation = tpdB;
  bool FIsolateHarmonics = false;
  Extended FHorGain = 0;
  int32_t FHorOffset = 0;
  int32_t FRecordLength = 0;
  // The split of the record by the pre-trigger choice.
  int32_t FPostSamples = 0;
  int32_t FPreSamples = 0;
  bool FRecordFromStart = false;
  Extended FSampleFrequency = 0;
  Extended FTransSampleTime = 0;
  Extended FSpectrumHorGain = 0;
  int32_t FSpectrumHorOffset = 0;
  TSpectrumAxisType FSpectrumHorAxisType = atLinear;
  TPreTrigKind FPreTrigKind = ptTime;
  Extended FPreTrigValue = 0;
  TTrigSource FTriggerSource = tsCh1;
  TTrigKind FTriggerKind = tkRising;
  Extended FTrigTimeOut = 0;
  Extended FTrigDipTime = 0;
  uint8_t FPxiExtTrigSwitches = 0;
  uint8_t FPXIExtTrigSlopes = 0;
  TCursor2Type FScopeCursorType = ctNoCursors;
  TCursor2Type FTransCursorType = ctNoCursors;
  TCursor2Type FSpectrumCursorType = ctNoCursors;
  bool FScopeShowRiseTime = false;
  TCh2MeasureMode FAVOMeasureMode = VoltMeasure;
  TAmpRanges FAmpMeterSens = AmpRange0m;
  TOhmRanges FOhmMeterSens = OhmRange0R;
  int32_t FNrHarmonics = 0;
  TRangeArray<TChannel, 1, 4> FChannels{};
};
