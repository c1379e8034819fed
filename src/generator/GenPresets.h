// The generator's eight presets: complete set-ups kept in the program INI
// file, matched against the current settings to press a preset button.
#pragma once

#include <array>
#include <string>

#include "generator/FuncGenSettings.h"

struct TGenPreSet {
  uint8_t bySignalType = gsSine;
  Extended rFrequency = 0;
  Extended rAmplitude = 0;
  uint8_t byAttenuator = 0;
  Extended rDCOffset = 0;
  Extended rDutyCycle = 0;
  bool bUsed = false;
};

// Slots 1..8; entry 0 is not used.
using TGenPreSets = std::array<TGenPreSet, 9>;

// Sections "FuncGenPreSet1".."FuncGenPreSet8"; a missing or unreadable file
// gives eight unused slots.
void LoadPreSets(TGenPreSets &presets, const std::string &iniName);
// Writes the used slots and erases the sections of the unused ones; other
// sections stay. False with the cause in error when the file could not be written.
// WritePreSetsFile throws EIniFileError instead, naming file and reason apart.
void WritePreSetsFile(const TGenPreSets &presets, const std::string &iniName);
bool SavePreSets(const TGenPreSets &presets, const std::string &iniName, std::string *error = nullptr);

TGenPreSet PreSetFromSettings(const TFuncGenSettings &s);
// The preset as the window's controls will play it: each value held to its
// control's range (amplitude and offset under the preset's attenuator; a DC
// level takes the amplitude with the offset's sign).
TGenPreSet PlayablePreSet(const TGenPreSet &p, Extended maxAmplitude, Extended maxFrequency);
bool PreSetMatches(const TGenPreSet &p, const TFuncGenSettings &s);
// The lowest unused slot, 0 when all are used.
int FirstFreeSlot(const TGenPreSets &presets);

// The texts a preset's hint is built from (language records).
struct TPreSetHintTexts {
  std::array<std::string, 6> TypeNames;  // codes 0..4, then Arbitrary ("File")
  std::string Amplitude, Frequency, Hz, DCOffset, Symmetry, Volt = "V";
};
std::string PreSetHint(const TGenPreSet &p, const TPreSetHintTexts &t);
