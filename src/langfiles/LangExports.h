// The extern "C" functions a language file ("lexiNNN.dll") exports by these names: the
// three of the fixed interface, and CopyOwnStringsToRecord for the texts this program adds.
// The program itself reads the data they copy from the file (LangData.h) and never
// loads it; whoever loads a language file calls these.
#pragma once

#include "shared/Rtl.h"
#include "texts/TextRecords.h"

// Writes the file's own name: length byte 11 and 11 characters, exactly 12 bytes.
using TRetrieveDLLName = bool (*)(ShortString<11> *name);
// Write every text the language knows; other bytes of the record are left alone.
using TCopyAppStringsToRecord = bool (*)(TAppStrings *record);
using TCopyMenuStringsToRecord = bool (*)(TMenuStrings *record);
using TCopyOwnStringsToRecord = bool (*)(TOwnStrings *record);

inline constexpr const char *kRetrieveDLLNameExport = "RetrieveDLLName";
inline constexpr const char *kCopyAppStringsExport = "CopyAppStringsToRecord";
inline constexpr const char *kCopyMenuStringsExport = "CopyMenuStringsToRecord";
inline constexpr const char *kCopyOwnStringsExport = "CopyOwnStringsToRecord";
