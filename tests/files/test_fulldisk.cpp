// Saving over a complete settings file or data set on a nearly full disk:
// every time, either the new file is complete or the old one is exactly as
// it was and the user was told which of his files could not be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "FakeSettings.h"
#include "FullDisk.h"
#include "FilesTestUtil.h"
#include "files/DataFileWriter.h"
#include "files/SettingsAdapter.h"
#include "files/SettingsFiles.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"

namespace {

// A window with several sections of many keys, as the voltmeter and the
// cursor-readout windows have.
class TWindowSections : public ISettingsSectionOwner {
 public:
  TWindowSections(std::string prefix, int sections) : prefix_(std::move(prefix)), sections_(sections) {}
  bool WriteSections(TIniFile &ini) override {
    for (int s = 1; s <= sections_; ++s)
      for (int k = 1; k <= 12; ++k)
        ini.WriteString(prefix_ + " " + std::to_string(s), "Key " + std::to_string(k),
                        "value " + std::to_string(s * k));
    return true;
  }
  void ReadSections(const TIniFile &) override {}

 private:
  std::string prefix_;
  int sections_;
};

// Counts by parsing the file anew from disk, so a file cut off part way shows up as fewer
// sections.
std::size_t SectionCount(const std::string &file) { return TIniFile(file).ReadSections().size(); }

// Each table run counts how often the new file came and how often the old
// one stayed; both must happen, or the sizes missed the interesting range.
struct TTally {
  int complete = 0, kept = 0;
};

// Members are built in the order declared, and several depend on earlier ones: the adapters on the
// three settings, `disk` and `reference` on `scratch`. Keep that order when adding members. The
// saves under test go to `disk`; `reference` takes the unhindered saves they are compared with.
struct TFullDiskFixture : ::testing::Test {
  TScratchDir scratch;
  TSettings live, meas, refs;
  TSettingsFileAdapter aLive{live}, aMeas{meas}, aRefs{refs};
  TWindowSections volt{"Voltmeter display", 12}, scopeValues{"SCOPE CURSOR READOUT Channel", 3},
      transValues{"TRANS CURSOR READOUT Channel", 3}, spectrumValues{"SPECTRUM CURSOR READOUT Channel", 2},
      generator{"Function generator", 1}, scopeMemos{"ScopeMemo", 3};
  std::array<std::vector<uint16_t>, 4> ch, ref;
  TRecordingHost host;
  const std::string disk = scratch / "disk", reference = scratch / "reference";

  TFullDiskFixture() {
    std::filesystem::create_directory(disk);
    std::filesystem::create_directory(reference);
    for (auto &b : ch) b.assign(SampleBufferLength, ZeroSampleCode);
    for (auto &b : ref) b.assign(SampleBufferLength, ZeroSampleCode);
    meas.SetMeasureMode(mCh12);
    meas.SetRecordLength(100);
  }
  // The pointers lead to the fixture's own members, so a context built from them must not outlive
  // the fixture.
  TSettingsFileOwners Owners() {
    TSettingsFileOwners o;
    o.VoltMeter = &volt;
    o.ScopeValues = &scopeValues;
    o.TransValues = &transValues;
    o.SpectrumValues = &spectrumValues;
    o.FunctionGenerator = &generator;
    o.ScopeMemos = &scopeMemos;
    return o;
  }
  TSettingsFileContext SetCtx() {
    TSettingsFileContext c;
    c.Setting = &aLive;
    c.Owners = Owners();
    c.Host = &host;
    return c;
  }
  // The samples come from `ch` and `ref` as they stand at the call, so a test changes them first
  // and then builds a context for each write. There is no host here: the outcome is read from the
  // returned TWriteResult, not from `host.errors`.
  TDataFileWriteContext DataCtx(const IDiskSpaceQuery *space) {
    TDataFileWriteContext w;
    for (int c = 0; c < 2; ++c) w.Channels[c] = ch[c];
    for (int c = 0; c < 4; ++c) w.References[c] = ref[c];
    w.MeasurementSetting = &aMeas;
    w.ReferenceSetting = &aRefs;
    w.Owners = Owners();
    w.Host = nullptr;
    // A null `space` leaves the context's default query in place.
    if (space) w.DiskSpace = space;
    return w;
  }
  // The message names the user's file, never the hidden temporary.
  static void ExpectTold(const std::string &message, const std::vector<std::string> &names) {
    // One name out of the list is enough, since which file of a set fails depends on the room
    // left.
    bool named = false;
    for (const auto &n : names) named = named || message.find(n) != std::string::npos;
    EXPECT_TRUE(named) << message;
    EXPECT_EQ(message.find(".~tv"), std::string::npos) << message;
  }

  // The old and the new file differ only in the trigger time-out, 1.5 against 2.5, so comparing
  // bytes tells which one is on the disk. The expected new bytes come from an unhindered save of
  // the same settings into `reference`.
  void SettingsFileOnAFullDisk(const TConstrain &constrain) {
    const std::string name = disk + "/bench.SET";
    live.SetTrigTimeOut(2.5L);
    ASSERT_TRUE(SaveSettingsFile(reference + "/new.SET", SetCtx()));
    const std::string complete = ReadWholeFile(reference + "/new.SET");
    const std::size_t sections = SectionCount(reference + "/new.SET");
    // The owners bring 12 + 3 + 3 + 2 + 1 + 3 = 24 sections, so 28 asks for at least four others
    // as well.
    ASSERT_GE(sections, 28u);
    TTally tally;
    for (int kib : {0, 4, 8, 12, 16, 20, 24}) {
      SCOPED_TRACE(std::to_string(kib) + " KiB");
      live.SetTrigTimeOut(1.5L);
      // The round before may have left the new file in place, so the old one is written again,
      // with no constraint in force.
      ASSERT_TRUE(SaveSettingsFile(name, SetCtx()));
      const std::string old = ReadWholeFile(name);
      live.SetTrigTimeOut(2.5L);
      // Cleared so that the count of exactly one error below covers this save alone.
      host.errors.clear();
      bool ok = false;
      {
        // The constraint lasts only as long as this block; the reading back, the directory listing
        // and the next round's save come after it.
        TConstraint c = constrain(disk, kib);
        ok = SaveSettingsFile(name, SetCtx());
      }
      const std::string now = ReadWholeFile(name);
      // The bytes on the disk decide the branch, and the returned flag must then agree with them.
      // A cut file equals neither text and fails the comparison with `old`.
      if (now == complete) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(SectionCount(name), sections);
        ++tally.complete;
      } else {
        EXPECT_EQ(now, old) << "neither the new file nor the old one: " << SectionCount(name) << " of " << sections
                            << " sections";
        EXPECT_FALSE(ok);
        ASSERT_EQ(host.errors.size(), 1u);
        ExpectTold(host.errors[0], {name});
        ++tally.kept;
      }
      EXPECT_EQ(DirEntries(disk), std::vector<std::string>{"bench.SET"}) << "a temporary was left";
    }
    EXPECT_GT(tally.complete, 0);
    EXPECT_GT(tally.kept, 0);
  }

  // Does for the three files of a data set what SettingsFileOnAFullDisk does for one: the set
  // counts as new or old only when all three files match together.
  void DataSetOnAFullDisk(const TConstrain &constrain) {
    struct TNoSpaceCheck : IDiskSpaceQuery {
      // Gives no figure for the free space, so in the second pass a shortage can show only in the
      // writing itself.
      std::optional<TDiskSpace> Query(const std::string &) const override { return std::nullopt; }
    } unknown;
    // Also the expected directory listing below, so the names must stand in the order DirEntries
    // returns them.
    const std::vector<std::string> files = {"rec.DAT", "rec.GEG", "rec.REF"};
    auto read = [&](const std::string &dir) {
      std::vector<std::string> r;
      for (const auto &f : files) r.push_back(ReadWholeFile(dir + "/" + f));
      return r;
    };
    // This one sample tells the sets apart: 1234 in the new one, 4321 in the old one.
    ch[0][5] = 1234;
    ASSERT_TRUE(WriteDataFile(dkScope, reference + "/rec.DAT", DataCtx(nullptr)).Ok);
    const std::vector<std::string> complete = read(reference);
    const std::size_t gegSections = SectionCount(reference + "/rec.GEG");
    const std::size_t refSections = SectionCount(reference + "/rec.REF");
    ASSERT_GE(gegSections, 28u);
    // Sizes around the GEG file's: from nothing to room for the whole set.
    const int most = static_cast<int>((complete[0].size() + complete[1].size() + complete[2].size()) / 1024) + 12;
    // The program's own free-space check first, then the disk alone.
    for (const IDiskSpaceQuery *space : {static_cast<const IDiskSpaceQuery *>(nullptr),
                                         static_cast<const IDiskSpaceQuery *>(&unknown)}) {
      TTally tally;
      for (int kib = 0; kib <= most; kib += 4) {
        SCOPED_TRACE(std::to_string(kib) + " KiB" + (space ? ", no free-space check" : ""));
        ch[0][5] = 4321;
        ASSERT_TRUE(WriteDataFile(dkScope, disk + "/rec.DAT", DataCtx(space)).Ok);
        const std::vector<std::string> old = read(disk);
        ch[0][5] = 1234;
        TWriteResult r;
        {
          TConstraint c = constrain(disk, kib);
          r = WriteDataFile(dkScope, disk + "/rec.DAT", DataCtx(space));
        }
        const std::vector<std::string> now = read(disk);
        if (now == complete) {
          EXPECT_TRUE(r.Ok);
          EXPECT_EQ(SectionCount(disk + "/rec.GEG"), gegSections);
          EXPECT_EQ(SectionCount(disk + "/rec.REF"), refSections);
          ++tally.complete;
        } else {
          EXPECT_TRUE(now == old) << "a mixed or cut set: GEG has " << SectionCount(disk + "/rec.GEG") << " of "
                                      << gegSections << " sections";
          EXPECT_FALSE(r.Ok);
          ExpectTold(r.Message, {disk + "/rec.DAT", disk + "/rec.GEG", disk + "/rec.REF"});
          ++tally.kept;
        }
        EXPECT_EQ(DirEntries(disk), files) << "a temporary was left";
      }
      EXPECT_GT(tally.complete, 0);
      EXPECT_GT(tally.kept, 0);
    }
  }
};

// These two need no small disk, so they run even where the two tests below are skipped.
TEST_F(TFullDiskFixture, SettingsFileOverAFileSizeLimit) { SettingsFileOnAFullDisk(LimitFileSize); }
TEST_F(TFullDiskFixture, DataSetOverAFileSizeLimit) { DataSetOnAFullDisk(LimitFileSize); }

TEST_F(TFullDiskFixture, SettingsFileOnANearlyFullDisk) {
  // Set up on `disk` alone and kept until the test ends; `reference` lies beside it, so the
  // comparison files are not short of room. Where it can't be set up, the test is skipped with the
  // reason.
  TSmallDisk small(disk, 128);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  SettingsFileOnAFullDisk(FillDisk);
}

TEST_F(TFullDiskFixture, DataSetOnANearlyFullDisk) {
  TSmallDisk small(disk, 256);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  DataSetOnAFullDisk(FillDisk);
}

}  // namespace
