// Writing a waveform data file set: the samples (DAT), the settings of the
// measurement and of every window (GEG) and the reference scaling (REF).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/DataFileHost.h"
#include "files/DatWriter.h"
#include "files/DiskSpace.h"
#include "files/FileSettings.h"
#include "files/FileTexts.h"
#include "shared/Settings.h"

enum TWriteFailure : uint8_t { wfNone, wfReadOnly, wfDiskSpace, wfData, wfSettings, wfReferences, wfNotMeasured };

struct TWriteResult {
  bool Ok = false;
  TWriteFailure Failure = wfNone;
  std::string Message;  // for the user; empty when Ok
};

struct TDataFileWriteContext {
  int nChannels = 2;
  std::array<std::span<const uint16_t>, 4> Channels;    // the driver's buffers of the instrument's channels
  std::array<std::span<const uint16_t>, 4> References;  // the four reference buffers
  // Each channel's first measured place: a short record holds nothing before it.
  std::array<int32_t, 4> FirstMeasured{};
  // Each channel's places nothing was measured at (non-zero); empty: none.
  std::array<std::span<const uint8_t>, 4> NotMeasured;
  // Each reference's places it holds no measured value at; empty: none.
  std::array<std::span<const uint8_t>, 4> RefNotMeasured;
  IFileSettings *MeasurementSetting = nullptr;          // describes the samples on screen
  IFileSettings *ReferenceSetting = nullptr;
  // The record each reference was taken from; null: the REF's shared one.
  const TRecordFrames *ReferenceFrames = nullptr;
  TSettingsFileOwners Owners;
  TFileType DataFileType = ftBinary;                    // the program's choice of form
  const TFileTexts *Texts = &DefaultFileTexts();
  const IDiskSpaceQuery *DiskSpace = &DefaultDiskSpaceQuery();
  IDataFileHost *Host = nullptr;
  // The spectrum window's table, saved as "<name>.FFT" with the set and only
  // with it.
  std::optional<std::string> SpectrumTable;
};

// Bytes kept free beyond the DAT file for the two settings companions.
constexpr uint64_t SettingsFilesAllowance = 11000;

// The three names of a set: the given one and its companions; and the
// spectrum table's (a fixed extension, not a language text).
struct TDataSetNames {
  std::string Dat, Geg, Ref;
};
TDataSetNames DataSetNames(const std::string &datName, const TFileTexts &texts);
std::string SpectrumTableName(const std::string &datName);

// The places of each channel nothing was measured at, kept in the GEG of a
// binary set, whose DAT has no code for them (an ASCII DAT holds
// NotMeasuredText there): section "Not measured", key "Ch1".."Ch4", runs
// "first:count" in ascending order. Readers that know nothing of it read
// the set as before.
// The references' places go under keys "Ref1".."Ref4" (`key` "Ref").
void WriteNotMeasured(TIniFile &geg, const std::array<std::span<const uint8_t>, 4> &marks, int32_t length,
                      std::string_view key = "Ch");
// The marks of channels 1..4 ([0..3]) for a record of `length` places: the
// runs up to the first out of order, out of the record or of no shape; empty
// where a channel has none.
std::array<std::vector<uint8_t>, 4> ReadNotMeasured(const TIniFile &geg, int32_t length, std::string_view key = "Ch");

// Writes the whole set or nothing: the files are switched as one
// (TSetSwitch), so that every file of the set, the table too, is new or
// every one is old. Shows no message; the caller reports Message.
TWriteResult WriteDataFile(int kind, const std::string &fileName, const TDataFileWriteContext &ctx);
