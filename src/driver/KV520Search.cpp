// Instrument search, identification and claim.
#include <QtCore/QDateTime>
#include <QtCore/QTimer>

#include "driver/KV520.h"
#include "driver/PortAccess.h"

namespace {
// Both tables count from 1, as the range index does, and slot 0 is filler. Each kMaxDC entry is
// twice the range at the same index, for example 0.8 for range 0.4, so the two must be edited
// together.
const Extended kRanges[13] = {0, 0.02L, 0.04L, 0.1L, 0.2L, 0.4L, 0.8L, 2, 4, 8, 20, 40, 80};
const Extended kMaxDC[13] = {0, 0.04L, 0.08L, 0.2L, 0.4L, 0.8L, 1.6L, 4, 8, 16, 40, 80, 160};

struct TModelRow { uint8_t Code; const char *Name; uint8_t Type; bool DoubleRate; };
// Code is matched with EEPROM byte 5. Type must not be 0, because IdentifyInstrument takes 0 to
// mean that no row matched.
const TModelRow kModels[] = {{64, "VRK336", 10, false},
                             {65, "Model 3907", 11, false},
                             {66, "KV520", 9, true},
                             {67, "Trelmo 2050", 12, false},
                             {68, "GN447", 17, false}};
}  // namespace

// An earlier claim is dropped first, so a failure leaves ClaimHandle at 0 and no port held. On
// success it holds the LPT number, 1 to 3.
bool TKV520::ClaimPort(const std::string &DeviceName) {
  ReleasePort();
  if (!bPortDriverPresent || !ClaimParallelPort(DeviceName.substr(0, 255))) return false;
  ClaimHandle = LptNumberOf(DeviceName);
  return true;
}

// Can be called repeatedly: the port is released only while ClaimHandle is nonzero.
void TKV520::ReleasePort() {
  if (ClaimHandle) {
    ReleaseParallelPort();
    ClaimHandle = 0;
  }
}

uint16_t TKV520::GetSerialNumber() const {
  // The low byte comes first: byte 6 = 0x39 and byte 7 = 0x30 give 48 * 256 + 57 = 12345.
  return static_cast<uint16_t>(EepromImage[7] * 256 + EepromImage[6]);
}

// Returns days since 30 December 1899 with the time as a fraction, so 18:00 adds 0.75. Bytes that
// form no valid date or time give 1 January 1980, which is 29221.
double TKV520::GetCalibrationDate() const {
  const int year = EepromImage[10] + 256 * EepromImage[11];
  const QDate date(year, EepromImage[12], EepromImage[13]);
  const QTime time(EepromImage[14], EepromImage[15], 0);
  const QDate epoch(1899, 12, 30);
  if (!date.isValid() || !time.isValid())
    return static_cast<double>(epoch.daysTo(QDate(1980, 1, 1)));
  return static_cast<double>(epoch.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

void TKV520::ReadCalibration() { ImportCalibration(); }

// Holds the port only while it reads the EEPROM and releases it again even on success, so the
// caller has to claim it anew. The result is true only for marker byte 170 together with a model
// code listed in kModels.
bool TKV520::IdentifyInstrument(const std::string &DeviceName) {
  if (!ClaimPort(DeviceName)) return false;
  FIdentifying = true;
  bool result = false;
  bSmallEeprom = ProbeEepromLayout() == 1;
  SetEepromLayout();
  if (ReadEepromByte(1) == 170) {
    const uint8_t m = ReadEepromByte(5);
    // Cleared before the lookup so that an unknown code can't keep the name or type of the
    // instrument tried before.
    sInstrumentName.clear();
    byInstrumentType = 0;
    bHasDoubleRate = false;
    for (const TModelRow &row : kModels)
      if (row.Code == m) {
        sInstrumentName = row.Name;
        byInstrumentType = row.Type;
        bHasDoubleRate = row.DoubleRate;
      }
    bHasAnalogExternalTrigger = true;
    if (byInstrumentType != 0) {
      // The image has to be loaded first: the serial number and the generator flag in byte 8 are
      // both taken from it.
      IoTable.ReadEepromImage();
      nSerialNumber = GetSerialNumber();
      result = true;
      bHasFunctionGenerator = EepromImage[8] == 0;
      if (bHasFunctionGenerator && (byInstrumentType == 9 || byInstrumentType == 17)) sInstrumentName += " AWG";
    } else {
      bHasFunctionGenerator = true;
    }
    // Rates are stored from index 1, fastest first. With a maximum of 50 MHz a double rate model
    // gets 100, 50, 25 and 10 MHz, the others 50, 25 and 10 MHz.
    arFixedSampleFreqs = {};
    if (bHasDoubleRate) {
      nFixedSampleFreqs = 4;
      arFixedSampleFreqs[1] = 2 * rMaxSampleFreq;
      arFixedSampleFreqs[2] = rMaxSampleFreq;
      arFixedSampleFreqs[3] = rMaxSampleFreq / 2;
      arFixedSampleFreqs[4] = rMaxSampleFreq / 5;
    } else {
      nFixedSampleFreqs = 3;
      arFixedSampleFreqs[1] = rMaxSampleFreq;
      arFixedSampleFreqs[2] = rMaxSampleFreq / 2;
      arFixedSampleFreqs[3] = rMaxSampleFreq / 5;
    }
  }
  // Comes after the byte 8 test so that it overrides what that test set for this type.
  if (byInstrumentType == 12) {
    bHasFunctionGenerator = false;
    bHasSquareWaveGenerator = false;
  }
  FIdentifying = false;
  ReleasePort();
  return result;
}

bool TKV520::FindInstrument() {
  InitIoTable();
  ReleasePort();
  bool found = false;
  struct TFinish {  // the claim and identity step also runs when an exception leaves the search
    TKV520 &d;
    bool &found;
    ~TFinish() {
      d.bInstrumentPresent = found;
      if (!found) return;
      d.bySearchFailure = 0;
      const int32_t bases[3] = {Lpt1Base, Lpt2Base, Lpt3Base};
      d.sPortName.clear();
      for (int i = 0; i < 3; ++i)
        if (bases[i] == d.nHardwareAddress) {
          d.sPortName = "LPT" + std::to_string(i + 1);
          break;
        }
      // This runs after the return value was taken, so the search can return true while
      // bInstrumentPresent is false. InitInstrument therefore tests both.
      if (!d.ClaimPort(d.sPortName)) d.bInstrumentPresent = false;
    }
  } finish{*this, found};
  if (bPortDriverPresent) DetectParallelPorts();
  const int32_t bases[3] = {Lpt1Base, Lpt2Base, Lpt3Base};
  // A preset address is tried first, but only if it is one of the detected bases. If that fails,
  // the loop below tries each existing port in LPT order and leaves the address of the one that
  // answered.
  if (nHardwareAddress != 0) {
    for (int i = 0; i < 3; ++i)
      if (bases[i] != 0 && nHardwareAddress == bases[i]) {
        found = IdentifyInstrument("LPT" + std::to_string(i + 1));
        break;
      }
  }
  for (int i = 0; i < 3 && !found; ++i) {
    nHardwareAddress = bases[i];
    if (nHardwareAddress != 0) found = IdentifyInstrument("LPT" + std::to_string(i + 1));
  }
  return found;
}

bool TKV520::InitInstrument() {
  const bool found = FindInstrument();
  if (found && bInstrumentPresent) {
    nRanges = 10;
    for (int r = 1; r <= 12; ++r) {
      arRanges[r] = kRanges[r];
      arMaxDCLevels[r] = kMaxDC[r];
    }
    static const uint8_t sig[13] = {0, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1};
    for (int r = 1; r <= 12; ++r) SigFigTable[r] = sig[r];
    for (int r = 1; r <= nRanges; ++r) {
      // These defaults must be set before ReadCalibration, or they would overwrite what it brings
      // in.
      CalibrationOffsets[1][r][1] = 0;
      CalibrationOffsets[2][r][1] = 0;
      for (int row = 1; row <= 3; ++row) CalibrationGains[row][r][1] = 127;
    }
    ReadCalibration();
    // Records averaged before the search belong to the box as it was then.
    FCalculations = 1;
    SetGeneratorOutput(true);
    byGenSignalType = 3;
    rGenFrequency = 0.2L;
    rGenAmplitude = 0;
    rGenOffset = 0;
    SetGeneratorOutput(false);
  } else {
    if (PollTimer) PollTimer->stop();
    FMeasuring = false;
  }
  return found && bInstrumentPresent;
}

// The front end is programmed while the port is still claimed, so the release comes last. It also
// runs when no instrument is present.
void TKV520::CloseInstrument() {
  if (bInstrumentPresent) {
    DisableSettingsEvents();
    SetChannelSensitivity(1, 80);
    SetChannelSensitivity(2, 80);
    byCh2MeasureMode = VoltMeasure;
    ApplyFrontEnd();
    ProgramFrontEnd(1);
    ProgramFrontEnd(2);
    byCh2MeasureMode = ScopeMeasure;
    ProgramFrontEnd(2);
    ApplyFrontEnd();
    ProgramAnalogExtPolarity();
  }
  ReleasePort();
}
