// Opening a waveform data file set: the settings into the live and reference
// settings and every window, the samples into the driver's and the reference
// buffers. The DAT file is read and checked completely before anything that
// is on screen changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "files/DataFileHost.h"
#include "files/FileSettings.h"
#include "files/FileTexts.h"

struct TDataFileOpenContext {
  IFileSettings *Setting = nullptr;             // the live settings
  IFileSettings *MeasurementSetting = nullptr;  // receives a copy at the end
  IFileSettings *ReferenceSetting = nullptr;
  TSettingsFileOwners Owners;
  TInstrumentInfo Instrument;
  TFileType AppDataFileType = ftBinary;  // the program's own choice of form
  bool bReadCurrentSignals = false;
  std::array<std::span<uint16_t>, 4> Channels;    // the driver's buffers (empty for absent channels)
  std::array<std::span<uint16_t>, 4> References;  // the reference buffers
  const TFileTexts *Texts = &DefaultFileTexts();
  IDataFileHost *Host = nullptr;
};

// The modes of a file fitted to the channels of the connected instrument.
void FitModesToInstrument(int nChannels, TMeasureMode &measure, TReferenceMode &reference);

// Kind: 1 scope, 2 voltmeter, 3 transient recorder, 4 spectrum analyser.
// True when the samples of the set were loaded. A set that is not complete
// reports the missing file; a DAT file that does not match its settings is
// reported and changes nothing.
bool ReadDataFile(int kind, const std::string &datName, int channelMask, int referenceMask,
                  const TDataFileOpenContext &ctx);

// What ReadDataFile would find wrong with the set, without showing a message:
// empty when it would take the set. Like every opening it first completes a
// save of the set that was cut short; it changes nothing else.
TFileProblem DataFileSetProblem(const std::string &datName, int channelMask, int referenceMask,
                               const TDataFileOpenContext &ctx);
