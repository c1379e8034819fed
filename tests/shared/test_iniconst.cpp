/*
 * Checks the tables that pair words with numbers, and the lookups that turn a word back into its
 * number. Each table keeps its own index range, and reading outside it throws, while a word that
 * is not found gives an empty optional.
 */
#include <gtest/gtest.h>

#include "shared/Iniconst.h"

TEST(Iniconst, WordsAndPositions) {
  EXPECT_EQ(TrigSourceNames[tsAnaExt], "Analog external");
  EXPECT_EQ(TrigSourceNames[tsUnknown], "Unknown");
  EXPECT_EQ(TrigKindNames[tkGlitch], "Glitch");
  EXPECT_EQ(TrigSourceNames.size(), 16u);
  EXPECT_EQ(TrigKindNames.size(), 12u);
  EXPECT_EQ(VoltMeasureNames[3].Word.str(), "Max");
  EXPECT_EQ(VoltMeasureNames[10].Word.str(), "Moment");
  EXPECT_EQ(MeasureNames[3].str(), "Maximum");
  EXPECT_EQ(MeasureNames[9].str(), "Duty cycle");
  EXPECT_EQ(VoltCalculationNames[12].Word.str(), ">< Comp");
  EXPECT_EQ(SoundDeviceNames[2].Word.str(), "MIDI Device");
  EXPECT_EQ(ChannelNames[15], "Ch15");
  EXPECT_THROW(ChannelNames[0], ERangeError);
  // Position repeats the index, so an entry inserted in the middle means renumbering those after
  // it.
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(VoltMeasureNames[i].Position, i);
  for (int i = 0; i <= 17; ++i) EXPECT_EQ(VoltCalculationNames[i].Position, i);
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(UnitNames[i].Position, i);
}

TEST(Iniconst, LookupIsCaseInsensitiveFirstMatch) {
  // Whole words must match, inner blanks included: "Min" does not find "Minimum". The result is
  // the table's own index, so "ch10" gives 10 although ChannelNames starts at 1.
  const struct { std::optional<int> got, expect; } cases[] = {
      {FindIniWord(TrigSourceNames, "ANALOG EXTERNAL"), tsAnaExt},
      {FindIniWord(TrigSourceNames, "analog external"), tsAnaExt},
      {FindIniWord(TrigSourceNames, "Analog  external"), std::nullopt},
      {FindIniWord(TrigKindNames, "tvfieldodd"), tkTVFieldOdd},
      {FindIniWord(VoltCalculationNames, "max"), 14},
      {FindIniWord(VoltCalculationNames, "CH1"), 0},
      {FindIniWord(VoltMeasureNames, "duty CYCLE"), 9},
      {FindIniWord(MeasureNames, "minimum"), 4},
      {FindIniWord(MeasureNames, "Min"), std::nullopt},
      {FindIniWord(ChannelNames, "ch10"), 10},
      {FindIniWord(SoundDeviceNames, ""), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].got, cases[i].expect) << i;
}

// -1 lies outside UnitNames, which runs from 0 to 12, and is handled apart. As it is a valid
// answer, an unknown word needs nullopt.
TEST(Iniconst, UserDefinedUnitIsMinusOne) {
  EXPECT_EQ(UnitNumberToWord(-1), "User defined");
  EXPECT_EQ(UnitNumberToWord(11), "Hertz");
  EXPECT_EQ(UnitWordToNumber("user DEFINED"), -1);
  EXPECT_EQ(UnitWordToNumber("hertz"), 11);
  EXPECT_EQ(UnitWordToNumber("Parsec"), std::nullopt);
  EXPECT_THROW(UnitNumberToWord(13), ERangeError);
}
