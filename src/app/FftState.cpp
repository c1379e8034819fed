/*
 * Defines two global variables with their start values, true and 1.
 */
#include "app/FftState.h"

bool ReplaceSpectrumValues = true;
int32_t FFTAverageCount = 1;
