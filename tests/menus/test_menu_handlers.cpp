// What each command does to the settings, and the mended faults.
#include "menus/MenuFileMeasure.h"
#include "menus_fixture.h"

using namespace menutest;

namespace {
// Matches a complete log line at any position, so it proves that a call happened but not when or
// how often. Tests that need the order compare the whole log or its last line, and those that need
// an absence clear the log first.
bool Has(const std::vector<std::string> &log, const std::string &s) {
  return std::find(log.begin(), log.end(), s) != log.end();
}
// Builds a dialog reply that enters v and confirms; returning false instead would stand for
// Cancel. The value is captured by copy, so the reply can wait in the queue after this call has
// returned.
auto Answer(Extended v) {
  return [v](TNumberInputRequest &r) { r.Value = v; return true; };
}
}  // namespace

// With two channels a channel item selects that channel alone, and item 4 selects both. With four
// it toggles the channel within the mode: mCh13 without channel 1 becomes mCh3, and mCh12 with
// channel 4 becomes mCh124. The last active channel cannot be switched off, so mCh1 stays, and
// mNone stays too.
TEST(MenuHandlers, MeasureChannels) {
  struct Case { int channels; TMeasureMode from; int item; TMeasureMode to; };
  const Case cases[] = {
      {2, mCh12, 0, mCh1}, {2, mCh1, 1, mCh2}, {2, mCh1, 4, mCh12},
      {4, mCh1, 0, mCh1}, {4, mCh13, 0, mCh3}, {4, mXY, 1, mCh2}, {4, mNone, 3, mNone}, {4, mCh12, 3, mCh124},
      // Channels the box lacks leave the mode as it is.
      {2, mCh1, 2, mCh1}, {2, mCh12, 3, mCh12}, {1, mCh1, 1, mCh1}, {1, mCh1, 4, mCh1}, {1, mCh1, 3, mCh1},
  };
  for (const Case &c : cases) {
    Rig r(c.channels);
    r.main.setting.SetMeasureMode(c.from);
    for (TMenuItem *item : {&r.Scope({1, c.item}), &r.Spect({1, c.item}), &r.Trans({1, c.item})}) {
      // The three windows change the same setting, so the starting mode is put back before each
      // click; otherwise the second window would begin with the first one's result.
      r.main.setting.SetMeasureMode(c.from);
      r.Click(*item);
      EXPECT_EQ(r.main.setting.mMeasureMode(), c.to) << c.channels << " " << int(c.from) << " item " << c.item;
    }
  }
  Rig r;
  r.Click(r.Scope({1, 5}));
  EXPECT_EQ(r.main.setting.mMeasureMode(), mXY);
  EXPECT_TRUE(r.scope.shown[1]);
  r.Click(r.Scope({1, 16}));
  EXPECT_TRUE(r.main.setting.bScopeAutoStart());
  r.Click(r.Spect({1, 17}));
  EXPECT_TRUE(r.main.setting.bIsolateHarmonics());
}

// Channel commands take their channel from MenuChannel, not from the clicked item's path. Opening
// a channel menu sets it; tests that click without opening must set it themselves.
TEST(MenuHandlers, ChannelCommands) {
  Rig r;
  TSettings &s = r.main.setting;
  r.Open(mwScope, r.Scope({3}));  // channel 2
  r.Click(r.Scope({3, 0, 4}));
  EXPECT_FALSE(s.GetAutoRanging(2));
  EXPECT_EQ(s.GetSensitivity(2), 4);
  // The popup's mark follows although the click came from the main menu.
  EXPECT_TRUE(r.menus.Scope.ChannelAdjustMenu.At({0, 4}).Checked);
  // The command has used up the channel, which is why it is set again before the next click.
  EXPECT_EQ(r.ctx.MenuChannel, 0);
  r.ctx.MenuChannel = 2;
  r.Click(r.Spect({3, 0, 9}));  // Autoranging keeps the range
  EXPECT_TRUE(s.GetAutoRanging(2));
  EXPECT_EQ(s.GetSensitivity(2), 4);
  r.ctx.MenuChannel = 2;
  r.Click(r.Scope({3, 1, 1}));
  // The item's index is stored as the coupling, from the main menu and from the popup alike.
  EXPECT_EQ(s.GetCoupling(2), 1);
  r.ctx.MenuChannel = 2;
  r.Click(r.menus.Scope.ChannelAdjustMenu.At({1, 0}));
  EXPECT_EQ(s.GetCoupling(2), 0);
  // Channel 1 is set once here for the commands that follow, down to the show-channel toggle.
  r.ctx.MenuChannel = 1;
  r.Click(r.Trans({2, 5, 0}));
  EXPECT_EQ(s.GetInvert(1), itInvertOn);
  // Software offset: 10 V range, gain 4 accepts -40..40; spectrum gain 2 gives -30..30.
  s.SetSensitivity(1, 10);
  s.SetGain(1, 4);
  s.SetSpectrumGain(1, 2);
  r.dialogs.numberAnswers.push_back(Answer(-12));
  r.Click(r.Scope({2, 4}));
  // The scope's limit is range times gain, 10 * 4 = 40. The spectrum does not use that product,
  // which would be 20 for its gain of 2; it accepts 30.
  EXPECT_EQ(r.dialogs.numbers.back().Max, 40);
  EXPECT_EQ(r.dialogs.numbers.back().NumberOfSteps, 32);
  EXPECT_EQ(s.GetOffset(1), -12);
  r.Click(r.Spect({2, 4}));
  EXPECT_EQ(r.dialogs.numbers.back().Min, -30);
  // The dialog is placed over the window whose menu was clicked.
  EXPECT_EQ(r.dialogs.numbers.back().Over, mwSpectrum);
  // Units typed by the user: six characters stored as five.
  r.dialogs.stringAnswers.push_back([](TStringInputRequest &q) { q.Text = "abcdef"; return true; });
  r.Click(r.Scope({2, 6, 12}));
  EXPECT_EQ(s.GetUnits(1), "abcde");
  r.Click(r.Scope({2, 6, 1}));
  EXPECT_EQ(s.GetUnits(1), "mV");
  r.Click(r.Scope({2, 10, 3}));
  EXPECT_EQ(r.main.app.GetMouseAdjustSens(1), 32);
  // The new step must also reach the scope's offset control, not just the stored option.
  EXPECT_TRUE(Has(r.scope.log, "OffsetStep 1 32"));
  r.Click(r.Spect({2, 5, 1}));
  EXPECT_EQ(s.GetAxisType(1), atLog);
  // The item toggles, so the state before the click is kept for comparison and the test does not
  // depend on the default.
  const bool shown = s.GetShowChannel(1);
  r.Click(r.Scope({2, 12}));
  EXPECT_NE(s.GetShowChannel(1), shown);
  // With no channel menu opened the value commands ask nothing and change nothing.
  r.ctx.MenuChannel = 0;
  // The count of dialogs asked so far shows afterwards that no further one was opened.
  const size_t asked = r.dialogs.numbers.size();
  r.Click(r.menus.Scope.ChannelAdjustMenu[3]);
  EXPECT_EQ(r.dialogs.numbers.size(), asked);
}

// The sampling rate and the record length are shared by the windows, so a click in one window
// changes what the others show and store.
TEST(MenuHandlers, TimeBase) {
  Rig r;
  TSettings &s = r.main.setting;
  r.Click(r.Scope({6, 0, 3}));
  EXPECT_EQ(s.rSampleFrequency(), 5e6);
  // The spectrum's item of the same index is marked although the scope's was clicked.
  EXPECT_TRUE(r.Spect({6, 0, 3}).Checked);
  r.dialogs.numberAnswers.push_back(Answer(1234));
  r.Click(r.Scope({6, 0, 10}));  // user defined
  EXPECT_EQ(s.rSampleFrequency(), 1234);
  EXPECT_EQ(r.dialogs.numbers.back().Max, 50e6);
  r.dialogs.numberAnswers.push_back(Answer(1000));
  r.Click(r.Spect({6, 0, 10}));
  // The spectrum asks for a frequency range, so the rate stored is twice the answer.
  EXPECT_EQ(s.rSampleFrequency(), 2000);
  // Record length grows: tails of both channels read as the zero line.
  s.SetRecordLength(1000);
  // The references need the short length too; only then do they have a tail from 1000 to 5000 to
  // be filled.
  for (int ref = 1; ref <= 4; ++ref) r.main.referenceFrames[ref].RecordLength = 1000;
  r.Click(r.Scope({6, 1, 2}));
  EXPECT_EQ(s.lRecordLength(), 5000);
  EXPECT_TRUE(Has(r.driver.log, "Tail 2 1000..5000"));
  EXPECT_TRUE(Has(r.main.log, "RefTail 2 1000..5000"));
  // Spectrum length: the record whose post part holds it, no pre-trigger part.
  s.SetRecordLength(10000);
  s.SetPostSamples(5000);
  r.Click(r.Spect({6, 1, 6}));  // 1024
  // The record becomes twice the transform length, 2 * 1024 = 2048, and lies entirely after the
  // trigger.
  EXPECT_EQ(s.lRecordLength(), 2048);
  EXPECT_EQ(s.lPostSamples(), 2048);
  // This brings back a part before the trigger, so that the next click has one to remove.
  s.SetPostSamples(1000);
  r.Click(r.Spect({6, 1, 0}));  // 65536 would need 131072 samples
  // The length wanted is cut to 65520, the longest record here, and the part after the trigger is
  // cut with it.
  EXPECT_EQ(s.lRecordLength(), 65520);
  EXPECT_EQ(s.ptPreTrigKind(), ptPercentage);
  EXPECT_EQ(s.lPostSamples(), 65520);
  // Horizontal offset input in seconds.
  s.SetRecordLength(10000);
  s.SetPostSamples(5000);
  s.SetSampleFrequency(1e6);
  s.SetHorGain(2);
  r.dialogs.numberAnswers.push_back(Answer(-0.002L));
  r.Click(r.Scope({6, 3}));
  // Offsets are entered in seconds from the trigger, which lies 5000 samples into the record. At
  // gain 2 the view can start at samples 0 to 5000, which gives (0 - 5000) / 1e6 = -0.005 up to 0.
  EXPECT_NEAR(static_cast<double>(r.dialogs.numbers.back().Min), -0.005, 1e-12);
  EXPECT_NEAR(static_cast<double>(r.dialogs.numbers.back().Max), 0, 1e-12);
  // -0.002 s is 2000 samples before the trigger: 5000 - 2000 = 3000.
  EXPECT_EQ(s.lHorOffset(), 3000);
  // The spectrum's view offset in Hz of the lines on screen (512 lines 10 Hz
  // apart), whatever rate is set for the next record.
  r.spectrum.fftLength = 1024;
  r.spectrum.lineSpacing = 10;
  s.SetSpectrumHorGain(4);
  s.SetSpectrumHorOffset(100);
  r.dialogs.numberAnswers.push_back(Answer(2000));
  r.Click(r.Spect({6, 3}));
  // 512 lines of 10 Hz span 5120 Hz and gain 4 shows 1280 of them, so the view can start at 3840
  // Hz at most.
  EXPECT_NEAR(static_cast<double>(r.dialogs.numbers.back().Max), 5120 - 5120 / 4, 1e-9);
  EXPECT_NEAR(static_cast<double>(r.dialogs.numbers.back().Value), 1000, 1e-9);
  // The offset is stored in lines: the 100 set before is offered as 1000 Hz, and the 2000 Hz
  // answered become 200.
  EXPECT_EQ(s.lSpectrumHorOffset(), 200);
  r.Click(r.Scope({6, 9, 3}));
  EXPECT_EQ(r.main.app.nMouseAdjustSensHor(), 4);
  EXPECT_TRUE(Has(r.scope.log, "TrigPosSteps 4"));
}

TEST(MenuHandlers, Trigger) {
  Rig r;
  TSettings &s = r.main.setting;
  // The items are held by pointer, so the rig must outlive the table and its menus must not be
  // rebuilt while the loop runs.
  struct Case { TMenuItem *item; TTrigSource from; TTrigSource to; };
  const Case cases[] = {
      {&r.Scope({7, 0, 1}), tsCh1, tsCh2}, {&r.Scope({7, 0, 8}), tsCh1, tsOr},
      {&r.menus.Scope.TriggerMenu.At({0, 10}), tsCh1, tsGenStart}, {&r.Trans({7, 0, 9}), tsCh1, tsXor},
      {&r.Trans({7, 0, 11}), tsCh3, tsCh3},  // recorder: no generator sources
  };
  for (const Case &c : cases) {
    // Each case sets its own starting source, since a refused click is recognised by the source
    // staying as it was.
    s.SetTriggerSource(c.from);
    r.Click(*c.item);
    EXPECT_EQ(s.tsTriggerSource(), c.to);
  }
  s.SetTriggerKind(tkInWindow);
  r.Click(r.Scope({7, 0, 6}));  // analog external cannot trigger on a window
  // The new source cannot keep the window kind, so the command replaces it with the rising edge.
  EXPECT_EQ(s.tkTriggerKind(), tkRising);
  r.Click(r.Scope({7, 1, 3}));
  EXPECT_EQ(s.tkTriggerKind(), tkOutWindow);
  // Time-out: infinite shows a checked box; confirming keeps -1.
  s.SetTrigTimeOut(-1);
  // The reply confirms only if the box was already checked when the dialog opened, and leaves the
  // value alone.
  r.dialogs.numberAnswers.push_back([](TNumberInputRequest &q) { return q.CheckBoxChecked; });
  r.Click(r.Scope({7, 6}));
  // The dialog shows 0 in place of the stored -1; the checked box carries the meaning of infinite,
  // and confirming must turn it back into -1.
  EXPECT_EQ(r.dialogs.numbers.back().Value, 0);
  EXPECT_EQ(s.rTrigTimeOut(), -1);
  // Pre-trigger entries: samples are whole, time keeps its fraction.
  r.main.preTrig[4].Value = 250.25L;
  // The kind is set before the click because the same table entry is read in the current kind:
  // 250.25 becomes 250 samples, while a time is stored unrounded.
  s.SetPreTrigKind(ptSamples);
  r.Click(r.Scope({6, 2, 4}));
  EXPECT_EQ(s.rPreTrigValue(), 250);
  s.SetPreTrigKind(ptTime);
  r.main.preTrig[4].Value = 2.5e-6L;  // 125.0 samples at 50 MS/s
  r.Click(r.menus.Scope.HorizontalMenu.At({2, 4}));
  EXPECT_EQ(s.rPreTrigValue(), 2.5e-6L);
  // Level dialog: captioned once per language, values written back on OK.
  r.main.app.SetAppLanguage(lEnglish);
  // This reply is not queued like the number answers: it serves both openings of the dialog below.
  r.dialogs.levelAnswer = [](TTrigLevHysRequest &q) { q.Level = 1.5L; q.LevelMode = 2; return true; };
  r.Click(r.Scope({7, 3}));
  ASSERT_NE(r.dialogs.levels.back().Captions, nullptr);
  EXPECT_EQ(r.dialogs.levels.back().TitleLabel, "Ch2 trigger level and hysteresis");
  EXPECT_EQ(s.GetTrigLevel(2), 1.5L);
  EXPECT_EQ(s.GetAutoLevelMode(2), 2);
  r.Click(r.Scope({7, 3}));
  // On the second opening no captions are passed, because the language has not changed since the
  // first.
  EXPECT_EQ(r.dialogs.levels.back().Captions, nullptr);
}

// The pre-trigger dialog's choice reaches the settings as one change: no
// push splits the record by the new kind and the old value.
TEST(MenuHandlers, PreTriggerDialogChangesKindAndValueAtOnce) {
  Rig r;
  TSettings &s = r.main.setting;
  s.SetRecordLength(1000);
  s.SetPreTrigKind(ptPercentage);
  s.SetPreTrigValue(50);
  std::vector<std::tuple<TPreTrigKind, Extended, int32_t>> pushed;
  // The hook is attached after the setup, so that only changes made by the click are recorded. It
  // reads kind, value and split together, which would expose a half-finished change.
  s.OnSettingChanged = [&](TSettings *) { pushed.emplace_back(s.ptPreTrigKind(), s.rPreTrigValue(), s.lPostSamples()); };
  r.dialogs.preTrigAnswer = [](TPreTrigRequest &q) {
    q.Kind = ptSamples;
    q.Value = 250;
    return true;
  };
  // The search starts at 1 because entry 0 is the 0 % choice, whose zero would end it at once.
  int user = 1;  // "User defined ...": the first entry after the values
  while (r.main.preTrig[size_t(user)].Value != 0) ++user;
  r.Click(r.Scope({6, 2, user}));
  ASSERT_TRUE(Has(r.dialogs.log, "PreTrigPos"));
  ASSERT_EQ(pushed.size(), 1u);
  // 250 samples before the trigger leave 1000 - 250 = 750 after it.
  EXPECT_EQ(pushed[0], std::make_tuple(ptSamples, Extended(250), 750));
}

// A pre-trigger time beyond this record: the dialog shows the record's end it
// reaches; confirmed as shown, the choice stays and comes back with a record
// that holds it; a value typed is the new choice.
TEST(MenuHandlers, PreTriggerDialogConfirmedAsShownKeepsTheChoice) {
  Rig r;
  TSettings &s = r.main.setting;
  s.SetRecordLength(2000);
  // The time is chosen at the slow rate, where 0.001 s is 100 samples and fits. At 1e7 it would
  // need 10000 samples, more than the record of 2000.
  s.SetSampleFrequency(1e5L);
  s.SetPreTrigKind(ptTime);
  s.SetPreTrigValue(0.001L);
  s.SetSampleFrequency(1e7L);
  TPreTrigRequest shown;
  // Zero means that the reply confirms the dialog as shown; another value is typed over it.
  Extended typed = 0;
  r.dialogs.preTrigAnswer = [&](TPreTrigRequest &q) {
    shown = q;
    if (typed != 0) q.Value = typed;
    return true;
  };
  int user = 1;
  while (r.main.preTrig[size_t(user)].Value != 0) ++user;
  r.Click(r.Scope({6, 2, user}));
  EXPECT_EQ(shown.Kind, ptTime);
  // The dialog shows what the record can hold, 2000 / 1e7 = 0.0002 s, and not the 0.001 s chosen.
  EXPECT_EQ(shown.Value, 2000 / 1e7L);
  s.SetSampleFrequency(1e5L);
  // Back at the slow rate the choice of 0.001 s returns, 100 samples again. Had the confirmed
  // 0.0002 s been stored, only 20 would be left.
  EXPECT_EQ(s.rPreTrigValue(), 0.001L);
  EXPECT_EQ(s.lPreSamples(), 100);
  s.SetSampleFrequency(1e7L);
  typed = 0.0001L;
  r.Click(r.Scope({6, 2, user}));
  s.SetSampleFrequency(1e5L);
  // 0.0001 s is 1000 samples at 1e7 and fits, so it replaces the earlier choice; at 1e5 it is 10
  // samples.
  EXPECT_EQ(s.rPreTrigValue(), 0.0001L);
  EXPECT_EQ(s.lPreSamples(), 10);
}

TEST(MenuHandlers, CursorsMathReferencesAveraging) {
  Rig r;
  TSettings &s = r.main.setting;
  s.SetRecordLength(10000);
  r.Click(r.Scope({8, 2}));
  EXPECT_EQ(s.ctScopeCursorType(), ctLargeCursors);
  // Cursors are placed at 20 % and 80 % of what is visible, here the whole record of 10000.
  EXPECT_EQ(s.CursorBlocks[cbScope][1].LeftSampleNr, 2000);
  EXPECT_EQ(s.CursorBlocks[cbScope][1].RightSampleNr, 8000);
  EXPECT_EQ(s.CursorBlocks[cbScope][2].LeftVoltValue, 2);
  EXPECT_TRUE(Has(r.scope.log, "ShowValues"));
  EXPECT_EQ(r.scope.leftSample, 2000);
  // The log is cleared so that the first placement cannot be mistaken for a second one.
  r.scope.log.clear();
  r.Click(r.Scope({8, 3}));  // placed once only
  EXPECT_FALSE(Has(r.scope.log, "HoldCursors"));
  r.Click(r.Scope({8, 0}));
  EXPECT_TRUE(Has(r.scope.log, "CloseValues"));
  // Spectrum lines: 256 lines, gain 2.
  r.spectrum.fftLength = 512;
  s.SetSpectrumHorGain(2);
  r.Click(r.Spect({7, 3}));
  // Gain 2 shows 128 of the 256 lines; 20 % is 25.6 and 80 % is 102.4, rounded to 26 and 102.
  EXPECT_EQ(s.CursorBlocks[cbSpectrum][1].LeftSampleNr, 26);
  EXPECT_EQ(s.CursorBlocks[cbSpectrum][1].RightSampleNr, 102);
  // A main-menu click while the popup still holds a window changes no type.
  r.menus.Scope.CursorsMenu.Tag = 1;
  r.Click(r.Trans({8, 2}));
  EXPECT_EQ(s.ctTransCursorType(), ctNoCursors);
  EXPECT_EQ(r.menus.Scope.CursorsMenu.Tag, 0);
  r.Click(r.Trans({8, 2}));
  EXPECT_EQ(s.ctTransCursorType(), ctLargeCursors);

  s.SetMeasureMode(mCh1);
  r.Click(r.menus.Scope.MathMenu[3]);
  EXPECT_EQ(s.mmMathMode(), mmCh1MinCh2);
  // Choosing a math mode also shows its trace, index 9, and choosing none hides it again in the
  // recorder.
  EXPECT_TRUE(r.scope.shown[9]);
  r.Click(r.Trans({9, 0}));
  EXPECT_EQ(s.mmMathMode(), mmNone);
  EXPECT_FALSE(r.trans.shown[9]);

  struct Ref { TReferenceMode from; int item; bool checkedBefore; TReferenceMode to; };
  for (const Ref c : {Ref{rmRef12, 2, true, rmRef2}, Ref{rmRef2, 2, false, rmRef12}, Ref{rmRef13, 2, false, rmRef13},
                      Ref{rmNone, 3, false, rmRef2}, Ref{rmRef12, 3, true, rmRef1}}) {
    s.SetReferenceMode(c.from);
    // The item's mark, not the mode, decides whether the click adds or removes the reference. An
    // unmarked item 2 therefore adds Ref1 to rmRef13, which has it already, and the mode stays
    // while the mark still flips.
    r.Scope({10, c.item}).Checked = c.checkedBefore;
    r.Click(r.Scope({10, c.item}));
    EXPECT_EQ(s.rmReferenceMode(), c.to) << int(c.from);
    EXPECT_NE(r.Scope({10, c.item}).Checked, c.checkedBefore);
  }
  r.Click(r.Spect({8, 0}));
  EXPECT_TRUE(Has(r.main.log, "StoreReferences 4"));
  r.Click(r.Trans({10, 7}));
  EXPECT_TRUE(s.bScaleReferences());
  // The setting is shared, so the scope's popup must show the mark after a click in the recorder.
  EXPECT_TRUE(r.menus.Scope.ReferenceMenu[7].Checked);
  const bool showRefs = s.bTransShowReferences();
  r.Click(r.Trans({10, 8}));
  EXPECT_NE(s.bTransShowReferences(), showRefs);
  EXPECT_EQ(r.Trans({10, 8}).Checked, s.bTransShowReferences());
  EXPECT_TRUE(Has(r.trans.log, "DrawReferences"));

  r.Click(r.menus.Scope.AverageMenu[5]);  // the popup selects the same index
  EXPECT_EQ(s.nAveragingNumber(), 5);
  EXPECT_EQ(r.main.scopeAvg, 5);
  // The click stores the number but leaves the main menu's mark alone; marks are set when the list
  // opens.
  EXPECT_FALSE(r.Scope({1, 13, 5}).Checked);
  r.Click(r.Spect({1, 9, 7}));
  // The spectrum keeps an averaging number of its own, apart from the 5 set for the scope above.
  EXPECT_EQ(s.nFFTAveragingNumber(), 7);
  EXPECT_EQ(r.main.spectrumAvg, 7);
}

TEST(MenuHandlers, FileEnvelopeSettingsAndHelp) {
  Rig r(2);
  TSettings &s = r.main.setting;
  // Restoring a four-channel file on a two-channel instrument.
  r.files.onLoad = [&](const std::string &) {
    s.SetMeasureMode(mCh1234);
    s.TraceActive[3] = s.TraceActive[4] = true;
    s.ReleaseNotification();
    return true;
  };
  r.dialogs.fileAnswers.push_back("/tmp/x.SET");
  r.Click(r.Scope({0, 1}));
  // Channels the instrument lacks are switched off again after loading, and acquisition is started
  // as the last step.
  EXPECT_FALSE(s.TraceActive[3]);
  EXPECT_FALSE(r.scope.shown[4]);
  EXPECT_EQ(r.dialogs.files.back().Title, "Read instrument setting from disk");
  EXPECT_EQ(r.driver.log.back(), "Start");
  // A load that fails before reading still leaves notification working.
  r.files.onLoad = [](const std::string &) { return false; };
  r.dialogs.fileAnswers.push_back("/tmp/bad.SET");
  r.Click(r.Scope({0, 1}));
  // This reply returns without releasing notification, so the command itself has to restore it;
  // otherwise later setting changes would go unreported.
  EXPECT_TRUE(s.NotifyEnabled);
  // Saving from the recorder leaves acquisition stopped.
  r.driver.log.clear();
  r.Click(r.Trans({0, 0}));
  EXPECT_EQ(r.driver.log, std::vector<std::string>{"Stop"});
  r.Click(r.Scope({0, 6}));
  EXPECT_TRUE(Has(r.files.log, "OpenData 1 3 3"));
  r.Click(r.Spect({0, 3, 0}));
  EXPECT_EQ(r.main.app.ftDataFileType(), ftBinary);
  // The file type is kept both in the program's options and in the settings, and a click must
  // change the two together.
  EXPECT_EQ(s.ftDataFileType, ftBinary);
  r.Click(r.Scope({0, 4, 1}));
  EXPECT_TRUE(r.main.app.bReadCurrentSignals());

  r.dialogs.numberAnswers.push_back(Answer(7.9L));
  r.Click(r.Scope({1, 12, 9}));
  // A count is whole, so 7.9 is cut to 7, and the list's user-defined entry remembers it.
  EXPECT_EQ(s.nEnvelopeNumber(), 7);
  EXPECT_EQ(r.main.envelope[9].Value, 7);
  r.Click(r.menus.Scope.EnvelopeMenu.At({1, 3}));
  EXPECT_EQ(s.nEnvelopeNumber(), 16);
  r.Click(r.Scope({1, 11, 0}));
  EXPECT_TRUE(s.bEnvelopeMode());

  r.Click(r.Trans({11, 2}));  // one setting serves both windows
  EXPECT_TRUE(s.bScopeShowRiseTime());
  EXPECT_TRUE(Has(r.scope.log, "RiseTime on"));
  r.Click(r.Scope({11, 3, 1}));
  EXPECT_EQ(r.main.app.itScopeInterpolation(), itLinear);
  EXPECT_TRUE(Has(r.scope.log, "Interpolation down 2"));
  r.Click(r.Scope({11, 3, 0}));
  EXPECT_TRUE(Has(r.scope.log, "Interpolation up 0"));
  r.main.dataFileLoaded = false;
  s.SetAcquisitionMode(amHold);
  r.dialogs.commentAnswers.push_back([](TCommentInputRequest &q) { q.Lines = {"a", "b", "c"}; return true; });
  r.Click(r.Spect({9, 0}));
  // The lines go to consecutive places, the second to 8 and the third to 9, and are written to the
  // settings as well as to the current measurement.
  EXPECT_EQ(s.Comments[8], "b");
  EXPECT_EQ(r.main.measurement.Comments[9], "c");

  r.Click(r.Trans({12, 0}));
  EXPECT_TRUE(Has(r.main.log, "Help TransientRecorderTag"));
}

// Acquisition runs again afterwards only if it ran before and the recorder is not down; a stopped
// instrument must not be started by closing the dialog.
TEST(MenuHandlers, AboutResumesOnlyWhatRan) {
  struct Case { bool running, transDown, runningAfter; };
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    Rig r;
    r.driver.running = c.running;
    r.main.transDown = c.transDown;
    r.Click(r.Scope({12, 2}));
    EXPECT_TRUE(Has(r.dialogs.log, "About 1"));
    EXPECT_EQ(r.driver.running, c.runningAfter) << c.running << c.transDown;
    EXPECT_TRUE(r.main.onTop);
  }
}

// If the first argument is true, the given mode and references are kept. Otherwise both are
// widened to what the channel count allows: 1, 2 or 4 signals. A count of 0 is treated like 2.
TEST(MenuHandlers, SignalsToReadIsOneRuleForEveryWindow) {
  EXPECT_EQ(SignalsToRead(false, mCh2, rmNone, 1), std::make_pair(mCh1, rmRef1));
  EXPECT_EQ(SignalsToRead(false, mCh2, rmNone, 2), std::make_pair(mCh12, rmRef12));
  EXPECT_EQ(SignalsToRead(false, mCh2, rmNone, 4), std::make_pair(mCh1234, rmRef1234));
  EXPECT_EQ(SignalsToRead(false, mCh2, rmNone, 0), std::make_pair(mCh12, rmRef12));
  EXPECT_EQ(SignalsToRead(true, mXY, rmRef2, 4), std::make_pair(mXY, rmRef2));
}
