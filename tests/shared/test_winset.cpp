/*
 * Checks that window placements survive a trip through an ini file and that odd input is handled
 * predictably. WritePlacement and WriteFormPlacement put a record into a TIniFile section, and
 * ReadPlacement takes it back through a TKeyReader built on ProgramIniKeys. The fixture gives the
 * tests a file path inside a scratch directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Winset.h"

namespace {

class WinsetTest : public ::testing::Test {
 protected:
  std::string File() const { return (dir / "p.ini").string(); }
  TScratchDir scratch;
  // Members are initialised in declaration order, so scratch must stay above dir, which is built
  // from its path.
  const std::filesystem::path dir{scratch.Path()};
};

// Placements are read as the program reads them: through the table of "Quorel.ini".
const char *const kWindows[] = {"ScopeWindow", "VoltmeterWindow", "SpectrumAnalyserWindow"};

TEST_F(WinsetTest, RecordsRoundTripThroughTheFile) {
  const TWindowPositionRec recs[] = {
      {10, 20, 640, 480, 0, false, false},
      {-5, 0, 300, 200, 1, false, false},
      {100, 50, 1024, 700, 2, false, false},
  };
  {
    // This block ends the writer's life before a second TIniFile opens the same path, so the
    // values read below come from the file and not from the writer's memory.
    TIniFile ini(File());
    for (std::size_t i = 0; i < std::size(recs); ++i)
      WritePlacement(ini, recs[i], kWindows[i]);
    ini.UpdateFile();
  }
  TIniFile ini(File());
  const TKeyReader in(ini, ProgramIniKeys());
  EXPECT_EQ(ini.ReadSection(kWindows[0]),
            (std::vector<std::string>{"Left", "Top", "Width", "Height", "State"}));
  for (std::size_t i = 0; i < std::size(recs); ++i) {
    // No record holds 1 in Left, Top, Width or Height, so a coordinate that was not read would
    // show up as a mismatch.
    TWindowPositionRec back{1, 1, 1, 1, 1, true, true};
    ReadPlacement(in, back, kWindows[i]);
    EXPECT_EQ((std::array{back.Left, back.Top, back.Width, back.Height, int32_t(back.State)}),
              (std::array{recs[i].Left, recs[i].Top, recs[i].Width, recs[i].Height,
                          int32_t(recs[i].State)}));
    EXPECT_TRUE(back.Startup);  // not this unit's fields
    EXPECT_TRUE(back.Pending);
  }
}

TEST_F(WinsetTest, ReadingDefaultsAndStateWords) {
  TIniFile ini(File());
  ini.WriteString("MainWindow", "StayOnTop", "On");
  ini.WriteString("ScopeWindow", "State", "maximized");
  ini.WriteString("GeneratorWindow", "State", "On");  // the generator's own value in the same key
  ini.WriteString("VoltmeterWindow", "Left", "12abc");
  ini.WriteString("VoltmeterWindow", "Width", "2147483647");
  const TKeyReader in(ini, ProgramIniKeys());
  // The same record is reused for each read. Absent coordinates keep what it already holds, while
  // an absent or unrecognised State goes back to 0: it runs 2, 0, 2 for "maximized", then 0 for
  // "On". "12abc" is rejected whole, so Left stays 7 and does not become 12.
  TWindowPositionRec r{7, 8, 9, 10, 2, false, false};
  ReadPlacement(in, r, "MainWindow");
  EXPECT_EQ((std::array{r.Left, r.Top, r.Width, r.Height}), (std::array{7, 8, 9, 10}));
  EXPECT_EQ(r.State, 0);
  ReadPlacement(in, r, "ScopeWindow");
  EXPECT_EQ(r.State, 2);
  ReadPlacement(in, r, "GeneratorWindow");
  EXPECT_EQ(r.State, 0);
  ReadPlacement(in, r, "VoltmeterWindow");
  EXPECT_EQ(r.Left, 7);
  EXPECT_EQ(r.Width, int32_t(HoldToEntry(in.Entry("VoltmeterWindow", "Width"), 2147483647)));  // held to its entry
  // Proves that the entry's limit really lies below the written value; the equality above would
  // also hold if nothing had been cut.
  EXPECT_LT(r.Width, 2147483647);
}

TEST_F(WinsetTest, WritingStatesAndLiveWindows) {
  TIniFile ini(File());
  // State 3 has no word to write, so its key is left out while the coordinates are still stored.
  WritePlacement(ini, {1, 2, 3, 4, 3, false, false}, "Odd");
  EXPECT_FALSE(ini.ValueExists("Odd", "State"));
  EXPECT_EQ(ini.ReadInteger("Odd", "Height", 0), 4);

  WriteFormPlacement(ini, nullptr, "Absent");
  EXPECT_FALSE(ini.SectionExists("Absent"));
  const TFormPlacement maximized{QRect(30, 40, 800, 600), 2};
  WriteFormPlacement(ini, &maximized, "MainWindow");
  TWindowPositionRec r;
  ReadPlacement(TKeyReader(ini, ProgramIniKeys()), r, "MainWindow");
  EXPECT_EQ(PlacementGeometry(r), QRect(30, 40, 800, 600));  // the size it returns to
  EXPECT_EQ(r.State, 2);
}

}  // namespace
