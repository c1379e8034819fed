/*
 * Tests the port layer without an instrument: a simulated register bus and port, an EEPROM image,
 * a virtual clock, and the ppdev port pointed at scratch directories. On the bus a byte goes to
 * offset 0 first, and pulses on offset 2 then take it as a register number or as a value. A
 * TSimConfig, filled by hand or from environment variables, feeds the image and the simulated
 * port. Those variables belong to the whole process, so the test that sets them removes them
 * again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/PpdevPort.h"
#include "platform/SimConfig.h"
#include "platform/SimEeprom.h"
#include "platform/SimPort.h"
#include "platform/SimRegisterBus.h"

namespace {
// Logs register writes in order and answers each read with 0xA5, whose unequal halves make swapped
// nibbles show.
struct TRecorder : TSimRegisterTarget {
  std::vector<std::pair<int, int>> writes;
  uint8_t value = 0xA5;
  void WriteRegister(uint8_t r, uint8_t v) override { writes.push_back({r, v}); }
  uint8_t ReadRegister(uint8_t) override { return value; }
  void DataLines(uint8_t, uint8_t) override {}
};
}  // namespace

// Control 12 then 4 pulses bit 3 and takes 40 as the register; 6 then 4 pulses bit 1 and writes 99
// to it. A bus acting on each call instead of each pulse would log more than one write at eight
// repeats.
TEST(SimRegisterBus, RepeatedPortWritesActOnceAtTheStrobe) {
  TRecorder rec;
  TSimRegisterBus bus(rec);
  for (int n : {1, 8}) {
    rec.writes.clear();
    auto out = [&](int off, uint8_t v) { for (int i = 0; i < n; ++i) bus.Out(off, v); };
    out(0, 40); out(2, 12); out(2, 4); out(0, 99); out(2, 6); out(2, 4);
    ASSERT_EQ(rec.writes.size(), 1u) << "repeats " << n;
    EXPECT_EQ(rec.writes[0], std::make_pair(40, 99));
  }
}

// Writing 2 to register 60 sets ReadSelect. The data byte then picks the half of 0xA5 by its bit
// 1: 254 gives the high nibble, 252 the low one.
TEST(SimRegisterBus, NibblesOfTheSelectedRegisterOnStatusBits3To6) {
  TRecorder rec;
  TSimRegisterBus bus(rec);
  bus.Out(0, 60); bus.Out(2, 12); bus.Out(2, 4); bus.Out(0, 2); bus.Out(2, 6); bus.Out(2, 4);
  EXPECT_EQ(bus.ReadSelect(), 2);
  bus.Out(0, 254);
  EXPECT_EQ((bus.In(1) >> 3) & 15, 0xA);
  bus.Out(0, 252);
  EXPECT_EQ((bus.In(1) >> 3) & 15, 0x5);
}

TEST(SimEeprom, ImageCarriesIdentityInBothGenerations) {
  for (bool small : {true, false}) {
    TSimConfig c;
    c.SmallEeprom = small;
    c.SerialNumber = 12345;
    c.ModelCode = 68;
    auto img = TSimEeprom::BuildImage(c, TSimAnalogTruth::Make(c));
    EXPECT_EQ(img.size(), small ? 512u : 4096u);
    EXPECT_EQ(img[1], 170);
    EXPECT_EQ(img[5], 68);
    // The serial number lies low byte first: 12345 is 0x3039, so 0x39 comes before 0x30.
    EXPECT_EQ(img[6], 0x39);
    EXPECT_EQ(img[7], 0x30);
  }
}

TEST(SimConfig, EnvironmentVariablesAndTheirErrors) {
  setenv("TRAVUNE_SIM_PORT", "LPT3", 1);
  setenv("TRAVUNE_SIM_MODEL", "GN447", 1);
  setenv("TRAVUNE_SIM_EEPROM", "small", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=square,freq=50,ampl=2,offset=0.5,noise=0.01", 1);
  setenv("TRAVUNE_SIM_FAULT", "notrigger,bogus", 1);
  TSimConfig c = TSimConfig::FromEnvironment();
  EXPECT_EQ(c.Port, 3);
  EXPECT_EQ(c.ModelCode, 68);
  EXPECT_TRUE(c.SmallEeprom);
  EXPECT_EQ(c.Signals[1].Shape, ssSquare);
  EXPECT_DOUBLE_EQ(c.Signals[1].Amplitude, 2);
  EXPECT_DOUBLE_EQ(c.Signals[1].Offset, 0.5);
  EXPECT_TRUE(c.FaultNoTrigger);
  // The unknown word "bogus" costs one warning, and the valid fault beside it still takes effect.
  ASSERT_EQ(c.Warnings.size(), 1u);
  // Must come before the second FromEnvironment below, where "bogus" would add to the one warning
  // expected.
  for (const char *v : {"TRAVUNE_SIM_PORT", "TRAVUNE_SIM_MODEL", "TRAVUNE_SIM_EEPROM", "TRAVUNE_SIM_CH2", "TRAVUNE_SIM_FAULT"})
    unsetenv(v);
  TSimSignal s;
  std::string why;
  EXPECT_FALSE(s.Parse("shape=sine,freq=abc", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(s.Parse("shape=square,duty=1.5", &why));
  // Duty: a square high for a quarter of the period, a pulse from 0 to ampl.
  ASSERT_TRUE(s.Parse("shape=square,freq=1,ampl=1,duty=0.25", &why));
  // At 1 Hz the high part ends at 0.25 s, between the two times read.
  EXPECT_DOUBLE_EQ(s.Clean(0.2), 1);
  EXPECT_DOUBLE_EQ(s.Clean(0.3), -1);
  // A quarter at 1 and three quarters at -1: 0.25 - 0.75 = -0.5.
  EXPECT_DOUBLE_EQ(s.Mean(), -0.5);
  // Names the shape alone; frequency, amplitude and duty stay from the string before, hence the
  // mean of 0.25 * 1.
  ASSERT_TRUE(s.Parse("shape=pulse", &why));
  EXPECT_DOUBLE_EQ(s.Clean(0.3), 0);
  EXPECT_DOUBLE_EQ(s.Mean(), 0.25);
  // The meter inputs.
  setenv("TRAVUNE_SIM_OHM", "2200", 1);
  setenv("TRAVUNE_SIM_AMP", "x", 1);
  c = TSimConfig::FromEnvironment();
  EXPECT_DOUBLE_EQ(c.Resistance, 2200);
  // "x" is no number, so the current keeps its default and a warning is added.
  EXPECT_DOUBLE_EQ(c.Current, 0.01);
  EXPECT_EQ(c.Warnings.size(), 1u);
  unsetenv("TRAVUNE_SIM_OHM");
  unsetenv("TRAVUNE_SIM_AMP");
}

TEST(SimPort, BusyAndForeignPortsRefuseTheClaim) {
  TSimConfig c;
  c.BusyPorts = 2;
  TVirtualClock clock;
  TSimPort port(c, &clock);
  TPortFault why;
  EXPECT_FALSE(port.Claim(2, 0x278, &why));
  EXPECT_EQ(EnglishText(why), "LPT2 is in use by another program");
  // Port 1 is not busy but is refused at 0x278 and granted at 0x378: the address has to fit the
  // port number.
  EXPECT_FALSE(port.Claim(1, 0x278, &why));
  EXPECT_TRUE(port.Claim(1, 0x378, &why));
  port.Out(0x278, 1);  // not the claimed port
  EXPECT_EQ(port.WriteCount(), 0u);
}

TEST(PpdevPort, DiscoveryFromProcAndClearReasonsForAbsentDevices) {
  namespace fs = std::filesystem;
  const TScratchDir scratch;
  const fs::path root = scratch.Path();
  fs::create_directories(root / "parport0");
  // The first number is the base, in decimal: 888 is 0x378. The temporary stream closes at the end
  // of the statement, so the text is on disk before it is read.
  std::ofstream(root / "parport0" / "base-addr") << "888\t1912\n";
  TPpdevPort port(root.string(), (root / "dev" / "parport").string());
  auto bases = port.DetectBases();
  EXPECT_EQ(bases[0], 888);
  EXPECT_EQ(bases[1], 0);
  EXPECT_EQ(bases[2], 0);
  TPortFault why;
  // The port was discovered, but its device file under dev was never made, so the claim fails as
  // absent.
  EXPECT_FALSE(port.Claim(1, 888, &why));
  EXPECT_EQ(why.Code, TPortFault::pfAbsent);
  EXPECT_NE(EnglishText(why).find("absent"), std::string::npos) << EnglishText(why);
  EXPECT_EQ(port.ClaimedPort(), 0);
  // Without a claim a read gives all bits set.
  EXPECT_EQ(port.In(888), 0xFF);
}

TEST(VirtualClock, MovesOnlyWhenTold) {
  TVirtualClock c;
  const int64_t t0 = c.NowNs();
  EXPECT_EQ(c.NowNs(), t0);
  c.WaitMs(5);
  EXPECT_EQ(c.NowNs(), t0 + 5000000);
  c.SetAutoStep(10);
  const int64_t t1 = c.NowNs();
  // With an auto step each reading moves the clock by 10 ns, so a loop that only polls the time
  // still gets to its end.
  EXPECT_EQ(c.NowNs(), t1 + 10);
}

// The wait after printing on the instrument's port never hangs on a device
// that cannot be had for good: absent, or not a port at all.
TEST(PpdevPort, DeviceFreeWaitsOnlyForABusyPort) {
  namespace fs = std::filesystem;
  const TScratchDir scratch;
  const fs::path notAPort = fs::path(scratch.Path()) / "parport9";
  std::ofstream(notAPort) << "x";
  EXPECT_TRUE(TPpdevPort::DeviceFree((fs::path(scratch.Path()) / "missing").string()));
  EXPECT_TRUE(TPpdevPort::DeviceFree(notAPort.string()));
}
