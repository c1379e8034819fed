/*
 * Defines the two shared averaging variables with their starting values.
 */
#include "spectrum/FftState.h"

bool ReplaceSpectrumValues = true;
int32_t FFTAverageCount = 1;
