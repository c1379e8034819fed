/*
 * Checks the automatic saving: first the functions for names and gauge on fixed input, then whole
 * runs of the controller. In the runs the fixture is the controller's host: a save comes back to
 * its WriteDataFile, which writes a real set into a scratch directory and lowers the free space of
 * a fake disk. Errors, written names and timer starts are collected for the tests to compare. A
 * run goes from Activate through Start, unless a stored target starts it, to saves that each set
 * MeasureMoment first, as the file name is made from it.
 */
#include <gtest/gtest.h>
#include <cstring>

#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "files/AutoDisk.h"
#include "files/DateTimeParts.h"

namespace {

TEST(AutoDiskNames, StampAndNames) {
  EXPECT_EQ(AutoDiskStamp(EncodeDateTimeParts({2004, 3, 5, 14, 30, 25, 170})), "20040305_14302517");
  // 996 ms rounds to 100 hundredths, which is written with three digits and not carried into the
  // seconds.
  EXPECT_EQ(AutoDiskStamp(EncodeDateTimeParts({2004, 3, 5, 14, 30, 25, 996})), "20040305_143025100");
  EXPECT_EQ(AutoDiskStamp(EncodeDateTimeParts({2004, 3, 5, 14, 30, 25, 5})), "20040305_14302500");  // 0.5 to even
  const double t = EncodeDateTimeParts({2004, 3, 5, 14, 30, 25, 170});
  EXPECT_EQ(AutoDiskFileName("/data/", "DATA_", t, DefaultFileTexts()), "/data/DATA_20040305_14302517.DAT");
  // The separator is added when the directory lacks it and not doubled when it is there.
  EXPECT_EQ(AutoDiskFileName("/data", "DATA_", t, DefaultFileTexts()), "/data/DATA_20040305_14302517.DAT");
  EXPECT_EQ(WritingFileText("/a/b.DAT", DefaultFileTexts()), "Writing file: /a/b.DAT");
  EXPECT_EQ(WritingFileText("/home/user/data/DATA_20040305_14302517.DAT", DefaultFileTexts()),
            "Writing file:  ...DATA_20040305_14302517.DAT");
}

TEST(AutoDiskNames, Gauge) {
  // Free bytes come first, then the total. 700000 / 1024 is 683.6 and is shown cut to 683.
  auto g = AutoDiskGaugeInfo({700000, 1400000}, DefaultFileTexts());
  EXPECT_EQ(g.Color, clYellow);
  EXPECT_EQ(g.Percent, 50);
  EXPECT_EQ(g.Text, "Free disk space: 683 Kbytes");
  // The colour follows the free bytes, not the share: 25% free is lime here, while 50% above was
  // yellow.
  EXPECT_EQ(AutoDiskGaugeInfo({1000001, 4000000}, DefaultFileTexts()).Color, clLime);
  EXPECT_EQ(AutoDiskGaugeInfo({499999, 4000000}, DefaultFileTexts()).Color, clRed);
  EXPECT_EQ(AutoDiskGaugeInfo({20971520, 40000000}, DefaultFileTexts()).Text, "Free disk space: 20 MBytes");
  EXPECT_EQ(AutoDiskGaugeInfo({16106127360ull, 20000000000ull}, DefaultFileTexts()).Text, "Free disk space: 15.00 GBytes");
}

// A disk that loses what every file set takes.
class TShrinkingDisk : public IDiskSpaceQuery {
 public:
  mutable uint64_t free = 0;
  std::optional<TDiskSpace> Query(const std::string &) const override { return TDiskSpace{free, 100000000}; }
};

struct TAutoFixture : ::testing::Test, IAutoDiskHost {
  TScratchDir dir;
  TFakeSettings live, meas, refs;
  std::array<std::vector<uint16_t>, 4> ch, ref;
  TShrinkingDisk disk;
  std::vector<std::string> errors, written;
  int timerStarts = 0;
  bool recording = false;
  // Members are built in declaration order, so ctl stands after live and disk, which it is given.
  TAutoDiskController ctl{live, *this, DefaultFileTexts(), disk};

  TAutoFixture() {
    for (auto &b : ch) b.assign(SampleBufferLength, 1234);
    for (auto &b : ref) b.assign(SampleBufferLength, ZeroSampleCode);
    meas.d.lRecordLength = 1000;
    live.d.amAcquisitionMode = amContinuous;
    live.d.rTrigTimeOut = 0.1L;
    disk.free = 100000;  // room for three binary sets of 1000 samples
    ctl.ScopeDataDir = dir.Path();
    ctl.TransDataDir = dir.Path();
  }
  TWriteResult WriteDataFile(int kind, const std::string &name) override {
    live.CopyTo(meas);
    // Set again after CopyTo, so that the set has 1000 samples whatever the copy put there.
    meas.d.lRecordLength = 1000;
    TDataFileWriteContext w;
    for (int c = 0; c < 2; ++c) w.Channels[c] = ch[c];
    for (int c = 0; c < 4; ++c) w.References[c] = ref[c];
    w.MeasurementSetting = &meas;
    w.ReferenceSetting = &refs;
    w.DiskSpace = &disk;
    TWriteResult r = ::WriteDataFile(kind, name, w);
    if (r.Ok) {
      written.push_back(ExtractFileName(name));
      // Three saves take 100000 down to 70000, 40000 and 10000, and the fourth finds too little. A
      // failed write takes nothing.
      disk.free -= 30000;  // the set and what else fills the disk
    }
    return r;
  }
  void StartRecorderTimer() override { ++timerStarts; }
  bool RecorderRunning() const override { return recording; }
  void PressRecorderStop() override {
    // Cleared before the save, so that RecorderRunning already answers false while the controller
    // handles it.
    recording = false;
    ctl.SaveTransientRecording();  // the recorder's end-of-recording routine
  }
  void ShowError(const std::string &m) override { errors.push_back(m); }
  void Measure(int ms) {
    live.d.MeasureMoment = EncodeDateTimeParts({2004, 3, 5, 14, 30, 25, ms});
    ctl.SaveScopeMeasurement();
  }
};

TEST_F(TAutoFixture, ScopeRunSavesEveryMeasurementUntilTheDiskIsFull) {
  ctl.Activate();
  EXPECT_EQ(live.d.amAcquisitionMode, amHold);
  ctl.InfiniteTimeout = true;
  ASSERT_TRUE(ctl.Start());
  EXPECT_EQ(live.d.amAcquisitionMode, amOneShot);
  EXPECT_EQ(live.d.rTrigTimeOut, -1);
  EXPECT_EQ(ctl.Caption, "Auto Disk - waiting...");
  live.d.amAcquisitionMode = amHold;  // the one-shot record was taken
  Measure(170);
  EXPECT_EQ(live.d.amAcquisitionMode, amOneShot);  // armed again
  Measure(172);  // the same hundredth: a name of its own
  Measure(400);
  Measure(600);  // the fourth does not fit
  // 170 and 172 ms both round to hundredth 17, hence the suffix _2 on the second name.
  EXPECT_EQ(written, (std::vector<std::string>{"DATA_20040305_14302517.DAT", "DATA_20040305_14302517_2.DAT",
                                               "DATA_20040305_14302540.DAT"}));
  // Each set is a DAT, a GEG and a REF file.
  EXPECT_EQ(DirEntries(dir.Path()).size(), 9u);  // three complete sets, nothing partial
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Not enough disk space"), std::string::npos);
  EXPECT_FALSE(ctl.Active);
  EXPECT_FALSE(ctl.StayOnTop);
  EXPECT_EQ(live.d.amAcquisitionMode, amContinuous);  // the mode found at activation
  EXPECT_EQ(live.d.rTrigTimeOut, 0.1L);
  EXPECT_EQ(live.d.sScopeAutoDiskName, "DATA_");
  EXPECT_EQ(live.d.sScopeAutoDiskDir, dir.Path());
  Measure(800);  // not active: nothing
  EXPECT_EQ(written.size(), 3u);
}

TEST_F(TAutoFixture, RealCauseOfAFailedWriteIsReported) {
  ctl.Activate();
  ASSERT_TRUE(ctl.Start());
  std::filesystem::remove_all(dir.Path());
  // With a plain file at the directory's path, opening anything below it fails with ENOTDIR, and
  // that system text must reach the user.
  WriteFileAtomically(dir.Path(), "a file where the directory was");
  Measure(10);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(std::strerror(ENOTDIR)), std::string::npos) << errors[0];
  EXPECT_FALSE(ctl.Active);
  std::filesystem::remove(dir.Path());
}

TEST_F(TAutoFixture, StoredTargetStartsAtOnceAndUnsafePrefixIsRefused) {
  live.d.sScopeAutoDiskName = "../../etc/x";
  live.d.sScopeAutoDiskDir = dir.Path();
  // A stored name and directory make Activate try to start without a Start call; this prefix, with
  // its path separators, is refused with one error.
  ctl.Activate();
  EXPECT_FALSE(ctl.Active);
  ASSERT_EQ(errors.size(), 1u);
  ctl.Cancel();

  TAutoDiskController again{live, *this, DefaultFileTexts(), disk};
  live.d.sScopeAutoDiskName = "A_TWENTY_CHARS_LONG_";
  again.Activate();
  EXPECT_TRUE(again.Active);
  EXPECT_EQ(again.Prefix, "A_TWENTY_CHARS_LONG_");  // the scope run uses it as it is
  again.Cancel();
  // The run keeps all 20 characters in Prefix; the cut is made in the stored setting.
  EXPECT_EQ(live.d.sScopeAutoDiskName, "A_TWENTY_CHARS_");  // stored cut to 15
}

TEST_F(TAutoFixture, RecorderStopSavesTheRunningRecordingOnce) {
  live.d.sTransAutoDiskName = "A_TWENTY_CHARS_LONG_";
  live.d.sTransAutoDiskDir = dir.Path();
  ctl.RecorderMode = true;
  ctl.Activate();
  ASSERT_TRUE(ctl.Active);
  // Unlike the scope run, the recorder run already works with the prefix cut to 15 characters.
  EXPECT_EQ(ctl.Prefix, "A_TWENTY_CHARS_");
  EXPECT_EQ(timerStarts, 1);
  live.d.MeasureMoment = EncodeDateTimeParts({2004, 3, 5, 10, 0, 0, 0});
  ctl.SaveTransientRecording();
  EXPECT_EQ(timerStarts, 2);  // the next recording begins
  recording = true;
  live.d.MeasureMoment = EncodeDateTimeParts({2004, 3, 5, 10, 1, 0, 0});
  // Cancel reaches PressRecorderStop, which saves through the controller once more: this gives the
  // second set, and the timer count must stay at 2.
  ctl.Cancel();  // Stop while recording
  EXPECT_EQ(written.size(), 2u);
  EXPECT_EQ(timerStarts, 2);  // no new recording
  EXPECT_FALSE(ctl.Active);
  EXPECT_FALSE(ctl.RecorderMode);
  EXPECT_EQ(live.d.sTransAutoDiskName, "A_TWENTY_CHARS_");
}

TEST_F(TAutoFixture, SpaceKeyTakesOneRecordWithoutTrigger) {
  ctl.Activate();
  ASSERT_TRUE(ctl.Start());
  ctl.SpaceKey();
  // A timeout of 0 holds for one record; the save that follows puts back the 0.1 set by the
  // fixture.
  EXPECT_EQ(live.d.rTrigTimeOut, 0);
  Measure(1);
  EXPECT_EQ(live.d.rTrigTimeOut, 0.1L);
  EXPECT_FALSE(ctl.SpaceTrigger);
}

}  // namespace
