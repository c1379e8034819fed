/*
 * Checks how the driver finds an instrument, names it and loads its calibration, using a simulated
 * box. A case fills a TSimConfig, a fixture call puts a driver in hw with that box behind it, and
 * the expectations compare driver fields with the box's own truth tables or with recorded port
 * writes. After MakeFound the driver is already identified; after Make the test calls
 * InitInstrument itself, since a failed search, a busy port or the configured address is the point
 * of the case. Two cases install their own port backend and then build a new owner and driver.
 */
#include "DriverFixture.h"

#include "platform/PpdevPort.h"

using Identification = DriverFixture;

TEST_F(Identification, EveryModelIdentifiesWithNameTypeAndCapabilities) {
  struct Row { uint8_t code; const char *name; uint8_t type; bool dbl; bool awg; bool square; int fixed; };
  // The double-rate model is the only row with four fixed sample rates; its first is 100 MHz,
  // where the others start at 50 MHz.
  const Row rows[] = {{64, "VRK336", 10, false, true, true, 3},
                      {65, "Model 3907", 11, false, true, true, 3},
                      {66, "KV520 AWG", 9, true, true, true, 4},
                      {67, "Trelmo 2050", 12, false, false, false, 3},
                      {68, "GN447 AWG", 17, false, true, true, 3}};
  // Each model is tried with both EEPROM layouts, as the name, type and capabilities must not
  // depend on which one is fitted.
  for (bool small : {false, true})
    for (const Row &r : rows) {
      TSimConfig c;
      c.ModelCode = r.code;
      c.SmallEeprom = small;
      MakeFound(c);
      SCOPED_TRACE(r.name);
      EXPECT_EQ(hw->sInstrumentName, r.name);
      EXPECT_EQ(hw->byInstrumentType, r.type);
      EXPECT_EQ(hw->bHasDoubleRate, r.dbl);
      EXPECT_EQ(hw->bHasFunctionGenerator, r.awg);
      EXPECT_EQ(hw->bHasSquareWaveGenerator, r.square);
      EXPECT_TRUE(hw->bHasAnalogExternalTrigger);
      EXPECT_EQ(hw->nFixedSampleFreqs, r.fixed);
      EXPECT_EQ(hw->GetFixedSampleFrequency(1), r.dbl ? 100e6 : 50e6);
      EXPECT_EQ(hw->bSmallEeprom, small);
      EXPECT_EQ(hw->sPortName, "LPT1");
      EXPECT_EQ(hw->nHardwareAddress, 0x378);
      EXPECT_EQ(hw->nRanges, 10);
      EXPECT_EQ(hw->SigFigTable[1], 4);
    }
}

TEST_F(Identification, GeneratorNotFittedDropsTheSuffix) {
  TSimConfig c;
  c.GeneratorFitted = false;
  MakeFound(c);
  EXPECT_EQ(hw->sInstrumentName, "KV520");
  EXPECT_FALSE(hw->bHasFunctionGenerator);
}

TEST_F(Identification, SerialNumberAndCalibrationFromEitherGeneration) {
  for (bool small : {false, true}) {
    TSimConfig c;
    c.SmallEeprom = small;
    c.SerialNumber = 12345;
    MakeFound(c);
    const TSimAnalogTruth &t = Box().Truth();
    EXPECT_EQ(hw->nSerialNumber, 12345);
    EXPECT_EQ(hw->GetSerialNumber(), 12345);
    if (small) {
      // Driver tables count channels from 1 and the box's truth tables from 0, so channel 1 here
      // is compared with index 0 there. The second index, the range, is the same on both sides.
      EXPECT_EQ(hw->SmallGain[1][6], t.SmallGain[0][6]);
      EXPECT_EQ(hw->SmallOffsetA[2][9], t.SmallOffsetA[1][9]);
      EXPECT_EQ(hw->DcLevelScale[2], static_cast<int16_t>(t.DcLevelScale[1]));
      EXPECT_EQ(hw->GenBand[1].AmplitudeScale, t.GenAmpScale[1]);
      // The editable tables are indexed by row, range and value. On the small generation the range
      // is not shifted: range 6 of row 1 is SmallGain range 6.
      EXPECT_EQ(hw->CalibrationGains[1][6][1], t.SmallGain[0][6]);
      EXPECT_EQ(hw->CalibrationGains[3][2][1], t.DcLevelScale[1]);  // row 3 holds per-channel values
      EXPECT_EQ(hw->nInterleaveGain, 10000);
      EXPECT_EQ(hw->GetCalibrationLimits(16, true, 1).Max, 32767);  // the general limits
    } else {
      EXPECT_EQ(hw->LargeGain[1][6], t.LargeGain[0][6]);
      EXPECT_EQ(hw->LargeOffset[2][12], t.LargeOffset[1][12]);
      // Working range 1 is hardware range 3.
      EXPECT_EQ(hw->CalibrationGains[1][1][1], t.LargeGain[0][3]);
      // Working ranges sit two below hardware ranges on the large generation, so working range 4
      // is hardware range 6. Row 3 keeps this DC scale in its second offset value.
      EXPECT_EQ(hw->CalibrationOffsets[3][4][2], t.LargeDcScale[1][6]);
      EXPECT_EQ(hw->GenGainTables[1][11], t.GenGain[1][11]);
      EXPECT_EQ(hw->CalibrationGains[8][1][2], t.GenGain[1][11]);  // entries 11..15 become value 2
      EXPECT_EQ(hw->CalibrationGains[15][1][2], t.GenReference);
      EXPECT_EQ(hw->GetCalibrationLimits(16, true, 1).Max, 65535);
    }
    // Straight after identification the factory copies equal the working tables;
    // RestoreFactoryCalibration depends on them staying unedited.
    EXPECT_EQ(hw->FactoryGains, hw->CalibrationGains);
    EXPECT_EQ(hw->FactoryOffsets, hw->CalibrationOffsets);
  }
}

TEST_F(Identification, FactoryRestoreUndoesEditedCalibration) {
  MakeFound(TSimConfig{});
  // This is a copy, not a reference, so the edits below leave it as the value to compare with.
  const auto gains = hw->CalibrationGains;
  hw->CalibrationGains[1][4][1] = 99;
  hw->CalibrationOffsets[1][4][1] = 1234;
  // Carries the edited table into the arrays the hardware code uses: working range 4 of row 1
  // lands in LargeGain[1][6].
  hw->ApplyCalibrationTables();
  EXPECT_EQ(hw->LargeGain[1][6], 99);
  // Restores the table and the derived LargeGain together; no further ApplyCalibrationTables call
  // is needed.
  hw->RestoreFactoryCalibration();
  EXPECT_EQ(hw->CalibrationGains, gains);
  EXPECT_EQ(hw->LargeGain[1][6], Box().Truth().LargeGain[0][6]);
}

TEST_F(Identification, CalibrationDateAndItsInvalidForm) {
  MakeFound(TSimConfig{});
  // 2023-06-15 10:30 counted from 1899-12-30.
  EXPECT_NEAR(hw->GetCalibrationDate(), 45092 + (10 * 60 + 30) / 1440.0, 1e-9);
  // The date is worked out from the EEPROM image at each call, so changing one byte is enough. An
  // invalid date gives a fixed fallback day instead of an error.
  hw->EepromImage[12] = 13;
  EXPECT_EQ(hw->GetCalibrationDate(), 29221);  // 1980-01-01
}

TEST_F(Identification, UnknownModelAndCorruptMarkerAreRefused) {
  TSimConfig c;
  c.ModelCode = 99;
  Make(c);
  EXPECT_FALSE(hw->InitInstrument());
  EXPECT_FALSE(hw->bInstrumentPresent);
  EXPECT_EQ(hw->byInstrumentType, 0);
  EXPECT_EQ(hw->sInstrumentName, "");
  EXPECT_EQ(hw->sPortName, "");
  EXPECT_FALSE(hw->PollTimer->isActive());

  // The two refusals leave different state: an unknown model clears the type to 0, while a bad
  // marker leaves it at 9. bInstrumentPresent is false in both, so test that and not the type.
  TSimConfig bad;
  bad.FaultCorruptEeprom = true;
  Make(bad);
  EXPECT_FALSE(hw->InitInstrument());
  EXPECT_FALSE(hw->bInstrumentPresent);
  EXPECT_EQ(hw->byInstrumentType, 9);  // untouched: the marker failed first
}

TEST_F(Identification, ConfiguredPortFirstBusyPortSkipped) {
  TSimConfig c;
  c.Port = 2;
  Make(c);
  // A valid port base set before the search selects the port to try: 0x278 is LPT2, where this box
  // sits. ClaimHandle then holds the port's number.
  hw->nHardwareAddress = 0x278;
  ASSERT_TRUE(hw->InitInstrument());
  EXPECT_EQ(hw->sPortName, "LPT2");
  EXPECT_EQ(hw->ClaimHandle, 2);

  c.Port = 3;
  c.BusyPorts = 1;  // LPT1 held by another program
  Make(c);
  hw->nHardwareAddress = 0x3E8;  // not a port base: the loop runs
  ASSERT_TRUE(hw->InitInstrument());
  EXPECT_EQ(hw->sPortName, "LPT3");
  EXPECT_EQ(hw->nHardwareAddress, 0x3BC);
  hw->CloseInstrument();
  EXPECT_EQ(hw->ClaimHandle, 0);
}

TEST_F(Identification, NoInstrumentAnywhereWritesNothing) {
  // Unplugged box on the simulator: only the identification probe touches ports.
  TSimConfig c;
  c.Port = 0;
  Make(c);
  // Recording starts after Make, so the trace begins with the search itself.
  trace->recording = true;
  EXPECT_FALSE(hw->InitInstrument());
  EXPECT_FALSE(hw->bInstrumentPresent);
  hw->SetSampleFreq(1000);  // a setter that programs the clock
  hw->StartMeasurements();
  hw->TimerTick();
  size_t writesAfterSearch = 0;
  for (const TPortOp &op : trace->trace) writesAfterSearch += op.Write;
  // Emptied here so that the check below covers just WriteRegister and CloseInstrument, neither of
  // which may touch a port without an instrument.
  trace->trace.clear();
  hw->WriteRegister(40, 1);
  hw->CloseInstrument();
  EXPECT_TRUE(trace->trace.empty());
  EXPECT_GT(writesAfterSearch, 0u);  // the probes themselves

  // Without any parallel port (as on CI): nothing is written at all.
  auto tr = std::make_unique<TTracePort>(std::make_unique<TPpdevPort>("/nonexistent/proc", "/nonexistent/dev/parport"));
  // SetPortBackend takes ownership, so the plain pointer is fetched before the move to keep the
  // trace readable.
  TTracePort *t = tr.get();
  SetPortBackend(std::move(tr));
  owner = std::make_unique<QObject>();
  hw = new TKV520(owner.get());
  EXPECT_FALSE(hw->InitInstrument());
  EXPECT_EQ(hw->nHardwareAddress, 0);
  EXPECT_EQ(Lpt1Base, 0);
  EXPECT_TRUE(t->trace.empty());
}

TEST_F(Identification, GoldenTraceOfARegisterWrite) {
  MakeFound(TSimConfig{});
  for (bool slow : {false, true}) {
    hw->bSlowIO = slow;
    trace->trace.clear();
    trace->recording = true;
    hw->WriteRegister(41, 3);
    trace->recording = false;
    std::vector<TPortOp> expected;
    // Slow I/O issues each port write eight times in a row, so the six steps of a register write
    // become 48 operations, and the box must still end up with the same value.
    const int n = slow ? 8 : 1;
    for (auto [addr, v] : std::initializer_list<std::pair<uint16_t, uint8_t>>{
             {0x378, 41}, {0x37A, 12}, {0x37A, 4}, {0x378, 3}, {0x37A, 6}, {0x37A, 4}})
      for (int i = 0; i < n; ++i) expected.push_back({true, addr, v});
    EXPECT_EQ(trace->trace, expected) << "slow " << slow;
    EXPECT_EQ(Box().Register(41), 3);
  }
}

namespace {
// A port whose status lines show a fixed nibble per data pattern.
class TNibblePort final : public TPortBackend {
public:
  uint8_t data = 0;
  std::string Name() const override { return "nibble"; }
  bool AccessAvailable(TPortFault *) override { return true; }
  std::array<int32_t, 3> DetectBases() override { return {0x378, 0, 0}; }
  bool Claim(int, uint16_t, TPortFault *) override { claimed = 1; return true; }
  void Release() override { claimed = 0; }
  int ClaimedPort() const override { return claimed; }
  // Keeps just what is written to the data port at 0x378; control strobes must not disturb the
  // pattern that In answers to.
  void Out(uint16_t a, uint8_t v) override { if (a == 0x378) data = v; }
  // The nibble sits in status bits 3 to 6: pattern 254 returns 0xA as 0x50 and 252 returns 0x5 as
  // 0x28. The first is the high half, giving 0xA5.
  uint8_t In(uint16_t) override { return data == 254 ? (0xA << 3) : (data == 252 ? (0x5 << 3) : 0); }
  int claimed = 0;
};
}  // namespace

TEST_F(Identification, RegisterReadAssemblesItsNibbles) {
  SetPortBackend(std::make_unique<TNibblePort>());
  owner = std::make_unique<QObject>();
  hw = new TKV520(owner.get());
  hw->nHardwareAddress = 0x378;
  ASSERT_TRUE(hw->ClaimPort("LPT1"));
  // InitInstrument is not run here, so the address, the claim and this flag are set by hand.
  hw->bInstrumentPresent = true;
  EXPECT_EQ(hw->ReadRegister(2), 0xA5);
}

// Import fills exactly the cells its row table names: within the named
// ranges unlisted values become 0, everything else keeps what it held.
TEST_F(Identification, ImportTouchesOnlyTheCellsOfEachRow) {
  for (bool small : {true, false}) {
    SCOPED_TRACE(small);
    TSimConfig c;
    c.SmallEeprom = small;
    MakeFound(c);
    for (int row = 1; row <= 16; ++row)
      for (int r = 1; r <= 12; ++r) {
        // 77 marks a cell as not written: after the import, 77 means untouched and 0 means
        // cleared.
        hw->CalibrationGains[row][r] = {0, 77, 77};
        hw->CalibrationOffsets[row][r] = {0, 77, 77};
      }
    // Identification has already filled the tables once, so the import is repeated over the marked
    // cells.
    hw->ImportCalibration();
    const auto &G = hw->CalibrationGains;
    const auto &O = hw->CalibrationOffsets;
    if (small) {
      // Row 3: ranges 1, 2 per channel (offset 2 set to 0); ranges 3..12 untouched.
      EXPECT_EQ(O[3][1][2], 0);
      EXPECT_EQ(G[3][3][1], 77);
      EXPECT_EQ(O[3][12][2], 77);
    } else {
      // Row 6: ranges 10..12 zero, but offset 2 untouched.
      EXPECT_EQ(G[6][10][1], 0);
      EXPECT_EQ(O[6][10][1], 0);
      EXPECT_EQ(O[6][12][2], 77);
      // Row 15: bands 1..3; gain 2 of range 1 the reference, of ranges 2, 3 zero; offset 2
      // of ranges 1..3 zero; ranges 4..12 untouched.
      EXPECT_EQ(G[15][1][2], hw->GenReference);
      EXPECT_EQ(G[15][2][2], 0);
      EXPECT_EQ(G[15][3][2], 0);
      EXPECT_EQ(O[15][1][2], 0);
      EXPECT_EQ(O[15][3][2], 0);
      EXPECT_EQ(G[15][4][1], 77);
      // Rows 1..3 working ranges 11, 12 untouched.
      EXPECT_EQ(G[1][11][1], 77);
      // Ten working ranges map to hardware ranges 3 to 12, so 11 and 12 have no source and keep
      // their marks.
      EXPECT_EQ(O[3][12][1], 77);
    }
  }
}
