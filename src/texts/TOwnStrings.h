// TOwnStrings: generated from OwnStrings.fields by travune_recordgen; do not edit.
#pragma once

#include <cstddef>

#include "shared/Rtl.h"
#include "texts/TextField.h"

#pragma pack(push, 1)
struct TOwnStrings {
  ShortString<40> NoWaveformLoaded;  // 0
};
#pragma pack(pop)

inline constexpr std::size_t kOwnStringsSize = 41;
inline constexpr std::size_t kOwnStringsFieldCount = 1;

static_assert(sizeof(TOwnStrings) == 41);
static_assert(alignof(TOwnStrings) == 1);
static_assert(offsetof(TOwnStrings, NoWaveformLoaded) == 0);

// Every field in order of offset.
inline constexpr TextFieldInfo kOwnStringsFields[1] = {
    {0, 40, "NoWaveformLoaded"},
};
