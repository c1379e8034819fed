// What the program binds in a language file ("lexiNNN.dll", loaded with dlopen from the
// program directory): three extern "C" functions fetched by these names.
#pragma once

#include "shared/Rtl.h"
#include "texts/TextRecords.h"

// Writes the file's own name: length byte 11 and 11 characters, exactly 12 bytes.
using TRetrieveDLLName = bool (*)(ShortString<11> *name);
// Write every text the language knows; other bytes of the record are left alone.
using TCopyAppStringsToRecord = bool (*)(TAppStrings *record);
using TCopyMenuStringsToRecord = bool (*)(TMenuStrings *record);

inline constexpr const char *kRetrieveDLLNameExport = "RetrieveDLLName";
inline constexpr const char *kCopyAppStringsExport = "CopyAppStringsToRecord";
inline constexpr const char *kCopyMenuStringsExport = "CopyMenuStringsToRecord";
