// The file code on the real settings component.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <random>

#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "QtTestApp.h"
#include "TestLocale.h"
#include "files/DataFileOpener.h"
#include "files/DataFileWriter.h"
#include "files/SettingsAdapter.h"
#include "files/SettingsFiles.h"
#include "files/print/PrintSetup.h"
#include "files/print/PrinterInfo.h"
#include "shared/Settings.h"

namespace {

// Runs the file code against real TSettings objects instead of fakes. The measurement and
// reference settings describe what is written, live receives what an opened set says, and the
// channel and reference buffers serve as both the source of a write and the target of a read.
// Because of that shared storage, a test copies the buffers before reading and puts them back
// before the next write.
struct TRealFixture : ::testing::Test {
  TScratchDir dir;
  TSettings live, meas, refs;
  // Each adapter is built on a settings object declared above it, so the settings must stay
  // declared first: they are then constructed earlier and destroyed later.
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
    // The fixed seed gives the same samples on each run. Only the first 2000 places of two
    // channels and two references get noise, matching the record length set above; the rest stays
    // at the zero code.
    std::mt19937 rng(1);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2000; ++i) {
        ch[c][i] = static_cast<uint16_t>(rng());
        ref[c][i] = static_cast<uint16_t>(rng());
      }
  }
  // The context points at the fixture's own settings and host, so it must not outlive the fixture.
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
  // A read through this context lands in the same buffers WriteCtx writes from, and in live.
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
    // Wipes the samples just saved, so the comparison below can't succeed on what the buffers
    // already held.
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
    // The ASCII pass must write the original samples, not the buffers as the binary read left
    // them, which are still 1 wherever the read stored nothing.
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
  // Saved under setup.txt but loaded as setup.SET: the save has to replace the extension for the
  // load below to find the file.
  ASSERT_TRUE(SaveSettingsFile(dir / "setup.txt", ctx));
  // A fresh object, so the values checked below can't be left over from the one that was saved.
  TSettings other;
  TSettingsFileAdapter aOther{other};
  ctx.Setting = &aOther;
  ASSERT_TRUE(LoadSettingsFile(dir / "setup.SET", ctx));
  EXPECT_EQ(other.rTrigTimeOut(), 2.5L);
  EXPECT_EQ(other.GetSensitivity(2), 20.0L);
  EXPECT_EQ(other.lRecordLength(), 2000);
}

// Every kind of the program's files under a user's comma locale, switched to
// after the application object exists as the program's start does: each
// writer gives the C locale's bytes, and each reader reads what the C locale
// wrote as it reads it under the C locale.
TEST_F(TRealFixture, EveryLocaleWritesAndReadsTheCLocalesFiles) {
  // On Unix, Qt's application object takes the process locale from the environment when it is
  // constructed, so creating it later could undo the locale a TUserLocale had set.
  EnsureQApp();
  live.SetTrigTimeOut(2.5L);
  // A frequency with a fraction puts a decimal separator into the files; a whole number could hide
  // a comma.
  meas.SetSampleFrequency(33333.333L);
  const auto written = ch;
  const auto writtenRef = ref;
  // What a reader took in, as a text to compare between locales.
  auto sets = [&](TFileType t) {
    // The copies are captured by value because the returned function runs after this call has
    // ended.
    return [this, t, written, writtenRef](const std::string &folder) {
      for (auto &b : ch) std::fill(b.begin(), b.end(), 1);
      const bool ok = ReadDataFile(dkScope, folder + "/set.DAT", mCh12, rmRef12, OpenCtx());
      const bool same = std::equal(written[0].begin(), written[0].begin() + 2000, ch[0].begin()) &&
                        std::equal(written[1].begin(), written[1].begin() + 2000, ch[1].begin()) &&
                        std::equal(writtenRef[1].begin(), writtenRef[1].begin() + 2000, ref[1].begin());
      // Restored before returning, since the next locale's write takes its samples from these
      // buffers.
      ch = written;
      ref = writtenRef;
      return std::to_string(ok) + std::to_string(same) + " " + FloatToStr(live.rSampleFrequency()) + " " +
             FloatToStr(live.GetSensitivity(1)) + " " + FloatToStr(live.GetUnitsOffset(1)) + " " + FloatToStr(refs.GetSensitivity(2));
    };
  };
  const struct {
    const char *kind;
    std::function<void(const std::string &folder)> write;
    std::function<std::string(const std::string &folder)> read;
  } kinds[] = {
      {"binary set", [&](const std::string &f) { ASSERT_TRUE(WriteDataFile(dkScope, f + "/set.DAT", WriteCtx(ftBinary)).Ok); },
       sets(ftBinary)},
      {"ASCII set", [&](const std::string &f) { ASSERT_TRUE(WriteDataFile(dkScope, f + "/set.DAT", WriteCtx(ftASCII)).Ok); },
       sets(ftASCII)},
      {"settings file",
       [&](const std::string &f) {
         TSettingsFileContext ctx;
         ctx.Setting = &aLive;
         ctx.Host = &host;
         ASSERT_TRUE(SaveSettingsFile(f + "/setup.SET", ctx));
       },
       [&](const std::string &f) {
         TSettings other;
         TSettingsFileAdapter aOther{other};
         TSettingsFileContext ctx;
         ctx.Setting = &aOther;
         ctx.Host = &host;
         const bool ok = LoadSettingsFile(f + "/setup.SET", ctx);
         return std::to_string(ok) + " " + FloatToStr(other.rTrigTimeOut()) + " " + FloatToStr(other.GetSensitivity(1));
       }},
      // A paper of no standard size is named by its size; a Letter queue's
      // paper and PPD are 8.5 by 11 inches.
      {"print paper",
       [&](const std::string &f) {
         TDefaultPaperAnswers a;
         a.ColWidth = 12345;
         a.ColHeight = 23456;
         std::ofstream(f + "/paper.txt") << DefaultMediaOf(a, {});
       },
       [&](const std::string &f) {
         TDefaultPaperAnswers a;
         a.MediaDefault = ReadWholeFile(f + "/paper.txt");
         const QSizeF letter = PaperOfMedia("na_letter_8.5x11in").size(QPageSize::Point);
         int w = 0, h = 0;
         // The PPD gives points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792. The ".0"
         // matters, as a parser following a comma locale would stop at the point.
         const bool ppd = PpdDefaultSize("*DefaultPageSize: Letter\n*PaperDimension Letter: \"612.0 792.0\"\n", w, h);
         return DefaultMediaOf(a, {"na_letter_8.5x11in"}) + " " + FloatToStr(letter.width()) + "x" + FloatToStr(letter.height()) +
                " " + std::to_string(ppd) + " " + std::to_string(w) + "x" + std::to_string(h);
       }},
  };
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::string c = dir / "c", w = dir / "w";
    std::filesystem::create_directories(c);
    std::string cRead;
    {
      // The inner block ends this locale object's life before the first user locale is set.
      TUserLocale plain("C");
      k.write(c);
      cRead = k.read(c);
    }
    for (const std::string &name : kCommaLocales) {
      TUserLocale user(name);
      ASSERT_EQ(user.Error(), "");
      std::filesystem::create_directories(w);
      k.write(w);
      // Comparing the listings catches a file that exists only in the user locale's folder, which
      // the loop over the C folder's files would miss.
      EXPECT_EQ(DirEntries(w), DirEntries(c)) << name;
      for (const std::string &file : DirEntries(c)) EXPECT_EQ(ReadWholeFile(w + "/" + file), ReadWholeFile(c + "/" + file)) << name << ": " << file;
      // Reads the C locale's folder, not the one just written, so this tests the reader apart from
      // the writer.
      EXPECT_EQ(k.read(c), cRead) << name;
      // Emptied for the next locale, so that a file its writer failed to produce can't be covered
      // by an earlier one.
      std::filesystem::remove_all(w);
    }
    std::filesystem::remove_all(c);
  }
}

// A write that fails tells why (here a full disk: the file-size limit works
// for root too) and leaves the old file.
TEST_F(TRealFixture, FailedSettingsWriteNamesTheCause) {
  TSettingsFileContext ctx;
  ctx.Setting = &aLive;
  ctx.Host = &host;
  ASSERT_TRUE(SaveSettingsFile(dir / "full.SET", ctx));
  const std::string old = ReadWholeFile(dir / "full.SET");
  // Makes the new contents differ from the old, so the final comparison can tell whether the file
  // was replaced.
  live.SetTrigTimeOut(3.5L);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the oversized write fail with EFBIG
  // instead.
  auto prev = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without privileges.
  small.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and the signal handler are back, because
  // an assertion that returned here would leave both changed for later tests.
  const bool ok = SaveSettingsFile(dir / "full.SET", ctx);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, prev);
  EXPECT_FALSE(ok);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find(dir / "full.SET"), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[0].find(std::strerror(EFBIG)), std::string::npos) << host.errors[0];
  EXPECT_EQ(ReadWholeFile(dir / "full.SET"), old);
  // The old file must be the only entry, so a partly written temporary left behind fails the test
  // too.
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"full.SET"});
}

}  // namespace
