// Words that stand for enumerated values in the program's INI-format files.
// A writer takes the word at the value's position; a reader compares the text
// it finds with the entries in order, without regard to case, and takes the
// position of the first match (a word that matches none leaves the value).
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <string_view>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

// Entry of a word table: its position (equal to the index) and the word.
template <class TPos>
struct TIniWord {
  TPos Position;
  ShortString<20> Word;
};
using TIniWord8 = TIniWord<uint8_t>;
using TIniWord16 = TIniWord<uint16_t>;

extern const TRangeArray<std::string_view, tsCh1, tsUnknown> TrigSourceNames;
extern const TRangeArray<std::string_view, tkRising, tkGlitch> TrigKindNames;
extern const TRangeArray<TIniWord8, 0, 10> VoltMeasureNames;
extern const TRangeArray<TIniWord8, 0, 17> VoltCalculationNames;
extern const TRangeArray<TIniWord8, 0, 2> SoundDeviceNames;
extern const TRangeArray<TIniWord16, 0, 12> UnitNames;  // 12 "User defined" is unit -1
extern const TRangeArray<ShortString<15>, 0, 9> MeasureNames;
extern const TRangeArray<std::string_view, 1, 15> ChannelNames;

// Position of the first entry equal to `word` without regard to case.
template <class T, int Lo, int Hi>
std::optional<int> FindIniWord(const TRangeArray<T, Lo, Hi> &table, std::string_view word) {
  for (int i = Lo; i <= Hi; ++i) {
    const T &e = table[i];
    std::string_view w;
    if constexpr (std::is_convertible_v<const T &, std::string_view>)
      w = e;
    else if constexpr (requires { e.Word; })
      w = e.Word.view();
    else
      w = e.view();
    if (SameText(w, word)) return i;
  }
  return std::nullopt;
}

// Unit number to its word and back: -1 (a unit of the user's own) is written
// as "User defined" and read back as -1. An unknown word gives nullopt.
std::string_view UnitNumberToWord(int32_t unit);
std::optional<int32_t> UnitWordToNumber(std::string_view word);
