#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "shared/IniFile.h"
#include "shared/Winset.h"

namespace {

class WinsetTest : public ::testing::Test {
 protected:
  std::string File() const { return (dir / "p.ini").string(); }
  TScratchDir scratch;
  const std::filesystem::path dir{scratch.Path()};
};

TEST_F(WinsetTest, RecordsRoundTripThroughTheFile) {
  const TWindowPositionRec recs[] = {
      {10, 20, 640, 480, 0, false, false},
      {-5, 0, 300, 200, 1, false, false},
      {100, 50, 1024, 700, 2, false, false},
  };
  {
    TIniFile ini(File());
    for (std::size_t i = 0; i < std::size(recs); ++i)
      WritePlacement(ini, recs[i], "Window" + std::to_string(i));
    ini.UpdateFile();
  }
  TIniFile ini(File());
  EXPECT_EQ(ini.ReadSection("Window0"),
            (std::vector<std::string>{"Left", "Top", "Width", "Height", "State"}));
  for (std::size_t i = 0; i < std::size(recs); ++i) {
    TWindowPositionRec back{1, 1, 1, 1, 1, true, true};
    ReadPlacement(ini, back, "Window" + std::to_string(i));
    EXPECT_EQ((std::array{back.Left, back.Top, back.Width, back.Height, int32_t(back.State)}),
              (std::array{recs[i].Left, recs[i].Top, recs[i].Width, recs[i].Height,
                          int32_t(recs[i].State)}));
    EXPECT_TRUE(back.Startup);  // not this unit's fields
    EXPECT_TRUE(back.Pending);
  }
}

TEST_F(WinsetTest, ReadingDefaultsAndStateWords) {
  TIniFile ini(File());
  ini.WriteString("Empty", "Other", "x");
  ini.WriteString("Lower", "State", "maximized");
  ini.WriteString("Gen", "State", "On");  // the generator's own value in the same key
  ini.WriteString("Bad", "Left", "12abc");
  TWindowPositionRec r{7, 8, 9, 10, 2, false, false};
  ReadPlacement(ini, r, "Empty");
  EXPECT_EQ((std::array{r.Left, r.Top, r.Width, r.Height}), (std::array{7, 8, 9, 10}));
  EXPECT_EQ(r.State, 0);
  ReadPlacement(ini, r, "Lower");
  EXPECT_EQ(r.State, 2);
  ReadPlacement(ini, r, "Gen");
  EXPECT_EQ(r.State, 0);
  ReadPlacement(ini, r, "Bad");
  EXPECT_EQ(r.Left, 7);
}

TEST_F(WinsetTest, WritingStatesAndLiveWindows) {
  TIniFile ini(File());
  WritePlacement(ini, {1, 2, 3, 4, 3, false, false}, "Odd");
  EXPECT_FALSE(ini.ValueExists("Odd", "State"));
  EXPECT_EQ(ini.ReadInteger("Odd", "Height", 0), 4);

  WriteFormPlacement(ini, nullptr, "Absent");
  EXPECT_FALSE(ini.SectionExists("Absent"));
  const TFormPlacement maximized{QRect(30, 40, 800, 600), 2};
  WriteFormPlacement(ini, &maximized, "Live");
  TWindowPositionRec r;
  ReadPlacement(ini, r, "Live");
  EXPECT_EQ(PlacementGeometry(r), QRect(30, 40, 800, 600));  // the size it returns to
  EXPECT_EQ(ini.ReadString("Live", "State", ""), "Maximized");
}

}  // namespace
