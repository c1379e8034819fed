/*
 * Checks how a TSettings object reacts to being changed: what a setter stores, which change areas
 * it marks, which redraw requests it raises or clears, and when the OnSettingChanged callback
 * runs. A fresh object starts held and full of marks, so tests that count callbacks attach a
 * Counter and usually put the object in a quiet state before acting. Later tests cover values
 * derived from one another, such as the pre-trigger split, offsets and volt scaling, and what the
 * two copy methods carry over, by comparing whole snapshots. The last test follows a choice that
 * stops fitting the record, box or spectrum, through a copy and an ini file, until it fits again.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

#include "shared/IniFile.h"
#include "shared/Settings.h"
#include "settings_snapshot.h"

namespace {

// Counts callbacks from one TSettings. The lambda stored in the settings object captures this
// Counter's address, so the Counter must neither move nor go away while that object can still
// notify.
struct Counter {
  int fired = 0;
  void Bind(TSettings &s) {
    s.OnSettingChanged = [this](TSettings *) { ++fired; };
  }
};

// A released instance with nothing pending and no area marked.
void MakeQuiet(TSettings &s) {
  // Clearing Changed before the release matters: a release with a change pending fires the
  // callback, and a Counter bound earlier would then start at 1 instead of 0.
  s.Changed = false;
  s.ReleaseNotification();
  // Notifying clears Changed but leaves the area marks standing, so they have to be wiped by hand.
  for (int a = 0; a <= 6; ++a) s.ChangedAreas[a] = false;
}

// Gathers the marked indexes into a set, so a test can compare all seven areas at once and a
// failure prints exactly which ones were marked. In the setter table below, areas 1 to 4 go with
// the channel of the same number, 5 with horizontal and spectrum settings, 6 with trigger settings
// and 0 with measure, reference and math modes.
std::set<int> MarkedAreas(const TSettings &s) {
  std::set<int> out;
  for (int a = 0; a <= 6; ++a)
    if (s.ChangedAreas[a]) out.insert(a);
  return out;
}

}  // namespace

// Pins the state straight after construction. Later tests build on these numbers, for example the
// record of 1000 samples and the sensitivity of 80, so a changed default shifts their worked
// results too.
TEST(Settings, DefaultsAfterCreate) {
  TSettings s;
  EXPECT_EQ(s.ftDataFileType, ftASCII);
  EXPECT_EQ(s.dtActiveDevice, dtNone);
  EXPECT_EQ(s.mMeasureMode(), mCh1);
  EXPECT_EQ(s.rmReferenceMode(), rmNone);
  EXPECT_EQ(s.mmMathMode(), mmNone);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  EXPECT_FALSE(s.bScaleReferences());
  EXPECT_TRUE(s.bTransShowReferences());
  EXPECT_EQ(s.afTransTimebase(), afSampleTime);
  EXPECT_EQ(s.tmTransScrollMode(), tmRoll);
  EXPECT_EQ(s.wHardwareResolution, 0);
  EXPECT_FALSE(s.bTransAutoStart());
  EXPECT_EQ(s.sTransAutoDiskName(), "");
  EXPECT_EQ(s.sTransAutoDiskDir(), "");
  EXPECT_FALSE(s.bScopeAutoStart());
  EXPECT_EQ(s.sScopeAutoDiskName(), "");
  EXPECT_EQ(s.sScopeAutoDiskDir(), "");
  EXPECT_FALSE(s.bEnvelopeMode());
  EXPECT_EQ(s.nEnvelopeNumber(), -1);
  EXPECT_EQ(s.wtWindowtype(), wtRectangle);
  EXPECT_EQ(s.nAveragingNumber(), 0);
  EXPECT_EQ(s.nCurrAvgNumber, 0);
  EXPECT_EQ(s.nFFTAveragingNumber(), 0);
  EXPECT_EQ(s.nCurrFFTAvgNumber, 0);
  EXPECT_FALSE(s.bFFTMaxValues());
  EXPECT_EQ(s.THDPresentation(), tpdB);
  EXPECT_FALSE(s.bIsolateHarmonics());
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
  EXPECT_EQ(s.lRecordLength(), 1000);
  EXPECT_EQ(s.lPostSamples(), 500);
  // Pre and post samples add up to the record length: 50 per cent of 1000 gives 500 before the
  // trigger and 500 after.
  EXPECT_EQ(s.lPreSamples(), 500);
  EXPECT_EQ(s.rSampleFrequency(), 5e7L);
  // The L suffix is needed with exact comparison: where long double is wider than double, 0.01 and
  // 0.01L are different numbers.
  EXPECT_EQ(s.rTransSampleTime(), 0.01L);
  EXPECT_EQ(s.rSpectrumHorGain(), 1);
  EXPECT_EQ(s.lSpectrumHorOffset(), 0);
  EXPECT_EQ(s.atSpectrumHorAxisType(), atLinear);
  EXPECT_EQ(s.ptPreTrigKind(), ptPercentage);
  EXPECT_EQ(s.rPreTrigValue(), 50);
  EXPECT_EQ(s.tsTriggerSource(), tsCh1);
  EXPECT_EQ(s.tkTriggerKind(), tkRising);
  EXPECT_EQ(s.rTrigTimeOut(), 0.1L);
  EXPECT_EQ(s.rTrigDipTime(), 0.25L);
  EXPECT_EQ(s.byPxiExtTrigSwitches(), 0);
  EXPECT_EQ(s.byPXIExtTrigSlopes(), 0);
  EXPECT_EQ(s.ctScopeCursorType(), ctNoCursors);
  EXPECT_EQ(s.ctTransCursorType(), ctNoCursors);
  EXPECT_EQ(s.ctSpectrumCursorType(), ctNoCursors);
  EXPECT_EQ(s.MeasureMoment, 0);
  EXPECT_EQ(s.VoltLogStopMoment, 0);
  EXPECT_EQ(s.VoltLogStartMoment, 0);
  EXPECT_FALSE(s.bScopeShowRiseTime());
  EXPECT_EQ(s.AVOMeasureMode(), ScopeMeasure);
  EXPECT_EQ(s.AmpMeterSens(), AmpRange20m);
  EXPECT_EQ(s.OhmMeterSens(), OhmRange200R);
  EXPECT_EQ(s.nNrHarmonics(), 100);

  EXPECT_FALSE(s.bDFTMode);
  EXPECT_EQ(s.MaxSampleCode, 0);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(s.SavedVoltScaling, (TSavedVoltScaling{0, 1, 0, 1}));
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(s.Comments[i], "");
  for (int b = 0; b <= 2; ++b)
    for (int ch = 1; ch <= 4; ++ch)
      EXPECT_EQ(s.CursorBlocks[b][ch], (TCursorSetting{600, 900, 4.0L, -4.0L}));
  // Traces 1 to 4 are the channels and 5 to 8 the references, so the default of channel 1 without
  // references leaves only trace 1 on.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(s.TraceActive[i], i == 1) << i;

  // Created held, with everything marked and the last redraw request off.
  EXPECT_FALSE(s.NotifyEnabled);
  EXPECT_TRUE(s.Changed);
  EXPECT_EQ(MarkedAreas(s), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(s.bRedrawRequest);
  EXPECT_FALSE(s.bScopeRedrawRequest);
  EXPECT_FALSE(s.bTransRedrawRequest);
  EXPECT_FALSE(s.bSpectrumRedrawRequest);

  for (int ch = 1; ch <= 4; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_TRUE(s.GetShowChannel(ch));
    EXPECT_EQ(s.GetSensitivity(ch), 80);
    EXPECT_TRUE(s.GetAutoRanging(ch));
    EXPECT_EQ(s.GetCoupling(ch), 1);
    EXPECT_FALSE(s.GetProbeX10(ch));
    EXPECT_EQ(s.GetDCLevel(ch), 0);
    EXPECT_EQ(s.GetOffset(ch), 0);
    EXPECT_EQ(s.GetGain(ch), 1);
    EXPECT_EQ(s.GetInvert(ch), itInvertOff);
    EXPECT_EQ(s.GetUnits(ch), "V");
    EXPECT_EQ(s.GetUnitsOffset(ch), 0);
    EXPECT_EQ(s.GetUnitsGain(ch), 1);
    EXPECT_EQ(s.GetSpectrumGain(ch), 1);
    EXPECT_EQ(s.GetSpectrumOffset(ch), 0);
    EXPECT_EQ(s.GetSpectrumUnitsOffset(ch), 0);
    EXPECT_EQ(s.GetSpectrumUnitsGain(ch), 1);
    EXPECT_EQ(s.GetAxisType(ch), atLin);
    EXPECT_EQ(s.GetAutoLevelMode(ch), 0);
    EXPECT_EQ(s.GetAutoHystMode(ch), 0);
    EXPECT_EQ(s.GetTrigLevel(ch), 0);
    EXPECT_EQ(s.GetTrigHysteresis(ch), 16);
    // The default codes 127 and 5 stand even though MaxSampleCode is still 0. The limit is applied
    // when a code is set, not to what is already stored.
    EXPECT_EQ(s.GetTrigLevelCode(ch), 127);
    EXPECT_EQ(s.GetTrigHystCode(ch), 5);
    EXPECT_EQ(s.GetLevelPercentage(ch), 50);
    EXPECT_EQ(s.GetHystPercentage(ch), 10);
  }
}

// Every setter: which area it marks, what redraw it asks for, and whether it
// notifies at all. Each row runs from both redraw states, so that "on",
// "off" and "not asked" are told apart, and once more with a change pending.
TEST(Settings, EverySetterMarksItsAreaAndRedraw) {
  // Marks means the setter itself counts as a change and fires when not held, even if it marks no
  // area, as AcquisitionMode does. StoreAndNotify stores the value and fires only if some other
  // change was already pending. StoreOnly never fires.
  enum Kind { Marks, StoreAndNotify, StoreOnly };
  // None means the setter leaves the four redraw flags as they were, which is not the same as Off,
  // which clears them.
  enum Redraw { None, On, Off };
  struct Row {
    const char *name;
    std::function<void(TSettings &)> apply;
    Kind kind;
    std::set<int> areas;
    Redraw redraw;
    int fires = 1;  // a setter that runs another marking setter fires twice
  };
  // Every value here must differ from the default, because setting a value already held does
  // nothing. Most channel rows use channel 3, so a wrong index shows up as a wrong area, while the
  // trigger rows of channel 3 mark area 6 and not 3. TrigLevelCode and TrigHystCode use 0 because
  // MaxSampleCode is 0 in a fresh object: a larger code would be stored as 0, and the repeated
  // call below would then count as a new change.
  const std::vector<Row> rows = {
      {"MeasureMode", [](TSettings &s) { s.SetMeasureMode(mCh13); }, Marks, {0}, On},
      {"ReferenceMode", [](TSettings &s) { s.SetReferenceMode(rmRef3); }, Marks, {0}, On},
      {"MathMode", [](TSettings &s) { s.SetMathMode(mmCh1MulCh2); }, Marks, {0}, On},
      {"AcquisitionMode", [](TSettings &s) { s.SetAcquisitionMode(amHold); }, Marks, {}, Off},
      {"ScaleReferences", [](TSettings &s) { s.SetScaleReferences(true); }, Marks, {}, On},
      {"TransShowReferences", [](TSettings &s) { s.SetTransShowReferences(false); }, StoreAndNotify, {}, None},
      {"TransTimebase", [](TSettings &s) { s.SetTransTimebase(afRealTime); }, Marks, {5}, Off},
      {"TransScrollMode", [](TSettings &s) { s.SetTransScrollMode(tmScan); }, StoreAndNotify, {}, None},
      {"TransAutoStart", [](TSettings &s) { s.SetTransAutoStart(true); }, StoreAndNotify, {}, None},
      {"TransAutoDiskName", [](TSettings &s) { s.SetTransAutoDiskName("a"); }, StoreAndNotify, {}, None},
      {"TransAutoDiskDir", [](TSettings &s) { s.SetTransAutoDiskDir("d"); }, StoreAndNotify, {}, None},
      {"ScopeAutoStart", [](TSettings &s) { s.SetScopeAutoStart(true); }, StoreAndNotify, {}, None},
      {"ScopeAutoDiskName", [](TSettings &s) { s.SetScopeAutoDiskName("a"); }, StoreAndNotify, {}, None},
      {"ScopeAutoDiskDir", [](TSettings &s) { s.SetScopeAutoDiskDir("d"); }, StoreAndNotify, {}, None},
      {"EnvelopeMode", [](TSettings &s) { s.SetEnvelopeMode(true); }, Marks, {}, None},
      {"EnvelopeNumber", [](TSettings &s) { s.SetEnvelopeNumber(5); }, Marks, {}, None},
      {"Windowtype", [](TSettings &s) { s.SetWindowtype(wtHanning); }, Marks, {}, On},
      {"AveragingNumber", [](TSettings &s) { s.SetAveragingNumber(3); }, Marks, {}, Off},
      {"FFTAveragingNumber", [](TSettings &s) { s.SetFFTAveragingNumber(2); }, Marks, {}, Off},
      {"FFTMaxValues", [](TSettings &s) { s.SetFFTMaxValues(true); }, Marks, {}, Off},
      {"THDPresentation", [](TSettings &s) { s.SetTHDPresentation(tpPercentage); }, Marks, {}, Off},
      {"IsolateHarmonics", [](TSettings &s) { s.SetIsolateHarmonics(true); }, Marks, {5}, On},
      {"HorGain", [](TSettings &s) { s.SetHorGain(2); }, Marks, {5}, On},
      {"HorOffset", [](TSettings &s) { s.SetHorOffset(10); }, Marks, {5}, On},
      {"RecordLength", [](TSettings &s) { s.SetRecordLength(2000); }, Marks, {5}, On},
      {"PostSamples", [](TSettings &s) { s.SetPostSamples(300); }, Marks, {5}, Off},
      {"SampleFrequency", [](TSettings &s) { s.SetSampleFrequency(1e6L); }, Marks, {5}, Off},
      {"TransSampleTime", [](TSettings &s) { s.SetTransSampleTime(0.5L); }, Marks, {}, None},
      {"SpectrumHorGain", [](TSettings &s) { s.SetSpectrumHorGain(2); }, Marks, {5}, On},
      {"SpectrumHorOffset", [](TSettings &s) { s.SetSpectrumHorOffset(3); }, Marks, {5}, On},
      {"SpectrumHorAxisType", [](TSettings &s) { s.SetSpectrumHorAxisType(atOctaves); }, Marks, {5}, On},
      {"PreTrigKind", [](TSettings &s) { s.SetPreTrigKind(ptSamples); }, Marks, {5}, Off},
      {"PreTrigValue", [](TSettings &s) { s.SetPreTrigValue(25); }, Marks, {5}, Off},
      {"TriggerSource", [](TSettings &s) { s.SetTriggerSource(tsCh3); }, Marks, {6}, Off},
      {"TriggerKind", [](TSettings &s) { s.SetTriggerKind(tkFalling); }, Marks, {6}, Off},
      {"TrigTimeOut", [](TSettings &s) { s.SetTrigTimeOut(2); }, Marks, {6}, Off},
      {"TrigDipTime", [](TSettings &s) { s.SetTrigDipTime(1); }, Marks, {6}, Off},
      {"PxiExtTrigSwitches", [](TSettings &s) { s.SetPxiExtTrigSwitches(1); }, Marks, {6}, Off},
      {"PXIExtTrigSlopes", [](TSettings &s) { s.SetPXIExtTrigSlopes(2); }, Marks, {6}, Off},
      {"ScopeCursorType", [](TSettings &s) { s.SetScopeCursorType(ctLargeCursors); }, Marks, {}, Off},
      {"TransCursorType", [](TSettings &s) { s.SetTransCursorType(ctSmallCursors); }, Marks, {}, Off},
      {"SpectrumCursorType", [](TSettings &s) { s.SetSpectrumCursorType(ctLargeCursors); }, Marks, {}, Off},
      {"ScopeShowRiseTime", [](TSettings &s) { s.SetScopeShowRiseTime(true); }, StoreOnly, {}, None},
      {"AVOMeasureMode", [](TSettings &s) { s.SetAVOMeasureMode(OhmMeasure); }, Marks, {}, On},
      {"AmpMeterSens", [](TSettings &s) { s.SetAmpMeterSens(AmpRange200m); }, Marks, {}, On},
      {"OhmMeterSens", [](TSettings &s) { s.SetOhmMeterSens(OhmRange1K); }, Marks, {}, On},
      {"NrHarmonics", [](TSettings &s) { s.SetNrHarmonics(50); }, StoreOnly, {}, None},
      {"DFTMode", [](TSettings &s) { s.SetDFTMode(true); }, Marks, {5}, Off},
      {"ShowChannel", [](TSettings &s) { s.SetShowChannel(3, false); }, Marks, {0, 3}, On},
      {"Sensitivity", [](TSettings &s) { s.SetSensitivity(3, 8); }, Marks, {3}, Off},
      {"AutoRanging", [](TSettings &s) { s.SetAutoRanging(3, false); }, Marks, {3}, On},
      {"Coupling", [](TSettings &s) { s.SetCoupling(3, 0); }, Marks, {3}, On},
      {"ProbeX10", [](TSettings &s) { s.SetProbeX10(3, true); }, Marks, {3}, On},
      {"DCLevel", [](TSettings &s) { s.SetDCLevel(3, 1); }, Marks, {3}, On},
      {"Offset", [](TSettings &s) { s.SetOffset(3, 1); }, Marks, {3}, On},
      {"Gain", [](TSettings &s) { s.SetGain(4, 2); }, Marks, {4}, On},
      {"Invert", [](TSettings &s) { s.SetInvert(3, itInvertOn); }, Marks, {3}, On},
      {"Units", [](TSettings &s) { s.SetUnits(3, "mV"); }, Marks, {3}, On},
      {"UnitsOffset", [](TSettings &s) { s.SetUnitsOffset(3, 1); }, Marks, {3}, On},
      {"UnitsGain", [](TSettings &s) { s.SetUnitsGain(2, 3); }, Marks, {2}, On},
      {"SpectrumGain", [](TSettings &s) { s.SetSpectrumGain(3, 2); }, Marks, {3}, On},
      {"SpectrumOffset", [](TSettings &s) { s.SetSpectrumOffset(1, 2); }, Marks, {1}, On},
      {"SpectrumUnitsOffset", [](TSettings &s) { s.SetSpectrumUnitsOffset(3, 60); }, Marks, {3}, On},
      {"SpectrumUnitsGain", [](TSettings &s) { s.SetSpectrumUnitsGain(3, 2); }, Marks, {3}, On},
      {"AxisType", [](TSettings &s) { s.SetAxisType(3, atLog); }, Marks, {3}, On},
      {"AutoLevelMode", [](TSettings &s) { s.SetAutoLevelMode(3, 2); }, Marks, {6}, None},
      {"AutoHystMode", [](TSettings &s) { s.SetAutoHystMode(3, 1); }, Marks, {6}, None},
      {"TrigLevel", [](TSettings &s) { s.SetTrigLevel(3, 1); }, Marks, {6}, Off},
      {"TrigHysteresis", [](TSettings &s) { s.SetTrigHysteresis(3, 2); }, Marks, {6}, Off},
      {"TrigLevelCode", [](TSettings &s) { s.SetTrigLevelCode(3, 0); }, Marks, {6}, Off},
      {"TrigHystCode", [](TSettings &s) { s.SetTrigHystCode(3, 0); }, Marks, {6}, Off},
      {"LevelPercentage", [](TSettings &s) { s.SetLevelPercentage(3, 30); }, Marks, {6}, On},
      {"HystPercentage", [](TSettings &s) { s.SetHystPercentage(3, 20); }, Marks, {6}, On},
  };

  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // One start state is not enough: a setter that turns redraw on looks the same as one that
    // leaves it alone if the flags were already on, and one that turns it off looks the same if
    // they were already off.
    for (bool startRedraw : {false, true}) {
      TSettings s;
      Counter c;
      c.Bind(s);
      MakeQuiet(s);
      // The flags are written directly because SetRedrawRequest ignores a value it already has,
      // which would make the start state depend on the earlier one.
      s.bRedrawRequest = s.bScopeRedrawRequest = s.bTransRedrawRequest =
          s.bSpectrumRedrawRequest = startRedraw;
      row.apply(s);
      EXPECT_EQ(MarkedAreas(s), row.areas);
      EXPECT_EQ(c.fired, row.kind == Marks ? row.fires : 0);
      // For a Marks row this shows that firing the callback also clears the pending change; for
      // the others it shows that none was recorded.
      EXPECT_FALSE(s.Changed);
      // With None the start state must survive, so starting from true expects true, whereas Off
      // starting from true expects false.
      bool want = row.redraw == None ? startRedraw : row.redraw == On;
      EXPECT_EQ(s.bRedrawRequest, want) << "from " << startRedraw;
      EXPECT_EQ(s.bScopeRedrawRequest, want);
      EXPECT_EQ(s.bTransRedrawRequest, want);
      EXPECT_EQ(s.bSpectrumRedrawRequest, want);

      // The same value again marks and fires nothing.
      for (int a = 0; a <= 6; ++a) s.ChangedAreas[a] = false;
      row.apply(s);
      EXPECT_TRUE(MarkedAreas(s).empty());
      // The counter is not reset between the two calls, so an unchanged total proves that the
      // second one fired nothing.
      EXPECT_EQ(c.fired, row.kind == Marks ? row.fires : 0);
    }
    // With a change already pending, store-and-notify fires it; store-only never fires.
    TSettings s;
    Counter c;
    c.Bind(s);
    MakeQuiet(s);
    // Set directly on a released object, so nothing fires until the setter under test runs.
    s.Changed = true;
    row.apply(s);
    // A Marks row fires no more often than without the pending change: the old change and the new
    // one go out together.
    EXPECT_EQ(c.fired, row.kind == StoreOnly ? 0 : row.kind == Marks ? row.fires : 1);
  }
}

TEST(Settings, HoldSeveralChangesReleaseFiresOnce) {
  TSettings s;
  Counter c;
  c.Bind(s);
  s.ReleaseNotification();  // the changes of Create fire once
  EXPECT_EQ(c.fired, 1);

  s.HoldNotification();
  s.HoldNotification();  // holds do not nest
  // Four setters from different groups run while held. They only record the change, so the count
  // stays at 1 until the release adds a single call for all of them.
  s.SetRecordLength(2000);
  s.SetSensitivity(2, 4);
  s.SetTriggerKind(tkFalling);
  s.SetMeasureMode(mCh12);
  EXPECT_EQ(c.fired, 1);
  // One release ends both holds above, which is what makes a second release find nothing left to
  // report.
  s.ReleaseNotification();
  EXPECT_EQ(c.fired, 2);

  s.ReleaseNotification();  // nothing changed since
  EXPECT_EQ(c.fired, 2);

  s.HoldNotification();
  // This setter does not record a change of its own, so the release after it has nothing to send,
  // although the stored value is new.
  s.SetTransScrollMode(tmScan);  // store and notify: nothing pending
  s.ReleaseNotification();
  EXPECT_EQ(c.fired, 2);
}

TEST(Settings, MeasureModeResetsMathModeAndKeepsTraceActive) {
  TSettings s;
  Counter c;
  c.Bind(s);
  s.SetMeasureMode(mCh12);
  s.SetMathMode(mmCh1MinCh2);
  // Drops the two changes made during setup, so that the count below belongs to the next call
  // alone.
  MakeQuiet(s);
  // The math mode combines channels 1 and 2, and the new mode measures only channel 2, so the
  // setter switches math off through SetMathMode, which fires on its own.
  s.SetMeasureMode(mCh2);
  EXPECT_EQ(s.mmMathMode(), mmNone);
  EXPECT_EQ(c.fired, 2);  // the math-mode setter's and its own

  // All four channels are switched on first, so that traces 3 and 4 being off afterwards proves
  // that XY mode cleared them.
  s.SetMeasureMode(mCh1234);
  s.SetMeasureMode(mXY);
  EXPECT_TRUE(s.TraceActive[1]);
  EXPECT_TRUE(s.TraceActive[2]);
  EXPECT_FALSE(s.TraceActive[3]);
  EXPECT_FALSE(s.TraceActive[4]);

  // Reference n is trace 4 + n: references 2 and 4 light traces 6 and 8.
  s.SetReferenceMode(rmRef24);
  EXPECT_FALSE(s.TraceActive[5]);
  EXPECT_TRUE(s.TraceActive[6]);
  EXPECT_FALSE(s.TraceActive[7]);
  EXPECT_TRUE(s.TraceActive[8]);
}

TEST(Settings, HorizontalSettersKeepSamplesConsistent) {
  TSettings s;
  // The horizontal offset follows the record length in proportion: 100 of 1000 samples becomes 200
  // of 2000. The 50 per cent pre-trigger likewise becomes 1000 samples.
  s.SetHorOffset(100);
  s.SetRecordLength(2000);
  EXPECT_EQ(s.lPreSamples(), 1000);
  EXPECT_EQ(s.lPostSamples(), 1000);
  EXPECT_EQ(s.lHorOffset(), 200);

  TSettings g;
  // A gain of 4 shows 1000 / 4 = 250 samples, so the view may start at 750 at the latest. An
  // offset of 900 is pulled back to that, while 700 below already fits and stays.
  g.SetHorOffset(900);
  g.SetHorGain(4);
  EXPECT_EQ(g.lHorOffset(), 750);
  TSettings h;
  h.SetHorOffset(700);
  h.SetHorGain(4);
  EXPECT_EQ(h.lHorOffset(), 700);

  TSettings p;
  // 25 per cent of 1000 samples gives 250 before the trigger, and the other 750 go after it.
  p.SetPreTrigValue(25);
  EXPECT_EQ(p.lPreSamples(), 250);
  EXPECT_EQ(p.lPostSamples(), 750);
  p.SetPreTrigKind(ptSamples);  // recomputes nothing
  EXPECT_EQ(p.lPreSamples(), 250);
  // The kind is now samples, so the same setter reads 100 as a count and no longer as a
  // percentage.
  p.SetPreTrigValue(100);
  EXPECT_EQ(p.lPreSamples(), 100);
  p.SetPreTrigKind(ptTime);
  p.SetSampleFrequency(1000);
  // In time kind the value is in seconds: 0.5 s at 1000 samples per second is 500 samples.
  p.SetPreTrigValue(0.5L);
  EXPECT_EQ(p.lPreSamples(), 500);
  EXPECT_EQ(p.lPostSamples(), 500);

  // Setting the post samples moves the other side of the split: 1000 - 900 leaves 100 before the
  // trigger.
  p.SetPostSamples(900);
  EXPECT_EQ(p.lPreSamples(), 100);

  p.SetSampleFrequency(0);  // ignored
  EXPECT_EQ(p.rSampleFrequency(), 1000);

  // A pre-trigger beyond 32 bits is refused and changes nothing.
  p.SetPreTrigKind(ptSamples);
  // Too large for an int32_t sample count, so the setter throws before storing anything. Values
  // that are merely outside the record are limited instead, as the pre-trigger table further down
  // shows.
  EXPECT_THROW(p.SetPreTrigValue(1e12L), std::out_of_range);
  EXPECT_EQ(p.rPreTrigValue(), 100);
  EXPECT_EQ(p.lPreSamples(), 100);
}

TEST(Settings, NrHarmonicsIsClampedWithoutEvent) {
  TSettings s;
  Counter c;
  c.Bind(s);
  MakeQuiet(s);
  // The accepted range is 2 to 100, so 1 is raised to 2 and 500 is lowered to 100, both without a
  // callback.
  s.SetNrHarmonics(1);
  EXPECT_EQ(s.nNrHarmonics(), 2);
  s.SetNrHarmonics(500);
  EXPECT_EQ(s.nNrHarmonics(), 100);
  EXPECT_EQ(c.fired, 0);
}

TEST(Settings, Channel2KeepsItsVoltScalingAcrossMeterUse) {
  TSettings s;
  s.SetGain(2, 5);  // ScopeMeasure: the saved gain follows
  EXPECT_EQ(s.SavedVoltScaling.Gain, 5);
  s.SetOffset(2, 0.5L);
  s.SetUnitsGain(2, 3);
  // The fields are offset, gain, units offset and units gain. Only the units offset was not set
  // here, so it still has its default of 0.
  EXPECT_EQ(s.SavedVoltScaling, (TSavedVoltScaling{0.5L, 5, 0, 3}));

  s.SetAVOMeasureMode(OhmMeasure);
  // Channel 2 itself takes the 7, but the saved copy keeps the scope's 5, so that leaving ohm use
  // can bring it back.
  s.SetGain(2, 7);  // in ohm use the saved scaling stays
  s.SetOffset(2, 9);
  EXPECT_EQ(s.SavedVoltScaling, (TSavedVoltScaling{0.5L, 5, 0, 3}));

  s.SetAVOMeasureMode(AmpMeasure);  // ohm -> amp restores too
  EXPECT_EQ(s.GetGain(2), 5);
  EXPECT_EQ(s.GetOffset(2), 0.5L);
  EXPECT_EQ(s.GetUnitsGain(2), 3);

  // A gain set in amp use is lost on the return to scope use, because the saved 5 is put back over
  // it.
  s.SetGain(2, 8);
  s.SetAVOMeasureMode(ScopeMeasure);
  EXPECT_EQ(s.GetGain(2), 5);
}

TEST(Settings, ChannelSetterRules) {
  TSettings s;
  s.SetOffset(1, 40);
  s.SetSpectrumOffset(1, 20);
  // Going from sensitivity 80 to 8 scales both offsets by 8 / 80, so 40 becomes 4 and 20 becomes
  // 2. The checks allow a tiny difference for rounding.
  s.SetSensitivity(1, 8);
  EXPECT_NEAR(static_cast<double>(s.GetOffset(1)), 4.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(s.GetSpectrumOffset(1)), 2.0, 1e-15);
  // No ratio can be formed with a sensitivity of 0, so neither the step to 0 nor the step away
  // from it touches the offset.
  s.SetSensitivity(1, 0);
  s.SetSensitivity(1, 5);
  EXPECT_NEAR(static_cast<double>(s.GetOffset(1)), 4.0, 1e-15);

  Counter c;
  c.Bind(s);
  MakeQuiet(s);
  s.SetUnits(2, "abcde");
  EXPECT_EQ(s.GetUnits(2), "abcde");
  // Units hold at most five characters, and the sixth is cut off without an error.
  s.SetUnits(2, "uvwxyz");
  EXPECT_EQ(s.GetUnits(2), "uvwxy");
  EXPECT_EQ(c.fired, 2);
  // Equal to the shortened text now stored, so it counts as no change.
  s.SetUnits(2, "uvwxy");
  EXPECT_EQ(c.fired, 2);
  ShortString<5> u{};
  s.GetUnits(2, u);
  EXPECT_EQ(u.str(), "uvwxy");

  // The highest code is 2^bits - 1, here 255. The call itself fires nothing, as the count of 4
  // below confirms.
  s.SetResolutionBits(8);
  EXPECT_EQ(s.MaxSampleCode, 255);
  s.SetTrigLevelCode(1, 300);
  EXPECT_EQ(s.GetTrigLevelCode(1), 255);
  // The value is compared with the stored one before it is limited. So 300 counts as a change each
  // time, although 255 is stored again, and the total goes from 2 to 4.
  s.SetTrigLevelCode(1, 300);  // 300 differs from the stored 255
  EXPECT_EQ(c.fired, 4);
  s.SetTrigHystCode(1, -3);
  EXPECT_EQ(s.GetTrigHystCode(1), 0);
  s.SetResolutionBits(16);
  EXPECT_EQ(s.MaxSampleCode, 65535);
  // 16 bits, giving 65535, is still accepted just above, and 17 is refused.
  EXPECT_THROW(s.SetResolutionBits(17), std::out_of_range);

  // Channels are numbered 1 to 4, so both neighbours of that range must throw, in getters as well
  // as setters.
  EXPECT_THROW(s.SetGain(0, 2), std::out_of_range);
  EXPECT_THROW(s.SetGain(5, 2), std::out_of_range);
  EXPECT_THROW(s.GetUnits(5), std::out_of_range);
  EXPECT_THROW((void)s.GetSensitivity(-1), std::out_of_range);
  // TraceActive checks its index too; 8 is the last valid trace.
  EXPECT_THROW((void)s.TraceActive[9], std::out_of_range);
}

TEST(Settings, RedrawRequestsPerWindow) {
  TSettings s;
  s.SetRedrawRequest(true);
  // Clearing one window's request also clears the general flag, which therefore stays on only
  // while no window has redrawn. Without that, the next SetRedrawRequest(true) would be ignored as
  // no change and would not reach the scope again.
  s.SetScopeRedrawRequest(false);  // the scope has redrawn
  EXPECT_FALSE(s.bRedrawRequest);
  s.SetRedrawRequest(true);
  s.SetScopeRedrawRequest(false);
  // Written directly to build a state in which the general flag is on while the scope's is off, so
  // that the call below meets an unchanged value and must leave the scope alone.
  s.bRedrawRequest = true;
  s.SetRedrawRequest(true);  // already on: the scope's cleared request stays
  EXPECT_FALSE(s.bScopeRedrawRequest);
  EXPECT_TRUE(s.bTransRedrawRequest);
  s.SetSpectrumRedrawRequest(false);
  EXPECT_FALSE(s.bRedrawRequest);
  // The transient window's request was never cleared, so this changes nothing and does not bring
  // the general flag back on.
  s.SetTransRedrawRequest(true);  // already on
  EXPECT_FALSE(s.bRedrawRequest);
}

// The spectrum's units too: a record's snapshot holds the units its
// spectrum is shown, saved and read back in.
TEST(Settings, CopyToTakesEverythingButCodes) {
  TSettings src;
  FillNonDefault(src);
  // With 12 bits the highest code is 4095, so the 2000 set next is stored as it is in the source.
  src.SetResolutionBits(12);
  src.SetTrigLevelCode(1, 2000);  // differs from a fresh 127: becomes 0 there
  src.SetTrigHystCode(2, 40);
  src.SetDFTMode(true);

  TSettings dst;
  // Gives the target a value of its own, so that a copy which skipped the spectrum units would
  // show up in the comparison.
  dst.SetSpectrumUnitsGain(3, 7);
  // Taken before the copy, because the settings that are not copied must keep the target's old
  // values.
  TSnapshot before = Snapshot(dst);
  src.CopyTo(dst);

  // The expected result starts as the complete source and is then corrected for the exceptions, so
  // a setting that the copy forgets fails here without being listed by name.
  TSnapshot want = Snapshot(src);
  for (const char *k : {"nFFTAveragingNumber", "nCurrFFTAvgNumber", "byPxiExtTrigSwitches",
                        "byPXIExtTrigSlopes", "MaxSampleCode"})
    want[k] = before[k];
  // The target's MaxSampleCode stays 0, so a code that differs from the one it holds is limited to
  // 0 when set there.
  want["Ch1.TrigLevelCode"] = "0";
  want["Ch2.TrigHystCode"] = "0";
  EXPECT_EQ(SnapshotDiff(want, Snapshot(dst)), "");
}

TEST(Settings, CopyDisplaySettingsLeavesAcquisitionAlone) {
  TSettings src;
  FillNonDefault(src);
  src.SetDFTMode(true);
  TSettings dst;
  TSnapshot before = Snapshot(dst);
  // Unlike CopyTo, this must leave the target's record, trigger, auto-start and input settings
  // alone. DFT mode and the spectrum units, which CopyTo does carry over, also stay behind here.
  src.CopyDisplaySettingsTo(dst);

  TSnapshot want = Snapshot(src);
  for (const char *k :
       {"amAcquisitionMode", "lRecordLength", "lPreSamples", "lPostSamples", "rSampleFrequency",
        "rTransSampleTime", "ptPreTrigKind", "rPreTrigValue", "tsTriggerSource", "tkTriggerKind",
        "rTrigTimeOut", "rTrigDipTime", "byPxiExtTrigSwitches", "byPXIExtTrigSlopes",
        "bEnvelopeMode", "nEnvelopeNumber", "tmTransScrollMode", "bTransShowReferences",
        "bTransAutoStart", "sTransAutoDiskName", "sTransAutoDiskDir", "bScopeAutoStart",
        "sScopeAutoDiskName", "sScopeAutoDiskDir", "bDFTMode", "VoltLogStartMoment",
        "VoltLogStopMoment", "nFFTAveragingNumber", "nCurrFFTAvgNumber", "MaxSampleCode"})
    want[k] = before[k];
  for (int ch = 1; ch <= 4; ++ch) {
    // Builds snapshot keys such as Ch2.Coupling. The channel settings not listed, such as gain and
    // offset, are expected from the source.
    std::string p = "Ch" + std::to_string(ch) + ".";
    for (const char *k : {"Sensitivity", "Coupling", "DCLevel", "ProbeX10", "SpectrumUnitsOffset",
                          "SpectrumUnitsGain", "AutoLevelMode", "AutoHystMode", "TrigLevel",
                          "TrigHysteresis", "TrigLevelCode", "TrigHystCode"})
      want[p + k] = before[p + k];
  }
  EXPECT_EQ(SnapshotDiff(want, Snapshot(dst)), "");
  // A few plain values checked without the snapshot helpers: the first two are still the target's
  // defaults, and the last two have come from the source.
  EXPECT_EQ(dst.lRecordLength(), 1000);
  EXPECT_EQ(dst.GetSensitivity(1), 80);
  EXPECT_EQ(dst.rHorGain(), 2.5L);
  EXPECT_EQ(dst.GetOffset(2), -0.25L);
}

// Kind, value and samples of the pre-trigger point stay one after every
// change of kind, value, length or rate: a length or rate keeps what the kind
// names (seconds, per cent, samples), held inside the record; the samples
// alone given (a file's post-trigger count) re-express the value.
TEST(Settings, PreTriggerKindValueAndSamplesStayOne) {
  // A row starts from kind and value on a record of 2000 samples at 100 kS/s and applies one
  // change. It then expects value2 and pre2 in the kind that is in force afterwards.
  struct Row {
    const char *what;
    TPreTrigKind kind;
    Extended value;
    std::function<void(TSettings &)> change;
    Extended value2;
    int32_t pre2;
  };
  // At the start 0.001 s is 100 samples. Halving the rate makes it 50, and switching to per cent
  // gives 100 / 2000 = 5. At 1 MS/s, 0.015 s would need 15000 samples, so it is held at 2000,
  // which is 0.002 s. Setting 1750 post samples leaves 250 before the trigger, or 0.0025 s.
  const Row rows[] = {
      {"time, rate halved", ptTime, 0.001L, [](TSettings &s) { s.SetSampleFrequency(5e4L); }, 0.001L, 50},
      {"time, length halved", ptTime, 0.001L, [](TSettings &s) { s.SetRecordLength(1000); }, 0.001L, 100},
      {"time, rate beyond the record", ptTime, 0.015L, [](TSettings &s) { s.SetSampleFrequency(1e6L); }, 0.002L, 2000},
      {"percent, length halved", ptPercentage, 25, [](TSettings &s) { s.SetRecordLength(1000); }, 25, 250},
      {"percent, rate", ptPercentage, 25, [](TSettings &s) { s.SetSampleFrequency(5e4L); }, 25, 500},
      {"samples, length halved", ptSamples, 500, [](TSettings &s) { s.SetRecordLength(1000); }, 500, 500},
      {"samples, length below them", ptSamples, 1500, [](TSettings &s) { s.SetRecordLength(1000); }, 1000, 1000},
      {"samples, rate", ptSamples, 500, [](TSettings &s) { s.SetSampleFrequency(5e4L); }, 500, 500},
      {"samples given", ptTime, 0.001L, [](TSettings &s) { s.SetPostSamples(1750); }, 0.0025L, 250},
      {"kind changed", ptTime, 0.001L, [](TSettings &s) { s.SetPreTrigKind(ptPercentage); }, 5, 100},
      {"value beyond the record", ptPercentage, 25, [](TSettings &s) { s.SetPreTrigValue(130); }, 100, 2000},
      {"value below it", ptSamples, 500, [](TSettings &s) { s.SetPreTrigValue(-3); }, 0, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    TSettings s;
    // Length and rate come first so that the starting value fits when it is set: 1500 samples
    // would not go into the default record of 1000. The kind comes before the value because the
    // value is read in the kind in force.
    s.SetRecordLength(2000);
    s.SetSampleFrequency(1e5L);
    s.SetPreTrigKind(r.kind);
    s.SetPreTrigValue(r.value);
    r.change(s);
    EXPECT_EQ(s.lPreSamples(), r.pre2);
    EXPECT_EQ(s.lPostSamples(), s.lRecordLength() - r.pre2);
    EXPECT_NEAR(double(s.rPreTrigValue()), double(r.value2), 1e-12);
    // Working the samples out again from the four getters must give the stored count, otherwise
    // value and split have drifted apart.
    EXPECT_EQ(PreTrigSamplesOf(s.ptPreTrigKind(), s.rPreTrigValue(), s.lRecordLength(), s.rSampleFrequency()), r.pre2);
    // A copy, and a value set again to what it holds, come to the same split
    // whatever the target held before.
    TSettings other;
    // Seven samples is a split that no row expects, so a target that kept its old one would be
    // noticed.
    other.SetPreTrigKind(ptSamples);
    other.SetPreTrigValue(7);
    s.CopyTo(other);
    EXPECT_EQ(other.lPreSamples(), r.pre2);
    EXPECT_EQ(other.rPreTrigValue(), s.rPreTrigValue());
  }
}

namespace {

// printf's "%.9Lg" as the C locale writes it, whatever locale the test runs in.
std::string InEffectNumber(long double v) {
  char buf[48];
  // to_chars writes no terminating zero, so the string is built from the start and the returned
  // end. Nine significant digits with sign, point and exponent fit easily in 48 characters, and
  // they hide the last-digit rounding of computed values.
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9).ptr);
}

// The quantities a row looks at, as they are in effect.
std::string InEffect(const TSettings &s) {
  // Puts everything in one string, so a row needs a single comparison and a failure shows the
  // whole state. The modes appear as numbers: mCh34 as 12 and mXY as 16.
  std::string t = "pre " + std::to_string(s.lPreSamples()) + " post " + std::to_string(s.lPostSamples()) + " value " +
                  InEffectNumber(s.rPreTrigValue()) + " mode " + std::to_string(s.mMeasureMode()) + " refs " + std::to_string(s.rmReferenceMode()) +
                  " traces ";
  // Traces 1 to 8 run from left to right, so 00110000 means channels 3 and 4.
  for (int k = 1; k <= 8; ++k) t += s.TraceActive[k] ? '1' : '0';
  return t + " view " + InEffectNumber(s.rSpectrumHorGain()) + "/" + std::to_string(s.lSpectrumHorOffset());
}

}  // namespace

// What the user chose stays as chosen whatever the record or box allows:
// while it does not fit, the value in effect is the nearest the record or box
// allows (and a copy, and a file written meanwhile, have that same value);
// once it fits again, the choice is in effect again. Each row: the choice on a
// record or box that holds it, changes it no longer fits, and back, with the
// quantities in effect worked out by hand.
TEST(Settings, AChoiceOutOfRangeIsHeldAndComesBack) {
  using Step = std::function<void(TSettings &)>;
  auto rates = [](std::initializer_list<Extended> fs) -> Step {
    // The list is copied into a vector held by the lambda, because the array behind an
    // initializer_list is gone by the time the step runs.
    return [fs = std::vector<Extended>(fs)](TSettings &s) { for (Extended f : fs) s.SetSampleFrequency(f); };
  };
  auto lengths = [](std::initializer_list<int32_t> ls) -> Step {
    return [ls = std::vector<int32_t>(ls)](TSettings &s) { for (int32_t l : ls) s.SetRecordLength(l); };
  };
  auto box = [](int n) -> Step { return [n](TSettings &s) { s.SetBoxChannels(n); }; };
  auto lines = [](int32_t n) -> Step { return [n](TSettings &s) { s.SetSpectrumLines(n); }; };
  // The text in chosen is expected twice, after choose and again after back, and whileOut in
  // between.
  struct Row {
    const char *what;
    Step choose, out, back;
    std::string chosen, whileOut;
  };
  // Defaults besides the row's: 2000 samples at 100 kS/s, 50 % pre-trigger,
  // channel 1 on a box of four, no references, the full spectrum.
  const std::string ch1 = " mode 1 refs 0 traces 10000000 view 1/0";
  // At 10 MS/s, 0.001 s needs 10000 samples, so all 2000 are used, which is 0.0002 s. A box of two
  // drops channel 3 from channels 2 and 3; if no chosen channel is left, or XY lacks its second
  // one, channel 1 takes over. With 64 lines a gain of 8 shows 8 of them, so the offset ends at
  // 56. A gain of 100 is cut to 32, which leaves two lines on screen and a last offset of 62.
  const Row rows[] = {
      {"time, six rate steps up and back", [](TSettings &s) { s.SetPreTrigKind(ptTime); s.SetPreTrigValue(0.001L); },
       rates({2e5L, 5e5L, 1e6L, 2e6L, 5e6L, 1e7L}), rates({5e6L, 2e6L, 1e6L, 5e5L, 2e5L, 1e5L}),
       "pre 100 post 1900 value 0.001" + ch1, "pre 2000 post 0 value 0.0002" + ch1},
      {"time, a shorter record", [](TSettings &s) { s.SetPreTrigKind(ptTime); s.SetPreTrigValue(0.001L); },
       lengths({1000, 50}), lengths({1000, 2000}), "pre 100 post 1900 value 0.001" + ch1,
       "pre 50 post 0 value 0.0005" + ch1},
      {"samples, two lengths down and three up", [](TSettings &s) { s.SetPreTrigKind(ptSamples); s.SetPreTrigValue(500); },
       lengths({1000, 100}), lengths({500, 1000, 2000}), "pre 500 post 1500 value 500" + ch1,
       "pre 100 post 0 value 100" + ch1},
      {"channels 3 and 4 on a box of two", [](TSettings &s) { s.SetMeasureMode(mCh34); }, box(2), box(4),
       "pre 1000 post 1000 value 50 mode 12 refs 0 traces 00110000 view 1/0",
       "pre 1000 post 1000 value 50" + ch1},
      {"channels 2 and 3 on a box of two", [](TSettings &s) { s.SetMeasureMode(mCh23); }, box(2), box(4),
       "pre 1000 post 1000 value 50 mode 6 refs 0 traces 01100000 view 1/0",
       "pre 1000 post 1000 value 50 mode 2 refs 0 traces 01000000 view 1/0"},
      {"XY on a box of one", [](TSettings &s) { s.SetMeasureMode(mXY); }, box(1), box(2),
       "pre 1000 post 1000 value 50 mode 16 refs 0 traces 11000000 view 1/0",
       "pre 1000 post 1000 value 50" + ch1},
      {"references 1, 3 and 4 on a box of two", [](TSettings &s) { s.SetReferenceMode(rmRef134); }, box(2), box(4),
       "pre 1000 post 1000 value 50 mode 1 refs 13 traces 10001011 view 1/0",
       "pre 1000 post 1000 value 50 mode 1 refs 1 traces 10001000 view 1/0"},
      {"spectrum view past fewer lines",
       [](TSettings &s) { s.SetSpectrumLines(1024); s.SetSpectrumHorGain(8); s.SetSpectrumHorOffset(100); }, lines(64),
       lines(1024), "pre 1000 post 1000 value 50 mode 1 refs 0 traces 10000000 view 8/100",
       "pre 1000 post 1000 value 50 mode 1 refs 0 traces 10000000 view 8/56"},
      {"spectrum zoom beyond two lines on screen",
       [](TSettings &s) { s.SetSpectrumLines(1024); s.SetSpectrumHorGain(100); s.SetSpectrumHorOffset(1000); },
       lines(64), lines(1024), "pre 1000 post 1000 value 50 mode 1 refs 0 traces 10000000 view 100/1000",
       "pre 1000 post 1000 value 50 mode 1 refs 0 traces 10000000 view 32/62"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    TSettings s;
    s.SetRecordLength(2000);
    s.SetSampleFrequency(1e5L);
    r.choose(s);
    EXPECT_EQ(InEffect(s), r.chosen);
    // The steps run one after another and the limits apply at each, so a choice overwritten by a
    // limited value on the way could not return later.
    r.out(s);
    EXPECT_EQ(InEffect(s), r.whileOut);
    // A copy meanwhile holds the same choice to the same record and box.
    TSettings copy;
    // The copy target gets a choice of its own, different from the default, so a target that kept
    // its measure mode could not pass for a proper copy.
    copy.SetMeasureMode(mCh2);
    s.CopyTo(copy);
    EXPECT_EQ(InEffect(copy), r.whileOut);
    // A file written meanwhile says what is in effect: its value and samples agree.
    TIniFile file;
    // ASSERT ends the test here, since reading back makes no sense if the file was not written.
    ASSERT_TRUE(s.SaveToIni(file));
    TSettings read;
    // The limits of the spectrum view depend on the number of lines, so the reader gets the same
    // count before it loads.
    read.SetSpectrumLines(s.SpectrumLines());
    read.LoadFromFile(file, 15);
    EXPECT_EQ(InEffect(read), r.whileOut);
    r.back(s);
    EXPECT_EQ(InEffect(s), r.chosen);
    // The copy must return to the full choice as well, which shows that CopyTo passes on the held
    // choice and not just the limited value. The object read from the file is not put through
    // this, as the file states only what was in effect.
    r.back(copy);
    EXPECT_EQ(InEffect(copy), r.chosen);
  }
}
