// Construction, published properties, per-channel and generator setters.
#include "driver/KV520.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "driver/PortAccess.h"
#include "platform/Clock.h"
#include "shared/MessageWaits.h"

namespace {
// Entry 0 is a filler, so that the index equals the hardware range 1..12.
const Extended kRanges[13] = {0, 0.02L, 0.04L, 0.1L, 0.2L, 0.4L, 0.8L, 2, 4, 8, 20, 40, 80};
// The largest DC level is twice the range at the same index: 0.4 V allows 0.8 V.
const Extended kMaxDC[13] = {0, 0.04L, 0.08L, 0.2L, 0.4L, 0.8L, 1.6L, 4, 8, 16, 40, 80, 160};
}  // namespace

QEvent::Type TransReadyEventType() {
  // The static makes the registration happen once, on the first call. Qt may hand out another
  // number when the one asked for is taken, so senders and receivers must compare with this
  // function's result and not with the sum.
  static const QEvent::Type type =
      static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + WM_TRANSREADY));
  return type;
}

// The order matters: buffers, range tables and the I/O table are filled first, because the setters
// called further down notify and program the clock, and those need them in place.
TKV520::TKV520(QObject *Owner) : QObject(Owner) {
  bPortDriverPresent = CheckPortDriver();
  bySearchFailure = 0;
  PollTimer = std::make_unique<QTimer>();
  PollTimer->setInterval(6);
  PollTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(PollTimer.get(), &QTimer::timeout, this, [this] { TimerTick(); });
  FChannelBuffers[1].assign(KV520BufferLength, 0x8000);
  FChannelBuffers[2].assign(KV520BufferLength, 0x8000);
  // These are raw pointers into the vectors. Anything that makes a channel buffer reallocate must
  // set them again, or they point at freed memory.
  pSamples = {nullptr, FChannelBuffers[1].data(), FChannelBuffers[2].data(), nullptr, nullptr};
  InterleaveBuffers[1].assign(KV520BufferLength, 0x8000);
  InterleaveBuffers[2].assign(KV520BufferLength, 0x8000);
  AverageHistory[1].assign(65521, 0.0f);
  AverageHistory[2].assign(65521, 0.0f);
  for (int i = 1; i <= 3; ++i) WaveBuffers[i].assign(65536, 0);
  FCalculations = 1;
  nAverageNumber = 1;
  bSettingsEventsOn = false;
  sPortName.clear();
  InitIoTable();
  for (int r = 1; r <= 12; ++r) {
    arRanges[r] = kRanges[r];
    arMaxDCLevels[r] = kMaxDC[r];
  }
  static const uint8_t sig[13] = {0, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1};
  for (int r = 1; r <= 12; ++r) SigFigTable[r] = sig[r];
  arFixedSampleFreqs = {};
  arFixedSampleFreqs[1] = rMaxSampleFreq;
  arFixedSampleFreqs[2] = rMaxSampleFreq / 2;
  arFixedSampleFreqs[3] = rMaxSampleFreq / 5;
  awResolutions[0] = 8;
  for (int c = 1; c <= 2; ++c) {
    // Upper limit first, then lower. Both pairs lie evenly around 0x8000, the code the buffers
    // start with: 32768 plus and minus 32000 here, plus and minus 14645 in the next line.
    RangeOuterLimits[c] = {64768, 768};
    RangeInnerWindow[c] = {47413, 18123};
  }
  FMeasureMode = mCh12;
  byChannelSelection = 3;
  for (int c = 1; c <= 4; ++c) {
    RangeIndex[c] = 6;
    Coupling[c] = 0;
    DCLevel[c] = 0;
    AutoRanging[c] = true;
  }
  // The requested rate is still 0 at this point, so the setter does not take this as unchanged and
  // does program the clock.
  SetSampleFreq(25000000);
  FRecordLength = 512;
  FPreSamples = 256;
  FPostSamples = 256;
  FTransSampleTime = 1.0;
  FTrigTimeOut = 0;  // so that the accessor below stores
  SetTrigTimeOut(1.0);
  FTriggerSource = tsCh1;
  byTriggerKind = tkRising;
  for (int c = 1; c <= 2; ++c) {
    TrigLevel[c] = 127;
    TrigHysteresis[c] = 10;
  }
  byCh2MeasureMode = ScopeMeasure;
  wVoltRangeIndex = 12;
  byOhmRange = 3;
  byAmpRange = 1;
  InitTriggerCodeTables();
  bSlowIO = false;
  bArmed = false;
  bReprogram = true;
  nArbLength = 32760;
  nWaveLength = 1024;
  StopMeasurements();
}

TKV520::~TKV520() {
  bAbortTransient = true;
  if (PollTimer) PollTimer->stop();
}

// Four channels pass, although the sample buffers cover two, because the per-channel arrays have
// places 1 to 4. Place 0 exists in those arrays too, so without this check a channel 0 would go
// unnoticed.
void TKV520::CheckChannel(int Channel) {
  if (Channel < 1 || Channel > 4) throw std::out_of_range("channel out of range");
}

// Puts the calculation count back to 1 before announcing the change, so that whoever reacts to it
// already sees the restarted count.
void TKV520::Notify() {
  FCalculations = 1;
  SettingsChanged();
}

void TKV520::ProcessMessages() { MessageWaits::Process(QEventLoop::AllEvents); }

void TKV520::WaitForMessages(int64_t Ms) {
  if (Ms <= 0) return ProcessMessages();
  // A clock that does not run in real time has to do the waiting itself, since a QTimer follows
  // real time. The messages that are pending by then are handled afterwards.
  if (!SystemClock().RealTime()) {
    SystemClock().WaitMs(Ms);
    return ProcessMessages();
  }
  // The timer wakes the wait when no message does.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(std::chrono::milliseconds(Ms));
  MessageWaits::Process(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
void TKV520::WaitMs(int64_t Ms) { SystemClock().WaitMs(Ms); }
int64_t TKV520::TickMs() { return SystemClock().NowMs(); }

// ---- Properties --------------------------------------------------------------

void TKV520::SetMeasureMode(TMeasureMode Value) {
  if (Value == FMeasureMode) return;
  FMeasureMode = Value;
  // Bit 0 stands for channel 1 and bit 1 for channel 2, so both together give 3. XY needs both
  // channels as well. A mode not listed keeps the former selection.
  switch (Value) {
    case mNone: byChannelSelection = 0; break;
    case mCh1: byChannelSelection = 1; break;
    case mCh2: byChannelSelection = 2; break;
    case mCh12:
    case mXY: byChannelSelection = 3; break;
    default: break;
  }
  // Double rate ends as soon as channel 2 takes part; a rate reported as 100 MHz then reads 50
  // MHz.
  if (Value == mCh2 || Value == mCh12 || Value == mXY) bDoubleRateActive = false;
}

void TKV520::SetAcquisitionMode(TAcquisitionMode Value) {
  if (Value == FAcquisitionMode) return;
  FAcquisitionMode = Value;
  if (Value == amOneShot) FCalculations = 1;
}

void TKV520::SetEnableMeasurements(bool Value) {
  // Setting the same value again neither restarts nor stops a running measurement.
  if (Value == FEnableMeasurements) return;
  FEnableMeasurements = Value;
  if (Value) StartMeasurements();
  else StopMeasurements();
}

// The stored rate is that of the clock, before doubling: 50 MHz with double rate active is
// reported as 100 MHz.
Extended TKV520::rSampleFreq() const {
  return bDoubleRateActive ? rActualSampleFreq * 2 : rActualSampleFreq;
}

void TKV520::SetSampleFreq(Extended f) {
  // Written as a negation so that NaN is refused along with zero and negative rates.
  if (!(f > 0)) return;
  // Within what the clock can give (double rate included).
  f = std::clamp(f, MinClockFrequency(), 2 * rMaxSampleFreq);
  if (f == rRequestedSampleFreq) return;
  rRequestedSampleFreq = f;
  // Above 50 MHz the clock rate stays fixed and the doubling does the rest, so a request for 80
  // MHz reads back as 100 MHz.
  if (bHasDoubleRate && f > 50000000) {
    rActualSampleFreq = 50000000;
    bDoubleRateActive = true;
  } else {
    rActualSampleFreq = f;
    bDoubleRateActive = false;
    Extended copy = f;
    // The clock routine takes the frequency by reference and can change it. If it does, the result
    // also becomes the requested rate, so asking for that very rate later counts as no change.
    ProgramSampleClock(copy);
    if (copy != rActualSampleFreq) {
      rActualSampleFreq = copy;
      rRequestedSampleFreq = copy;
    }
  }
  Notify();
}

void TKV520::SetTransSampleTime(Extended Value) { FTransSampleTime = Value; }

namespace {
// Sample counts the buffers can hold: what is added to them or taken from
// them stays far within 32 bits. The pre-trigger count goes below 0 by the
// transient recorder's extra samples.
int32_t HoldSampleCount(int32_t value) { return std::clamp<int32_t>(value, 0, KV520BufferLength); }
int32_t HoldPreSampleCount(int32_t value) {
  return std::clamp<int32_t>(value, -KV520BufferLength, KV520BufferLength);
}
}  // namespace

void TKV520::SetPreSamples(int32_t Value) {
  Value = HoldPreSampleCount(Value);
  if (Value == FPreSamples) return;
  FPreSamples = Value;
  Notify();
}

// Keeps the record length and lets the pre-trigger part give way: with a record of 512, 500 post
// samples leave 12 pre samples, and 600 leave -88. The post count is stored first because
// SetPreSamples may notify. The closing Notify is still needed, as the pre count can turn out
// unchanged.
void TKV520::SetPostSamples(int32_t Value) {
  Value = HoldSampleCount(Value);
  if (Value == FPostSamples) return;
  FPostSamples = Value;
  SetPreSamples(FRecordLength - Value);
  Notify();
}

// Here the post-trigger part stays and the pre-trigger part takes the difference: going from 512
// to 1000 with 256 post samples gives 744 pre samples.
void TKV520::SetRecordLength(int32_t Value) {
  Value = HoldSampleCount(Value);
  if (Value == FRecordLength) return;
  FRecordLength = Value;
  SetPreSamples(Value - FPostSamples);
  Notify();
}

void TKV520::SetTriggerSource(TTrigSource Value) {
  if (Value == FTriggerSource) return;
  FTriggerSource = Value;
  Notify();
}

void TKV520::SetTrigTimeOut(Extended Value) {
  if (Value == FTrigTimeOut) return;
  FTrigTimeOut = Value;
  Notify();
}

// Takes seconds and stores whole milliseconds, so 0.0126 becomes 13. The comparison with the old
// value comes after rounding, and a change too small to alter the milliseconds notifies nobody.
void TKV520::SetTrigDipTime(Extended Value) {
  const Extended ms = std::nearbyint(Value * 1000);
  // Must precede the cast, which is undefined for values outside 32 bits. The negated form catches
  // NaN too.
  if (!(ms >= -2147483648.0L && ms <= 2147483647.0L)) throw std::out_of_range("trigger dip time out of range");
  if (static_cast<int32_t>(ms) == nTrigDipTimeMs) return;
  nTrigDipTimeMs = static_cast<int32_t>(ms);
  Notify();
}

void TKV520::SetTransferMode(TTransferMode Value) {
  if (Value == FTransferMode) return;
  FTransferMode = Value;
  // Calls SettingsChanged directly instead of Notify, so the calculation count goes on.
  SettingsChanged();
}

// ---- Notification ------------------------------------------------------------

void TKV520::DisableSettingsEvents() { bSettingsEventsOn = false; }

void TKV520::EnableSettingsEvents() {
  bSettingsEventsOn = true;
  // Cleared before the call, so that SettingsChanged finds the acquisition not armed.
  bArmed = false;
  SettingsChanged();
}

// Handlers are optional, and calling an empty std::function throws std::bad_function_call.
void TKV520::FireMeasurementReady() { if (OnMeasurementReady) OnMeasurementReady(this); }
void TKV520::FireTriggered() { if (OnTriggered) OnTriggered(this); }
void TKV520::FireTransientUpdate() { if (OnTransientUpdate) OnTransientUpdate(this); }

// ---- Per-channel settings ----------------------------------------------------

int TKV520::NearestRangeIndex(Extended Volts) const {
  // The search starts at range 3, so ranges 1 and 2 are not chosen however small the value.
  // Distance is the plain difference in volts, and on a tie the lower range stays: 3 V is 1 V away
  // from both 2 V and 4 V and gives index 7, the 2 V range. A value above 80 V ends at 12.
  int best = 3;
  Extended dist = std::fabs(Volts - arRanges[3]);
  for (int r = 3; r <= 12; ++r) {
    if (arRanges[r] != 0 && std::fabs(Volts - arRanges[r]) < dist) {
      best = r;
      dist = std::fabs(Volts - arRanges[r]);
    }
  }
  return best;
}

uint8_t TKV520::SignificantFiguresOf(Extended Volts) const { return SigFigTable[NearestRangeIndex(Volts)]; }

void TKV520::SetChannelSensitivity(int Channel, Extended Volts) {
  CheckChannel(Channel);
  if (Volts == arRanges[RangeIndex[Channel]]) return;
  const int best = NearestRangeIndex(Volts);
  RangeIndex[Channel] = static_cast<uint16_t>(best);
  SignificantFigures[Channel] = SigFigTable[best];
  // The new limit has to be in place before the clamp reads it. Going from the 8 V to the 0.4 V
  // range lowers it from 16 V to 0.8 V, and a DC level of 5 V is cut to 0.8 V.
  MaxDCLevel[Channel] = arMaxDCLevels[best];
  ClampDCLevel(Channel);
  Notify();
}

Extended TKV520::GetChannelSensitivity(int Channel) const {
  CheckChannel(Channel);
  return arRanges.at(RangeIndex[Channel]);
}

void TKV520::SetChannelCoupling(int Channel, uint8_t Value) {
  CheckChannel(Channel);
  if (Value == Coupling[Channel]) return;
  Coupling[Channel] = Value;
  Notify();
}

uint8_t TKV520::GetChannelCoupling(int Channel) const {
  CheckChannel(Channel);
  return Coupling[Channel];
}

void TKV520::SetChannelDCLevel(int Channel, Extended Volts) {
  CheckChannel(Channel);
  if (Volts == DCLevel[Channel]) return;
  DCLevel[Channel] = Volts;
  // Clamped before Notify, so that listeners read the limited level and not the one asked for.
  ClampDCLevel(Channel);
  Notify();
}

Extended TKV520::GetChannelDCLevel(int Channel) const {
  CheckChannel(Channel);
  return DCLevel[Channel];
}

void TKV520::ClampDCLevel(int Channel) {
  CheckChannel(Channel);
  // Channels 3 and 4 keep their level as set, without a limit.
  if (Channel > 2) return;
  if (DCLevel[Channel] > MaxDCLevel[Channel]) DCLevel[Channel] = MaxDCLevel[Channel];
  if (DCLevel[Channel] < -MaxDCLevel[Channel]) DCLevel[Channel] = -MaxDCLevel[Channel];
}

Extended TKV520::GetMaxDCLevel(int Channel) const {
  CheckChannel(Channel);
  return MaxDCLevel[Channel];
}

void TKV520::SetChannelAutoRanging(int Channel, bool On) {
  CheckChannel(Channel);
  // Stored without Notify: switching auto ranging does not restart the calculation count.
  AutoRanging[Channel] = On;
}

bool TKV520::GetChannelAutoRanging(int Channel) const {
  CheckChannel(Channel);
  return AutoRanging[Channel];
}

void TKV520::SetTriggerLevel(int Channel, int32_t Level) {
  CheckChannel(Channel);
  if (Level == TrigLevel[Channel]) return;
  TrigLevel[Channel] = Level;
  Notify();
}

void TKV520::SetTriggerHysteresis(int Channel, int32_t Hysteresis) {
  CheckChannel(Channel);
  if (Hysteresis == TrigHysteresis[Channel]) return;
  TrigHysteresis[Channel] = Hysteresis;
  Notify();
}

// There is one trigger kind for the whole instrument. The channel argument is ignored, and so is
// not checked either.
void TKV520::SetTriggerKind(int, uint8_t Kind) {
  if (Kind == byTriggerKind) return;
  byTriggerKind = Kind;
  Notify();
}

uint8_t TKV520::GetTriggerKind(int) const { return byTriggerKind; }

uint8_t TKV520::GetNrSignificantFigures(int Channel) const {
  CheckChannel(Channel);
  return SignificantFigures[Channel];
}

// With 10 ranges the index is held within 1..12, the filled part of the range table.
void TKV520::ClampRangeIndex(uint16_t &Index) const {
  if (Index == 0) Index = 1;
  if (Index > nRanges + 2) Index = static_cast<uint16_t>(nRanges + 2);
}

Extended TKV520::GetVoltRange() const {
  // The index counts from two places above the hardware's lowest range: 5 gives the 2 V range.
  // From 11 on the sum would leave the table, so the top range of 80 V is used; the starting value
  // 12 relies on this.
  return wVoltRangeIndex > 10 ? arRanges[12] : arRanges[wVoltRangeIndex + 2];
}

int32_t TKV520::ClampInt(int32_t Value, int32_t Low, int32_t High) {
  return Value < Low ? Low : (Value > High ? High : Value);
}

Extended TKV520::GetSensitivityRange(int32_t Index) const {
  // Indexes -1 and 0 reach the two hardware ranges below the ones normally offered; 1 is 0.1 V and
  // 10 is 80 V.
  if (Index < -1 || Index > 10) throw std::out_of_range("range index out of range");
  return arRanges.at(Index + 2);
}

Extended TKV520::CalibrationRowRange(int32_t Row) const {
  // Row 1 means 0.02 V on the small layout and 0.1 V on the large one. A negative row turns into a
  // huge unsigned index, which at() refuses with std::out_of_range.
  return bSmallEeprom ? arRanges.at(size_t(Row)) : GetSensitivityRange(Row);
}

Extended TKV520::GetFixedSampleFrequency(int32_t Index) const {
  // All 12 table places are accepted, but the constructor fills three; the others read 0 unless
  // set elsewhere.
  if (Index < 1 || Index > 12) throw std::out_of_range("sample frequency index out of range");
  return arFixedSampleFreqs[Index];
}

uint16_t TKV520::GetResolution(int32_t Index) const {
  // An index without a resolution gives 0 here, where the frequency and range lookups throw.
  return Index < 0 || Index >= nResolutions ? 0 : awResolutions[Index];
}

void TKV520::SetResolution(int32_t) { nAdcResolution = 8; }

// ---- Generator state ----------------------------------------------------------

void TKV520::SetGeneratorFrequency(Extended Hz) {
  if (Hz == rGenFrequency) return;
  // Programmed before storing, because the routine takes the frequency by reference and can change
  // it; the member then holds the adjusted value. With the output off the request is stored as
  // given.
  if (bGenOutputOn) ProgramGeneratorFrequency(Hz);
  rGenFrequency = Hz;
}

void TKV520::SetGeneratorAmplitude(Extended Volts) {
  if (Volts == rGenAmplitude) return;
  rGenAmplitude = Volts;
  if (bGenOutputOn) SetGenAmplitudeOffset(rGenOffset, rGenAmplitude);
}

void TKV520::SetGeneratorAttenuator(uint8_t Index) {
  if (Index == byGenAttenuator) return;
  byGenAttenuator = Index;
  // Zeros are passed instead of the stored offset and amplitude, so that those are not applied
  // while the output is off.
  if (bGenOutputOn) SetGenAmplitudeOffset(rGenOffset, rGenAmplitude);
  else SetGenAmplitudeOffset(0, 0);
}

void TKV520::SetGeneratorSignalType(uint8_t Type) {
  // Type 7 goes on to the rebuild even when it is already selected. It is also the type that uses
  // the arbitrary length and keeps the present wave length, where the others return to 1024
  // points.
  if (Type == byGenSignalType && Type != 7) return;
  byGenSignalType = Type;
  if (Type != 7) nWaveLength = 1024;
  RebuildWaveform();
}

// What happens depends on output and signal type. With the output off the offset is stored and
// zeros are applied; for types other than 3 it is applied together with the amplitude. For type 3
// a change of sign rebuilds the waveform, with zero counting as positive: 1 V to -1 V rebuilds, 1
// V to 2 V just applies the amplitude with offset 0. The member is stored first because
// RebuildWaveform takes no arguments.
void TKV520::SetGeneratorOffset(Extended Volts) {
  if (Volts == rGenOffset) return;
  if (!bGenOutputOn) {
    rGenOffset = Volts;
    SetGenAmplitudeOffset(0, 0);
  } else if (byGenSignalType != 3) {
    rGenOffset = Volts;
    SetGenAmplitudeOffset(rGenOffset, rGenAmplitude);
  } else if ((Volts >= 0) != (rGenOffset >= 0)) {
    rGenOffset = Volts;
    RebuildWaveform();
  } else {
    rGenOffset = Volts;
    SetGenAmplitudeOffset(0, rGenAmplitude);
  }
}

void TKV520::SetGeneratorSymmetry(Extended Fraction) {
  if (Fraction == rGenSymmetry) return;
  rGenSymmetry = Fraction;
  RebuildWaveform();
}

void TKV520::SetGeneratorOutput(bool On) {
  if (On == bGenOutputOn) return;
  bGenOutputOn = On;
  RebuildWaveform();
}

void TKV520::SetArbitraryLength(int32_t Length) {
  // Other lengths are ignored without an error. The starting value 32760 is neither of the two, so
  // the first valid call takes effect.
  if ((Length != 1024 && Length != 65536) || Length == nArbLength) return;
  nArbLength = Length;
  if (byGenSignalType == 7) RebuildWaveform();
}

void TKV520::SetGeneratorDefaults(Extended Frequency) {
  SetGeneratorFrequency(Frequency);
  // A frequency of practically zero gets no amplitude; 1000 Hz gets 2.5 V.
  SetGeneratorAmplitude(std::fabs(Frequency) <= 0.00001L ? 0 : 2.5L);
  SetGeneratorAttenuator(0);
  SetGeneratorSignalType(2);
  SetGeneratorOffset(0);
  SetGeneratorSymmetry(0.5);
  // Switched on last, so that from an output that was off the signal starts with all settings
  // already stored.
  SetGeneratorOutput(true);
}

// Each entry forwards to the method of the same name. The lambdas hold this object's address,
// which stays right because a QObject can be neither copied nor moved. Replacing an entry
// redirects the callers that go through the table.
void TKV520::InitIoTable() {
  IoTable.ReadRegister = [this](uint8_t r) { return ReadRegister(r); };
  IoTable.WriteRegister = [this](uint8_t r, uint8_t v) { WriteRegister(r, v); };
  IoTable.WriteControlLatch = [this](uint8_t v, uint8_t s) { WriteControlLatch(v, s); };
  IoTable.WriteSerialWord = [this](uint8_t s, uint16_t b, uint16_t a) { WriteSerialWord(s, b, a); };
  IoTable.WriteSerial10 = [this](uint8_t s, uint8_t v, uint8_t f) { WriteSerial10(s, v, f); };
  IoTable.WriteSerial16 = [this](uint16_t w) { WriteSerial16(w); };
  IoTable.WriteShiftDac = [this](uint16_t &c, int32_t v, int a) { WriteShiftDac(c, v, a); };
  IoTable.WriteTriggerDacs = [this](uint8_t l, uint16_t w2, uint16_t w1) { WriteTriggerDacs(l, w2, w1); };
  IoTable.ReadChannelBlock = [this](int c, int32_t s, uint16_t *b, int32_t l) { ReadChannelBlock(c, s, b, l); };
  IoTable.StartAcquisition = [this] { StartAcquisition(); };
  IoTable.PositionMemoryPointer = [this](uint16_t c) { PositionMemoryPointer(c); };
  IoTable.ReadEepromImage = [this] { ReadEepromImage(); };
  IoTable.WriteGeneratorDacs = [this](uint8_t m, uint16_t b, uint16_t a) { WriteGeneratorDacs(m, b, a); };
  IoTable.UploadWaveform = [this](const uint16_t *b, int32_t c) { UploadWaveform(b, c); };
  IoTable.ReadSamples = [this] { ReadSamples(); };
  IoTable.WriteSerial11Gen = [this](uint16_t v, uint8_t b) { WriteSerial11Gen(v, b); };
  IoTable.WriteSerial11Front = [this](uint16_t v, uint8_t s) { WriteSerial11Front(v, s); };
  RecordTransientProc = [this] { RecordTransient(); };
}
