// The simulated box acts on the registers as the instrument defines them:
// every strobe of a sequence counts, and each trigger kind fires on the
// signal that meets it.
#include "DriverFixture.h"

#include <cmath>
#include <span>

#include "shared/ChannelStatistics.h"

namespace {
class SimBox : public DriverFixture {
protected:
  // Channel 1 at 0.8 V and 1 MHz, record 1000 with the trigger in the middle.
  void Configure(TTrigSource src, uint8_t kind, Extended timeOut = -1, int level = 128) {
    Push([&](TKV520 &d) {
      d.SetMeasureMode(mCh12);
      d.SetChannelAutoRanging(1, false);
      d.SetChannelAutoRanging(2, false);
      d.SetChannelSensitivity(1, 0.8);
      d.SetChannelSensitivity(2, 0.8);
      d.SetChannelCoupling(2, 1);
      d.SetSampleFreq(1e6);
      d.SetRecordLength(1000);
      d.SetPostSamples(500);
      d.SetTriggerSource(src);
      d.SetTriggerKind(1, kind);
      d.SetTriggerLevel(1, level);
      d.SetTriggerLevel(2, 128);
      d.SetTriggerHysteresis(1, 4);
      d.SetTriggerHysteresis(2, 4);
      d.SetTrigTimeOut(timeOut);
    });
  }
  // Volts of channel 1 around the trigger sample (index 500).
  double Slope() {
    const uint16_t *b = hw->pSamples[1];
    return (b[505] - 32768.0) - (b[495] - 32768.0);
  }
};
}  // namespace

// Leaving out any strobe of the start sequence, or the converter enable,
// leaves the record unfinished.
TEST_F(SimBox, EveryStrobeOfTheStartSequenceCounts) {
  MakeFound(SineConfig());
  Configure(tsCh1, tkRising, 0.05);
  const std::vector<std::pair<int, int>> start = {{61, 173}, {36, 126}, {36, 32}, {61, 174}};
  for (size_t drop = 0; drop <= start.size(); ++drop) {
    SCOPED_TRACE(drop);
    hw->IoTable.StartAcquisition = [&, drop] {
      for (size_t i = 0; i < start.size(); ++i)
        if (i != drop) hw->WriteRegister(start[i].first, start[i].second);
    };
    Push([](TKV520 &) {});  // arm anew
    if (drop == 0) {
      // Without 61 := 173 the last record stands complete, but 126 has cleared its
      // address counter: nothing is read.
      ASSERT_TRUE(Acquire(300));
      EXPECT_EQ(hw->pSamples[1][500], 0x8000);
      EXPECT_EQ(hw->pSamples[1][501], 0x8000);
      continue;
    }
    EXPECT_EQ(Acquire(300), drop == start.size());
  }
  // The two 36 strobes swapped.
  hw->IoTable.StartAcquisition = [this] {
    for (auto [r, v] : {std::pair{61, 173}, {36, 32}, {36, 126}, {61, 174}}) hw->WriteRegister(r, v);
  };
  Push([](TKV520 &) {});
  EXPECT_FALSE(Acquire(300));
  hw->IoTable.StartAcquisition = [this] {
    hw->WriteRegister(40, 0);  // converters held
    hw->StartAcquisition();
  };
  Push([](TKV520 &) {});
  EXPECT_FALSE(Acquire(300));
}

// And, or and xor of the two comparators: channel 2 sits above its level, so
// "and" follows channel 1's rising edge and "xor" its falling one.
TEST_F(SimBox, LogicTriggersCombineTheComparatorOutputs) {
  TSimConfig c = SineConfig(1000, 0.5);
  c.Signals[1].Shape = ssDc;
  c.Signals[1].Offset = 0.3;
  MakeFound(c);
  Configure(tsAnd, tkRising);
  ASSERT_TRUE(Acquire());
  ASSERT_TRUE(Acquire());
  EXPECT_GT(Slope(), 0);
  Configure(tsXor, tkRising);
  ASSERT_TRUE(Acquire());
  ASSERT_TRUE(Acquire());
  EXPECT_LT(Slope(), 0);
  // "Or" is on from the start and never turns on again: no record.
  Configure(tsOr, tkRising);
  EXPECT_FALSE(Acquire(300));
}

// A glitch trigger fires on a pulse narrower than register 49 (140 samples),
// not on a wide one; the analog external trigger on channel 1's input.
TEST_F(SimBox, GlitchAndAnalogExternalFireOnTheirSignals) {
  TSimConfig c;
  c.Signals[0].Shape = ssPulse;
  c.Signals[0].Frequency = 1000;
  c.Signals[0].Amplitude = 0.5;
  c.Signals[0].Duty = 0.05;  // 50 samples at 1 MHz
  MakeFound(c);
  Configure(tsCh1, tkGlitch, -1, 160);  // level 0.25 V, amid the pulse
  EXPECT_TRUE(Acquire(400));
  c.Signals[0].Duty = 0.4;  // 400 samples
  MakeFound(c);
  Configure(tsCh1, tkGlitch, -1, 160);
  EXPECT_FALSE(Acquire(400));

  MakeFound(SineConfig(1000, 0.5));
  Configure(tsAnaExt, tkRising);
  ASSERT_TRUE(Acquire());
  ASSERT_TRUE(Acquire());
  EXPECT_GT(Slope(), 0);
  Configure(tsAnaExt, tkFalling);
  ASSERT_TRUE(Acquire());
  ASSERT_TRUE(Acquire());
  EXPECT_LT(Slope(), 0);
}

// Channel 2 as a meter measures its own input through the meter path: volts
// of its signal, a resistance through the ohm source, a current through the
// 10-ohm shunt. Code = 32768 + v / span × 32768.
TEST_F(SimBox, Channel2MeterModesMeasureTheirOwnInput) {
  struct Case { TCh2MeasureMode mode; int range; double volts, span; };
  const Case cases[] = {
      // Volt range 6: control word 0x2000, span 0.8 V; the input's 0.4 V DC.
      {VoltMeasure, 6, 0.4, 0.8},
      // Ohm range 3 (2 kohm): 0x4004 large, 0x4002 small, the 1 mA source; 1500 ohm → 1.5 V of 8 V.
      {OhmMeasure, 3, 1.5, 8},
      // Ampere range 1: 0x2000 | 0x0C00 | 0x1000, span 0.8 V; 0.01 A × 10 ohm = 0.1 V.
      {AmpMeasure, 1, 0.1, 0.8},
  };
  for (bool small : {false, true}) {
    for (const Case &k : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << int(k.mode) << " small " << small);
      TSimConfig c = SineConfig(1000, 0.5);
      c.SmallEeprom = small;
      c.Signals[1].Shape = ssDc;
      c.Signals[1].Offset = 0.4;
      c.Resistance = 1500;
      c.Current = 0.01;
      MakeFound(c);
      Configure(tsNoTrig, tkRising, 0.05);
      hw->byCh2MeasureMode = k.mode;
      hw->wVoltRangeIndex = k.range;
      hw->byOhmRange = k.range;
      hw->byAmpRange = k.range;
      hw->SetChannelCoupling(2, 1);
      ASSERT_TRUE(Acquire());
      ASSERT_TRUE(Acquire());
      const double expected = 32768 + k.volts / k.span * 32768;
      EXPECT_NEAR(hw->pSamples[2][300], expected, 2 * 256);
      EXPECT_NEAR(hw->pSamples[2][700], expected, 2 * 256);
    }
  }
}

// The large generation's gain pair: without its complement frame the gain
// is half wrong, so the amplitude changes.
TEST_F(SimBox, LargeGainDacNeedsItsComplementFrame) {
  MakeFound(SineConfig(1000, 0.5));
  Configure(tsCh1, tkRising, 0.05);
  ASSERT_TRUE(Acquire());
  const TSimConverterSetup good = Box().FrontEnd().Setup(Box().Devices(), 0);
  Box().Devices().Quad[0][0] = static_cast<uint8_t>(Box().Devices().Quad[0][0] + 40);
  const TSimConverterSetup off = Box().FrontEnd().Setup(Box().Devices(), 0);
  EXPECT_GT(std::fabs(off.FullScale / good.FullScale - 1), 0.05);
}

namespace {
// What the voltmeter shows for channel 1's last record: mean and true RMS
// over the whole record, the DC level added back as the statistics do.
TVoltChannelValues VoltmeterValues(TKV520 &hw, Extended dcLevel, Extended sensitivity) {
  TStatisticsRecord r;
  r.Samples = TSampleView(std::span<const uint16_t>(hw.pSamples[1], hw.lRecordLength()));
  r.ChannelMax = hw.MaxCode[1];
  r.ChannelMin = hw.MinCode[1];
  r.DriverPreSamples = hw.lPreSamples();
  r.RecordLength = hw.lRecordLength();
  r.SampleFrequency = hw.rSampleFreq();
  r.DCLevel = dcLevel;
  r.MeasureMode = mCh1;
  TVoltChannelValuesArray values{};
  int32_t start = 0, end = hw.lRecordLength() - 1;
  CalculateChannelStatistics(r, nullptr, 1, false, false, false, false, sensitivity, start, end, values);
  return values[1];
}
}  // namespace

// A square wave of known mean and RMS, seen through a DC level that the
// front end takes off before the converter: the voltmeter adds it back and
// reads the true values; on the scope's axis (centre = DC level, ±32767 codes
// = ± the range) its two levels sit at their own volts.
TEST_F(SimBox, DcLevelIsTakenOffBeforeTheConverter) {
  const double ampl = 0.5, offset = -0.2, duty = 0.3, noise = 0.02;
  const double high = offset + ampl, low = offset - ampl;
  const double mean = duty * high + (1 - duty) * low;
  const double rms = std::sqrt(duty * high * high + (1 - duty) * low * low + noise * noise);
  const Extended range = 4;  // ±4 V around the DC level holds the signal for every level below
  for (bool small : {false, true}) {
    for (double dc : {-2.0, 0.0, 1.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << (small ? "small" : "large") << " DC level " << dc);
      TSimConfig c;
      c.SmallEeprom = small;
      c.Signals[0] = {.Shape = ssSquare, .Frequency = 1000, .Amplitude = ampl, .Offset = offset,
                      .Noise = noise, .Duty = duty};
      MakeFound(c);
      Push([&](TKV520 &d) {
        d.SetMeasureMode(mCh1);
        d.SetChannelAutoRanging(1, false);
        d.SetChannelSensitivity(1, range);
        d.SetChannelCoupling(1, 1);
        d.SetChannelDCLevel(1, dc);
        d.SetSampleFreq(1e6);
        d.SetRecordLength(10000);  // ten whole periods
        d.SetPostSamples(5000);
        d.SetTrigTimeOut(0.05);
      });
      ASSERT_TRUE(Acquire());
      ASSERT_TRUE(Acquire());
      ASSERT_EQ(hw->DCLevel[1], dc);
      const TVoltChannelValues v = VoltmeterValues(*hw, dc, range);
      EXPECT_NEAR(v.rMean, mean, 0.02);
      EXPECT_NEAR(v.rRms, rms, 0.02);
      const auto onAxis = [&](int code) { return (code - 32767) / 32767.0 * range + dc; };
      EXPECT_NEAR(onAxis(hw->MaxCode[1]), high, 0.1);
      EXPECT_NEAR(onAxis(hw->MinCode[1]), low, 0.1);
    }
  }
}

// Every kind the voltmeter shows, through driver, box and statistics, for a
// square and a sine at every DC level, at a rate the automatic frequency
// range picks and at both top rates (100 MS/s interleaves the converters).
// Channel 2 stays on another range: the interleaved converter must take
// channel 1's. Each value is checked against the signal as defined.
TEST_F(SimBox, EveryKindReadsTheTrueValueAtEveryDcLevelAndRate) {
  struct TShape {
    TSimShape shape;
    double duty;  // high part
    double mean, rms, dutyShown;
  };
  const double ampl = 0.5, offset = -0.2, high = offset + ampl, low = offset - ampl;
  const TShape shapes[] = {
      {ssSquare, 0.3, 0.3 * high + 0.7 * low, std::sqrt(0.3 * high * high + 0.7 * low * low), 30},
      {ssSine, 0.5, offset, std::sqrt(offset * offset + ampl * ampl / 2), 50},
  };
  struct TRate {
    double signal, rate;
  };
  // 1 kHz at 100 kHz: ten periods in the record; 1 MHz at the top rates.
  const TRate rates[] = {{1e3, 100e3}, {1e6, 50e6}, {1e6, 100e6}};
  const Extended range = 4;  // holds -0.7 .. 0.3 V around every level below
  for (const TShape &sh : shapes)
    for (const TRate &rt : rates)
      for (double dc : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "shape " << int(sh.shape) << " rate " << rt.rate << " DC level " << dc);
        TSimConfig c;
        c.Signals[0] = {.Shape = sh.shape, .Frequency = rt.signal, .Amplitude = ampl, .Offset = offset,
                        .Noise = 0.01, .Duty = sh.duty};
        MakeFound(c);
        Push([&](TKV520 &d) {
          d.SetMeasureMode(mCh1);
          d.SetChannelAutoRanging(1, false);
          d.SetChannelAutoRanging(2, false);
          d.SetChannelSensitivity(1, range);
          d.SetChannelSensitivity(2, 0.8);
          d.SetChannelDCLevel(2, 0);
          d.SetChannelCoupling(1, 1);
          d.SetChannelDCLevel(1, dc);
          d.SetSampleFreq(rt.rate);
          d.SetRecordLength(1000);  // as the voltmeter measures
          d.SetPostSamples(1000);
          d.SetTrigTimeOut(0);
        });
        ASSERT_TRUE(Acquire());
        ASSERT_TRUE(Acquire());
        ASSERT_EQ(hw->rSampleFreq(), rt.rate);
        TStatisticsRecord r;
        r.Samples = TSampleView(std::span<const uint16_t>(hw->pSamples[1], hw->lRecordLength()));
        r.ChannelMax = hw->MaxCode[1];
        r.ChannelMin = hw->MinCode[1];
        r.DriverPreSamples = hw->lPreSamples();
        r.RecordLength = hw->lRecordLength();
        r.SampleFrequency = hw->rSampleFreq();
        r.DCLevel = dc;
        r.MeasureMode = mCh1;
        TVoltChannelValuesArray values{};
        int32_t start = 0, end = hw->lRecordLength() - 1;
        ASSERT_EQ(CalculateChannelStatistics(r, nullptr, 1, true, true, false, false, range, start, end, values),
                  csPeriodsFound);
        const TVoltChannelValues &v = values[1];
        // One converter step is 8 V / 256 = 0.031 V; the noise adds to the extremes.
        EXPECT_NEAR(v.rMean, sh.mean, 0.02);
        EXPECT_NEAR(v.rRms, sh.rms, 0.02);
        EXPECT_NEAR(v.rMax, high, 0.08);
        EXPECT_NEAR(v.rMin, low, 0.08);
        EXPECT_NEAR(v.rPeakPeak, high - low, 0.12);
        EXPECT_NEAR(v.rFrequency, rt.signal, rt.signal * 0.01);
        EXPECT_NEAR(v.rDutyCycle, sh.dutyShown, 2);
      }
}

// AC coupling takes the DC part of everything at the input away, the
// looped-back generator's offset and the mean of its waveform included.
TEST_F(SimBox, AcCouplingRemovesTheLoopedBackGeneratorsDcPart) {
  struct Case { int type; double symmetry, offset, acRms; };
  const double ampl = 0.3;
  const Case cases[] = {
      {0, 0.5, 1.5, ampl / std::sqrt(2.0)},  // sine: the offset alone
      // Square ±ampl high for a quarter: mean ampl × (2 × 0.25 - 1) on top of
      // the offset; what is left swings around it with RMS 2 × ampl × √(d(1 - d)).
      {2, 0.25, 0.5, 2 * ampl * std::sqrt(0.25 * 0.75)},
  };
  for (bool small : {false, true}) {
    for (const Case &k : cases) {
      SCOPED_TRACE(testing::Message() << (small ? "small" : "large") << " type " << k.type);
      TSimConfig c;
      c.SmallEeprom = small;
      c.Loopback = 1;
      MakeFound(c);
      hw->SetGeneratorOutput(true);
      hw->SetGeneratorSignalType(k.type);
      hw->SetGeneratorSymmetry(k.symmetry);
      hw->SetGeneratorFrequency(1000);
      hw->SetGeneratorAmplitude(ampl);
      hw->SetGeneratorOffset(k.offset);
      Push([&](TKV520 &d) {
        d.SetMeasureMode(mCh1);
        d.SetChannelAutoRanging(1, false);
        d.SetChannelSensitivity(1, 0.8);  // the square's high part reaches 0.45 V
        d.SetChannelCoupling(1, 0);
        d.SetSampleFreq(1e6);
        d.SetRecordLength(10000);
        d.SetPostSamples(5000);
        d.SetTrigTimeOut(0.05);
      });
      ASSERT_TRUE(Acquire());
      ASSERT_TRUE(Acquire());
      const TVoltChannelValues v = VoltmeterValues(*hw, 0, 0.8);
      EXPECT_NEAR(v.rMean, 0.0, 0.01);
      EXPECT_NEAR(v.rRms, k.acRms, 0.015);
    }
  }
}
