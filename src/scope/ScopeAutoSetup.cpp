#include "scope/ScopeAutoSetup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "scope/ScopeDisplayUpdate.h"
#include "scope/ScopeKeyboard.h"
#include "scope/ScopeKeys.h"

namespace {
// The pre-trigger point (per cent) the search records at when the user's
// lies past the middle.
constexpr Extended kSearchPreTrig = 50;

// What the setup changed for its search and gives back whenever it ends.
void RestoreAfterAutoSetup(TScopeState &st, TSettings &s) {
  st.bAutoTimebase = false;
  st.bAutoSetupActive = false;
  s.SetAutoLevelMode(1, 0);
  s.SetAutoLevelMode(2, 0);
  s.SetTrigTimeOut(st.rSavedTrigTimeOut);
  // A pre-trigger point chosen meanwhile (its menu, a settings file) stays.
  if (st.bPreTrigLowered && s.ptPreTrigKind() == ptPercentage && s.rPreTrigChoice() == kSearchPreTrig) {
    s.SetPreTrigKind(st.SavedPreTrigKind);
    s.SetPreTrigValue(st.rSavedPreTrigValue);
  }
  st.bPreTrigLowered = false;
}
}  // namespace

bool CancelScopeAutoSetup(TScopeState &st, TSettings &s, IScopeHost &host) {
  if (!st.bAutoSetupActive) return false;
  const std::shared_ptr<TSettings> before = std::move(st.SettingsBefore);
  RestoreAfterAutoSetup(st, s);
  if (before) {
    s.HoldNotification();
    before->CopyTo(s);
    s.ReleaseNotification();
  }
  host.ShowAutoSetupHint(ahNone);
  host.SetAutoSetupButtonDown(false);
  return true;
}

void RunScopeAutoSetup(TScopeState &st, TSettings &s, IScopeHost &host) {
  if (CancelScopeAutoSetup(st, s, host)) return;
  st.SettingsBefore = std::make_shared<TSettings>();
  s.CopyTo(*st.SettingsBefore);
  host.SetAutoSetupButtonDown(true);
  host.ShowAutoSetupHint(ahNone);
  st.bAutoTimebase = true;
  st.bAutoSetupActive = true;
  st.rSavedTrigTimeOut = s.rTrigTimeOut();
  st.rFoundFreq = st.rFoundPeriod = st.rConfirmedFreq = st.rTooManyFreq = st.rTooManyPeriods = 0;
  st.rUnconfirmedFreq = 0;
  st.nConfirmRecords = st.nAutoSetupRecords = 0;
  st.nEmptyAtTop = st.nShapelessRates = 0;
  st.bSearchEnded = st.bTimebaseRests = st.bScreenCounts = st.bPeriodSeen = false;
  st.nAutoSetupHint = ahNone;
  s.SetAcquisitionMode(amContinuous);
  s.SetTrigLevel(1, 0);
  s.SetTrigLevel(2, 0);
  s.SetAutoRanging(1, true);
  s.SetAutoRanging(2, true);
  s.SetSampleFrequency(host.bHasDoubleRate() ? 2 * host.rMaxSampleFreq() : host.rMaxSampleFreq());
  s.SetTrigTimeOut(0);
  // The box lets a trigger fire once its memory holds the post-trigger part:
  // with more before the trigger than after it, a record triggered soon
  // after its start holds only its last places, too few to time a signal
  // by. The search records with the trigger in the middle, where every
  // record is whole, and counts periods on the part the user's point will
  // measure (SeenSamples); the user's point comes back at its end.
  st.bPreTrigLowered = s.lPreSamples() > s.lPostSamples();
  if (st.bPreTrigLowered) {
    st.SavedPreTrigKind = s.ptPreTrigKind();
    st.rSavedPreTrigValue = s.rPreTrigChoice();
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(kSearchPreTrig);
  }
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
// Samples between crossings below which a pattern is taken for no signal.
constexpr Extended kShortestSpacing = 2.5L;
// Crossings of the middle band (both ways) a record without a steady
// period needs to be taken for noise.
constexpr size_t kNoiseCrossings = 32;
}  // namespace

Extended MeasureSignalPeriod(const uint16_t *b, int32_t first, int32_t last) {
  return MeasureRecordShape(b, first, last).period;
}

TRecordShape MeasureRecordShape(const uint16_t *b, int32_t first, int32_t last) {
  if (!b || first < 0 || last - first < 4) return {};
  uint16_t mn = b[first], mx = b[first];
  for (int32_t i = first + 1; i <= last; ++i) {
    mn = std::min(mn, b[i]);
    mx = std::max(mx, b[i]);
  }
  // Two converter steps of 8 bits or less: a flat record, nothing to time.
  const int32_t swing = mx - mn;
  if (swing <= 512) return {0, true};
  const Extended mid = (Extended(mx) + mn) / 2, band = Extended(swing) / 6;
  const Extended high = mid + band, low = mid - band;
  // Each crossing at the fraction of a sample where the signal passes the
  // band's edge, between the sample before and the one past it.
  std::vector<Extended> rising, falling;
  int state = 0;  // 1 above the band, -1 below, 0 not yet known
  for (int32_t i = first; i <= last; ++i) {
    const Extended x = b[i];
    if (state != 1 && x >= high) {
      if (state == -1) rising.push_back(i - 1 + (high - b[i - 1]) / (x - b[i - 1]));
      state = 1;
    } else if (state != -1 && x <= low) {
      if (state == 1) falling.push_back(i - 1 + (b[i - 1] - low) / (b[i - 1] - x));
      state = -1;
    }
  }
  // Without a steady period, this many crossings are noise: a signal that
  // crosses so often at a rate shows a period there.
  const bool noise = rising.size() + falling.size() >= kNoiseCrossings;
  std::vector<Extended> spans, sorted;
  for (size_t m = 1; m <= 3; ++m) {
    spans.clear();
    for (const std::vector<Extended> *v : {&rising, &falling})
      for (size_t k = 0; k + m < v->size(); ++k) spans.push_back((*v)[k + m] - (*v)[k]);
    // A pattern of several crossings a period is taken from enough of them.
    if (spans.size() < (m == 1 ? 2u : 6u)) break;
    sorted = spans;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const Extended median = sorted[sorted.size() / 2];
    Extended sum = 0;
    size_t near = 0;
    for (const Extended d : spans)
      if (std::fabs(d - median) <= median / 8) {
        sum += d;
        ++near;
      }
    if (4 * near < 3 * spans.size()) continue;
    // Crossings a sample or two apart are no signal a rate could show: at
    // the double rate the two converters' small mismatch alternates so on a
    // flat input.
    if (median / Extended(m) < kShortestSpacing) return {0, noise};
    // A period repeats over the whole record: about m crossings each way in
    // each of its periods there. A few crossings that agree by chance (noise
    // on a slow signal crossing the middle once) fall far short of that.
    const Extended period = sum / Extended(near);
    const Extended expected = Extended(m) * (last - first + 1) / period;
    if (Extended(std::min(rising.size(), falling.size())) < 0.75L * expected - 1) continue;
    return {period, false};
  }
  return {0, noise};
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

// Records at a confirming rate that may show no period before the search
// takes it for an alias and ends.
constexpr int kConfirmLooks = 4;

// Rates in a row, each of records of a second or more, whose records show
// no shape before the search ends without a period: such a record holds ten
// periods of the slowest signal the search is meant for, and a narrow pulse
// train of that rate is hit by many of its samples. A slower signal shows a
// shape and goes on down. The slowest rates would take minutes.
constexpr int kShapelessRates = 3;
constexpr Extended kShapelessSeconds = 1;

// The periods on screen the search settles on: two to ten are readable, and
// a span of 2.5 between the ends holds a rate of the table (1-2.5-5 steps)
// for every signal its rates can show.
constexpr Extended kFewest = 2.3L, kMost = 5.75L;
constexpr Extended kReadableFewest = 2, kReadableMost = 10;
// Periods a record needs to have its period timed at a confirming rate.
constexpr Extended kTimeablePeriods = 3;

// The fastest rate the search may reach: F4 steps onto the double rate only
// with channel 1 alone.
Extended TopRate(const TSettings &s, const IScopeHost &host) {
  if (host.SampleFreqEntry(0) <= 0) return host.bHasDoubleRate() ? 2 * host.rMaxSampleFreq() : host.rMaxSampleFreq();
  if (host.bHasDoubleRate() && s.mMeasureMode() != mCh1 && host.SampleFreqEntry(1) > 0) return host.SampleFreqEntry(1);
  return host.SampleFreqEntry(0);
}

// Samples the screen spans.
Extended ShownSamples(const TSettings &s) {
  return s.rHorGain() > 0 ? s.lRecordLength() / s.rHorGain() : Extended(s.lRecordLength());
}

// Samples of the screen the box measures once the setup has ended. With
// more of the record before the trigger than after it, the box lets a
// trigger fire as soon as its memory holds the post-trigger part: a periodic
// signal's records then hold about twice that part, their last places, and
// only those count. Where they are too few for any rate to show a period in
// (the trigger at the record's end), or off the screen, the screen counts.
// The screen's samples the box measures at the user's pre-trigger point.
Extended MeasuredOnScreen(const TScopeState &st, const TSettings &s) {
  const Extended length = s.lRecordLength(), shown = ShownSamples(s);
  if (!st.bPreTrigLowered || length <= 0) return shown;
  const int32_t pre =
      PreTrigSamplesOf(st.SavedPreTrigKind, st.rSavedPreTrigValue, s.lRecordLength(), s.rSampleFrequency());
  const Extended measured = std::min(length, 2 * (length - pre));
  const Extended from = std::max<Extended>(s.lHorOffset(), length - measured);
  return std::max<Extended>(std::min(s.lHorOffset() + shown, length) - from, 0);
}

// Samples the search counts periods on: the measured part of the screen,
// however small, where it can hold two periods of the finest pattern a
// record is timed by; else (nothing after the trigger, or the measured part
// off the screen) the screen, and the hint says why.
Extended SeenSamples(const TScopeState &st, const TSettings &s) {
  const Extended shown = ShownSamples(s);
  if (st.bScreenCounts) return shown;
  const Extended seen = MeasuredOnScreen(st, s);
  return seen >= kReadableFewest * 2 * kShortestSpacing ? seen : shown;
}

// A search that counted on the measured part only and found no rate showing
// a steady period there starts again from the top counting the whole
// screen: a narrow pulse shows a few periods in that part only at rates too
// slow to sample it. True when it does.
bool CountOnScreenInstead(TScopeState &st, TSettings &s, IScopeHost &host) {
  if (st.bScreenCounts || SeenSamples(st, s) >= ShownSamples(s)) return false;
  st.bScreenCounts = true;
  st.rFoundFreq = st.rConfirmedFreq = st.rTooManyFreq = st.rTooManyPeriods = st.rUnconfirmedFreq = 0;
  st.nShapelessRates = 0;
  s.SetSampleFrequency(TopRate(s, host));
  return true;
}

void EndSearch(TScopeState &st, TAutoSetupHint hint) {
  st.bSearchEnded = st.bTimebaseRests = true;
  st.nAutoSetupHint = hint;
}

// Sets a second rate at which a period of `period` seconds found at `rate`
// shows at least twice on screen, so that it can be measured there.
// Tried first are rates about 1.2 times faster or slower, off the 1-2.5-5
// steps of the table, so that an alias of a faster signal moves, and no
// more than six periods on screen, so that a narrow pulse is sampled about
// as finely as at `rate`; then the table's entries, nearest first, up to six
// and then up to twelve periods. The box may give another rate than the one
// asked for: the one it gives must be at least a tenth away. False, with
// `rate` set again, when none does.
bool SetConfirmingRate(const TScopeState &st, TSettings &s, IScopeHost &host, Extended rate, Extended period) {
  const Extended top = TopRate(s, host);
  const Extended shown = SeenSamples(st, s);
  // The record must hold enough crossings to time the period by, whatever
  // part of it the screen shows: a clean signal triggered at the same phase
  // on every record has its crossings at the same places, and two periods
  // may hold only one span between them.
  auto shows = [&](Extended r, Extended most) {
    const Extended k = shown / (period * r);
    return r > 0 && r <= top && k >= 2 && k <= most && s.lRecordLength() / (period * r) >= kTimeablePeriods;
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
  host.ShowAutoSetupProgress(rate);
  const Extended top = TopRate(s, host);
  // Measured on the record itself, between the middle of its own swing and
  // a band around it: neither a trigger level left from another record nor
  // noise on the signal counts crossings that are none.
  const Extended period = ch != 0 ? host.SignalPeriod(ch) : 0;
  if (period > 0) {
    st.nShapelessRates = 0;
    st.bPeriodSeen = true;
  }
  const Extended periods = period > 0 && rate > 0 ? SeenSamples(st, s) / (period * rate) : 0;
  // On a range the auto ranging is about to lower the signal may be too
  // small to show its swing: a record without a period there tells nothing.
  const bool ranged = ch == 0 || host.PendingRangeStep(ch) >= 0;

  if (st.rFoundFreq > 0) {
    // The first record at the confirming rate sets the automatic level.
    if (++st.nConfirmRecords < 2 || (period <= 0 && !ranged)) return;
    // A record without a steady period (noise on a crossing, a trigger on a
    // spike) tells nothing of an alias: a few more are looked at first.
    if (period <= 0 && st.nConfirmRecords < kConfirmLooks) return;
    const Extended found = st.rFoundFreq;
    st.rFoundFreq = 0;
    if (period > 0 && std::fabs(period - st.rFoundPeriod) <= 0.15L * st.rFoundPeriod) {
      st.rConfirmedFreq = found;
      s.SetSampleFrequency(found);
      return;
    }
    // No steady period at the confirming rate is no alias: noise may have
    // timed a false one at the rate found, a few periods on screen. The
    // search goes on slower, once, where more periods time the true one.
    s.SetSampleFrequency(found);
    if (!(period > 0) && st.rUnconfirmedFreq == 0 && SampleFreqStepTarget(s, host, true) < found) {
      st.rUnconfirmedFreq = found;
      host.KeyDown(VK_F3);
    } else {
      // An alias of a faster signal, or no steady period: no rate is left
      // on screen showing one.
      if (!CountOnScreenInstead(st, s, host)) EndSearch(st, st.rTooManyFreq > 0 ? ahTooFast : ahNotFound);
      s.SetSampleFrequency(top);
    }
    return;
  }

  // At either end of the table the screen is taken with anything from two
  // to ten periods: no rate shows the signal better; so is a rate taken
  // because the next faster one showed none.
  const Extended slower = SampleFreqStepTarget(s, host, true);
  const bool slowest = slower == rate;
  // A period timed a fraction of a sample short does not take ten on screen
  // for more.
  if (periods > (rate >= top || rate == st.rConfirmedFreq ? kReadableMost * 1.02L : kMost)) {
    if (rate > st.rTooManyFreq) {
      st.rTooManyFreq = rate;
      st.rTooManyPeriods = periods;
    }
    if (rate >= top)
      EndSearch(st, ahTooFast);  // no faster rate to show fewer periods
    else
      host.KeyDown(VK_F4);
    return;
  }

  if (periods < (slowest ? kReadableFewest : kFewest)) {
    if (period <= 0) {
      // Every look at the fastest rate counts: a slow signal's level may
      // move the range up and down from record to record there.
      if (rate >= top && ++st.nEmptyAtTop < kTopLooks) return;
      if (!ranged) return;
    }
    // A rate that showed too many periods, or a slower one, shows more
    // still: this record missed a pulse too narrow for it, or was too short
    // to show two periods. The rate that showed them is taken when they
    // are readable there.
    if (st.rTooManyFreq > 0 && slower <= st.rTooManyFreq) {
      if (slower == st.rTooManyFreq && st.rTooManyPeriods <= kReadableMost) {
        s.SetSampleFrequency(slower);
        st.rConfirmedFreq = slower;
        st.bTimebaseRests = true;
      } else if (!CountOnScreenInstead(st, s, host)) {
        EndSearch(st, ahTooFast);
      }
    } else if (slowest) {
      if (!CountOnScreenInstead(st, s, host))
        EndSearch(st, ahNotFound);  // not even the slowest rate shows two periods
    } else {
      const bool shapeless = period <= 0 && rate > 0 && s.lRecordLength() / rate >= kShapelessSeconds &&
                             host.SignalShapeless(ch);
      st.nShapelessRates = shapeless ? st.nShapelessRates + 1 : 0;
      if (st.nShapelessRates < kShapelessRates)
        host.KeyDown(VK_F3);
      else if (!st.bPeriodSeen || !CountOnScreenInstead(st, s, host))
        EndSearch(st, ahNotFound);  // DC or noise, or a pulse too narrow for the slow rates
    }
    return;
  }

  // A readable screen: taken once a second rate shows the same period.
  // Where the box has no second rate that shows it, it is taken as found.
  if (rate != st.rConfirmedFreq && SetConfirmingRate(st, s, host, rate, period)) {
    st.rFoundFreq = rate;
    st.rFoundPeriod = period;
    st.nConfirmRecords = 0;
    return;
  }
  st.rConfirmedFreq = rate;
  st.bTimebaseRests = true;
}

namespace {

// The hint is true of the record the setup ends on: none where it shows two
// to ten periods in the part that counts (an earlier record's "too fast" or
// "no period" is stale then), and where the search counted the screen
// because the user's pre-trigger point leaves too little of it measured,
// the hint that says so.
TAutoSetupHint FinalHint(const TScopeState &st, const TSettings &s, IScopeHost &host) {
  TAutoSetupHint hint = st.nAutoSetupHint;
  const int ch = TScopeDisplayUpdate::PeriodChannel(s);
  const Extended rate = s.rSampleFrequency();
  Extended period = ch != 0 ? host.SignalPeriod(ch) : 0;
  // Noise may hide the period from the last record; the one the search
  // confirmed at this rate stands.
  if (!(period > 0) && rate == st.rConfirmedFreq) period = st.rFoundPeriod;
  // Noise the crossing bands do not hold hides it from the samples
  // themselves; running means of a few of them, an eighth of a period or
  // less, keep the period and take most of the noise off.
  const uint16_t *samples = ch != 0 ? host.Samples(ch) : nullptr;
  const int32_t first = ch != 0 ? std::max(host.FirstReadSample(ch), 0) : 0,
                last = std::min<int32_t>(s.lRecordLength(), host.lMaxRecordLength()) - 1;
  for (const int32_t w : {8, 32}) {
    if (period > 0 || !samples || rate <= 0 || last - first < 16 * w) break;
    std::vector<uint16_t> means(static_cast<std::size_t>(last + 1), 0);
    int64_t sum = 0;
    for (int32_t i = first; i <= last; ++i) {
      sum += samples[i];
      if (i - first >= w) sum -= samples[i - w];
      if (i - first >= w - 1) means[static_cast<std::size_t>(i - w + 1)] = static_cast<uint16_t>(sum / w);
    }
    const Extended p = MeasureSignalPeriod(means.data(), first, last - w + 1);
    if (p >= 8 * w) period = p / rate;
  }
  if (!(period > 0 && rate > 0)) return hint;
  const Extended seen = SeenSamples(st, s), measured = MeasuredOnScreen(st, s);
  const Extended counted = seen / (period * rate);
  if (counted >= kReadableFewest * 0.98L && counted <= kReadableMost * 1.02L) hint = ahNone;
  if (hint == ahNone && seen > measured && measured / (period * rate) < kReadableFewest * 0.98L) hint = ahFewMeasured;
  return hint;
}

}  // namespace

void EndScopeAutoSetupWhenSettled(TScopeState &st, TSettings &s, IScopeHost &host) {
  // A search ended with a hint waits for no further record at its rate:
  // at the slowest one that would be tens of seconds more.
  bool settled = st.bTimebaseRests && (st.bSearchEnded || (st.rAutoSetupFreq == st.rPrevAutoSetupFreq &&
                                                           st.rAutoSetupFreq == s.rSampleFrequency()));
  for (int ch = 1; ch <= 4 && settled; ++ch) {
    const TAutoSetupRange &r = st.AutoSetupRanges[ch];
    settled = r.rCurrent == r.rPrevious && r.rCurrent == s.GetSensitivity(ch);
  }
  if (!settled) return;
  host.ShowAutoSetupHint(FinalHint(st, s, host));
  RestoreAfterAutoSetup(st, s);
  st.SettingsBefore.reset();
  host.SetAutoSetupButtonDown(false);
}
