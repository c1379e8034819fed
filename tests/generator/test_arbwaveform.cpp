// Channel 1 of a data file set as the generator's waveform: lengths,
// padding, the rule above the generator's maximum, ASCII values, refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "SetJournal.h"
#include "TestSupport.h"
#include "files/DataSetCheck.h"
#include "generator/ArbWaveform.h"
#include "shared/IniFile.h"
#include "shared/RegularFile.h"
#include "shared/Settings.h"

namespace {

// A data file set: GEG from a settings object, an empty REF, and a DAT of
// the given bytes.
struct DataSet {
  TScratchDir dir;
  std::string dat = dir / "wave.dat";
  // The check of the DAT that a saved GEG holds: of these bytes.
  // The check as the writer makes it, of the DAT and of the REF beside it.
  void CheckOf(const std::string &datBytes) {
    TIniFile geg(dir / "wave.GEG");
    const TFileCheck ref = FileCheckOfFile(dir / "wave.REF", RegularFile::MaxIniFile);
    WriteDataSetCheck(geg, FileCheckOf(datBytes), &ref);
    geg.UpdateFile();
  }
  void Write(int32_t length, Extended sensitivity, TFileType type, const std::string &datBytes,
             Extended unitsGain = 1, Extended unitsOffset = 0) {
    TSettings s;
    s.SetRecordLength(length);
    s.SetSampleFrequency(250000);
    s.SetSensitivity(1, sensitivity);
    s.SetUnitsGain(1, unitsGain);
    s.SetUnitsOffset(1, unitsOffset);
    s.ftDataFileType = type;
    ASSERT_TRUE(s.SaveToFile(dir / "wave.GEG"));
    std::ofstream(dir / "wave.REF") << "";
    std::ofstream(dat, std::ios::binary) << datBytes;
  }
};

void PutWord(std::string &out, uint16_t w) {
  out += static_cast<char>(w & 0xFF);
  out += static_cast<char>(w >> 8);
}

// Binary DAT: the "<V200>" tag, then eight words per sample, channel 1 first.
std::string BinaryDat(const std::vector<uint16_t> &ch1, bool tagged = true) {
  std::string out;
  if (tagged)
    for (char c : std::string("<V200>")) PutWord(out, static_cast<uint16_t>(0xAA00 | static_cast<unsigned char>(c)));
  for (uint16_t c : ch1) {
    PutWord(out, c);
    for (int k = 1; k < (tagged ? 8 : 4); ++k) PutWord(out, 32767);
  }
  return out;
}

std::vector<uint16_t> Ramp(int n) {
  std::vector<uint16_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint16_t>(1000 + i * 7);
  return v;
}

}  // namespace

TEST(ArbWaveform, LengthsPaddingAndCodes) {
  for (bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "tagged" : "four words");
    DataSet d;
    d.Write(1000, 4, ftBinary, BinaryDat(Ramp(1000), tagged));
    const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
    ASSERT_EQ(r.Status, alOk) << r.FileName;
    EXPECT_FALSE(r.Long);
    ASSERT_EQ(r.Codes.size(), 1024u);
    EXPECT_EQ(r.Codes[0], 1000);
    EXPECT_EQ(r.Codes[999], 1000 + 999 * 7);  // 4 V range: unchanged
    for (size_t i = 1000; i < 1024; ++i) EXPECT_EQ(r.Codes[i], 32767) << i;
    EXPECT_EQ(r.SampleFrequency, 250000);
    EXPECT_EQ(r.Sensitivity, 4);
  }
  DataSet d;
  d.Write(2000, 4, ftBinary, BinaryDat(Ramp(2000)));
  const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
  ASSERT_EQ(r.Status, alOk);
  EXPECT_TRUE(r.Long);
  ASSERT_EQ(r.Codes.size(), 65536u);
  EXPECT_EQ(r.Codes[1999], 1000 + 1999 * 7);
  EXPECT_EQ(r.Codes[2000], 32767);
  EXPECT_EQ(r.Codes[65535], 32767);
}

TEST(ArbWaveform, RangeAboveTheGeneratorMaximumIsRescaled) {
  // 20 V range, 12 V generator: c -> (c - 32767) x 20 / 12 + 32767.
  DataSet d;
  d.Write(4, 20, ftBinary, BinaryDat({32767 + 12000, 65535, 0, 32767 - 6}));
  const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
  ASSERT_EQ(r.Status, alOk);
  EXPECT_EQ(r.Codes[0], 32767 + 20000);
  EXPECT_EQ(r.Codes[1], 65535);
  EXPECT_EQ(r.Codes[2], 0);
  EXPECT_EQ(r.Codes[3], 32767 - 10);

  // ASCII under the same rule: 6 V in a 20 V range is 6 / 12 of full scale.
  DataSet a;
  a.Write(1, 20, ftASCII, "<V200>\r\n[SCOPE]\r\n0,0.0,6.0,0.0,\r\n");
  const TArbLoadResult ra = LoadArbitraryData(a.dat, 12);
  ASSERT_EQ(ra.Status, alOk);
  EXPECT_EQ(ra.Codes[0], 32767 + 16384);
}

TEST(ArbWaveform, AsciiValueGivesItsCode) {
  DataSet d;
  // Comments, the tag, the header, then index, time, channel 1, channel 2.
  d.Write(3, 4, ftASCII,
          "; a comment\r\n<V200>\r\n[SCOPE]\r\n-1,  -0.000004,1.25,0.0,\r\n0,0.0,-4,0.0,\r\n1,0.000004,9,0.0,\r\n");
  const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
  ASSERT_EQ(r.Status, alOk) << r.FileName;
  // 1.25 V in a 4 V range: 1.25 / (4 / 32768) + 32767 = 43007.
  EXPECT_EQ(r.Codes[0], 43007);
  EXPECT_EQ(r.Codes[1], 0);      // -4 V: 32767 - 32768, limited
  EXPECT_EQ(r.Codes[2], 65535);  // beyond the range, limited
  EXPECT_EQ(r.Codes[3], 32767);
  // Units: v in units is volts x gain + offset.
  DataSet u;
  u.Write(1, 4, ftASCII, "<V200>\r\n[TRANS]\r\n0,0.0,12.5,\r\n", 10, 0);
  EXPECT_EQ(LoadArbitraryData(u.dat, 12).Codes[0], 43007);
}

TEST(ArbWaveform, BrokenSetsAreRefused) {
  {
    DataSet d;  // no header line
    d.Write(2, 4, ftASCII, "<V200>\r\n0,0.0,1.0,\r\n1,0.1,1.0,\r\n");
    const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
    EXPECT_EQ(r.Status, alNoHeader);
    EXPECT_TRUE(r.Codes.empty());
  }
  {
    DataSet d;  // fewer lines than the record
    d.Write(3, 4, ftASCII, "<V200>\r\n[SCOPE]\r\n0,0.0,1.0,\r\n");
    EXPECT_EQ(LoadArbitraryData(d.dat, 12).Status, alReadError);
  }
  {
    DataSet d;  // a field that is no number
    d.Write(1, 4, ftASCII, "<V200>\r\n[SCOPE]\r\n0,0.0,abc,\r\n");
    EXPECT_EQ(LoadArbitraryData(d.dat, 12).Status, alReadError);
  }
  {
    DataSet d;  // binary shorter than its record length
    d.Write(1000, 4, ftBinary, BinaryDat(Ramp(999)));
    const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
    EXPECT_EQ(r.Status, alReadError);
    EXPECT_EQ(r.FileName, d.dat);
  }
  {
    DataSet d;  // REF missing: named in the result
    d.Write(10, 4, ftBinary, BinaryDat(Ramp(10)));
    std::filesystem::remove(d.dir / "wave.REF");
    const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
    EXPECT_EQ(r.Status, alMissing);
    EXPECT_EQ(r.FileName, d.dir / "wave.REF");
  }
  {
    DataSet d;  // a DAT of another save, in another form: the set's check says so
    d.Write(3, 4, ftASCII, BinaryDat(Ramp(2000)));
    d.CheckOf("<V200>\r\n[SCOPE]\r\n0,0.0,1.0,\r\n1,0.1,1.0,\r\n2,0.2,1.0,\r\n");
    const TArbLoadResult r = LoadArbitraryData(d.dat, 12);
    EXPECT_EQ(r.Status, alRefused);
    EXPECT_EQ(r.Message, d.dat + " does not belong to " + d.dir / "wave.GEG" +
                             ": the files come from different saves (an interrupted save?). Nothing was loaded.");
    EXPECT_TRUE(r.Codes.empty());
  }
  {
    DataSet d;  // companions found whatever the case of their extension
    d.Write(10, 4, ftBinary, BinaryDat(Ramp(10)));
    std::filesystem::rename(d.dir / "wave.REF", d.dir / "wave.ref");
    EXPECT_EQ(LoadArbitraryData(d.dat, 12).Status, alOk);
  }
}

// A save of a longer waveform over a set, cut after the DAT's rename: the
// reader completes the save before it reads, and plays the whole new set.
TEST(ArbWaveform, ASaveCutShortIsCompletedBeforeTheSetIsRead) {
  DataSet before, after;
  before.Write(10, 4, ftBinary, BinaryDat(Ramp(10)));
  before.CheckOf(BinaryDat(Ramp(10)));
  after.Write(20, 4, ftBinary, BinaryDat(Ramp(20)));
  after.CheckOf(BinaryDat(Ramp(20)));
  const std::string dir = std::filesystem::canonical(before.dir.Path()).string(), mark = ".~tvset4194303-abcdef";
  std::filesystem::copy_file(after.dat, before.dat, std::filesystem::copy_options::overwrite_existing);
  std::vector<std::pair<std::string, std::string>> renames;
  for (const char *f : {"wave.dat", "wave.REF", "wave.GEG"}) {
    renames.emplace_back(dir + "/." + f + mark, dir + "/" + f);
    if (f != std::string("wave.dat")) std::filesystem::copy_file(after.dir / f, renames.back().first);
  }
  std::ofstream(dir + "/" + mark) << SetJournalText({dir + "/" + mark}, renames, dir + "/wave.dat");
  const TArbLoadResult r = LoadArbitraryData(before.dat, 12);
  ASSERT_EQ(r.Status, alOk) << r.FileName << r.Message;
  EXPECT_EQ(r.RecordLength, 20);
  EXPECT_EQ(r.Codes[19], 1000 + 19 * 7);
  for (const auto &e : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(e.path().filename().string().starts_with('.')) << e.path();
}
