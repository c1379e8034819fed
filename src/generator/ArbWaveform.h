// Channel 1 of a saved data file set (DAT with GEG and REF) turned into the
// generator's waveform codes (32767 = 0 V). Everything is read into a staging
// result first; the caller changes the settings and the driver only when the
// whole file has loaded.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "shared/GlobalTypes.h"

struct TArbTexts {
  std::string Scope = "SCOPE", Trans = "TRANS", Spectrum = "SPECTRUM";
};

enum TArbLoadStatus : uint8_t {
  alOk,
  alMissing,    // FileName: the first missing of data file, REF, GEG
  alNoHeader,   // ASCII file without its instrument header line
  alReadError,  // FileName: the file that could not be read (short, damaged)
  alRefused,    // Message: why the set is refused (its files come from different saves)
};

struct TArbLoadResult {
  TArbLoadStatus Status = alOk;
  std::string FileName;
  std::string Message;          // why it was refused, in the logs' English
  std::exception_ptr Error;     // the same, for a box to word in the language
  std::vector<uint16_t> Codes;  // the generator's waveform length, padded with 32767
  int32_t RecordLength = 0;
  bool Long = false;            // more than 1024 samples: the 65536-sample memory
  Extended SampleFrequency = 0;
  Extended Sensitivity = 0;     // channel 1's range: the generator amplitude
};

TArbLoadResult LoadArbitraryData(const std::string &name, Extended maxAmplitude, const TArbTexts &texts = {});
