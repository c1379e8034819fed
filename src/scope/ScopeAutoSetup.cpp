#include "scope/ScopeAutoSetup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scope/ScopeDisplayUpdate.h"
#include "scope/ScopeKeyboard.h"
#include "scope/ScopeKeys.h"

void RunScopeAutoSetup(TScopeState &st, TSettings &s, IScopeHost &host) {
  if (st.bAutoSetupActive) {
    s.SetTrigTimeOut(st.rSavedTrigTimeOut);
    st.bAutoTimebase = false;
    st.bAutoSetupActive = false;
    s.SetAutoLevelMode(1, 0);
    s.SetAutoLevelMode(2, 0);
    return;
  }
  host.SetAutoSetupButtonDown(true);
  host.ShowAutoSetupHint(ahNone);
  st.bAutoTimebase = true;
  st.bAutoSetupActive = true;
  st.rSavedTrigTimeOut = s.rTrigTimeOut();
  st.rFoundFreq = st.rFoundPeriod = st.rConfirmedFreq = st.rTooManyFreq = 0;
  st.nConfirmRecords = st.nAutoSetupRecords = 0;
  st.nEmptyAtTop = 0;
  st.bSearchEnded = st.bTimebaseRests = false;
  st.nAutoSetupHint = ahNone;
  s.SetAcquisitionMode(amContinuous);
  s.SetTrigLevel(1, 0);
  s.SetTrigLevel(2, 0);
  s.SetAutoRanging(1, true);
  s.SetAutoRanging(2, true);
  s.SetSampleFrequency(host.bHasDoubleRate() ? 2 * host.rMaxSampleFreq() : host.rMaxSampleFreq());
  s.SetTrigTimeOut(0);
  if (s.mMeasureMode() == mCh1 && s.tsTriggerSource() != tsCh1) s.SetTriggerSource(tsCh1);
  if (s.mMeasureMode() == mCh2 && s.tsTriggerSource() != tsCh2) s.SetTriggerSource(tsCh2);
  switch (s.tsTriggerSource()) {
    case tsCh1: s.SetAutoLevelMode(1, 1); break;
    case tsCh2: s.SetAutoLevelMode(2, 1); break;
    case tsCh3: s.SetAutoLevelMode(3, 1); break;
    case tsCh4: s.SetAutoLevelMode(4, 1); break;
    case tsAnd:
    case tsOr:
    case tsXor:
      s.SetAutoLevelMode(1, 1);
      s.SetAutoLevelMode(2, 1);
      break;
    default:
      break;
  }
}

namespace {

// Records at the fastest rate that must show no period before the search
// goes slower. A pulse narrower than that rate's sample spacing shows only in
// a record one of whose samples lands on it, as the box's clock drifts
// against the signal's (about one record in ten at 100 MS/s for a pulse of
// 1 ns); slower rates would show a slow alias of it, which no rate of the
// box tells from a slow signal where the pulse's frequency is a multiple of
// them all. A record at that rate takes a few milliseconds.
constexpr int kTopLooks = 128;

// The fastest rate the search may reach: F4 steps onto the double rate only
// with channel 1 alone.
Extended TopRate(const TSettings &s, const IScopeHost &host) {
  if (host.SampleFreqEntry(0) <= 0) return host.bHasDoubleRate() ? 2 * host.rMaxSampleFreq() : host.rMaxSampleFreq();
  if (host.bHasDoubleRate() && s.mMeasureMode() != mCh1 && host.SampleFreqEntry(1) > 0) return host.SampleFreqEntry(1);
  return host.SampleFreqEntry(0);
}

void EndSearch(TScopeState &st, TAutoSetupHint hint) {
  st.bSearchEnded = st.bTimebaseRests = true;
  st.nAutoSetupHint = hint;
}

// Sets a second rate at which a period of `period` seconds found at `rate`
// shows at least twice after the trigger, so that it can be measured there.
// Tried first are rates about 1.2 times faster or slower, off the 1-2.5-5
// steps of the table, so that an alias of a faster signal moves, and no
// more than six periods to a record, so that a narrow pulse is sampled about
// as finely as at `rate`; then the table's entries, nearest first, up to six
// and then up to twelve periods. The box may give another rate than the one
// asked for: the one it gives must be at least a tenth away. False, with
// `rate` set again, when none does.
bool SetConfirmingRate(TSettings &s, IScopeHost &host, Extended rate, Extended period) {
  const Extended top = TopRate(s, host);
  const Extended post = s.lPostSamples();
  auto shows = [&](Extended r, Extended most) {
    const Extended k = post / (period * r);
    return r > 0 && r <= top && k >= 2 && k <= most;
  };
  std::vector<Extended> table;
  for (int i = 0; i < 26; ++i)
    if (const Extended e = host.SampleFreqEntry(i); e > 0) table.push_back(e);
  std::sort(table.begin(), table.end(), [&](Extended a, Extended b) {
    return std::fabs(std::log(a / rate)) < std::fabs(std::log(b / rate));
  });
  struct TTry {
    Extended rate, most;
  };
  std::vector<TTry> tries{{rate * 1.2L, 6}, {rate / 1.2L, 6}};
  for (const Extended e : table) tries.push_back({e, 6});
  for (const Extended e : table) tries.push_back({e, 12});
  for (const TTry &t : tries) {
    if (!shows(t.rate, t.most)) continue;
    s.SetSampleFrequency(t.rate);
    const Extended got = s.rSampleFrequency();
    if (std::fabs(got / rate - 1) >= 0.1L && shows(got, t.most)) return true;
  }
  s.SetSampleFrequency(rate);
  return false;
}

}  // namespace

void StepScopeTimebase(TScopeState &st, TSettings &s, IScopeHost &host) {
  // The first record of the setup was triggered at 0 V, not at the signal's level.
  if (++st.nAutoSetupRecords == 1 || st.bSearchEnded) return;
  st.bTimebaseRests = false;
  const int ch = TScopeDisplayUpdate::PeriodChannel(s);
  const Extended rate = s.rSampleFrequency();
  const Extended top = TopRate(s, host);
  // Counted with the trigger level and hysteresis that follow this record:
  // a level left from a record where the signal sat elsewhere may cross it
  // not at all.
  const int periods = ch != 0 ? host.CountSignalPeriods(ch) : 0;
  const Extended period = ch != 0 ? host.SignalPeriod(ch) : 0;
  // On a range the auto ranging is about to lower the signal may be too
  // small to cross the trigger levels: a record without crossings there
  // tells nothing of its period.
  const bool ranged = ch == 0 || host.PendingRangeStep(ch) >= 0;

  if (st.rFoundFreq > 0) {
    // The first record at the confirming rate sets the automatic level.
    if (++st.nConfirmRecords < 2 || (period <= 0 && !ranged)) return;
    const Extended found = st.rFoundFreq;
    st.rFoundFreq = 0;
    if (period > 0 && std::fabs(period - st.rFoundPeriod) <= 0.15L * st.rFoundPeriod) {
      st.rConfirmedFreq = found;
      s.SetSampleFrequency(found);
    } else {
      // An alias of a faster signal, or no steady period: no rate is left
      // on screen showing one.
      EndSearch(st, st.rTooManyFreq > 0 ? ahTooFast : ahNotFound);
      s.SetSampleFrequency(top);
    }
    return;
  }

  if (periods > 5) {
    st.rTooManyFreq = std::max(st.rTooManyFreq, rate);
    if (rate >= top)
      EndSearch(st, ahTooFast);  // no faster rate to show fewer periods
    else
      host.KeyDown(VK_F4);
    return;
  }

  if (periods < 2) {
    if (!ranged) return;
    if (rate >= top && ++st.nEmptyAtTop < kTopLooks) return;
    const Extended slower = SampleFreqStepTarget(s, host, true);
    // A rate that showed more than five periods, or a slower one, shows more
    // still: this record missed a pulse too narrow for it.
    if (st.rTooManyFreq > 0 && slower <= st.rTooManyFreq)
      EndSearch(st, ahTooFast);
    else if (slower == rate)
      EndSearch(st, ahNotFound);  // not even the slowest rate holds two periods
    else
      host.KeyDown(VK_F3);
    return;
  }

  // Two to five periods: taken once a second rate shows the same period.
  // Where the box has no second rate that shows it, it is taken as found.
  if (rate != st.rConfirmedFreq && SetConfirmingRate(s, host, rate, period)) {
    st.rFoundFreq = rate;
    st.rFoundPeriod = period;
    st.nConfirmRecords = 0;
    return;
  }
  st.rConfirmedFreq = rate;
  st.bTimebaseRests = true;
}

void EndScopeAutoSetupWhenSettled(TScopeState &st, TSettings &s, IScopeHost &host) {
  bool settled = st.bTimebaseRests && st.rAutoSetupFreq == st.rPrevAutoSetupFreq &&
                 st.rAutoSetupFreq == s.rSampleFrequency();
  for (int ch = 1; ch <= 4 && settled; ++ch) {
    const TAutoSetupRange &r = st.AutoSetupRanges[ch];
    settled = r.rCurrent == r.rPrevious && r.rCurrent == s.GetSensitivity(ch);
  }
  if (!settled) return;
  host.ShowAutoSetupHint(st.nAutoSetupHint);
  st.bAutoTimebase = false;
  st.bAutoSetupActive = false;
  host.SetAutoSetupButtonDown(false);
  s.SetAutoLevelMode(1, 0);
  s.SetAutoLevelMode(2, 0);
  s.SetTrigTimeOut(st.rSavedTrigTimeOut);
}
