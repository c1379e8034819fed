// Register sequences the instrument expects, written out by hand from its
// register protocol and checked against the port bytes the driver sends.
// Each case states the rule and the arithmetic beside the values.
#include <sstream>

#include "DriverFixture.h"

namespace {
// The port bytes of one register write: data := register, control 12, 4;
// data := value, control 6, 4.
void PushWrite(std::vector<TPortOp> &ops, uint16_t base, int reg, int value) {
  const uint16_t ctl = static_cast<uint16_t>(base + 2);
  for (auto [a, v] : std::initializer_list<std::pair<uint16_t, int>>{
           {base, reg}, {ctl, 12}, {ctl, 4}, {base, value}, {ctl, 6}, {ctl, 4}})
    ops.push_back({true, a, static_cast<uint8_t>(v)});
}

// A sequence of register writes ("W r v"), register reads ("R r": select
// with register 60, then data 254 / status, data 252 / status) and bare data
// line writes ("D v") and status reads ("S").
struct TSeq {
  std::vector<std::string> items;
  TSeq &W(int reg, int value) { items.push_back("W " + std::to_string(reg) + " " + std::to_string(value)); return *this; }
  TSeq &R(int reg) { items.push_back("R " + std::to_string(reg)); return *this; }
  TSeq &D(int value) { items.push_back("D " + std::to_string(value)); return *this; }
  TSeq &S() { items.push_back("S"); return *this; }
  TSeq &Add(const TSeq &o) { items.insert(items.end(), o.items.begin(), o.items.end()); return *this; }
  bool operator==(const TSeq &) const = default;
};

// Long sequences: only the place where they part and a few items around it.
::testing::AssertionResult Same(const TSeq &actual, const TSeq &expected) {
  size_t i = 0;
  while (i < actual.items.size() && i < expected.items.size() && actual.items[i] == expected.items[i]) ++i;
  if (i == actual.items.size() && i == expected.items.size()) return ::testing::AssertionSuccess();
  auto window = [&](const TSeq &s) {
    std::string w;
    for (size_t k = i < 3 ? 0 : i - 3; k < s.items.size() && k < i + 5; ++k) w += (k == i ? " >" : " ") + s.items[k];
    return w;
  };
  return ::testing::AssertionFailure() << "sequences part at item " << i << " (lengths " << actual.items.size()
                                       << ", " << expected.items.size() << ")\n  actual:  " << window(actual)
                                       << "\n  expected:" << window(expected);
}

// Reads a port trace back into a sequence; any control pattern other than the
// two strobes of a register write fails the test.
TSeq Decode(const std::vector<TPortOp> &ops, uint16_t base) {
  TSeq s;
  std::vector<std::string> raw;
  uint8_t data = 0;
  size_t i = 0;
  while (i < ops.size()) {
    const TPortOp &op = ops[i];
    if (!op.Write) {
      EXPECT_EQ(op.Address, base + 1) << "read of port " << op.Address;
      raw.push_back("S");
      ++i;
      continue;
    }
    if (op.Address == base) {
      // A register write when the control strobes follow.
      if (i + 5 < ops.size() && ops[i + 1] == TPortOp{true, static_cast<uint16_t>(base + 2), 12} &&
          ops[i + 2] == TPortOp{true, static_cast<uint16_t>(base + 2), 4} && ops[i + 3].Address == base &&
          ops[i + 4] == TPortOp{true, static_cast<uint16_t>(base + 2), 6} &&
          ops[i + 5] == TPortOp{true, static_cast<uint16_t>(base + 2), 4}) {
        raw.push_back("W " + std::to_string(op.Value) + " " + std::to_string(ops[i + 3].Value));
        data = ops[i + 3].Value;
        i += 6;
        continue;
      }
      data = op.Value;
      raw.push_back("D " + std::to_string(op.Value));
      ++i;
      continue;
    }
    ADD_FAILURE() << "stray control write " << int(op.Value) << " after data " << int(data);
    ++i;
  }
  // Fold register reads: W 60 r, D 254, S, D 252, S.
  for (size_t k = 0; k < raw.size(); ++k) {
    if (raw[k].rfind("W 60 ", 0) == 0 && k + 4 < raw.size() && raw[k + 1] == "D 254" && raw[k + 2] == "S" &&
        raw[k + 3] == "D 252" && raw[k + 4] == "S") {
      s.items.push_back("R " + raw[k].substr(5));
      k += 4;
      continue;
    }
    s.items.push_back(raw[k]);
  }
  return s;
}

// ---- Serial frames, from the front end's frame rules ----------------------------

// Control latch: register 32 := idle (0x36 small, 0x76 large); 8 bits MSB
// first as register 33 := d, d + 0x20 (d = 0x10 for a one); register 32 :=
// strobe OR idle, then idle.
TSeq LatchFrame(int value, int strobe, bool large) {
  const int idle = large ? 0x76 : 0x36;
  TSeq s;
  s.W(32, idle);
  for (int bit = 7; bit >= 0; --bit) {
    const int d = (value >> bit) & 1 ? 0x10 : 0;
    s.W(33, d).W(33, d + 0x20);
  }
  return s.W(32, strobe | idle).W(32, idle);
}

// 16-bit gain / DC DAC: first A as it is, then B OR 0x8000; each frame:
// register 33 := 0x20, register 32 := select; per bit MSB first 33 := d +
// 0x20, then d; afterwards 33 := 0x20, 32 := 0x36.
TSeq SerialWordFrames(int select, int wordB, int wordA) {
  TSeq s;
  for (int w : {wordA, wordB | 0x8000}) {
    s.W(33, 0x20).W(32, select);
    for (int bit = 15; bit >= 0; --bit) {
      const int d = (w >> bit) & 1 ? 0x10 : 0;
      s.W(33, d + 0x20).W(33, d);
    }
    s.W(33, 0x20).W(32, 0x36);
  }
  return s;
}

// 10-bit offset DAC: frame (255 - value) + 256 × flag; 32 := select, 33 :=
// 0; per bit from 9 down 33 := d, d + 0x20; then 32 := 0x36, 33 := 0.
TSeq Serial10Frame(int select, int value, int flag) {
  const int frame = (255 - value) + (flag ? 256 : 0);
  TSeq s;
  s.W(32, select).W(33, 0);
  for (int bit = 9; bit >= 0; --bit) {
    const int d = (frame >> bit) & 1 ? 0x10 : 0;
    s.W(33, d).W(33, d + 0x20);
  }
  return s.W(32, 0x36).W(33, 0);
}

// Large quad DAC, 11 bits (address × 256 + data): 33 := 0; 32 := select; per
// bit from 10 down 33 := d, d + 0x20; 33 := the last d; 32 := 0x76.
TSeq Serial11Frame(int address, int data, int select) {
  const int value = address * 256 + data;
  TSeq s;
  s.W(33, 0).W(32, select);
  int d = 0;
  for (int bit = 10; bit >= 0; --bit) {
    d = (value >> bit) & 1 ? 0x10 : 0;
    s.W(33, d).W(33, d + 0x20);
  }
  return s.W(33, d).W(32, 0x76);
}

class Sequences : public DriverFixture {
protected:
  void Found(bool small) {
    TSimConfig c = SineConfig();
    c.SmallEeprom = small;
    c.SerialNumber = 12345;
    MakeFound(c);
  }
  template <class F>
  TSeq Record(F f) {
    trace->trace.clear();
    trace->recording = true;
    f();
    trace->recording = false;
    return Decode(trace->trace, 0x378);
  }
};
}  // namespace

TEST_F(Sequences, RegisterWriteIsSixPortBytes) {
  Found(false);
  trace->trace.clear();
  trace->recording = true;
  hw->WriteRegister(61, 173);
  trace->recording = false;
  std::vector<TPortOp> expected;
  PushWrite(expected, 0x378, 61, 173);
  EXPECT_EQ(trace->trace, expected);
}

// Small generation, channel 1: relay byte, two offset frames, then the
// gain/DC words with the gain (A) first as it is and the DC code (B) second
// with bit 15 set.
TEST_F(Sequences, SmallFrontEndFramesForRangesAndDcLevels) {
  struct Case {
    int range;
    int coupling;
    double dc;
    int relay;  // small relay word[r] + 8 for DC coupling
    int dcCode; // nearest(dc × (scale / 10000 × 1024) / full scale) + 2048
  };
  const Case cases[] = {
      // 0.04 V, DC: 0x24 + 8 = 0x2C; code 0 + 2048.
      {2, 1, 0.0, 0x2C, 2048},
      // 0.8 V, AC: 0xA0; 0.1 × 1024 / 0.8 = 128 → 2176.
      {6, 0, 0.1, 0xA0, 2176},
      // 2 V, DC: 0x80 + 8 = 0x88; -1 × 1024 / 2 = -512 → 1536.
      {7, 1, -1.0, 0x88, 1536},
      // 80 V, AC: 0x40; 30 × 1024 / 80 = 384 → 2432.
      {12, 0, 30.0, 0x40, 2432},
  };
  Found(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.range);
    hw->RangeIndex[1] = c.range;
    hw->Coupling[1] = c.coupling;
    hw->DCLevel[1] = c.dc;
    hw->SmallGain[1][c.range] = 0x0FE6;
    hw->SmallOffsetA[1][c.range] = 0x83;
    hw->SmallOffsetB[1][c.range] = 0x7D;
    hw->SmallOffsetZero[1][c.range] = 2048;
    hw->DcLevelScale[1] = 10000;
    TSeq expected;
    expected.Add(LatchFrame(c.relay, 1, false))
        // 10-bit DAC select 2: (255 - 2) AND 0x36 = 0x34.
        .Add(Serial10Frame(0x34, 0x83, 1))
        .Add(Serial10Frame(0x34, 0x7D, 0))
        // 16-bit DAC select 4: (255 - 4) AND 0x36 = 0x32.
        .Add(SerialWordFrames(0x32, c.dcCode, 0x0FE6));
    EXPECT_TRUE(Same(Record([&] { hw->ProgramFrontEnd(1); }), expected));
  }
  // The two words on the wire for range 2: 0x0FE6, then 0x0800 | 0x8000.
  hw->RangeIndex[1] = 2;
  hw->DCLevel[1] = 0;
  TSeq words = Record([&] { hw->WriteSerialWord(4, 0x0800, 0x0FE6); });
  EXPECT_TRUE(Same(words, SerialWordFrames(0x32, 0x0800, 0x0FE6)));
  // First clock of each frame: bit 15 of 0x0FE6 is 0 (33 := 0 + 0x20), of 0x8800 is 1
  // (33 := 0x10 + 0x20); a frame is 2 + 32 + 2 writes.
  EXPECT_EQ(words.items[2], "W 33 32");
  EXPECT_EQ(words.items[36 + 2], "W 33 48");
}

// Large generation: offset frames (5, 1, 4), gain frames (0, 2), relay latch
// with bit 6 inverted above serial number 10121.
TEST_F(Sequences, LargeFrontEndFramesForRangesAndDcLevels) {
  struct Case {
    int range;
    int coupling;
    double dc;
    int coarse, fine;  // from the offset arithmetic below
    int relay;         // large relay word[r] + 1 for DC, XOR 0x40 (serial 12345)
  };
  // Calibration: DC scale 1000, offset b = 10000, coarse step 10000/100 =
  // 100, fine scale 6000/50 = 120. x = dc / (fs / 4) × -1000; n = whole steps
  // with n × 100 <= x + b; fine = nearest((x + b + 10 - 100 n) × 256 / 120).
  const Case cases[] = {
      // 0.8 V, 0 V: x = 0, n = 100, fine = nearest(10 × 256 / 120) = 21; relay 0x82 ^ 0x40.
      {6, 0, 0.0, 100, 21, 0xC2},
      // 0.8 V, 0.25 V: x = 0.25 / 0.2 × -1000 = -1250, x + b = 8750, n = 87,
      // fine = nearest(60 × 256 / 120) = 128; DC: 0x83 ^ 0x40.
      {6, 1, 0.25, 87, 128, 0xC3},
      // 8 V, -3.1 V: x = -3.1 / 2 × -1000 = 1550, x + b = 11550, n = 115, fine 128; 0x84 ^ 0x40.
      {9, 0, -3.1, 115, 128, 0xC4},
      // 0.1 V, 0.012 V: x = 0.012 / 0.025 × -1000 = -480, x + b = 9520, n = 95,
      // fine = nearest(30 × 256 / 120) = 64; relay 0x42 + 1 = 0x43 ^ 0x40 = 0x03.
      {3, 1, 0.012, 95, 64, 0x03},
  };
  Found(false);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.range);
    hw->RangeIndex[1] = c.range;
    hw->Coupling[1] = c.coupling;
    hw->DCLevel[1] = c.dc;
    hw->LargeDcScale[1][c.range] = 1000;
    hw->LargeOffset[1][c.range] = 10000;
    hw->LargeCoarseStep[1][c.range] = 10000;
    hw->LargeFineScale[1][c.range] = 6000;
    hw->LargeGain[1][c.range] = 0x90;
    // Converter 1's quad DAC: select 2 → (255 - 2) AND 0x76 = 0x74.
    TSeq expected;
    expected.Add(Serial11Frame(5, 255 - (c.coarse + 1), 0x74))
        .Add(Serial11Frame(1, c.coarse - 1, 0x74))
        .Add(Serial11Frame(4, 255 - c.fine, 0x74))
        // Gain pair: 255 - 0x90 = 0x6F at address 0, 0x90 at address 2.
        .Add(Serial11Frame(0, 0x6F, 0x74))
        .Add(Serial11Frame(2, 0x90, 0x74))
        .Add(LatchFrame(c.relay, 1, true));
    EXPECT_TRUE(Same(Record([&] { hw->ProgramFrontEnd(1); }), expected));
  }
}

// Double rate on channel 1: converter 2 samples channel 1's input, so its
// DC level is scaled by channel 1's range, whatever channel 2 is set to.
// (Before, channel 2's own range scaled it and every other sample of a
// record with a DC level was off by the difference.)
TEST_F(Sequences, InterleavedConverterScalesTheDcLevelByTheRangeItSamples) {
  Found(false);
  ASSERT_TRUE(hw->bHasDoubleRate);
  hw->SetMeasureMode(mCh1);
  hw->SetSampleFreq(100e6);
  ASSERT_TRUE(hw->bDoubleRateActive);
  const int r1 = 6, r2 = 9;  // channel 1 on 0.8 V, channel 2 on 8 V
  hw->RangeIndex[1] = r1;
  hw->RangeIndex[2] = r2;
  hw->Coupling[1] = 1;
  hw->Coupling[2] = 0;
  hw->DCLevel[1] = 0.25;
  hw->DCLevel[2] = -3.0;  // not used: converter 2 takes channel 1's level
  hw->LargeDcScale[2][r1] = 1000;
  hw->LargeCrossOffset[2][r1] = 10000;
  hw->LargeCoarseStep[2][r1] = 10000;
  hw->LargeFineScale[2][r1] = 6000;
  hw->LargeCrossGain[2][r1] = 0x90;
  // x = 0.25 / (0.8 / 4) × -1000 = -1250, x + b = 8750: n = 87, fine =
  // nearest((8750 + 10 - 8700) × 256 / 120) = 128. (Channel 2's 8 V would give
  // x = -125, n = 98.)
  const int coarse = 87, fine = 128;
  // Converter 2's quad DAC: select 16 → (255 - 16) AND 0x76 = 0x66. Channel
  // 2's relay word for 8 V, 0x84, AC, with the interleave bit 0x20: 0xA4,
  // XOR 0x40 for the serial number = 0xE4.
  TSeq expected;
  expected.Add(Serial11Frame(5, 255 - (coarse + 1), 0x66))
      .Add(Serial11Frame(1, coarse - 1, 0x66))
      .Add(Serial11Frame(4, 255 - fine, 0x66))
      .Add(Serial11Frame(0, 255 - 0x90, 0x66))
      .Add(Serial11Frame(2, 0x90, 0x66))
      .Add(LatchFrame(0xE4, 8, true));
  EXPECT_TRUE(Same(Record([&] { hw->ProgramFrontEnd(2); }), expected));
}

// Sample clock: fixed steps write 40 := shadow, 37 := code; below 5 MHz
// prescaler k (smallest with f/2 >= 50e6 / 65536 / P[k]) and divider D =
// round(25e6 / P[k] / f), R = 65535 - D + 2 into 38 (low), 39 (high), then
// 36 := 1, 0 and 40 := 6 above 100 kHz, 255 at or below.
TEST_F(Sequences, SampleClockCodesForATableOfFrequencies) {
  struct Case {
    double request, achieved;
    TSeq seq;
  };
  Found(false);
  hw->SetMeasureMode(mCh12);  // register-40 shadow 6 on the fixed steps
  const Case cases[] = {
      {30e6, 50e6, TSeq{}.W(40, 6).W(37, 15)},
      {20e6, 25e6, TSeq{}.W(40, 6).W(37, 16)},
      {10e6, 10e6, TSeq{}.W(40, 6).W(37, 17)},
      {7e6, 5e6, TSeq{}.W(40, 6).W(37, 18)},
      // 1 MHz: 500000 >= 762.94 / 5, k = 1; D = 25e6 / 5 / 1e6 = 5; R = 65532 = 0xFFFC.
      {1e6, 1e6, TSeq{}.W(37, 33).W(38, 0xFC).W(39, 0xFF).W(36, 1).W(36, 0).W(40, 6)},
      // 50 kHz: k = 1; D = 100; R = 65437 = 0xFF9D; at most 100 kHz: 37 := 1 + 48.
      {50e3, 50e3, TSeq{}.W(37, 49).W(38, 0x9D).W(39, 0xFF).W(36, 1).W(36, 0).W(40, 255)},
      // 25 Hz: 12.5 >= 762.94 / P needs P >= 61.04: k = 5 (80); D = 25e6 / 80 / 25 = 12500;
      // R = 53037 = 0xCF2D; 37 := 5 + 48 = 53.
      {25, 25, TSeq{}.W(37, 53).W(38, 0x2D).W(39, 0xCF).W(36, 1).W(36, 0).W(40, 255)},
      // 1 Hz: P >= 1525.9: k = 10 (5120); D = round(4882.81) = 4883; f = 25e6 / 5120 / 4883;
      // R = 60654 = 0xECEE; 37 := 58.
      {1, 25e6 / 5120.0 / 4883, TSeq{}.W(37, 58).W(38, 0xEE).W(39, 0xEC).W(36, 1).W(36, 0).W(40, 255)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<double>(c.request));
    Extended f = c.request;
    EXPECT_TRUE(Same(Record([&] { hw->ProgramSampleClock(f); }), c.seq));
    EXPECT_NEAR(static_cast<double>(f), c.achieved, c.achieved * 1e-12);
  }
  // Register-40 shadow by mode on the large generation: mCh1 4, mCh2 2.
  hw->SetMeasureMode(mCh1);
  Extended f = 30e6;
  EXPECT_TRUE(Same(Record([&] { hw->ProgramSampleClock(f); }), TSeq{}.W(40, 4).W(37, 15)));
  hw->SetMeasureMode(mCh2);
  EXPECT_TRUE(Same(Record([&] { hw->ProgramSampleClock(f); }), TSeq{}.W(40, 2).W(37, 15)));
}

// Trigger set-up: the source's level registers, then always 42, 41, 47, 48,
// 57, 56 with the choices of the source and kind (a choice not made keeps
// its previous value, 0 here). Levels: channel 1 L = 127, H = 10; channel
// 2 L = 100, H = 5. Rising and the unnamed kinds: low L - H, high L;
// falling: low L + H, high L; in-window: low L, high L - H.
TEST_F(Sequences, TriggerRegistersForEachSourceAndKind) {
  struct Case {
    const char *name;
    bool small;
    TTrigSource source;
    TTrigKind kind;
    TSeq seq;
  };
  const Case cases[] = {
      {"ch1 rising large", false, tsCh1, tkRising,
       TSeq{}.W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 0).W(47, 5).W(48, 1).W(57, 0).W(56, 0)},
      {"ch1 rising small", true, tsCh1, tkRising,
       TSeq{}.W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 1).W(47, 5).W(48, 1).W(57, 0).W(56, 0)},
      {"ch1 falling large", false, tsCh1, tkFalling,
       TSeq{}.W(43, 137).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 0).W(47, 5).W(48, 10).W(57, 0).W(56, 0)},
      {"ch1 falling small", true, tsCh1, tkFalling,
       TSeq{}.W(43, 137).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 1).W(47, 5).W(48, 2).W(57, 0).W(56, 0)},
      {"ch1 in-window", false, tsCh1, tkInWindow,
       TSeq{}.W(43, 127).W(44, 117).W(45, 0).W(46, 0).W(42, 1).W(41, 0).W(47, 5).W(48, 1).W(57, 0).W(56, 0)},
      {"ch1 out-window", false, tsCh1, tkOutWindow,
       TSeq{}.W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 0).W(47, 4).W(48, 1).W(57, 0).W(56, 0)},
      {"ch1 glitch", false, tsCh1, tkGlitch,
       TSeq{}.W(49, 140).W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 0).W(47, 1).W(48, 0).W(57, 0).W(56, 0)},
      {"ch1 net", false, tsCh1, tkNet,
       TSeq{}.W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 1).W(41, 0).W(47, 2).W(48, 0).W(57, 0).W(56, 0)},
      {"ch1 tv line", false, tsCh1, tkTVLine,
       TSeq{}.W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 4).W(41, 0).W(47, 0).W(48, 0).W(57, 0).W(56, 41)},
      {"ch1 tv odd", false, tsCh1, tkTVFieldOdd,
       TSeq{}.W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(42, 4).W(41, 0).W(47, 0).W(48, 0).W(57, 0).W(56, 25)},
      {"ch2 rising", false, tsCh2, tkRising,
       TSeq{}.W(54, 95).W(55, 100).W(42, 2).W(41, 0).W(47, 0).W(48, 0).W(57, 1).W(56, 0)},
      {"ch2 falling small", true, tsCh2, tkFalling,
       TSeq{}.W(54, 105).W(55, 100).W(42, 2).W(41, 1).W(47, 0).W(48, 0).W(57, 2).W(56, 0)},
      {"ch2 out-window", false, tsCh2, tkOutWindow,
       TSeq{}.W(54, 95).W(55, 100).W(42, 2).W(41, 0).W(47, 0).W(48, 0).W(57, 5).W(56, 0)},
      {"ch2 tv even", false, tsCh2, tkTVFieldEven,
       TSeq{}.W(54, 95).W(55, 100).W(42, 4).W(41, 0).W(47, 0).W(48, 0).W(57, 0).W(56, 56)},
      {"external rising large", false, tsExternal, tkRising,
       TSeq{}.W(42, 4).W(41, 0).W(47, 0).W(48, 0).W(57, 0).W(56, 8)},
      {"external falling large", false, tsExternal, tkFalling,
       TSeq{}.W(42, 4).W(41, 0).W(47, 0).W(48, 0).W(57, 0).W(56, 9)},
      {"external falling small", true, tsExternal, tkFalling,
       TSeq{}.W(42, 4).W(41, 0).W(47, 0).W(48, 0).W(57, 0).W(56, 8)},
      {"and rising", false, tsAnd, tkRising,
       TSeq{}.W(43, 117).W(44, 127).W(54, 95).W(55, 100).W(42, 3).W(41, 0).W(47, 5).W(48, 1).W(57, 1).W(56, 0)},
      {"or falling", false, tsOr, tkFalling,
       TSeq{}.W(43, 137).W(44, 127).W(54, 105).W(55, 100).W(42, 3).W(41, 1).W(47, 5).W(48, 2).W(57, 2).W(56, 0)},
      {"xor out-window", false, tsXor, tkOutWindow,
       TSeq{}.W(43, 117).W(44, 127).W(54, 95).W(55, 100).W(42, 3).W(41, 2).W(47, 4).W(48, 1).W(57, 5).W(56, 0)},
      {"xor in-window", false, tsXor, tkInWindow,
       TSeq{}.W(43, 127).W(44, 117).W(54, 100).W(55, 95).W(42, 3).W(41, 2).W(47, 5).W(48, 1).W(57, 1).W(56, 0)},
      {"no trigger", false, tsNoTrig, tkRising, TSeq{}.W(42, 0).W(41, 3).W(47, 0).W(48, 0).W(57, 0).W(56, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Found(c.small);
    hw->TrigLevel[1] = 127;
    hw->TrigHysteresis[1] = 10;
    hw->TrigLevel[2] = 100;
    hw->TrigHysteresis[2] = 5;
    hw->SetTriggerSource(c.source);
    hw->SetTriggerKind(0, c.kind);
    hw->TriggerRegs = {};
    EXPECT_TRUE(Same(Record([&] { hw->ComputeTriggerLevels(); hw->ProgramTriggerSetup(); }), c.seq));
  }
  // A source that sets none of them repeats the previous choices.
  Found(false);
  hw->SetTriggerSource(tsCh1);
  hw->SetTriggerKind(0, tkOutWindow);
  hw->ComputeTriggerLevels();
  hw->ProgramTriggerSetup();  // R42 1, R41 0, R47 4, R48 1
  hw->SetTriggerSource(tsNoTrig);
  EXPECT_TRUE(Same(Record([&] { hw->ProgramTriggerSetup(); }),
                   TSeq{}.W(42, 1).W(41, 3).W(47, 4).W(48, 1).W(57, 0).W(56, 0)));
}

// The analog-external trigger DACs: two passes through the control latch
// (strobe 128); pass 1 sends Word1 (limited to 4095), pass 2 Word2 OR
// 0x8000. Each pass: latch := Latch + 0x20 (+ 0x40 on pass 2); per bit, MSB
// first, the latch's low four bits with data on bit 4, then with the clock
// bit 5; then low four + 0x20, then low four + 0x60.
TEST_F(Sequences, TriggerDacWordsOfTheAnalogExternalTrigger) {
  auto dacFrames = [](int latch, int word2, int word1) {
    TSeq s;
    for (int pass = 1; pass <= 2; ++pass) {
      const int w = pass == 1 ? word1 : (word2 | 0x8000);
      s.Add(LatchFrame(latch | 0x20 | (pass == 2 ? 0x40 : 0), 128, true));
      for (int bit = 15; bit >= 0; --bit) {
        const int d = (w >> bit) & 1 ? 0x10 : 0;
        s.Add(LatchFrame((latch & 0x0F) | d, 128, true));
        s.Add(LatchFrame((latch & 0x0F) | d | 0x20, 128, true));
      }
      s.Add(LatchFrame((latch & 0x0F) | 0x20, 128, true));
      s.Add(LatchFrame((latch & 0x0F) | 0x60, 128, true));
    }
    return s;
  };
  Found(false);
  // Range 6 (0.8 V), DC coupling: latch 8 + 1 = 9; span 4095, divisor 1.
  // L = 137, H = 10, level gain 10000 (1.0), offset 5: T = -round(10 × 1.0) × 16 = -160,
  // Y = 160. Rising: A = (-160 + 160) / 1 + 2047 = 2047, C = -160 + 2047 = 1887,
  // V = 5: words A + V = 2052, C + V = 1892.
  hw->RangeIndex[1] = 6;
  hw->Coupling[1] = 1;
  hw->TrigLevel[1] = 137;
  hw->TrigHysteresis[1] = 10;
  hw->TrigRangeGain[6] = 10000;
  hw->TrigRangeOffset[6] = 5;
  hw->SetTriggerKind(0, tkRising);
  EXPECT_TRUE(Same(Record([&] { hw->ProgramAnalogExtLevels(); }), dacFrames(9, 1892, 2052)));
  // Falling on range 10 (20 V), AC: latch 2; span 1023, divisor 4; V = -5.
  // T = -160, Y = 160: A = (-160 - 160) / 4 + 2047 = 1967, C = -160 / 4 + 2047 = 2007;
  // words 1962 and 2002.
  hw->RangeIndex[1] = 10;
  hw->Coupling[1] = 0;
  hw->TrigRangeGain[10] = 10000;
  hw->TrigRangeOffset[10] = 5;
  hw->SetTriggerKind(0, tkFalling);
  EXPECT_TRUE(Same(Record([&] { hw->ProgramAnalogExtLevels(); }), dacFrames(2, 2002, 1962)));
}

// Generator: phase increment x = 8388608 / (50e6 / divider[i]) × f into
// registers 2, 3, 4 (low, middle, high), divider index into 62, then 63 :=
// 86, 86, 87; the long memory writes 128, 0, 0, the index, 86, 94, 95.
TEST_F(Sequences, GeneratorRegistersAndPhaseIncrements) {
  struct Case {
    double f;
    int length;
    TSeq seq;
    double stored;
  };
  const Case cases[] = {
      // 1 kHz: thresholds 29802, 11921, 5961, 2980, 1490, 745 Hz → i = 6 (divider 80);
      // x = 8388608 / 625000 × 1000 = 13421.77 → 13421 = 0x346D.
      {1000, 1024, TSeq{}.W(2, 0x6D).W(3, 0x34).W(4, 0).W(62, 6).W(63, 86).W(63, 86).W(63, 87), 1000},
      // 100 kHz: i = 1 (divider 2, 25 MHz); x = 8388608 / 25e6 × 1e5 = 33554.43 → 0x8312.
      {1e5, 1024, TSeq{}.W(2, 0x12).W(3, 0x83).W(4, 0).W(62, 1).W(63, 86).W(63, 86).W(63, 87), 1e5},
      // 6 MHz is limited to 5 MHz: x = 8388608 / 25e6 × 5e6 = 1677721.6 → 0x199999.
      {6e6, 1024, TSeq{}.W(2, 0x99).W(3, 0x99).W(4, 0x19).W(62, 1).W(63, 86).W(63, 86).W(63, 87), 5e6},
      // Long memory, 1 kHz: 1000 > 38.1 (i 14), > 610.4 (i 13), <= 2441.4 (i 12).
      {1000, 32760, TSeq{}.W(2, 128).W(3, 0).W(4, 0).W(62, 12).W(63, 86).W(63, 94).W(63, 95), 1000},
  };
  Found(false);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.f);
    hw->nWaveLength = c.length;
    Extended f = c.f;
    EXPECT_TRUE(Same(Record([&] { hw->ProgramGeneratorFrequency(f); }), c.seq));
    EXPECT_EQ(static_cast<double>(f), c.stored);
  }
  // The 11-bit frame on register 5, band bits 0x18, value 0x2A5: 5 := bits + 1, bits;
  // per bit from 10 down bits + d, bits + d + 4 (d = 2 for a one); then bits + d, bits + d + 1.
  TSeq frame;
  frame.W(5, 0x19).W(5, 0x18);
  int d = 0;
  for (int bit = 10; bit >= 0; --bit) {
    d = (0x2A5 >> bit) & 1 ? 2 : 0;
    frame.W(5, 0x18 + d).W(5, 0x18 + d + 4);
  }
  frame.W(5, 0x18 + d).W(5, 0x18 + d + 1);
  EXPECT_TRUE(Same(Record([&] { hw->WriteSerial11Gen(0x2A5, 0x18); }), frame));
}

// Arming a record: clock, post-trigger count (post + 10), trigger set-up,
// then the start strobes 61 := 173, 36 := 126, 36 := 32, 61 := 174. The
// transient start ends with 61 := 12, 36 := 126, 36 := 32, 61 := 14.
TEST_F(Sequences, AcquisitionStartAndStopStrobes) {
  Found(false);
  Push([](TKV520 &d) {
    d.SetMeasureMode(mCh12);
    d.SetSampleFreq(10e6);
    d.SetRecordLength(512);
    d.SetPostSamples(300);
    d.SetTriggerSource(tsNoTrig);
  });
  hw->TriggerRegs = {};
  // Post-trigger count 310 = 0x0136: 58 := 0x36, 59 := 0x01.
  const TSeq arm = TSeq{}.W(40, 6).W(37, 17).W(58, 0x36).W(59, 0x01)
                       .W(42, 0).W(41, 3).W(47, 0).W(48, 0).W(57, 0).W(56, 0)
                       .W(61, 173).W(36, 126).W(36, 32).W(61, 174);
  EXPECT_TRUE(Same(Record([&] { hw->ArmAcquisition(); }), arm));
  EXPECT_TRUE(Same(Record([&] { hw->StartAcquisition(); }), TSeq{}.W(61, 173).W(36, 126).W(36, 32).W(61, 174)));
  EXPECT_TRUE(Same(Record([&] { hw->ForceTrigger(); }), TSeq{}.W(41, 3)));
}

// Read-out pointer moves: post-trigger count, the clock at 50 MHz, on the
// small generation a forced trigger, then 61 := 161, 36 := 86, 36 := 0,
// 61 := 163, register 2 read until the record is complete, 61 := 1.
TEST_F(Sequences, ReadOutPointerMovesAndBlockRead) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small);
    Found(small);
    hw->SetMeasureMode(mCh12);
    TSeq seq = Record([&] { hw->PositionMemoryPointer(1000); });
    // 1000 = 0x03E8; the register-40 shadow is 6 (small: 6 outside double rate).
    TSeq expected = TSeq{}.W(58, 0xE8).W(59, 0x03).W(40, 6).W(37, 15);
    if (small) expected.W(41, 3);
    expected.W(61, 161).W(36, 86).W(36, 0).W(61, 163);
    ASSERT_GE(seq.items.size(), expected.items.size() + 2);
    EXPECT_TRUE(Same(TSeq{std::vector<std::string>(seq.items.begin(), seq.items.begin() + expected.items.size())}, expected));
    // Then reads of register 2 (at least one) and 61 := 1.
    for (size_t i = expected.items.size(); i + 1 < seq.items.size(); ++i) EXPECT_EQ(seq.items[i], "R 2");
    EXPECT_EQ(seq.items.back(), "W 61 1");
  }
  // Block read of 4 samples from start 0, large generation, source any other,
  // above 100 kHz: corrections lead 0, shift 4, trim 3, tail 13.
  Found(false);
  Push([](TKV520 &d) {
    d.SetMeasureMode(mCh12);
    d.SetSampleFreq(10e6);
    d.SetRecordLength(8);
    d.SetPostSamples(4);
    d.SetTriggerSource(tsCh1);
  });
  std::vector<uint16_t> buf(64);
  TSeq seq = Record([&] { hw->ReadChannelBlock(2, 0, buf.data(), 4); });
  // 61 := 1; start 0: 36 := 86, 36 := 2; pointer to 0 (lead 0 is not below 0);
  // 33 := 255, 60 := 0 (channel 2), 37 := 15 | 0x40 (the positioning left the clock at 50 MHz), 61 := 71; samples
  // i = 8 + 10 - 4 = 14 .. 8 - 3 = 5: none; 13 tail strobes; 255, 253, 125; 61 := 7, 1.
  TSeq head = TSeq{}.W(61, 1).W(36, 86).W(36, 2).W(58, 1).W(59, 0).W(40, 6).W(37, 15);
  ASSERT_GE(seq.items.size(), head.items.size());
  EXPECT_TRUE(Same(TSeq{std::vector<std::string>(seq.items.begin(), seq.items.begin() + head.items.size())}, head));
  TSeq tail = TSeq{}.W(61, 1).W(33, 255).W(60, 0).W(37, 15 | 0x40).W(61, 71);
  for (int t = 0; t < 13; ++t) tail.D(252).D(254).D(255).D(254);
  tail.D(255).D(253).D(125).W(61, 7).W(61, 1);
  ASSERT_GE(seq.items.size(), tail.items.size());
  EXPECT_TRUE(Same(TSeq{std::vector<std::string>(seq.items.end() - tail.items.size(), seq.items.end())}, tail));
}

// Small generation's generator DACs behind the generator latch (strobe 64):
// per word (A as it is, then B | 0x8000): L := (L & 0x8F) | 0x30 | d; per bit
// MSB first L := (L & 0x0F) | d | 0x20, then (L & 0x0F) | d (d = 0x40 for a
// one); then L | 0x20, L | 0x10; finally L := (L & 0xF0) + (mode & 0x0F).
TEST_F(Sequences, SmallGeneratorDacWords) {
  Found(true);
  hw->wGenLatchLow = 0;
  const int wordA = 0x0800, wordB = 0x0123, mode = 0xFF;
  TSeq expected;
  int L = 0, d = 0;
  for (int w : {wordA, wordB | 0x8000}) {
    L = (L & 0x8F) | 0x30 | d;
    expected.Add(LatchFrame(L, 64, false));
    for (int bit = 15; bit >= 0; --bit) {
      d = (w >> bit) & 1 ? 0x40 : 0;
      L = (L & 0x0F) | d | 0x20;
      expected.Add(LatchFrame(L, 64, false));
      L = (L & 0x0F) | d;
      expected.Add(LatchFrame(L, 64, false));
    }
    L |= 0x20;
    expected.Add(LatchFrame(L, 64, false));
    L |= 0x10;
    expected.Add(LatchFrame(L, 64, false));
  }
  L = (L & 0xF0) + (mode & 0x0F);
  expected.Add(LatchFrame(L, 64, false));
  EXPECT_TRUE(Same(Record([&] { hw->WriteGeneratorDacs(mode, wordB, wordA); }), expected));
  EXPECT_EQ(hw->wGenLatchLow, 0x0F);
}

// Transient arming: clock (100 Hz: k = 3 (20), D = 25e6 / 20 / 100 = 12500,
// R = 53037 = 0xCF2D, 37 := 51, 40 := 255), post count, 40 := shadow without
// bit 0 (254), the recording's trigger (48 := rising 1 + 2 × falling 0;
// 43..46 comparator 1; 47 := 5; 57; 54, 55 comparator 2), 41 := 3 and 42 :=
// 0 (forced, no source), 37 := 51 | 0x40, then 61 := 12, 36 := 126, 36 := 32,
// 61 := 14.
TEST_F(Sequences, TransientArming) {
  Found(false);
  Push([](TKV520 &d) {
    d.SetMeasureMode(mCh12);
    d.SetSampleFreq(100);
    d.SetRecordLength(1000);
    d.SetPostSamples(500);
    d.SetTriggerKind(1, tkRising);
  });
  hw->TrigLevel[1] = 127;
  hw->TrigHysteresis[1] = 10;
  hw->TrigLevel[2] = 100;
  hw->TrigHysteresis[2] = 5;
  const TSeq expected = TSeq{}.W(37, 51).W(38, 0x2D).W(39, 0xCF).W(36, 1).W(36, 0).W(40, 255)
                            .W(58, 0xF4).W(59, 0x01).W(40, 254)
                            .W(48, 1).W(43, 117).W(44, 127).W(45, 0).W(46, 0).W(47, 5).W(57, 1).W(54, 95).W(55, 100)
                            .W(41, 3).W(42, 0).W(37, 51 | 0x40)
                            .W(61, 12).W(36, 126).W(36, 32).W(61, 14);
  EXPECT_TRUE(Same(Record([&] { hw->ArmTransientAcquisition(); }), expected));
}

// The 16-bit control word (channel-2 meter) always runs with slow I/O: each
// port write of its register writes is issued 8 times. Small: per bit from
// 15 down 35 := c + 8, c + 10 (c = 4 for a one), then c + 11, c + 10. Large:
// 35 := 8; per bit 33 := d, d + 0x20 (d = 0x10 for a one); then 35 := 9, 8.
TEST_F(Sequences, ControlWordFramesRunWithSlowIo) {
  auto slowBytes = [](const TSeq &seq) {
    std::vector<TPortOp> ops, one;
    for (const std::string &item : seq.items) {
      std::istringstream in(item.substr(2));
      int reg = 0, value = 0;
      in >> reg >> value;
      one.clear();
      PushWrite(one, 0x378, reg, value);
      for (const TPortOp &op : one)
        for (int n = 0; n < 8; ++n) ops.push_back(op);
    }
    return ops;
  };
  const int word = 0x2C35;
  for (bool small : {true, false}) {
    SCOPED_TRACE(small);
    Found(small);
    TSeq expected;
    if (small) {
      int c = 0;
      for (int bit = 15; bit >= 0; --bit) {
        c = (word >> bit) & 1 ? 4 : 0;
        expected.W(35, c + 8).W(35, c + 10);
      }
      expected.W(35, c + 11).W(35, c + 10);
    } else {
      expected.W(35, 8);
      for (int bit = 15; bit >= 0; --bit) {
        const int d = (word >> bit) & 1 ? 0x10 : 0;
        expected.W(33, d).W(33, d + 0x20);
      }
      expected.W(35, 9).W(35, 8);
    }
    trace->trace.clear();
    trace->recording = true;
    hw->WriteSerial16(word);
    trace->recording = false;
    EXPECT_TRUE(trace->trace == slowBytes(expected));
    EXPECT_FALSE(hw->bSlowIO);  // the caller's setting comes back
  }
  // The shift DAC frame through the control word: sub-address 1 sends
  // 255 - value; per bit from 9 down the word's bits 4..6 are cleared, bit 5
  // carries the data, then bit 4 clocks; finally bit 6 loads. Value 200 at
  // sub-address 1: frame 0 × 256 + 55 = 0x037.
  Found(false);
  std::vector<int> words;
  int ctrl = 0x2000;
  for (int bit = 9; bit >= 0; --bit) {
    ctrl = (ctrl & 0xFF8F) | ((0x037 >> bit) & 1 ? 0x20 : 0);
    words.push_back(ctrl);
    ctrl |= 0x10;
    words.push_back(ctrl);
  }
  ctrl |= 0x40;
  words.push_back(ctrl);
  std::vector<int> sent;
  hw->IoTable.WriteSerial16 = [&](uint16_t w) { sent.push_back(w); };
  uint16_t control = 0x2000;
  hw->WriteShiftDac(control, 200, 1);
  EXPECT_EQ(sent, words);
  EXPECT_EQ(control, ctrl);
}
