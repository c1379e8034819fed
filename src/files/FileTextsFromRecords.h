// The file code's texts taken from the loaded language's text records.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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
// The program's own sentences of t from own (an empty field keeps the
// English); as, when given, turns the code page's bytes into another form.
void TakeOwnTexts(TFileTexts &t, const TOwnStrings &own, const std::function<std::string(std::string_view)> &as = {});
