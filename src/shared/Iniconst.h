// Words that stand for enumerated values in the program's INI-format files.
// A writer takes the word at the value's position; a reader compares the text
// it finds with the entries in order, without regard to case, and takes the
// position of the first match (a word that matches none leaves the value).
#pragma once

#include <array>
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

// The word of a word-table entry.
template <class T>
std::string_view IniWordOf(const T &e) {
  if constexpr (std::is_convertible_v<const T &, std::string_view>)
    return e;
  else if constexpr (requires { e.Word; })
    return e.Word.view();
  else
    return e.view();
}

// Position (from 0) of the first word equal to `word` without regard to case.
template <class T, std::size_t N>
std::optional<int> FindIniWord(const std::array<T, N> &words, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(IniWordOf(words[i]), word)) return static_cast<int>(i);
  return std::nullopt;
}

// Position (the table's own index) of the first entry equal to `word`
// without regard to case.
template <class T, int Lo, int Hi>
std::optional<int> FindIniWord(const TRangeArray<T, Lo, Hi> &table, std::string_view word) {
  const std::optional<int> i = FindIniWord(table.items, word);
  if (!i) return std::nullopt;
  return *i + Lo;
}

// Unit number to its word and back: -1 (a unit of the user's own) is written
// as "User defined" and read back as -1. An unknown word gives nullopt.
std::string_view UnitNumberToWord(int32_t unit);
std::optional<int32_t> UnitWordToNumber(std::string_view word);
