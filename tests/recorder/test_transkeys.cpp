// The recorder's keys on the settings, through a host of plain members:
// zoom steps on half powers of two, quarter-screen pans, reference,
// coupling and invert keys, record-length steps and the recording guard.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HelpPageKeys.h"
#include "recorder/TransKeyboard.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"

namespace {

class TKeyHost : public ITransKeyHost {
 public:
  bool recording = false;
  int channels = 2;
  int starts = 0, stops = 0, refClicks = 0, refreshes = 0, draws = 0;
  std::array<bool, 5> refs{};
  std::vector<int> prevRange, nextRange;
  int checked = -1;
  bool Recording() const override { return recording; }
  void StartButtonClick() override { ++starts; }
  void StopButtonClick() override { ++stops; }
  int nChannels() const override { return channels; }
  bool RefButtonDown(int r) const override { return refs[size_t(r)]; }
  void SetRefButtonDown(int r, bool d) override { refs[size_t(r)] = d; }
  void RefButtonClick() override { ++refClicks; }
  void DrawChannels() override { ++draws; }
  void SelectPreviousRange(int ch) override { prevRange.push_back(ch); }
  void SelectNextRange(int ch) override { nextRange.push_back(ch); }
  Extended ScrollBarMaxGain() const override { return 64; }
  std::vector<Extended> RecordLengths() const override { return {65520, 32768, 16384, 8192, 4096, 2048, 1000}; }
  void CheckRecordLengthItem(int i) override { checked = i; }
  void Refresh() override { ++refreshes; }
};

class TransKeys : public ::testing::Test {
 protected:
  TSettings s;
  TKeyHost host;
  void View(int32_t rl, Extended gain, int32_t offset) {
    s.SetRecordLength(rl);
    s.SetHorGain(gain);
    s.SetHorOffset(offset);
  }
  void Key(uint16_t k, TShiftState shift = 0) { TransKeyDown(host, s, k, shift); }
};

}  // namespace

TEST_F(TransKeys, ZoomKeysStepOnHalfPowersOfTwo) {
  View(1000, 1, 0);
  Key(VK_UP);
  EXPECT_NEAR(double(s.rHorGain()), std::sqrt(2.0), 1e-12);
  // Down from 1 gives 1/sqrt 2, raised to RL / (RL - offset) = 1.
  View(1000, 1, 0);
  Key(VK_DOWN);
  EXPECT_EQ(s.rHorGain(), 1);
  // Gain 3: twice log2(3) = 3.17 rounds to 3; up 2^2, down 2^1.
  View(1000, 3, 0);
  Key(VK_UP);
  EXPECT_NEAR(double(s.rHorGain()), 4, 1e-12);
  View(1000, 3, 0);
  Key(VK_DOWN);
  EXPECT_NEAR(double(s.rHorGain()), 2, 1e-12);
  // Ctrl+Left at gain 1 keeps gain 1 and offset 0.
  View(1000, 1, 0);
  Key(VK_LEFT, ssCtrl);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
  // Ctrl+Right keeps the right edge: 1000/2 shown from 500 becomes 1000/2.83
  // shown from 500 + (500 - 354) = 646.
  View(1000, 2, 500);
  Key(VK_RIGHT, ssCtrl);
  EXPECT_NEAR(double(s.rHorGain()), std::pow(2.0, 1.5), 1e-12);
  EXPECT_EQ(s.lHorOffset(), 500 - (354 - 500));
}

TEST_F(TransKeys, PanKeysMoveQuarterScreens) {
  // RL 1000, gain 4, offset 300: step Round(62.5) = 62.
  struct Case { uint16_t key; int32_t offset; int32_t expect; };
  const Case cases[] = {{VK_LEFT, 300, 186}, {VK_RIGHT, 300, 310}, {VK_LEFT, 0, 0}, {VK_RIGHT, 750, 750},
                        {VK_RIGHT, 740, 744}};
  for (const Case &c : cases) {
    View(1000, 4, c.offset);
    Key(c.key);
    EXPECT_EQ(s.lHorOffset(), c.expect) << c.key << " " << c.offset;
  }
  // A view narrower than four samples still moves (no zero step).
  View(10, 8, 2);
  Key(VK_RIGHT);
  EXPECT_EQ(s.lHorOffset(), 3);
}

TEST_F(TransKeys, ChannelAndReferenceKeys) {
  View(1000, 1, 0);
  s.SetCoupling(2, 1);
  Key(VK_A, ssShift);
  EXPECT_EQ(s.GetCoupling(2), 0);
  Key(VK_D, ssShift);
  EXPECT_EQ(s.GetCoupling(2), 1);
  Key(VK_I);
  EXPECT_EQ(s.GetInvert(1), itInvertOn);
  Key(VK_I);
  EXPECT_EQ(s.GetInvert(1), itInvertOff);
  Key(VK_1);
  EXPECT_TRUE(host.refs[1]);
  Key(VK_3);  // a third reference the box does not have
  EXPECT_FALSE(host.refs[3]);
  Key(VK_R, ssShift);
  EXPECT_TRUE(host.refs[2]);
  Key(VK_1, ssAlt);  // Alt: nothing but the refresh
  EXPECT_TRUE(host.refs[1]);
  EXPECT_EQ(host.refClicks, 2);
  Key(VK_F5);
  Key(VK_F8);
  EXPECT_EQ(host.prevRange, std::vector<int>{1});
  EXPECT_EQ(host.nextRange, std::vector<int>{2});
  EXPECT_EQ(host.refreshes, 10);
}

TEST_F(TransKeys, RecordLengthKeysStepThroughTheList) {
  View(4096, 1, 0);
  Key(VK_F11);
  EXPECT_EQ(s.lRecordLength(), 2048);
  EXPECT_EQ(host.checked, 5);
  Key(VK_F12);
  EXPECT_EQ(s.lRecordLength(), 4096);
  // The ends of the list change nothing.
  View(1000, 1, 0);
  Key(VK_F11);
  EXPECT_EQ(s.lRecordLength(), 1000);
  View(65520, 1, 0);
  Key(VK_F12);
  EXPECT_EQ(s.lRecordLength(), 65520);
  // A length of none of the entries steps to its neighbours.
  View(5000, 1, 0);
  Key(VK_F11);
  EXPECT_EQ(s.lRecordLength(), 4096);
  View(5000, 1, 0);
  Key(VK_F12);
  EXPECT_EQ(s.lRecordLength(), 8192);
}

TEST_F(TransKeys, DuringARecordingOnlySStops) {
  View(1000, 2, 100);
  host.recording = true;
  for (uint16_t k : {VK_SPACE, VK_UP, VK_LEFT, VK_T, VK_F11}) Key(k);
  EXPECT_EQ(host.starts, 0);
  EXPECT_EQ(s.rHorGain(), 2);
  EXPECT_EQ(s.lHorOffset(), 100);
  EXPECT_EQ(host.refreshes, 0);
  Key(VK_S);
  EXPECT_EQ(host.stops, 1);
  host.recording = false;
  Key(VK_SPACE);
  Key(VK_T);
  EXPECT_EQ(host.starts, 1);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
}

// Every key the help page lists for the recorder does something here, and
// every key that does something is on the page.
TEST(TransKeyTable, HelpPageListsTheKeysTheRecorderHas) {
  const std::set<uint16_t> listed = HelpPageKeys("TransientRecorderTag");
  ASSERT_GT(listed.size(), 10u);
  class TSeenHost : public TKeyHost {
   public:
    int helps = 0, prints = 0;
    void PrintButtonClick() override { ++prints; }
    void ShowHelp() override { ++helps; }
  };
  auto effectWith = [](uint16_t key, int channels) {
    TSettings s;
    TSeenHost host;
    host.channels = channels;
    s.SetRecordLength(2000);
    s.SetHorGain(2);
    s.SetHorOffset(100);
    s.SetCoupling(1, key == 'A' ? 1 : 0);
    TIniFile before, after;
    s.SaveToIni(before);
    TransKeyDown(host, s, key, key == 'P' ? TShiftState(ssCtrl) : TShiftState(0));
    s.SaveToIni(after);
    return before.Text() != after.Text() || host.starts || host.stops || host.refClicks || host.draws ||
           !host.prevRange.empty() || !host.nextRange.empty() || host.checked >= 0 || host.helps || host.prints;
  };
  auto effect = [&effectWith](uint16_t key) { return effectWith(key, 2) || effectWith(key, 4); };
  // A key listed for every box works on the two-channel one; one listed for
  // four-channel instruments only works there and not on two channels.
  const std::set<uint16_t> fourOnly = HelpPageKeys("TransientRecorderTag", true);
  for (uint16_t key : listed) EXPECT_TRUE(effectWith(key, 2)) << "listed, does nothing on two channels: " << key;
  for (uint16_t key : fourOnly)
    if (!listed.count(key)) {
      EXPECT_TRUE(effectWith(key, 4)) << "listed for four channels, does nothing there: " << key;
      EXPECT_FALSE(effectWith(key, 2)) << "listed for four channels, works on two: " << key;
    }
  for (uint16_t key : AllWindowKeys()) {
    if (!listed.count(key) && !fourOnly.count(key)) {
      EXPECT_FALSE(effect(key)) << "does something, not listed: " << key;
    }
  }
}
