// Number texts as the original run time writes and reads them, always with
// '.' as decimal separator, independent of the process locale.
#pragma once

#include <string>
#include <string_view>

#include "shared/Rtl.h"

// General format: 15 significant digits, trailing zeros dropped, exponent
// form ("1E20", "1.5E-6") for very large or very small magnitudes.
std::string FloatToStrGeneral(Extended x);

// Fixed format with `digits` decimals and at most `precision` significant
// digits (missing digits shown as 0); more than `precision` digits before
// the point give the general format instead.
std::string FloatToStrFixed(Extended x, int precision, int digits);

// Strict decimal number with optional sign, point and exponent; surrounding
// blanks allowed. False (x untouched) when the text is not such a number.
bool TextToFloat(std::string_view text, Extended &x);
