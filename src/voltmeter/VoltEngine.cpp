#include "voltmeter/VoltEngine.h"

#include <algorithm>
#include <cmath>

#include "shared/Decibels.h"
#include "shared/Global.h"
#include "shared/Settings.h"

TVoltDisplayRec DefaultVoltDisplay(int channel, int display) {
  TVoltDisplayRec r;
  r.byMeasurement = static_cast<uint8_t>(display - 1);
  r.byDisplayMeasureValue = static_cast<uint8_t>(channel - 1);
  return r;
}

TVoltEngine::TVoltEngine() {
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      Displays[ch][d] = DefaultVoltDisplay(ch, d);
      LastLoggedValues[ch][d] = 1e8;
      DisplayDecimals[ch][d] = ch <= 2 ? 2 : 0;
      Views[ch][d].Decimals = DisplayDecimals[ch][d];
      // Nothing is measured before the first record.
      Views[ch][d].DigitText = Texts.NoValue;
    }
  Stats.bRestartHistory = true;
  RefreshUnitsCaptions();
}

namespace {

bool Tiny(Extended x) { return std::fabs(x) <= 1e-6L; }

bool SingleChannelMode(TMeasureMode m) { return m == mCh1 || m == mCh2 || m == mCh3 || m == mCh4; }

// Written with D decimals and read back, as the display shows it.
Extended Shown(Extended v, int decimals) {
  Extended r = 0;
  TryStrToFloat(FormatFixed(v, static_cast<uint8_t>(std::clamp(decimals, 0, 18))), r);
  return r;
}

}  // namespace

// ---- the cycle ---------------------------------------------------------------------

void TVoltEngine::MeasurementCycle(const TVoltRecord &record, TSettings &setting) {
  if ((nHoldCount >= 4 && setting.amAcquisitionMode() == amHold) ||
      setting.rSampleFrequency() != rCheckedSampleFrequency ||
      setting.GetSensitivity(1) != rCheckedRange1 || setting.GetSensitivity(2) != rCheckedRange2) {
    nHoldCount = HoldStartCount();
    rCheckedSampleFrequency = setting.rSampleFrequency();
    rCheckedRange1 = setting.GetSensitivity(1);
    rCheckedRange2 = setting.GetSensitivity(2);
  }
  UpdateSamplesWarning(setting);
  ClearReadings();
  const Extended rate = setting.rSampleFrequency();
  bRecordSettled = false;
  for (int ch = 1; ch <= 4; ++ch) Searching[ch] = false;
  if (bEnoughSamples) {
    Stats.bRateOnTrial = false;
    Stats.bTrueFlatRecord = false;
    CalculateAllChannels(record, setting, bMeanValues);
    // A rate the automatic frequency range leaves may show the signal as an
    // alias (a sine sampled in one phase looks like a DC level): every
    // channel taken at it is still searching, as on an input range that
    // steps; so is one on trial. A flat record that the walk from the
    // fastest rate has shown to be the input's level is a true reading
    // wherever the range goes on to.
    const bool rateLeft = setting.rSampleFrequency() != rate || Stats.bRateOnTrial;
    for (int ch = 1; ch <= 4; ++ch)
      Searching[ch] = setting.TraceActive[ch] && !record.Samples[ch].empty() &&
                      (record.RangeStepping[ch] || (rateLeft && !Stats.bTrueFlatRecord));
    UpdateDisplayValues(record);
    bRecordSettled = !rateLeft && !record.SettingsChanged;
    const int32_t firstMeasured = std::max<int32_t>(setting.lRecordLength() - setting.lPostSamples(), 0);
    for (int ch = 1; ch <= 4; ++ch)
      if (setting.TraceActive[ch] && !record.Samples[ch].empty() &&
          (record.RangeStepping[ch] || record.FirstRead[ch] > firstMeasured))
        bRecordSettled = false;
  }
  // The mean of the readings starts afresh from the first settled record:
  // one taken on a range or at a rate that is left is none of its parts.
  if (!bRecordSettled) Stats.bRestartHistory = true;
  ShowDisplayValues(setting);
  if (byLogTarget == 0 && setting.amAcquisitionMode() == amHold) {
    ++nHoldCount;
    if (nHoldCount < 4) setting.SetAcquisitionMode(amOneShot);
  }
}

TVoltAcquisitionKey VoltAcquisitionKey(const TSettings &setting) {
  TVoltAcquisitionKey k;
  k.Mode = setting.mMeasureMode();
  k.Rate = setting.rSampleFrequency();
  for (int ch = 1; ch <= 2; ++ch) {
    const std::size_t i = std::size_t(ch - 1);
    k.Range[i] = setting.GetSensitivity(ch);
    k.DCLevel[i] = setting.GetDCLevel(ch);
    k.AutoRanging[i] = setting.GetAutoRanging(ch);
    k.Coupling[i] = setting.GetCoupling(ch);
  }
  return k;
}

bool TVoltEngine::EnoughSamples(const TSettings &setting) { return setting.lPostSamples() >= 5; }

bool TVoltEngine::UpdateSamplesWarning(const TSettings &setting) {
  const bool enough = EnoughSamples(setting);
  if (enough == bEnoughSamples) return false;
  bEnoughSamples = enough;
  return true;
}

void TVoltEngine::ClearReadings(bool noValue) {
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayReading &r = DisplayReadings[ch][d];
      r.bOverflow = false;
      r.sText = bEnoughSamples && !noValue ? std::string() : Texts.NoValue;
    }
}

void TVoltEngine::CalculateAllChannels(const TVoltRecord &record, TSettings &setting, bool meanValues) {
  Stats.rNextSampleFrequency = setting.rSampleFrequency();
  Stats.bFastMeasuring = bFastMeasuring;
  // Every channel that shows a frequency or duty cycle counts it; the
  // automatic range follows the lowest-numbered of them.
  int rangeChannel = 0;
  TRangeArray<bool, 1, 4> countFrequency{};
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      const uint8_t k = Displays[ch][d].byMeasurement;
      if (k == vmFrequency || k == vmDutyCycle) countFrequency[ch] = true;
    }
  for (int ch = 1; ch <= 4; ++ch)
    if (countFrequency[ch] && setting.TraceActive[ch] && !record.Samples[ch].empty()) {
      rangeChannel = ch;
      break;
    }
  // Without a frequency display the automatic range still needs the period
  // count: else it never leaves the rate it started at, and a record shorter
  // than a period gives no true RMS or mean. The first measured channel
  // counts then.
  if (rangeChannel == 0 && bAutoFrequencyRange)
    for (int ch = 1; ch <= 4; ++ch)
      if (setting.TraceActive[ch] && !record.Samples[ch].empty()) {
        rangeChannel = ch;
        countFrequency[ch] = true;
        break;
      }
  // A rate counts as free of aliases only for the signal it was reached on:
  // another channel, measure mode, chosen range or coupling starts the search
  // again from the fastest rate, as choosing Auto does. Else a flat channel's
  // walk down to the slowest rate is taken as confirmed for a sine that rate
  // shows as an alias, and the range never leaves it.
  const TAutoRangeSubject subject{
      rangeChannel, setting.mMeasureMode(),
      rangeChannel != 0 && !setting.GetAutoRanging(rangeChannel) ? setting.GetSensitivity(rangeChannel) : 0,
      rangeChannel != 0 ? setting.GetCoupling(rangeChannel) : uint8_t(0)};
  if (subject != AutoRangeSubject) {
    AutoRangeSubject = subject;
    Stats.nConfirmedIndex = -1;
    Stats.rConfirmedFrequency = 0;
    Stats.bFlatFromFastest = false;
  }
  // The rate's search waits at the fastest rate, where records cost little,
  // while any measured channel's input range steps: else a channel whose
  // range settled first sends it down to slow rates, and the other's range
  // takes a slow record a step.
  bool rangeStepping = false;
  for (int ch = 1; ch <= 4; ++ch)
    rangeStepping =
        rangeStepping || (setting.TraceActive[ch] && !record.Samples[ch].empty() && record.RangeStepping[ch]);
  const int32_t length = setting.lRecordLength();
  for (int ch = 1; ch <= 4; ++ch) {
    NoneMeasured[ch] = false;
    NoFrequency[ch] = false;
    NoPeaks[ch] = false;
    if (!setting.TraceActive[ch] || record.Samples[ch].empty()) continue;
    TStatisticsRecord r;
    r.Samples = TSampleView(record.Samples[ch], record.FirstRead[ch], record.NotMeasured[ch]);
    r.ChannelMax = record.ChannelMax[ch];
    r.ChannelMin = record.ChannelMin[ch];
    r.DriverPreSamples = record.PreSamples;
    r.RecordLength = std::min<int32_t>(length, r.Samples.Size());
    r.SampleFrequency = setting.rSampleFrequency();
    r.DCLevel = setting.GetDCLevel(ch);
    r.MeasureMode = setting.mMeasureMode();
    r.NormalDutyCycle = bNormalDutyCycle;
    r.OnPeriodLed = [this](int c, bool lit) { PeriodLeds[c] = lit; };
    // A record held at activation keeps its rate: the range neither moves
    // nor waits to confirm a frequency there.
    Stats.bAutoFrequencyRange = bAutoFrequencyRange && !bHoldAtActivation && ch == rangeChannel;
    int32_t start = std::clamp(length - setting.lPostSamples(), 0, std::max(r.RecordLength - 1, 0));
    int32_t end = r.RecordLength - 1;
    NoneMeasured[ch] = true;
    for (int32_t i = std::max(start, r.Samples.First()); i <= end && NoneMeasured[ch]; ++i)
      NoneMeasured[ch] = !r.Samples.Measured(i);
    Stats.bFrequencyCounted = false;
    Stats.bRangeStepping = rangeStepping;
    CalculateChannelStatistics(r, &Stats, ch, countFrequency[ch], true, true, meanValues,
                               setting.GetSensitivity(ch), start, end, ChannelValues);
    NoFrequency[ch] = countFrequency[ch] && !Stats.bFrequencyCounted;
    NoPeaks[ch] = !Stats.bPeaksHeld;
  }
  if (!bFastMeasuring && !bHoldAtActivation && Stats.rNextSampleFrequency > 0)
    setting.SetSampleFrequency(Stats.rNextSampleFrequency);
}

void TVoltEngine::UpdateDisplayValues(const TVoltRecord &record) {
  for (int ch = 1; ch <= Instrument.nChannels && ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayRec &rec = Displays[ch][d];
      MeasuredValues[ch][d] =
          GetMeasurementValue(ch, rec.byMeasurement, rec.rUnitsGain, rec.rImpedance, ChannelValues);
    }
  for (int ch = 1; ch <= Instrument.nChannels && ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayRec &rec = Displays[ch][d];
      // One rule for the decimals: a fixed precision gives them; the
      // automatic one is the range's (set by the span update), except for the
      // kinds without a range, which take 2 for good.
      if (rec.nNumbersPrecision == VoltAutoPrecision &&
          (rec.byMeasurement == vmCrest || rec.byMeasurement == vmFrequency ||
           rec.byMeasurement == vmDutyCycle))
        rec.nNumbersPrecision = 2;
      if (rec.nNumbersPrecision != VoltAutoPrecision) {
        DisplayDecimals[ch][d] = static_cast<uint16_t>(std::clamp(rec.nNumbersPrecision, 0, 5));
        Views[ch][d].Decimals = DisplayDecimals[ch][d];
      }
      const uint8_t v = rec.byDisplayMeasureValue;
      const bool showsOther = v <= dvCh4 && v != ch - 1;
      // What the display reads: one channel, or the pair of a combination.
      const int a = ch <= 2 ? 1 : 3;
      const bool pair = (v >= dvProduct && v <= dvSum) || v == dvLog12 || v == dvLog21;
      const int from = v <= dvCh4 ? v + 1 : pair ? a : ch, to = v <= dvCh4 ? v + 1 : pair ? a + 1 : ch;
      const bool periodic = rec.byMeasurement == vmFrequency || rec.byMeasurement == vmDutyCycle;
      const uint8_t m = rec.byMeasurement;
      const bool peak = m == vmPeakPeak || m == vmMax || m == vmMin || m == vmCrest;
      bool unsettled = false;
      for (int k = from; k <= to; ++k)
        unsettled = unsettled || Searching[k] || NoneMeasured[k] || (periodic && NoFrequency[k]) ||
                    (peak && NoPeaks[k]);
      if (unsettled) {
        DisplayReadings[ch][d].sText = Texts.NoValue;
        continue;
      }
      if (record.OverRange[ch] && v != dvMax && v != dvMin && !showsOther) {
        DisplayReadings[ch][d].bOverflow = true;
        continue;
      }
      CalculateDisplayValue(ch, d);
    }
}

void TVoltEngine::CalculateDisplayValue(int ch, int d) {
  const TVoltDisplayRec &rec = Displays[ch][d];
  TVoltDisplayReading &out = DisplayReadings[ch][d];
  auto X = [&](int k) { return k >= 1 && k <= 4 ? MeasuredValues[k][d] : Extended(0); };
  auto rel = [&](Extended v) { return rec.bRelativeMeasuring ? v - rec.rRelativeValue : v; };
  // Pairs combine channels 1 and 2, and likewise 3 and 4.
  const int a = ch <= 2 ? 1 : 3, b = a + 1;
  const uint8_t v = rec.byDisplayMeasureValue;
  switch (v) {
    case dvCh1: case dvCh2: case dvCh3: case dvCh4: out.rValue = rel(X(v + 1)); break;
    case dvProduct: out.rValue = rel(X(a) * X(b)); break;
    case dvCh1DivCh2:
      if (!Tiny(X(b))) out.rValue = rel(X(a) / X(b)); else out.bOverflow = true;
      break;
    case dvCh2DivCh1:
      if (!Tiny(X(a))) out.rValue = rel(X(b) / X(a)); else out.bOverflow = true;
      break;
    case dvCh1MinusCh2: out.rValue = rel(X(a) - X(b)); break;
    case dvCh2MinusCh1: out.rValue = rel(X(b) - X(a)); break;
    case dvSum: out.rValue = rel(X(a) + X(b)); break;
    case dvAboveHigh: case dvBelowLow: case dvInside: case dvOutside: LimitTest(ch, d, rel(X(ch))); break;
    case dvMax:
      if (X(ch) > Displays[ch][d].rMaxValue) {
        Displays[ch][d].rMaxValue = X(ch);
        out.rValue = rel(X(ch));
      }
      break;
    case dvMin:
      if (X(ch) < Displays[ch][d].rMinValue) {
        Displays[ch][d].rMinValue = X(ch);
        out.rValue = rel(X(ch));
      }
      break;
    case dvLog12:
      if (!Tiny(X(b)) && !Tiny(X(a))) out.rValue = rel(AmplitudeDB(X(a) / X(b)));
      else out.bOverflow = true;
      break;
    case dvLog21:
      if (!Tiny(X(a)) && !Tiny(X(b))) out.rValue = rel(AmplitudeDB(X(b) / X(a)));
      else out.bOverflow = true;
      break;
    default: break;
  }
}

void TVoltEngine::LimitTest(int ch, int d, Extended v) {
  const TVoltDisplayRec &rec = Displays[ch][d];
  const std::string *text = nullptr;
  int tone = 0;
  auto pick = [&](const std::string &t, uint16_t f) {
    text = &t;
    tone = f;
  };
  switch (rec.byDisplayMeasureValue) {
    case dvAboveHigh:
      if (v > rec.rHighValue) pick(Texts.Pass, wPassSound); else pick(Texts.Lo, wLowSound);
      break;
    case dvBelowLow:
      if (v < rec.rLowValue) pick(Texts.Pass, wPassSound); else pick(Texts.Hi, wHighSound);
      break;
    case dvInside:
      if (v < rec.rLowValue) pick(Texts.Lo, wLowSound);
      else if (v > rec.rHighValue) pick(Texts.Hi, wHighSound);
      else pick(Texts.Pass, wPassSound);
      break;
    default:  // dvOutside
      if (v < rec.rLowValue || v > rec.rHighValue) pick(Texts.Pass, wPassSound);
      else pick(Texts.Fail, wFailSound);
      break;
  }
  TVoltDisplayReading &out = DisplayReadings[ch][d];
  // The readings' texts are emptied at the start of each cycle: the change is
  // judged against what the display shows.
  const bool changed = Views[ch][d].DigitText != *text;
  out.sText = text->substr(0, VoltUnitTextMax);
  Tones.LimitResult(ch, d, changed, Views[ch][d].DisplayVisible, tone);
  out.rValue = v;
}

int TVoltEngine::ToneOf(int ch, int d) const {
  const std::string &t = DisplayReadings[ch][d].sText;
  if (t.empty()) return -1;
  if (t == Texts.Lo) return wLowSound;
  if (t == Texts.Hi) return wHighSound;
  if (t == Texts.Fail) return wFailSound;
  if (t == Texts.Pass) return wPassSound;
  return -1;
}

void TVoltEngine::ShowDisplayValues(const TSettings &setting) {
  const bool single = SingleChannelMode(setting.mMeasureMode());
  const std::string kHz = "k" + Texts.Hz;
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayView &view = Views[ch][d];
      TVoltDisplayRec &rec = Displays[ch][d];
      const TVoltDisplayReading &r = DisplayReadings[ch][d];
      if (single && !view.DisplayVisible && !view.BarVisible) continue;
      // A held maximum or minimum that no value has set yet has no number to
      // show (nor to log): its extreme is still the reset bound.
      const bool neverSet = (rec.byDisplayMeasureValue == dvMax && rec.rMaxValue <= VoltResetMax) ||
                            (rec.byDisplayMeasureValue == dvMin && rec.rMinValue >= VoltResetMin);
      // A value that is no finite number has nothing to show, bar or log.
      const bool number = std::isfinite(r.rValue);
      if (!r.bOverflow && r.sText.empty() && !neverSet && number) {
        if (!view.DigitText.empty()) {
          view.DigitText.clear();
          bLogLineDue = true;
        }
        // Only what the log writes is compared (a hidden display would
        // compare its empty value with the start reference on every cycle);
        // the reference is taken when a line is written.
        if (!bLogLineDue && view.DisplayVisible) {
          const Extended now = Shown(r.rValue, view.Decimals);
          const Extended old = Shown(LastLoggedValues[ch][d], view.Decimals);
          if (Tiny(old) ? !Tiny(now) : std::fabs((now - old) / old) * 100 > rec.rHysteresis) bLogLineDue = true;
        }
        if (view.UnitsCaption == Texts.Hz && r.rValue > 1000) {
          rec.nUnitsOfMeasure = -1;
          rec.sUnitsOfMeasure = kHz;
          view.UnitsCaption = kHz;
          view.DigitValue = r.rValue / 1000;
        } else if (view.UnitsCaption == kHz && r.rValue <= 1000) {
          rec.nUnitsOfMeasure = VoltUnitHertz;
          view.UnitsCaption = Texts.Hz;
          view.DigitValue = r.rValue;
        } else if (view.UnitsCaption == kHz) {
          view.DigitValue = r.rValue / 1000;
        } else {
          view.DigitValue = r.rValue;
        }
        // A value that rounds to zero at the shown decimals shows no sign.
        if (Shown(view.DigitValue, view.Decimals) == 0) view.DigitValue = 0;
      } else if (!r.sText.empty()) {
        if (view.DigitText != r.sText) {
          bLogLineDue = true;
          view.DigitText = r.sText;
        }
      } else if (view.DigitText != Texts.NoValue) {
        bLogLineDue = true;
        view.DigitText = Texts.NoValue;
      }
      if (bEnoughSamples && view.BarVisible && !neverSet && number) view.BarValue = r.rValue;
    }
  if (byLogTarget == 0) bLogLineDue = false;
}

void TVoltEngine::ResetMinMax(int ch) {
  for (int d = 1; d <= 3; ++d) {
    Displays[ch][d].rMinValue = VoltResetMin;
    Displays[ch][d].rMaxValue = VoltResetMax;
    Displays[ch][d].bResetBarRange = true;
  }
}

void TVoltEngine::RefreshUnitsCaptions() {
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      const TVoltDisplayRec &rec = Displays[ch][d];
      const int n = rec.nUnitsOfMeasure;
      Views[ch][d].UnitsCaption =
          n < 0 ? rec.sUnitsOfMeasure : n < 12 ? Texts.UnitSymbols[static_cast<size_t>(n)] : std::string();
    }
}

// ---- display ranges -------------------------------------------------------------------

namespace {

struct TSpan {
  Extended L = 0, H = 1;
};

// dc: the channel's DC level, which the values that carry it (mean, extremes,
// moment, and the RMS with what derives from it) are centred on or reach.
// The span is that of the values the kind shows: the units gain scales the
// volts before dBm and power are formed of them, and never a crest factor.
TSpan KindSpan(const TVoltDisplayRec &rec, Extended R, Extended dc, Extended sampleFrequency) {
  TSpan s;
  // Impedances at or below zero are refused on entry; a defined span anyway.
  const Extended z = rec.rImpedance > 0 ? rec.rImpedance : 600;
  const Extended G = rec.rUnitsGain;
  const Extended top = (std::fabs(dc) + R) * G;  // the largest RMS the range lets through, in units
  switch (rec.byMeasurement) {
    case vmTrueRms: s = {0, top}; break;
    case vmPeakPeak: s = {0, 2 * R * G}; break;
    case vmMean: case vmMax: case vmMin: case vmMoment: s = {(dc - R) * G, (dc + R) * G}; break;
    case vmDbm: s = {-500, top != 0 ? DBm(top, z) : 0}; break;
    case vmPower: s = {0, top * top / z}; break;
    case vmCrest: s = {0, 2}; break;
    case vmFrequency: s = {0, sampleFrequency / 2 * G}; break;
    case vmDutyCycle: s = {0, 100 * G}; break;
    default: s = {0, G}; break;
  }
  return s;
}

// Quotient candidates: a divisor limit within 1e-6 of zero borrows the
// other's; with both too small the span is 0..0.
std::array<Extended, 4> Quotients(Extended nl, Extended nh, Extended dl, Extended dh) {
  const bool lowOk = !Tiny(dl), highOk = !Tiny(dh);
  if (!lowOk && !highOk) return {0, 0, 0, 0};
  std::array<Extended, 4> c{};
  if (highOk) {
    c[1] = nl / dh;
    c[3] = nh / dh;
  }
  if (lowOk) {
    c[0] = nl / dl;
    c[2] = nh / dl;
  }
  if (!highOk) {
    c[1] = c[0];
    c[3] = c[2];
  }
  if (!lowOk) {
    c[0] = c[1];
    c[2] = c[3];
  }
  return c;
}

Extended LogLevel(Extended ml, Extended mh, Extended ol, Extended oh, int bits) {
  const Extended q = (oh - ol) / std::pow(2.0L, bits - 1);
  const Extended m = std::fabs(ml) > std::fabs(mh) ? ml : mh;
  if (Tiny(q) || Tiny(m)) return 0;  // no level against a zero step
  return AmplitudeDB(m / q);
}

}  // namespace

void TVoltEngine::UpdateDisplayRanges(const TSettings &setting) {
  const int n = std::clamp(Instrument.nChannels, 1, 4);
  for (int d = 1; d <= 3; ++d) {
    TRangeArray<TSpan, 1, 4> span{};
    for (int ch = 1; ch <= n; ++ch)
      span[ch] = KindSpan(Displays[ch][d], setting.GetSensitivity(ch), setting.GetDCLevel(ch), setting.rSampleFrequency());
    const TSpan c1 = span[1], c2 = n >= 2 ? span[2] : span[1];
    for (int ch = 1; ch <= n; ++ch) {
      TVoltDisplayRec &rec = Displays[ch][d];
      const Extended L = span[ch].L, H = span[ch].H;
      std::array<Extended, 4> c{L, L, H, H};
      const bool pair = n >= 2;
      switch (pair ? rec.byDisplayMeasureValue : uint8_t(dvCh1)) {
        case dvProduct: c = {c1.L * c2.L, c1.L * c2.H, c1.H * c2.L, c1.H * c2.H}; break;
        case dvCh1DivCh2: c = Quotients(c1.L, c1.H, c2.L, c2.H); break;
        case dvCh2DivCh1: c = Quotients(c2.L, c2.H, c1.L, c1.H); break;
        case dvCh1MinusCh2: c = {c1.L - c2.L, c1.L - c2.H, c1.H - c2.L, c1.H - c2.H}; break;
        case dvCh2MinusCh1: c = {c2.L - c1.L, c2.H - c1.L, c2.L - c1.H, c2.H - c1.H}; break;
        case dvSum: c = {c1.L + c2.L, c1.L + c2.H, c1.H + c2.L, c1.H + c2.H}; break;
        case dvLog12: {
          const Extended g = LogLevel(c1.L, c1.H, c2.L, c2.H, Instrument.AdcBits);
          c = {g, g, -g, -g};
          break;
        }
        case dvLog21: {
          const Extended g = LogLevel(c2.L, c2.H, c1.L, c1.H, Instrument.AdcBits);
          c = {g, g, -g, -g};
          break;
        }
        default: break;
      }
      Extended lo = *std::min_element(c.begin(), c.end());
      Extended hi = *std::max_element(c.begin(), c.end());
      if (rec.bRelativeMeasuring) {
        lo -= rec.rRelativeValue;
        hi -= rec.rRelativeValue;
      }
      TVoltDisplayView &view = Views[ch][d];
      const int s = Instrument.SignificantFigures[ch];
      auto autoPrecision = [&] {
        if (rec.nNumbersPrecision == VoltAutoPrecision) DisplayDecimals[ch][d] = static_cast<uint16_t>(s);
      };
      const uint8_t labelDecimals = static_cast<uint8_t>(std::clamp(s, 0, 18));
      if ((rec.byDisplayMeasureValue == dvMax || rec.byDisplayMeasureValue == dvMin) && !rec.bResetBarRange) {
        if (lo < view.BarMin) {
          autoPrecision();
          view.BarMin = lo;
          view.MinLabel = FormatFixed(lo, labelDecimals);
        }
        if (hi > view.BarMax) {
          autoPrecision();
          view.BarMax = hi;
          view.MaxLabel = FormatFixed(hi, labelDecimals);
        }
      } else {
        autoPrecision();
        rec.bResetBarRange = false;
        view.BarMin = lo;
        view.BarMax = hi;
        view.MinLabel = FormatFixed(lo, labelDecimals);
        view.MaxLabel = FormatFixed(hi, labelDecimals);
      }
      view.BarVisible = rec.bShowIndicator && setting.TraceActive[ch];
    }
  }
  for (int ch = 1; ch <= n; ++ch)
    for (int d = 1; d <= 3; ++d) Views[ch][d].Decimals = DisplayDecimals[ch][d];
}

// ---- the sample-frequency table ---------------------------------------------------------

std::array<Extended, 12> VoltFrequencyRangeRates(Extended fmax, Extended (*achieve)(void *, Extended),
                                                 void *ctx) {
  std::array<Extended, 12> rates{};
  for (size_t i = 0; i < rates.size(); ++i) {
    // The range's frequency comes from its index; the captions only show it.
    Extended r = 160 * VoltRangeFrequencies[i];
    int64_t n = Round(fmax / r);
    if (n < 1) n = 1;
    if (n != 1 && n != 2) n = ((n + 4) / 5) * 5;
    r = fmax / n;
    if (r < 1) {
      r = 1;
    } else if (i >= 1) {
      const Extended p = rates[i - 1];
      if (std::fabs(r - p) <= 1e-6L || p < 1) r = 0;
    }
    rates[i] = std::fabs(r) > 1e-6L ? achieve(ctx, r) : 0;
  }
  return rates;
}
