// The file code on the real settings component.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <random>

#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "files/DataFileOpener.h"
#include "files/DataFileWriter.h"
#include "files/SettingsAdapter.h"
#include "files/SettingsFiles.h"
#include "shared/Settings.h"

namespace {

struct TRealFixture : ::testing::Test {
  TScratchDir dir;
  TSettings live, meas, refs;
  TSettingsFileAdapter aLive{live}, aMeas{meas}, aRefs{refs};
  std::array<std::vector<uint16_t>, 4> ch, ref;
  TRecordingHost host;

  TRealFixture() {
    for (auto &b : ch) b.assign(SampleBufferLength, ZeroSampleCode);
    for (auto &b : ref) b.assign(SampleBufferLength, ZeroSampleCode);
    meas.SetMeasureMode(mCh12);
    meas.SetReferenceMode(rmRef12);
    meas.SetRecordLength(2000);
    meas.SetSampleFrequency(1e6);
    meas.SetSensitivity(1, 0.2L);
    meas.SetSensitivity(2, 20.0L);
    meas.SetUnitsGain(1, 10.0L);
    meas.SetUnitsOffset(1, -0.5L);
    refs.SetSensitivity(1, 4.0L);
    refs.SetSensitivity(2, 0.08L);
    std::mt19937 rng(1);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2000; ++i) {
        ch[c][i] = static_cast<uint16_t>(rng());
        ref[c][i] = static_cast<uint16_t>(rng());
      }
  }
  TDataFileWriteContext WriteCtx(TFileType t) {
    TDataFileWriteContext w;
    for (int c = 0; c < 2; ++c) w.Channels[c] = ch[c];
    for (int c = 0; c < 4; ++c) w.References[c] = ref[c];
    w.MeasurementSetting = &aMeas;
    w.ReferenceSetting = &aRefs;
    w.DataFileType = t;
    w.Host = &host;
    return w;
  }
  TDataFileOpenContext OpenCtx() {
    TDataFileOpenContext o;
    o.Setting = &aLive;
    o.MeasurementSetting = &aMeas;
    o.ReferenceSetting = &aRefs;
    for (int c = 0; c < 2; ++c) o.Channels[c] = ch[c];
    for (int c = 0; c < 4; ++c) o.References[c] = ref[c];
    o.Host = &host;
    return o;
  }
};

TEST_F(TRealFixture, BothFormsRoundTripThroughTheRealSettings) {
  for (TFileType t : {ftBinary, ftASCII}) {
    SCOPED_TRACE(int(t));
    const auto written = ch;
    const auto writtenRef = ref;
    const std::string name = dir / (t == ftBinary ? "bin.DAT" : "asc.DAT");
    const TWriteResult w = WriteDataFile(dkScope, name, WriteCtx(t));
    ASSERT_TRUE(w.Ok) << w.Message;
    for (auto &b : ch) std::fill(b.begin(), b.end(), 1);
    for (auto &b : ref) std::fill(b.begin(), b.end(), 1);
    ASSERT_TRUE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx())) << host.errors.size();
    EXPECT_EQ(live.lRecordLength(), 2000);
    EXPECT_EQ(live.GetSensitivity(2), 20.0L);
    for (int c = 0; c < 2; ++c) {
      EXPECT_TRUE(std::equal(written[c].begin(), written[c].begin() + 2000, ch[c].begin())) << c;
      EXPECT_TRUE(std::equal(writtenRef[c].begin(), writtenRef[c].begin() + 2000, ref[c].begin())) << c;
    }
    EXPECT_EQ(live.amAcquisitionMode(), amHold);
    ch = written;
    ref = writtenRef;
  }
}

TEST_F(TRealFixture, SettingsFileRoundTrip) {
  meas.CopyTo(live);
  live.SetTrigTimeOut(2.5L);
  TSettingsFileContext ctx;
  ctx.Setting = &aLive;
  ctx.Host = &host;
  ASSERT_TRUE(SaveSettingsFile(dir / "setup.txt", ctx));
  TSettings other;
  TSettingsFileAdapter aOther{other};
  ctx.Setting = &aOther;
  ASSERT_TRUE(LoadSettingsFile(dir / "setup.SET", ctx));
  EXPECT_EQ(other.rTrigTimeOut(), 2.5L);
  EXPECT_EQ(other.GetSensitivity(2), 20.0L);
  EXPECT_EQ(other.lRecordLength(), 2000);
}

// A write that fails tells why (here a full disk: the file-size limit works
// for root too) and leaves the old file.
TEST_F(TRealFixture, FailedSettingsWriteNamesTheCause) {
  TSettingsFileContext ctx;
  ctx.Setting = &aLive;
  ctx.Host = &host;
  ASSERT_TRUE(SaveSettingsFile(dir / "full.SET", ctx));
  const std::string old = ReadWholeFile(dir / "full.SET");
  live.SetTrigTimeOut(3.5L);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto prev = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = SaveSettingsFile(dir / "full.SET", ctx);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, prev);
  EXPECT_FALSE(ok);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find(dir / "full.SET"), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[0].find(std::strerror(EFBIG)), std::string::npos) << host.errors[0];
  EXPECT_EQ(ReadWholeFile(dir / "full.SET"), old);
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"full.SET"});
}

}  // namespace
