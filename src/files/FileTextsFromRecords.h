// The file code's texts taken from the loaded language's text records.
#pragma once

#include "files/FileTexts.h"

struct TAppStrings;
struct TMenuStrings;
struct TOwnStrings;
struct TFormatSettings;

// The texts keep the bytes of the language's code page, as the files carry
// them; month names and the measurement-time format follow formatSettings.
// Without the own record the program's own sentences stay in English.
TFileTexts FileTextsFromRecords(const TAppStrings &app, const TMenuStrings &menu, const TFormatSettings &formatSettings,
                                const TOwnStrings *own = nullptr);
