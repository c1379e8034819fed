// State of the spectrum computation that the main window resets: kept here
// where the main window's dispatch and the engine both reach it; the
// spectrum code uses these same variables.
#pragma once

#include <cstdint>

// The next computed spectrum replaces the stored amplitudes (else only
// larger amplitudes are kept); cleared when a spectrum has been computed.
extern bool ReplaceSpectrumValues;
// Spectra averaged so far; setting it to the averaging target restarts the
// averaging.
extern int32_t FFTAverageCount;
