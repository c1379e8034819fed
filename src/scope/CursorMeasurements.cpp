/*
 * Turns sample codes and cursor distances into display values, with no state kept between calls.
 * The edge, period and pulse searches walk the samples against levels set apart from each other,
 * so that small ripple does not pass for a transition. MeasurePhase builds on FindPeriod, run once
 * per channel. Sample positions become times by division by the sample frequency, and codes become
 * volts through the channel scaling helpers.
 */
#include "scope/CursorMeasurements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/ChannelScale.h"
#include "shared/Settings.h"
#include "shared/Rtl.h"

namespace {

// Decade of 1/F as its 18-digit exponent text gives it (1 MHz: -6).
int SampleIntervalDecade(Extended F) {
  // A rate this low counts as no rate; the early return also keeps the reciprocal below from
  // dividing by zero.
  if (F <= 1e-9L) return 0;
  const std::string t = FormatFloat(1.0L / F, 'E', 17);
  const std::size_t e = t.find('E');
  return e != std::string::npos ? std::atoi(t.c_str() + e + 1) : 0;
}

}  // namespace

Extended ScaleWithPrefix(std::string &UnitText, Extended x, Extended SampleFrequency,
                         std::string_view MicroSign, uint16_t &Decimals) {
  // s is the decade of the sample interval in the prefixed unit, and Decimals goes one digit
  // finer. At 1 MHz e is -6; 0.0025 s becomes 2.5 with prefix m, s is -3 and Decimals is 4, a last
  // digit of a tenth of a sample interval.
  const int e = SampleIntervalDecade(SampleFrequency);
  const Extended a = std::fabs(x);
  std::string prefix;
  int s;
  if (a == 0) {
    s = 1;  // exactly zero: no prefix, no decimals ("0 psec" read as picoseconds)
  } else if (a < 1e-9L) {
    x *= 1e12L; prefix = "p"; s = e + 12;
  } else if (a < 1e-6L) {
    x *= 1e9L; prefix = "n"; s = e + 9;
  } else if (a < 0.001L) {
    x *= 1e6L; prefix = std::string(MicroSign); s = e + 6;
  } else if (a < 1) {
    x *= 1000; prefix = "m"; s = e + 3;
  } else if (a < 1000) {
    s = e;
  } else if (a >= 1e6L) {
    x /= 1e6L; prefix = "M"; s = e - 6;
  } else {
    x /= 1000; prefix = "k"; s = e - 3;
  }
  UnitText = prefix + UnitText;
  // Fixed texts carry at most 18 decimals.
  Decimals = static_cast<uint16_t>(s <= 0 ? std::min(1 - s, 18) : 0);
  return x;
}

std::string FormatExponent(Extended v, int Precision, int ExpDigits) {
  Precision = std::clamp(Precision, 1, 18);
  ExpDigits = std::clamp(ExpDigits, 0, 4);
  if (!std::isfinite(v)) return v != v ? "NAN" : (v > 0 ? "INF" : "-INF");
  const std::string t = FormatFloat(v, 'E', Precision - 1);
  const std::size_t e = t.find('E');
  std::string mantissa = t.substr(0, e);
  // The exponent is parsed and rebuilt so that its padding follows ExpDigits: 0.00125 with
  // Precision 3 and ExpDigits 2 gives 1.25E-03.
  int exp = std::atoi(t.c_str() + e + 1);
  std::string digits = std::to_string(std::abs(exp));
  while (static_cast<int>(digits.size()) < ExpDigits) digits.insert(0, "0");
  return mantissa + "E" + (exp < 0 ? "-" : "+") + digits;
}

TEdgeResult MeasureEdge(const TSampleView &S, int32_t Low, int32_t High, int32_t N,
                        int32_t RecordLength, Extended SampleFrequency, Extended Sensitivity) {
  const int32_t span = High - Low;
  // Codes 0 to 1000 give the levels 10, 100, 900 and 990. The outer pair finds where the edge
  // begins and ends, the inner pair is what gets timed.
  const int32_t H99 = High - static_cast<int32_t>(Round(0.01L * span));
  const int32_t L1 = Low + static_cast<int32_t>(Round(0.01L * span));
  const int32_t L10 = Low + static_cast<int32_t>(Round(0.1L * span));
  const int32_t H90 = High - static_cast<int32_t>(Round(0.1L * span));

  int32_t hiIdx = 0, loIdx = 0;
  // Walks back from N to where the edge began. Ending at the top means a falling edge; anything
  // else, including reaching sample 0 between the levels, is taken as rising.
  int32_t i = N;
  while (i > 0 && L1 < S[i] && S[i] < H99) --i;
  const bool falling = S[i] >= H99;
  if (falling) hiIdx = i; else loIdx = i;

  i = N;
  if (falling) {
    while (i < RecordLength && S[i] > L1) ++i;
  } else {
    while (i < RecordLength && S[i] < H99) ++i;
  }
  if (S[i] >= H99) hiIdx = i; else loIdx = i;

  int32_t t10, t90, j;
  // Samples 0, 0, 250, 500, 750, 1000 with N = 3 give loIdx 1 and hiIdx 5, then t10 = 1 and t90 =
  // 4: three sample intervals. On a falling edge t90 lies before t10, and that negative difference
  // gives the slew rate its sign.
  if (hiIdx > loIdx) {
    j = loIdx;
    while (j < hiIdx && S[j] < L10) ++j;
    t10 = j - 1;
    j = hiIdx;
    while (j > loIdx && S[j] > H90) --j;
    t90 = j;
  } else {
    j = loIdx;
    while (j > hiIdx && S[j] < L10) --j;
    t10 = j + 1;
    j = hiIdx;
    while (j < loIdx && S[j] > H90) ++j;
    t90 = j;
  }

  TEdgeResult r;
  // Without a sample rate there is no time scale to measure in.
  if (!(SampleFrequency > 0)) return r;
  // Equal positions count as one sample interval, which keeps the slew rate division away from
  // zero.
  const Extended t = t90 == t10 ? 1 / SampleFrequency : (t90 - t10) / SampleFrequency;
  r.SlewRate = std::fabs(TChannelUnits{Sensitivity}.VoltsOfCodes(H90 - L10)) * 1e-6L / t;
  r.RiseTime = std::fabs(t);
  return r;
}

bool FindPeriod(const TSampleView &S, int32_t P, int32_t L, TPeriod &Period) {
  int32_t mn = S[P], mx = S[P];
  for (int32_t i = P; i <= L; ++i) {
    const int32_t s = S[i];
    if (s < mn) mn = s;
    else if (s > mx) mx = s;
  }
  // The swing must exceed the 1536 codes between lo and hi, otherwise a level could lie outside
  // the signal. Codes 0 to 2000 give mid 1000, lo 232 and hi 1768.
  if (mx - mn <= 1536) return false;
  const int32_t mid = (mx + mn) / 2;
  const int32_t lo = mid - 768, hi = mid + 768;

  // Leaves the band between the levels first, because the direction of the next full transition is
  // known only from outside it. L is inclusive: the scan for the extremes has read S[L] too.
  int32_t i = P;
  while (i < L && S[i] > lo && S[i] < hi) ++i;
  if (i >= L) return false;
  if (S[i] < lo) {
    while (i < L && S[i] < lo) ++i;
    while (i < L && S[i] <= hi) ++i;
    Period.Edge = 0;
  } else {
    while (i < L && S[i] > hi) ++i;
    while (i < L && S[i] >= lo) ++i;
    Period.Edge = 1;
  }
  if (i >= L) return false;
  Period.Start = i;
  // A period closes after the signal has crossed to the opposite level and come back in the
  // direction of Start, so noise smaller than the band cannot end it early.
  if (Period.Edge == 0) {
    while (i < L && S[i] >= lo) ++i;
    if (i >= L) return false;
    while (i < L && S[i] < lo) ++i;
    if (i >= L) return false;
    while (i < L && S[i] < hi) ++i;
  } else {
    while (i < L && S[i] <= hi) ++i;
    if (i >= L) return false;
    while (i < L && S[i] > hi) ++i;
    if (i >= L) return false;
    while (i < L && S[i] > lo) ++i;
  }
  Period.Stop = i;
  return true;
}

uint8_t MeasurePhase(const TSampleView &Ch1, const TSampleView &Ch2, int32_t PreSamples,
                     int32_t RecordLength, Extended &Degrees) {
  Degrees = 0;
  TPeriod p1, p2;
  if (!FindPeriod(Ch1, PreSamples, RecordLength, p1) ||
      !FindPeriod(Ch2, PreSamples, RecordLength, p2))
    return phNoPeriod;
  const int32_t n1 = p1.Stop - p1.Start, n2 = p2.Stop - p2.Start;
  Extended lower, upper;
  // One sample of error weighs more in a short period, so the tolerance widens: at 10 samples per
  // period one sample is already 10 percent.
  if (n1 < 20) { lower = 0.9L; upper = 1.111L; }
  else if (n1 < 50) { lower = 0.95L; upper = 1.052L; }
  else { lower = 0.98L; upper = 1.02L; }
  // The ratio 0 for an empty second period fails the test below. An empty first period also gives
  // 0, so n1 is not zero where it divides later.
  const Extended ratio = n2 != 0 ? static_cast<Extended>(n1) / n2 : 0;
  if (!(lower < ratio && ratio < upper)) return phFrequenciesDiffer;
  int32_t start2 = p2.Start;
  // Opposite edges are brought together by half a period of channel 2, which presumes a signal
  // with equal halves.
  if (p1.Edge != p2.Edge) start2 += n2 / 2;
  // With a period of 100 and starts 10 and 85, x is 270, folds to -90, and Degrees becomes +90:
  // channel 2 leads.
  Extended x = static_cast<Extended>(start2 - p1.Start) / n1 * 360;
  // Fold to the signed phase: a lag of more than half a period is a lead.
  if (x > 180) x -= 360;
  else if (x <= -180) x += 360;
  Degrees = -x;
  return phMeasured;
}

uint16_t CountPulses(const TSampleView &S, int32_t MaxCode, int32_t MinCode,
                     int32_t LeftSampleNr, int32_t RightSampleNr) {
  // The levels lie a twentieth of the half swing either side of the middle: codes -20000 to 20000
  // give -1000 and 1000. Swings of up to about 13000 codes fail the test below and count as no
  // pulses.
  const int32_t mid = (MaxCode + MinCode) >> 1;
  const int32_t upper = mid + (MaxCode - mid) / 20;
  const int32_t lower = mid - (mid - MinCode) / 20;
  if (upper - lower <= 650) return 0;
  int64_t n = 0;
  for (int32_t j = LeftSampleNr + 1; j <= RightSampleNr; ++j) {
    const int32_t a = S[j - 1], b = S[j];
    if ((a < upper && upper <= b) || (a > lower && lower >= b)) ++n;
  }
  // A pulse already high at the left cursor has its rise outside the range, so it is added here.
  // Starting high, then falling, rising and falling gives 3 + 1 crossings, or 2 pulses.
  if (S[LeftSampleNr] >= upper) ++n;
  return static_cast<uint16_t>(std::min<int64_t>(n / 2, 65535));
}

TXYScale XYChannelScale(const TSettings &Setting, int c) {
  TXYScale r;
  const Extended gain = Setting.GetGain(c);
  const Extended sens = Setting.GetSensitivity(c);
  // With a zero gain or sensitivity the result keeps its defaults, scale 1 and base 0.
  if (gain != 0 && sens != 0) {
    const TTraceValueScale t = TraceValueScale(ChannelUnits(Setting, c), gain, Setting.GetOffset(c),
                                               Setting.GetInvert(c) == itInvertOn ? -1 : 1);
    r.Scale = t.Step;
    r.Base = t.Value0;
  }
  return r;
}

std::string FormatElapsedTime(int64_t D, Extended F) {
  // Hundredths are rounded on the whole time, so 1.996 s reads 2.00 s and
  // never 1.00 s.
  int64_t hundredths = Round(std::fabs(D / F) * 100);
  std::string text = D < 0 ? "-" : "";
  const int64_t seconds = hundredths / 100;
  hundredths %= 100;
  const int64_t days = seconds / 86400;
  if (days >= 1) text += std::to_string(days) + "d ";
  // Whole days are taken off first, and the rest is passed as a fraction of a day. 90061.5 s
  // leaves 1 day and 3661 s, which reads 01h 1m 1. before the hundredths are appended.
  text += FormatDateTime("hh\"h \"n\"m \"s\".\"", static_cast<TDateTime>(seconds % 86400) / 86400.0);
  if (hundredths < 10) text += "0";
  text += std::to_string(hundredths) + "s";
  return text;
}
