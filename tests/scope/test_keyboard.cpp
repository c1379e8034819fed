// The scope's key table: each key and modifier against its effect on the
// settings and the window.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <map>
#include <set>
#include "shared/IniFile.h"
#include <functional>

#include "HelpPageKeys.h"
#include "ScopeFakes.h"
#include "scope/ScopeKeyboard.h"

namespace {

// Every test starts with fresh settings, state and a two-channel host, and all three persist
// between presses within that test. A later expectation can therefore depend on the keys pressed
// before it.
struct KeyFixture : ::testing::Test {
  void Press(uint16_t key, TShiftState shift = 0) {
    // The handler takes the key by reference and could change it, so it gets a copy that is
    // compared with the original afterwards.
    uint16_t k = key;
    ScopeKeyDown(st, s, host, k, shift);
    EXPECT_EQ(k, key);  // never consumed
  }
  TSettings s;
  TScopeState st;
  TFakeHost host{2};
};

TEST_F(KeyFixture, ChannelKeysFollowTheModifiers) {
  struct Case {
    uint16_t key;
    TShiftState shift;
    int channel;
    std::function<bool(const TSettings &, int)> effect;
  };
  auto ac = [](const TSettings &s, int ch) { return s.GetCoupling(ch) == 0; };
  auto dc = [](const TSettings &s, int ch) { return s.GetCoupling(ch) == 1; };
  auto inv = [](const TSettings &s, int ch) { return s.GetInvert(ch) == itInvertOn; };
  // Shift picks channel 2, Ctrl 3 and both together 4. With Alt the choice falls back to channel
  // 1, even for Alt plus Shift, and ssLeft does not move it either. Channels 3 and 4 are reached
  // although the host has only two.
  const Case cases[] = {
      {VK_A, 0, 1, ac}, {VK_A, ssShift, 2, ac}, {VK_A, ssCtrl, 3, ac},  // no check against the count
      {VK_A, ssShift | ssCtrl, 4, ac}, {VK_A, ssAlt, 1, ac}, {VK_D, ssShift, 2, dc},
      {VK_D, ssAlt | ssShift, 1, dc}, {VK_I, ssCtrl, 3, inv}, {VK_I, ssLeft, 1, inv},
  };
  for (const Case &c : cases) {
    for (int ch = 1; ch <= 4; ++ch) {
      // All four channels start in the state opposite to the expected one: coupling 1 before A, 0
      // before D, inversion off before I. The check below then proves that exactly one channel
      // changed.
      s.SetCoupling(ch, c.key == VK_A ? 1 : 0);
      s.SetInvert(ch, itInvertOff);
    }
    Press(c.key, c.shift);
    for (int ch = 1; ch <= 4; ++ch)
      EXPECT_EQ(c.effect(s, ch), ch == c.channel) << "key " << c.key << " shift " << int(c.shift) << " ch " << ch;
  }
  Press(VK_I);
  EXPECT_EQ(s.GetInvert(1), itInvertOff);
  Press(VK_I);
  EXPECT_EQ(s.GetInvert(1), itInvertOn);
}

TEST_F(KeyFixture, ButtonsAndModes) {
  Press(VK_SPACE, ssAlt);
  Press(VK_O);
  host.oneShotEnabled = false;
  Press(VK_O);
  Press(VK_P);  // no Ctrl
  Press(VK_P, ssShift);
  Press(VK_P, ssCtrl);
  Press(VK_S);
  Press(VK_ESCAPE);  // not a single-window variant
  Press(VK_F1, ssShift);
  // Nine presses leave five entries. O with one-shot disabled, P without Ctrl, P with Shift, and
  // Escape must add nothing, and the order must match too.
  EXPECT_EQ(host.log, (std::vector<std::string>{"ForceTrigger", "OneShot", "Print", "HoldRun", "Help OscilloscopeTag"}));

  Press(VK_E);
  EXPECT_TRUE(s.bEnvelopeMode());
  // Y acts only when leaving XY: from mCh1 it changes nothing, while after X it goes to mCh12
  // rather than back to the earlier mCh1.
  s.SetMeasureMode(mCh1);
  Press(VK_Y);
  EXPECT_EQ(s.mMeasureMode(), mCh1);
  Press(VK_X);
  EXPECT_EQ(s.mMeasureMode(), mXY);
  Press(VK_Y);
  EXPECT_EQ(s.mMeasureMode(), mCh12);

  s.SetRecordLength(1000);
  s.SetHorGain(4);
  s.SetHorOffset(300);
  // The log still holds the five entries from above; without clearing it the exact comparison
  // after T would fail.
  host.log.clear();
  Press(VK_T);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
  EXPECT_EQ(host.log, (std::vector<std::string>{"UpdateDisplay"}));
}

TEST(ScopeKeys, OneChannelInstrumentRefusesXYAndReferencesTwoToFour) {
  TSettings s;
  TScopeState st;
  TFakeHost host{1};
  s.SetMeasureMode(mCh1);
  // The fixture is fixed at two channels, so this test builds its own one-channel host. The
  // refused keys must not even log a call.
  for (uint16_t k : {VK_X, VK_2, VK_3, VK_4}) {
    uint16_t key = k;
    ScopeKeyDown(st, s, host, key, 0);
  }
  EXPECT_EQ(s.mMeasureMode(), mCh1);
  EXPECT_FALSE(host.refDown[2] || host.refDown[3] || host.refDown[4]);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(KeyFixture, ReferenceKeys) {
  Press(VK_1);
  EXPECT_TRUE(host.refDown[1]);
  Press(VK_1, ssAlt);  // nothing
  EXPECT_TRUE(host.refDown[1]);
  Press(VK_2, ssShift);
  EXPECT_TRUE(host.refDown[2]);
  Press(VK_3);  // two channels: no reference 3
  EXPECT_FALSE(host.refDown[3]);
  Press(VK_R, ssShift);
  EXPECT_FALSE(host.refDown[2]);
  Press(VK_R, ssCtrl);  // reference 3 needs three channels, the click still runs
  EXPECT_FALSE(host.refDown[3]);
  // The four clicks come from 1, Shift+2, Shift+R and Ctrl+R. Alt+1 and the refused 3 add none.
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "RefButtonClick"), 4);
}

TEST_F(KeyFixture, TimeOutKeysRememberTheFiniteValue) {
  // Starting at 2, key 0 gives 0, W gives -1, 0 gives 0 again, and only a second 0 in a row
  // restores 2.
  s.SetTrigTimeOut(2);
  const Extended expected[] = {0, -1, 0, 2};
  const uint16_t keys[] = {VK_0, VK_W, VK_0, VK_0};
  for (int i = 0; i < 4; ++i) {
    Press(keys[i]);
    EXPECT_EQ(s.rTrigTimeOut(), expected[i]) << i;
  }
  EXPECT_EQ(host.remembered, 2);
  // The time-out is 2 again here, so the first W leaves it and the second must bring it back.
  Press(VK_W);
  Press(VK_W);
  EXPECT_EQ(s.rTrigTimeOut(), 2);
}

TEST_F(KeyFixture, RangeKeysByChannelCount) {
  Press(VK_F5);
  Press(VK_F5, ssShift);  // two channels: no modifier only
  Press(VK_F6);
  Press(VK_F7);
  Press(VK_F8, ssShift);
  EXPECT_EQ(host.log, (std::vector<std::string>{"PrevRange1", "NextRange1", "PrevRange2"}));
  TFakeHost four{4};
  TSettings s4;
  // With four channels the modifiers choose the channel for F6, and F7, which serves channel 2 on
  // the two-channel host, does nothing.
  for (TShiftState sh : {TShiftState(0), TShiftState(ssShift), TShiftState(ssCtrl), TShiftState(ssShift | ssCtrl)}) {
    uint16_t k = VK_F6;
    ScopeKeyDown(st, s4, four, k, sh);
  }
  uint16_t k7 = VK_F7;
  ScopeKeyDown(st, s4, four, k7, 0);
  EXPECT_EQ(four.log, (std::vector<std::string>{"NextRange1", "NextRange2", "NextRange3", "NextRange4"}));
}

struct TableFixture : KeyFixture {
  TableFixture() {
    const Extended f[] = {50e6L, 25e6L, 10e6L, 5e6L, 2.5e6L, 1e6L, 500e3L, 250e3L, 100e3L};
    for (int i = 0; i < 9; ++i) host.sampleFreqs[i] = f[i];
    const Extended l[] = {65520, 32768, 16384, 8192, 4096, 2048, 1000, 500, 200, 100, 50};
    for (int i = 0; i < 11; ++i) host.recordLengths[i] = l[i];
    // Eleven lengths fill indexes 0 to 10; the twelfth item is the "User defined" entry, which has
    // no length in the table.
    host.recordLengthItems = 12;
  }
};

TEST_F(TableFixture, TypedValuesStepToTheirNeighbours) {
  s.SetRecordLength(30);
  Press(VK_F11);
  EXPECT_EQ(s.lRecordLength(), 50);
  EXPECT_TRUE(host.lengthChecks[10]);
  s.SetRecordLength(30);
  // From 30, F11 gives 50 at index 10 and F12 gives 200 at index 8, one step either side of index
  // 9. Likewise 3 MHz steps to indexes 4 and 2, either side of 5 MHz.
  Press(VK_F12);
  EXPECT_EQ(s.lRecordLength(), 200);
  s.SetSampleFrequency(3e6L);
  Press(VK_F3);
  EXPECT_EQ(s.rSampleFrequency(), 2.5e6L);
  s.SetSampleFrequency(3e6L);
  Press(VK_F4);
  EXPECT_EQ(s.rSampleFrequency(), 10e6L);
  EXPECT_TRUE(host.freqChecks[2]);
  // Two frequency steps leave a single checked entry, so the mark has to move rather than
  // accumulate. The four presses also account for the four refills.
  EXPECT_EQ(std::count(host.freqChecks.begin(), host.freqChecks.end(), true), 1);
  EXPECT_EQ(host.refills, 4);
}

TEST_F(TableFixture, EndsOfTheTables) {
  s.SetRecordLength(50);  // shortest listed: F11 never reaches "User defined"
  Press(VK_F11);
  EXPECT_EQ(s.lRecordLength(), 50);
  s.SetSampleFrequency(100e3L);  // lowest listed: the next entry is empty
  Press(VK_F3);
  EXPECT_EQ(s.rSampleFrequency(), 100e3L);
  s.SetSampleFrequency(50e6L);
  Press(VK_F4);
  EXPECT_EQ(s.rSampleFrequency(), 50e6L);
  Press(VK_F3, ssShift);  // F3 needs no modifier
  EXPECT_EQ(s.rSampleFrequency(), 50e6L);
}

TEST_F(TableFixture, DoubleRateEntryOnlyForChannelOneAlone) {
  host.doubleRate = true;
  host.sampleFreqs[0] = 100e6L;
  host.sampleFreqs[1] = 50e6L;
  // With both channels measured, F4 must stay at index 1 although a faster entry sits at index 0;
  // the same press in mCh1 reaches it.
  s.SetMeasureMode(mCh12);
  s.SetSampleFrequency(50e6L);
  Press(VK_F4);
  EXPECT_EQ(s.rSampleFrequency(), 50e6L);
  EXPECT_TRUE(host.freqChecks[1]);
  s.SetMeasureMode(mCh1);
  Press(VK_F4);
  EXPECT_EQ(s.rSampleFrequency(), 100e6L);
}

TEST(ScopeKeys, FormlessEntryReachesTheRegisteredScope) {
  uint16_t k = VK_E;
  ScopeKeyDown(k, 0);  // no scope yet: nothing
  TSettings s;
  TScopeState st;
  TFakeHost host;
  SetScopeKeyTarget(&st, &s, &host);
  ScopeKeyDown(k, 0);
  EXPECT_TRUE(s.bEnvelopeMode());
  // The registered pointers refer to locals of this test and outlive it unless they are reset,
  // leaving later formless calls with dangling targets.
  SetScopeKeyTarget(nullptr, nullptr, nullptr);
}

}  // namespace

// The help page says which way the stepping keys go; the keys must go that way.
TEST_F(TableFixture, HelpPageStepKeysMatchTheKeys) {
  QFile f(QString::fromStdString(BinDirFile("Lexi001.html")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(f.readAll());
  // Keeps only the text between the scope's anchor and the next h2 heading, so rows of other
  // windows cannot match.
  const QString scope = page.section("id=\"OscilloscopeTag\"", 1).section("<h2", 0, 0);
  auto row = [&scope](const char *keys) {
    // The search text includes the key cell's closing tag, so the next td is the description. A
    // missing row yields an empty string, which the assertions below catch.
    const QString at = scope.section(QString(keys), 1).section("</tr>", 0, 0);
    return at.section("<td>", 1).section("</td>", 0, 0);
  };
  const QString freq = row("<kbd>F3</kbd> / <kbd>F4</kbd></td>"), length = row("<kbd>F11</kbd> / <kbd>F12</kbd></td>");
  ASSERT_FALSE(freq.isEmpty());
  ASSERT_FALSE(length.isEmpty());
  // The first word pair names F3's and F11's direction.
  const bool f3Lowers = freq.contains("down / up"), f11Shortens = length.contains("shorter / longer");
  // One of the two wordings must be present; otherwise a false flag would pass for the opposite
  // direction.
  ASSERT_TRUE(f3Lowers || freq.contains("up / down")) << freq.toStdString();
  ASSERT_TRUE(f11Shortens || length.contains("longer / shorter")) << length.toStdString();
  // 1 MHz and the length 1000 both lie inside their tables, so a step is possible either way.
  s.SetSampleFrequency(1e6L);
  Press(VK_F3);
  EXPECT_EQ(s.rSampleFrequency() < 1e6L, f3Lowers);
  s.SetRecordLength(1000);
  Press(VK_F11);
  EXPECT_EQ(s.lRecordLength() < 1000, f11Shortens);
}

// Every key the help page lists for the scope does something here, and every
// key that does something is on the page: the page is read, the keys pressed.
TEST(ScopeKeyTable, HelpPageListsTheKeysTheScopeHas) {
  const std::set<uint16_t> listed = HelpPageKeys("OscilloscopeTag");
  // Guards against a page that parses to almost nothing, which would let the loop over the listed
  // keys pass without testing much.
  ASSERT_GT(listed.size(), 20u);

  // What a key does, as far as a test sees it: the settings, the host's calls.
  // The two-channel box, or a four-channel one (references 3 and 4 need it).
  auto effectWith = [](uint16_t key, int channels) {
    TSettings s;
    TScopeState st;
    TFakeHost host{channels};
    host.maxRecordLength = 10000;
    const Extended freqs[] = {50e6L, 25e6L, 10e6L, 5e6L, 2.5e6L, 1e6L};
    for (int i = 0; i < 6; ++i) host.sampleFreqs[i] = freqs[i];
    const Extended lengths[] = {10000, 5000, 2000, 1000, 500};
    for (int i = 0; i < 5; ++i) host.recordLengths[i] = lengths[i];
    host.recordLengthItems = 6;
    // The starting values make each effect visible: frequency and length sit mid-table, gain and
    // offset differ from what T sets, coupling is the opposite of what A or D selects, and Y
    // starts from XY.
    s.SetSampleFrequency(5e6L);
    s.SetRecordLength(2000);
    s.SetHorGain(2);
    s.SetHorOffset(100);
    s.SetCoupling(1, key == VK_A ? 1 : 0);
    if (key == VK_Y) s.SetMeasureMode(mXY);
    TIniFile before, after;
    // Saved after the preparation, so that only the key press can make the two texts differ.
    s.SaveToIni(before);
    uint16_t k = key;
    ScopeKeyDown(st, s, host, k, key == VK_P ? TShiftState(ssCtrl) : TShiftState(0));
    s.SaveToIni(after);
    return before.Text() != after.Text() || !host.log.empty() || host.refills > 0;
  };
  auto effect = [&effectWith](uint16_t key) { return effectWith(key, 2) || effectWith(key, 4); };
  // A key listed for every box works on the two-channel one; one listed for
  // four-channel instruments only works there and not on two channels.
  const std::set<uint16_t> fourOnly = HelpPageKeys("OscilloscopeTag", true);
  for (uint16_t key : listed) EXPECT_TRUE(effectWith(key, 2)) << "listed, does nothing on two channels: " << key;
  for (uint16_t key : fourOnly)
    if (!listed.count(key)) {
      EXPECT_TRUE(effectWith(key, 4)) << "listed for four channels, does nothing there: " << key;
      EXPECT_FALSE(effectWith(key, 2)) << "listed for four channels, works on two: " << key;
    }
  const std::set<uint16_t> all = AllWindowKeys();
  // The reverse check: an unlisted key must do nothing on either box. Keys are pressed without
  // modifiers except P, so an effect that needs a modifier goes unnoticed here.
  for (uint16_t key : all) {
    if (!listed.count(key) && !fourOnly.count(key)) {
      EXPECT_FALSE(effect(key)) << "does something, not listed: " << key;
    }
  }
}
