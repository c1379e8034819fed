// The spectrum window's save: the data set and its table (".FFT") are one
// set on disk, on a nearly full disk as well, and a save touches no file of
// another set.
#include <QDir>
#include <map>

#include "FullDisk.h"
#include "SpectrumWindowFixture.h"
#include "app/AppFileHost.h"
#include "app/AppHosts.h"

namespace {

const std::vector<std::string> kSetFiles = {"meas.DAT", "meas.GEG", "meas.REF", "meas.FFT"};

std::vector<std::string> ReadSet(const std::string &dir) {
  std::vector<std::string> r;
  for (const std::string &f : kSetFiles) r.push_back(ReadWholeFile(dir + "/" + f));
  return r;
}

class SpectrumSaveTest : public SpectrumWindowTest {
 protected:
  std::vector<std::string> errors;

  // Started with a short record held on screen, so that the table is small
  // and the next record can be told from it.
  void StartHeld() {
    Start();
    main->Hosts->FileHost->OnError = [this](const std::string &e) { errors.push_back(e); };
    main->Setting->SetRecordLength(128);
    ASSERT_GT(Pump(2), 0);
    main->Setting->SetAcquisitionMode(amHold);
  }
  void Save(const std::string &name) {
    main->ChooseFile = [name](const QString &, const std::string &, const QString &, const QString &, bool) {
      return name;
    };
    main->SaveDataFile(4);
  }
  // The next record on screen, held.
  void NextRecord() {
    main->Setting->SetAcquisitionMode(amContinuous);
    ASSERT_GT(Pump(1), 0);
    main->Setting->SetAcquisitionMode(amHold);
  }
};

TEST_F(SpectrumSaveTest, OnANearlyFullDiskTheTableGoesWithItsSet) {
  StartHeld();
  TScratchDir scratch;
  const std::string disk = scratch / "disk", reference = scratch / "reference";
  std::filesystem::create_directory(disk);
  std::filesystem::create_directory(reference);
  TSmallDisk small(disk, 512);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  int kept = 0, replaced = 0;
  for (int kib : {8, 16, 28}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB free");
    Save(disk + "/meas.DAT");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<std::string> old = ReadSet(disk);
    NextRecord();
    Save(reference + "/meas.DAT");  // what a save with room writes
    const std::vector<std::string> complete = ReadSet(reference);
    ASSERT_NE(complete[0], old[0]);
    ASSERT_NE(complete[3], old[3]);
    {
      TConstraint c = FillDisk(disk, kib);
      Save(disk + "/meas.DAT");
    }
    const std::vector<std::string> now = ReadSet(disk);
    if (now == complete) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      ++replaced;
    } else {
      EXPECT_EQ(now == old, true) << "a mixed set: DAT " << (now[0] == old[0] ? "old" : "new") << ", table "
                                  << (now[3] == old[3] ? "old" : now[3] == complete[3] ? "new" : "neither");
      ASSERT_EQ(errors.size(), 1u) << "told once";
      EXPECT_NE(errors[0].find(disk + "/meas."), std::string::npos) << errors[0];
      ++kept;
    }
    errors.clear();
    for (const QString &f : QDir(QString::fromStdString(disk)).entryList(QDir::Files | QDir::Hidden))
      EXPECT_TRUE(f.startsWith("meas.")) << "left behind: " << f.toStdString();
  }
  EXPECT_GT(kept, 0);
}

TEST_F(SpectrumSaveTest, ASaveTouchesNoFileOfAnotherSet) {
  StartHeld();
  TScratchDir dir;
  // Another set whose name differs in case only, and an older table of this
  // set whose extension differs in case only.
  std::map<std::string, std::string> others;
  for (const char *f : {"Meas.DAT", "Meas.GEG", "Meas.REF", "Meas.FFT", "MEAS.fft", "meas.FFT.bak"}) {
    others[f] = std::string("other set's ") + f;
    std::ofstream(dir / f) << others[f];
  }
  { std::ofstream(dir / "meas.fft") << "older table of this set"; }
  Save(dir / "meas.DAT");
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (const auto &[f, bytes] : others) EXPECT_EQ(ReadWholeFile(dir / f), bytes) << f;
  EXPECT_FALSE(std::filesystem::exists(dir / "meas.fft"));
  for (const std::string &f : kSetFiles) EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
  EXPECT_EQ(ReadWholeFile(dir / "meas.FFT"), spectrum->SpectrumTable().value_or("none"));
}

}  // namespace
