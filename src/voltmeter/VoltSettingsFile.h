// The voltmeter's sections of settings files: "Voltmeter" with the meter's
// options and "Voltmeter display d,ch" per display. Writing replaces only the
// keys written; reading fills the engine and hands back what the window does
// through its menus (frequency range, mean values, fast measuring).
#pragma once

#include <string>

#include "shared/KeyTable.h"
#include "shared/Rtl.h"

class TIniFile;
class TVoltEngine;

enum TVoltFrequencyChoice : uint8_t { fcAuto, fcScope, fcRate };

struct TVoltSettingsRead {
  TVoltFrequencyChoice Frequency = fcAuto;
  Extended Rate = 0;  // Hz, with fcRate
  bool MeanValues = true;
  bool FastMeasuring = false;
};

struct TVoltSoundAvailability {
  bool Wave = false;
  bool Midi = false;
};

// Every key of the voltmeter's sections that the meter reads.
TKeyTable VoltmeterSectionKeys();

// frequencyRange: "Auto", "Scope" or the sample frequency in Hz.
void WriteVoltmeterSections(TIniFile &ini, const TVoltEngine &meter, int nChannels, uint8_t soundDevice,
                            Extended sampleFrequency);
// soundDevice is changed only by a known word (a device that is missing
// gives the PC speaker).
TVoltSettingsRead ReadVoltmeterSections(const TIniFile &ini, TVoltEngine &meter, int nChannels,
                                        TVoltSoundAvailability sound, uint8_t &soundDevice);
// Name of the section of display d (1..3) of channel ch.
std::string VoltDisplaySection(int display, int channel);
