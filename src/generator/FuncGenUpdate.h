// The generator window's arithmetic, without widgets: frequency ranges and
// slider positions, the sample rates of long arbitrary waveforms, readouts,
// keypad text editing and limits, and the points of the waveform drawing.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "shared/GlobalTypes.h"

namespace FuncGen {

inline constexpr std::array<Extended, 7> FreqMultipliers{1, 10, 100, 1000, 10000, 100000, 1000000};
inline constexpr std::array<int, 3> AttFactors{1, 10, 100};
// Sample rates of a long arbitrary waveform, by slider position 0..14.
inline constexpr std::array<Extended, 15> ArbSampleRates{
    38.14697265625L, 610.3515625L, 2441.40625L, 9765.625L, 39062.5L, 78125,    156250,  312500,
    625000,          1250000,      2500000,     5000000,   10000000, 25000000, 50000000};

inline constexpr int FullSliderMin = 3200, FullSliderMax = 32000;
inline constexpr int SquareSliderMin = 1600, SquareSliderMax = 16000;

// The multiplier whose slider covers f, and the frequency to set instead
// when f is outside every range (0 when it stays).
struct TFreqRange {
  int Multiplier = 3;
  Extended ClampedFrequency = 0;
};
// Full layout. A frequency exactly on a range boundary keeps the current
// button when that range includes it, otherwise takes the higher of the
// two ranges that do.
TFreqRange FullLayoutRange(Extended f, int current);
// Square-only layout: the 1 k, 10 k and 100 k buttons (multipliers 3..5);
// a boundary frequency keeps the current button when it is one of its two
// ranges, otherwise the range whose bounds include it.
int SquareOnlyMultiplier(Extended f, int current);
// Slider position of f under a multiplier (not limited to the bounds).
int FrequencyPosition(Extended f, int multiplier);
Extended FrequencyAt(int position, int multiplier);
// The first sample rate not below f, at most 14.
int ArbRateIndex(Extended f);

// A value for a digit display: value, decimals and unit prefix ("", "k", "M").
struct TReadout {
  Extended Value = 0;
  int Decimals = 3;
  std::string Prefix;
};
// From the driver's frequency (sweep running or long arbitrary waveform).
TReadout DriverFrequencyReadout(Extended f);
// From the settings' frequency under the multiplier button that is down.
TReadout SettingsFrequencyReadout(Extended f, int multiplier);
// The amplitude display under attenuator index a (volts; millivolts at -40 dB).
TReadout AmplitudeReadout(Extended amplitude, uint8_t attenuator);

// Keypad entry targets and key codes.
enum TEntryTarget : uint8_t { etNone = 0, etSymmetry = 1, etOffset = 2, etAmplitude = 3, etFrequency = 4 };
// The typed text after one key (digits, point, sign, backspace); other keys
// leave it as it is.
std::string EditEntryText(const std::string &text, int key);
// The text as a number ('.' separator); 0 when it is not one.
Extended EntryValue(const std::string &text);
// Decimals to show while typing: digits after the point, at most 3.
int EntryDecimals(const std::string &text);
// Number in the general form the entry text is rewritten with.
std::string GeneralText(Extended v);

// Attenuator and amplitude-slider position for a typed amplitude |v|.
struct TAmpEntry {
  uint8_t Attenuator = 0;
  int Position = 0;
};
TAmpEntry AmplitudeEntry(Extended v, Extended maxAmplitude, int ampSteps);

// The waveform drawing: 130 points in display units, scaled to the image
// and clipped by the attenuator's limits.
struct TPreviewInput {
  uint8_t SignalType = 0;
  Extended Amplitude = 0;      // display units
  Extended Offset = 0;         // display units
  Extended DutyCycle = 50;
  uint8_t Attenuator = 0;
  bool SquareOnly = false;
  bool PositivePolarity = true;  // DC
  int ImageHeight = 114;
  bool Scale = true;             // steps 4 and 5 (scaling and clipping)
};
std::array<int, 130> ComputeWavePreview(const TPreviewInput &in, std::mt19937 &noise);
// Display units of amplitude (volts) and offset (from the offset slider).
Extended PreviewAmplitude(Extended volts);
Extended PreviewOffset(int sliderMax, int sliderPosition);

}  // namespace FuncGen
