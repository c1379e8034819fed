// The one form of a level in decibels: 20 log10 of the size of an amplitude
// ratio. Spectrum levels and their units, the distortion, the voltmeter's
// level ratios and its dBm all go through it (a power ratio is the square of
// an amplitude ratio, so 10 log10 of a power is this of its root).
#pragma once

#include <cmath>

#include "shared/Rtl.h"

inline Extended AmplitudeDB(Extended ratio) { return 20 * std::log10(std::fabs(ratio)); }

// dBm of an RMS voltage into an impedance in ohms: the voltage against the
// one that gives 1 mW there.
inline Extended DBm(Extended rms, Extended impedance) { return AmplitudeDB(rms * std::sqrt(1000 / impedance)); }
