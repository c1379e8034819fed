#include <gtest/gtest.h>
#include <cstring>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <functional>

#include "DeadWriter.h"
#include "FakeSettings.h"
#include "TestWork.h"
#include "FilesTestUtil.h"
#include "SetJournal.h"
#include "files/DataFileOpener.h"
#include "files/DataFileWriter.h"
#include "files/DatReader.h"
#include "files/ParameterFile.h"
#include "files/DataSetCheck.h"
#include "files/SetSwitch.h"
#include "files/SettingsFiles.h"
#include "files/print/ImageWriters.h"
#include "shared/IniFile.h"
#include "shared/RegularFile.h"

namespace {

class TFixedSpace : public IDiskSpaceQuery {
 public:
  uint64_t free = 0;
  std::optional<TDiskSpace> Query(const std::string &) const override { return TDiskSpace{free, free * 2 + 1}; }
};

struct TSetFixture : ::testing::Test {
  TScratchDir dir;
  std::array<std::vector<uint16_t>, 4> ch, ref;
  TFakeSettings live, meas, refs;
  TRecordingHost host;
  std::vector<std::string> log;
  TFakeOwner volt{"Voltmeter", &log}, gen{"Function generator", &log}, scopeVals{"ScopeValues", &log},
      transVals{"TransValues", &log}, specVals{"SpectrumValues", &log}, scopeMemos{"Oscilloscope", &log},
      specMemos{"Spectrum Analyzer", &log}, transMemos{"Transient Recorder", &log};
  int nChannels = 2;

  TSetFixture() {
    for (auto &b : ch) b.assign(SampleBufferLength, ZeroSampleCode);
    for (auto &b : ref) b.assign(SampleBufferLength, ZeroSampleCode);
    meas.name = "meas";
    live.name = "live";
    refs.name = "refs";
    meas.d.lRecordLength = 1000;
    meas.d.lPreSamples = 100;
    meas.d.rSampleFrequency = 1e6;
    meas.d.mMeasureMode = mCh12;
    meas.d.rmReferenceMode = rmRef12;
    meas.Track();
    for (int c = 1; c <= 4; ++c) {
      meas.d.Channels[c] = {c == 2 ? 0.02L : 8.0L, c == 1 ? 10.0L : 1.0L, c == 1 ? -0.5L : 0.0L};
      refs.d.Channels[c] = {4.0L, 1.0L, 0.0L};
    }
    refs.d.lRecordLength = 1000;
    live.d.amAcquisitionMode = amContinuous;
  }
  void Fill(unsigned seed) {
    std::mt19937 rng(seed);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 1000; ++i) {
        ch[c][i] = static_cast<uint16_t>(rng());
        ref[c][i] = static_cast<uint16_t>(rng());
      }
  }
  TSettingsFileOwners Owners() {
    return {&volt, &gen, &scopeVals, &transVals, &specVals, &scopeMemos, &specMemos, &transMemos};
  }
  TDataFileWriteContext WriteCtx(TFileType type) {
    TDataFileWriteContext w;
    w.nChannels = nChannels;
    for (int c = 0; c < 4; ++c) {
      if (c < nChannels) w.Channels[c] = ch[c];
      w.References[c] = ref[c];
    }
    w.MeasurementSetting = &meas;
    w.ReferenceSetting = &refs;
    w.Owners = Owners();
    w.DataFileType = type;
    w.Host = &host;
    return w;
  }
  TDataFileOpenContext OpenCtx() {
    TDataFileOpenContext o;
    o.Setting = &live;
    o.MeasurementSetting = &meas;
    o.ReferenceSetting = &refs;
    o.Owners = Owners();
    o.Instrument.nChannels = nChannels;
    for (int c = 0; c < 4; ++c) {
      if (c < nChannels) o.Channels[c] = ch[c];
      o.References[c] = ref[c];
    }
    o.Host = &host;
    return o;
  }
  std::array<std::vector<uint16_t>, 4> Snapshot() const { return ch; }
};

TEST_F(TSetFixture, BinarySetRoundTripsExactly) {
  Fill(1);
  const auto written = ch;
  const auto writtenRef = ref;
  const std::string name = dir / "rec.DAT";
  const TWriteResult w = WriteDataFile(dkScope, name, WriteCtx(ftBinary));
  ASSERT_TRUE(w.Ok) << w.Message;
  EXPECT_EQ(std::filesystem::file_size(name), 12u + 16u * 1000u);
  EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"rec.DAT", "rec.GEG", "rec.REF"}));
  EXPECT_EQ(host.captions, std::vector<std::string>{"1 " + name});
  // The GEG file: the settings first, then every owner in the designed order.
  const std::string geg = ReadWholeFile(dir / "rec.GEG");
  std::size_t last = geg.find("DataFileType=Binary");
  ASSERT_NE(last, std::string::npos);
  for (const char *s : {"[Voltmeter]", "[Function generator]", "[ScopeValues]", "[TransValues]", "[SpectrumValues]",
                        "[Oscilloscope]", "[Spectrum Analyzer]", "[Transient Recorder]"}) {
    const std::size_t at = geg.find(s);
    ASSERT_NE(at, std::string::npos) << s;
    EXPECT_GT(at, last) << s;
    last = at;
  }
  EXPECT_EQ(ReadWholeFile(dir / "rec.REF").find("[Voltmeter]"), std::string::npos);

  Fill(2);
  log.clear();
  live.d.amAcquisitionMode = amContinuous;
  ASSERT_TRUE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(std::equal(written[c].begin(), written[c].begin() + 1000, ch[c].begin())) << c;
    EXPECT_TRUE(std::equal(writtenRef[c].begin(), writtenRef[c].begin() + 1000, ref[c].begin())) << c;
    EXPECT_EQ(ch[c][1000], EmptySampleCode);  // cleared one past the record
  }
  EXPECT_EQ(live.d.amAcquisitionMode, amHold);
  EXPECT_FALSE(host.infoShown);
  EXPECT_EQ(host.opened, 1);
  EXPECT_TRUE(host.last.Complete && host.last.RefFromFile && host.last.RefPresent[1] && host.last.RefPresent[2]);
  EXPECT_EQ(host.last.LoadedDataFileName, name);
  EXPECT_EQ(host.progress.size(), 99u);  // every 10th sample of 1000
  // A fault once the samples are parsed, in a pass of the event loop the read
  // lets run: the box at its last step closes with the read.
  host.onProcess = [] { throw std::runtime_error("fault"); };
  EXPECT_THROW(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()), std::runtime_error);
  EXPECT_FALSE(host.infoShown);
  host.onProcess = {};
  EXPECT_EQ(host.progress.back(), 99);
  const auto [mx, mn] = host.extremes.at(1);
  EXPECT_EQ(mn, *std::min_element(written[0].begin(), written[0].begin() + 1000));
  EXPECT_LE(mx, *std::max_element(written[0].begin(), written[0].begin() + 1000));
  // Owners read in the designed order around the settings.
  EXPECT_EQ(log, (std::vector<std::string>{"read ScopeValues", "read TransValues", "read SpectrumValues",
                                           "read Voltmeter", "read Function generator", "read Oscilloscope",
                                           "read Spectrum Analyzer", "read Transient Recorder"}));
  EXPECT_EQ(meas.d.lRecordLength, live.d.lRecordLength);  // copied into the snapshot
}

TEST_F(TSetFixture, AsciiSetRoundTripsEveryCode) {
  // A 20 mV range on channel 2 and a units gain and offset on channel 1.
  Fill(3);
  const auto written = ch;
  const auto writtenRef = ref;
  const std::string name = dir / "asc.dat";
  ASSERT_TRUE(WriteDataFile(dkTrans, name, WriteCtx(ftASCII)).Ok);
  EXPECT_TRUE(FileExists(dir / "asc.GEG"));
  Fill(4);
  ASSERT_TRUE(ReadDataFile(dkTrans, name, mCh12, rmRef12, OpenCtx()));
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(std::equal(written[c].begin(), written[c].begin() + 1000, ch[c].begin())) << c;
    EXPECT_TRUE(std::equal(writtenRef[c].begin(), writtenRef[c].begin() + 1000, ref[c].begin())) << c;
  }
}

TEST_F(TSetFixture, BadDataFilesChangeNothing) {
  Fill(5);
  const std::string name = dir / "bad.DAT";
  ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Ok);
  const std::string good = ReadWholeFile(name);
  const std::string asciiName = dir / "bada.DAT";
  ASSERT_TRUE(WriteDataFile(dkScope, asciiName, WriteCtx(ftASCII)).Ok);
  const std::string goodAscii = ReadWholeFile(asciiName);
  // The reader's messages, as for sets saved before the GEG held a check of
  // its DAT (with the check, a changed DAT is refused by it first).
  for (const std::string &geg : {dir / "bad.GEG", dir / "bada.GEG"}) DropDataSetCheck(geg);
  Fill(6);
  const auto before = ch;
  const auto beforeRef = ref;
  struct TCase {
    std::string file, content, expect;
  } cases[] = {
      {name, good.substr(0, good.size() - 16), "too short"},
      {name, good + std::string(16, '\0'), "longer"},
      {name, "garbage", "too short"},
      {asciiName, goodAscii.substr(0, goodAscii.find("\r\n", goodAscii.size() / 2) + 2), "too short"},
      {asciiName, goodAscii + "1,2,3,4,5,6,7,8,9,10,\r\n", "more than"},
      {asciiName, "just some text\r\n", "no ASCII data file"},
      {asciiName, goodAscii.substr(0, goodAscii.rfind("\r\n", goodAscii.size() - 3) + 2) + "1,x,y,z\r\n",
       "no sample line"},
      // Control bytes of a damaged line are quoted escaped, never raw.
      {asciiName,
       goodAscii.substr(0, goodAscii.rfind("\r\n", goodAscii.size() - 3) + 2) + "1,\x1b]0;x\x07\x1b[2J\x7f\xc2\x9b\xff,z\r\n",
       "\\x1B]0;x\\x07\\x1B[2J\\x7F\\xC2\\x9B\\xFF"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.expect);
    WriteFileAtomically(c.file, c.content);
    host.errors.clear();
    live.loads = refs.loads = 0;
    live.d.amAcquisitionMode = amContinuous;
    EXPECT_FALSE(ReadDataFile(dkScope, c.file, mCh12, rmRef12, OpenCtx()));
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find(c.expect), std::string::npos) << host.errors[0];
    EXPECT_NE(host.errors[0].find(c.file), std::string::npos);
    EXPECT_FALSE(std::any_of(host.errors[0].begin(), host.errors[0].end(),
                             [](char b) { return (b >= 0 && b < 0x20 && b != '\n') || b == 0x7F; }))
        << host.errors[0];
    EXPECT_EQ(live.loads + refs.loads, 0);
    EXPECT_EQ(live.d.amAcquisitionMode, amContinuous);
    EXPECT_FALSE(host.infoShown);
    EXPECT_EQ(host.opened, 0);
    EXPECT_EQ(ch, before);
    EXPECT_EQ(ref, beforeRef);
  }
}

// A data file far larger than its settings allow, or a FIFO in its place, is
// refused at once, before a byte is read: by the GEG's check of its size
// when it has one, else as too large.
TEST_F(TSetFixture, AFarTooLargeOrOddDataFileIsRefusedAtOnce) {
  Fill(7);
  for (TFileType type : {ftBinary, ftASCII}) {
    const std::string name = dir / (type == ftBinary ? "big.DAT" : "bigA.DAT");
    const std::string gegName = dir / (type == ftBinary ? "big.GEG" : "bigA.GEG");
    ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(type)).Ok);
    ASSERT_EQ(::truncate(name.c_str(), 10LL << 30), 0);  // sparse
    for (const char *expect : {"come from different saves", "too large"}) {
      host.errors.clear();
      const long long before = ThreadBytesRead();
      ASSERT_GE(before, 0);
      EXPECT_FALSE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
      EXPECT_LT(ThreadBytesRead() - before, 64 << 10);  // its companions only
      ASSERT_EQ(host.errors.size(), 1u);
      EXPECT_NE(host.errors[0].find(expect), std::string::npos) << host.errors[0];
      EXPECT_NE(host.errors[0].find(name), std::string::npos);
      DropDataSetCheck(gegName);
    }
    ::unlink(name.c_str());
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    host.errors.clear();
    host.messages.clear();
    EXPECT_TRUE(ReturnsWithoutAWriter(name, [&] { EXPECT_FALSE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx())); }))
        << "waited for a writer";
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.errors[0], name + ": not a regular file");
  }
}

// A companion that is no regular file, or far too large to be one, is named
// with its own reason: not "missing", and not a DAT that does not match.
TEST_F(TSetFixture, AnOddOrFarTooLargeCompanionIsNamedWithItsReason) {
  Fill(7);
  const std::string dat = dir / "set.DAT";
  ASSERT_TRUE(WriteDataFile(dkScope, dat, WriteCtx(ftBinary)).Ok);
  for (const char *ext : {"GEG", "REF"}) {
    const std::string companion = dir / (std::string("set.") + ext);
    const std::string kept = ReadWholeFile(companion);
    const struct {
      const char *why;
      std::function<void()> make;
    } cases[] = {
        {"not a regular file", [&] {
           ASSERT_EQ(::unlink(companion.c_str()), 0);
           ASSERT_EQ(::mkfifo(companion.c_str(), 0600), 0);
         }},
        {"too large", [&] { ASSERT_EQ(::truncate(companion.c_str(), 10LL << 30), 0); }},  // sparse
    };
    for (const auto &c : cases) {
      c.make();
      host.errors.clear();
      host.messages.clear();
      EXPECT_EQ(DataFileSetProblem(dat, mCh12, rmRef12, OpenCtx()).Answer.rfind(companion + ": " + c.why, 0), 0u) << ext;
      EXPECT_FALSE(ReadDataFile(dkScope, dat, mCh12, rmRef12, OpenCtx()));
      ASSERT_EQ(host.errors.size(), 1u) << ext << " " << c.why;
      EXPECT_EQ(host.errors[0].rfind(companion + ": " + c.why, 0), 0u) << host.errors[0];
      EXPECT_TRUE(host.messages.empty());
      ::unlink(companion.c_str());
      WriteFileAtomically(companion, kept);
    }
  }
  EXPECT_EQ(DataFileSetProblem(dat, mCh12, rmRef12, OpenCtx()).Answer, "");
}

TEST_F(TSetFixture, MissingCompanionIsNamed) {
  const std::string name = dir / "lone.DAT";
  WriteFileAtomically(name, "x");
  const auto before = ch;
  EXPECT_FALSE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
  EXPECT_EQ(host.messages, std::vector<std::string>{"File missing: " + dir / "lone.GEG"});
  EXPECT_EQ(live.d.amAcquisitionMode, amContinuous);
  EXPECT_EQ(ch, before);
}

// A voltmeter log whose column heads name no display cannot place its
// values: it is refused with the reason before anything is loaded, where it
// once read as zeros. A log with heads goes on to the reader.
TEST_F(TSetFixture, ALogWithoutColumnHeadsIsRefusedAndChangesNothing) {
  meas.d.dtActiveDevice = dtVolt;
  ASSERT_TRUE(meas.SaveToFile(dir / "log.GEG"));
  ASSERT_TRUE(refs.SaveToFile(dir / "log.REF"));
  const std::string line = "14-12-2026    12:00:00      0.501       0.200       \r\n";
  const struct {
    const char *name, *heads;
    bool refused;
  } cases[] = {
      {"no display shown", "Date          Time          \t\r\n", true},
      {"no header", "", true},
      {"no such display", "Date          Time          Display 4,1 Display 1,5 \t\r\n", true},
      {"heads of two displays", "Date          Time          Display 1,1 Display 1,2 \t\r\n", false},
  };
  const auto before = ch;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileAtomically(dir / "log.DAT", std::string("Time between measurements         : 0.10s\t\r\n") + c.heads + line);
    host.errors.clear();
    live.loads = refs.loads = 0;
    live.d.amAcquisitionMode = amContinuous;
    EXPECT_FALSE(ReadDataFile(dkScope, dir / "log.DAT", mCh12, rmRef12, OpenCtx()));  // the host reads no log
    if (!c.refused) {
      EXPECT_TRUE(host.errors.empty());
      EXPECT_EQ(live.loads, 1);
      continue;
    }
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("column heads"), std::string::npos) << host.errors[0];
    EXPECT_NE(host.errors[0].find(dir / "log.DAT"), std::string::npos);
    EXPECT_EQ(live.loads + refs.loads, 0);
    EXPECT_EQ(live.d.amAcquisitionMode, amContinuous);
    EXPECT_EQ(ch, before);
    EXPECT_FALSE(DataFileSetProblem(dir / "log.DAT", mCh12, rmRef12, OpenCtx()).Answer.empty());
  }
}

// A log longer than a record is read up to a record's length, and the user
// is told that the rest was left out.
TEST_F(TSetFixture, ALogLongerThanARecordSaysTheRestWasLeftOut) {
  meas.d.dtActiveDevice = dtVolt;
  ASSERT_TRUE(meas.SaveToFile(dir / "long.GEG"));
  ASSERT_TRUE(refs.SaveToFile(dir / "long.REF"));
  WriteFileAtomically(dir / "long.DAT", "Date          Time          Display 1,1 \t\r\n"
                                        "14-12-2026    12:00:00      0.501       \r\n");
  for (const int64_t lines : {65520, 72000}) {
    SCOPED_TRACE(lines);
    host.messages.clear();
    host.voltLog = {vrRead, 65520, lines};
    EXPECT_TRUE(ReadDataFile(dkScope, dir / "long.DAT", mCh12, rmNone, OpenCtx()));
    if (lines == 65520) {
      EXPECT_TRUE(host.messages.empty());
      continue;
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], dir / "long.DAT" + ": only the first 65520 of the log's 72000 lines were read, as "
                                                   "many as a record holds; the rest was left out");
  }
}

TEST_F(TSetFixture, CompanionsFoundWithoutRegardToCase) {
  Fill(7);
  const auto written = ch;
  ASSERT_TRUE(WriteDataFile(dkScope, dir / "Mixed.dat", WriteCtx(ftBinary)).Ok);
  std::filesystem::rename(dir / "Mixed.GEG", dir / "Mixed.geg");
  std::filesystem::rename(dir / "Mixed.REF", dir / "mixed.Ref");
  Fill(8);
  ASSERT_TRUE(ReadDataFile(dkScope, dir / "Mixed.dat", mCh12, rmRef12, OpenCtx())) << host.messages.size();
  EXPECT_TRUE(std::equal(written[0].begin(), written[0].begin() + 1000, ch[0].begin()));
  EXPECT_EQ(host.last.ReferenceFileName, dir / "mixed.Ref");
}

TEST_F(TSetFixture, LegacyFormsAreRead) {
  // Binary without the tag: Ch1, Ch2, Ref1, Ref2 per sample.
  meas.d.lRecordLength = 2;
  meas.d.ftDataFileType = ftBinary;
  meas.SaveToFile(dir / "old.GEG");
  refs.SaveToFile(dir / "old.REF");
  const unsigned char words[] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0};
  WriteFileAtomically(dir / "old.DAT", std::string(reinterpret_cast<const char *>(words), sizeof words));
  ASSERT_TRUE(ReadDataFile(dkScope, dir / "old.DAT", mCh12, rmRef12, OpenCtx()));
  EXPECT_EQ((std::vector<uint16_t>{ch[0][0], ch[0][1], ch[1][0], ch[1][1], ref[0][0], ref[0][1], ref[1][0], ref[1][1]}),
            (std::vector<uint16_t>{1, 5, 2, 6, 3, 7, 4, 8}));
  EXPECT_EQ(host.extremes.count(3), 0u);  // only channels 1 and 2 are reset

  // ASCII without the tag: six fields, Ref2 the rest of the line.
  meas.d.ftDataFileType = ftASCII;
  for (int c = 1; c <= 4; ++c) meas.d.Channels[c] = {32767.0L / 8192, 1, 0};
  meas.SaveToFile(dir / "olda.GEG");
  refs.d.Channels[1] = refs.d.Channels[2] = {32767.0L / 8192, 1, 0};
  refs.SaveToFile(dir / "olda.REF");
  WriteFileAtomically(dir / "olda.DAT", "; comment\r\n[TRANS]\r\n0,0.0,0.125,-0.25,0.03125,0\r\n1,1.0, 1e-3 ,0,0,-0.125\r\n");
  ASSERT_TRUE(ReadDataFile(dkScope, dir / "olda.DAT", mCh12, rmRef12, OpenCtx()));
  EXPECT_EQ((std::vector<uint16_t>{ch[0][0], ch[1][0], ref[0][0], ref[1][0], ch[0][1], ref[1][1]}),
            (std::vector<uint16_t>{33791, 30719, 33023, 32767, 32775, 31743}));
}

TEST_F(TSetFixture, ReadCurrentSignalsLoadsOnlyTheSelection) {
  nChannels = 4;
  meas.d.mMeasureMode = mCh1234;
  meas.d.rmReferenceMode = rmRef1234;
  meas.Track();
  Fill(9);
  const auto written = ch;
  ASSERT_TRUE(WriteDataFile(dkScope, dir / "four.DAT", WriteCtx(ftBinary)).Ok);
  Fill(10);
  const auto before = ch;
  TDataFileOpenContext o = OpenCtx();
  o.bReadCurrentSignals = true;
  ASSERT_TRUE(ReadDataFile(dkScope, dir / "four.DAT", mCh1, rmNone, o));
  EXPECT_TRUE(std::equal(written[0].begin(), written[0].begin() + 1000, ch[0].begin()));
  for (int c = 1; c < 4; ++c) EXPECT_EQ(ch[c], before[c]) << c;
  EXPECT_EQ(live.d.mMeasureMode, mCh1);
}

TEST(DataFileModes, FittedToTheInstrument) {
  struct {
    int n;
    TMeasureMode m, mExpect;
    TReferenceMode r, rExpect;
  } cases[] = {{1, mCh12, mCh1, rmRef134, rmRef1}, {1, mNone, mCh1, rmRef2, rmNone},
               {2, mCh34, mCh1, rmRef1234, rmRef12}, {2, mCh123, mCh12, rmRef3, rmNone},
               {2, mXY, mXY, rmRef2, rmRef2},     {2, mNone, mNone, rmNone, rmNone},
               {4, mCh34, mCh34, rmRef134, rmRef134}};
  for (auto c : cases) {
    TMeasureMode m = c.m;
    TReferenceMode r = c.r;
    FitModesToInstrument(c.n, m, r);
    EXPECT_EQ(m, c.mExpect);
    EXPECT_EQ(r, c.rExpect);
  }
}

TEST_F(TSetFixture, FailedWritesKeepTheOldSet) {
  Fill(11);
  const std::string name = dir / "keep.DAT";
  ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Ok);
  const std::string oldDat = ReadWholeFile(name), oldGeg = ReadWholeFile(dir / "keep.GEG"),
                    oldRef = ReadWholeFile(dir / "keep.REF");
  Fill(12);
  host.captions.clear();
  auto unchanged = [&] {
    EXPECT_EQ(ReadWholeFile(name), oldDat);
    EXPECT_EQ(ReadWholeFile(dir / "keep.GEG"), oldGeg);
    EXPECT_EQ(ReadWholeFile(dir / "keep.REF"), oldRef);
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"keep.DAT", "keep.GEG", "keep.REF"}));
    EXPECT_TRUE(host.captions.empty());
  };
  {  // a full disk
    TFixedSpace space;
    space.free = 12000 + 16 * 1000 + 11000;
    TDataFileWriteContext w = WriteCtx(ftBinary);
    w.DiskSpace = &space;
    EXPECT_TRUE(WriteDataFile(dkScope, dir / "fits.DAT", w).Ok);
    for (const auto &f : {"fits.DAT", "fits.GEG", "fits.REF"}) std::filesystem::remove(dir / f);
    host.captions.clear();
    space.free = 12 + 16 * 1000 + 11000;  // strictly more is needed
    const TWriteResult r = WriteDataFile(dkScope, name, w);
    EXPECT_EQ(r.Failure, wfDiskSpace);
    EXPECT_NE(r.Message.find("Not enough disk space"), std::string::npos);
    unchanged();
  }
  {  // the settings or the references cannot be written
    meas.failSave = true;
    EXPECT_EQ(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Failure, wfSettings);
    unchanged();
    meas.failSave = false;
    refs.failSave = true;
    EXPECT_EQ(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Failure, wfReferences);
    unchanged();
    refs.failSave = false;
    transMemos.fail = true;  // the last of the windows' sections
    const TWriteResult r = WriteDataFile(dkScope, name, WriteCtx(ftBinary));
    EXPECT_EQ(r.Failure, wfSettings);
    EXPECT_NE(r.Message.find(dir / "keep.GEG"), std::string::npos) << r.Message;
    unchanged();
    transMemos.fail = false;
  }
  {  // a read-only target
    std::filesystem::permissions(dir / "keep.REF", std::filesystem::perms::owner_read);
    const TWriteResult r = WriteDataFile(dkScope, name, WriteCtx(ftBinary));
    EXPECT_EQ(r.Failure, wfReadOnly);
    EXPECT_EQ(r.Message, dir / "keep.REF" + " is read only");
    unchanged();
    std::filesystem::permissions(dir / "keep.REF", std::filesystem::perms::owner_all);
  }
  {  // a directory that cannot hold files (a regular file in the path), with the real cause
    const TWriteResult r = WriteDataFile(dkScope, dir / "keep.DAT/x.DAT", WriteCtx(ftBinary));
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find(std::strerror(ENOTDIR)), std::string::npos) << r.Message;
    unchanged();
  }
}

}  // namespace

namespace {

TEST_F(TSetFixture, SelectedSignalWithoutABufferIsRefusedNotWrittenThrough) {
  nChannels = 4;
  meas.d.mMeasureMode = mCh1234;
  meas.Track();
  Fill(13);
  const std::string name = dir / "four.DAT";
  ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Ok);
  TDataFileOpenContext o = OpenCtx();
  o.bReadCurrentSignals = true;
  o.Channels[2] = {};  // channel 3 has no buffer
  EXPECT_FALSE(ReadDataFile(dkScope, name, mCh1234, rmNone, o));
  ASSERT_FALSE(host.errors.empty());
  EXPECT_NE(host.errors.back().find("does not fit"), std::string::npos) << host.errors.back();
}

TEST_F(TSetFixture, TemporariesAreHiddenAndThoseOfDeadWritersGoOnTheNextSave) {
  Fill(14);
  const std::string name = dir / "tmp.DAT";
  // Writers killed mid-save (their temporaries no longer locked) and one that
  // still writes (this process). Automatic saving never saves a name twice:
  // the dead writers' temporaries of other sets and of a temporary go as well.
  const std::vector<std::string> dead =
      DeadWritersTemporaries({dir / "tmp.GEG", dir / "DATA_20040305_14302517.DAT", dir / ".DATA_1.GEG.~tv999999999-a1b2c3"});
  ASSERT_EQ(dead.size(), 3u);
  FileReplace::TNewFile alive(dir / "tmp.DAT");
  ASSERT_FALSE(alive.Fault());
  // A user's hidden files stay, also one named as a dead writer's would be.
  const std::string users = dir / ".tmp.DAT.~tvnotes", usersLikeOurs = dir / ".tmp.GEG.~tv999999999-a1b2c3";
  for (const std::string &f : {users, usersLikeOurs}) std::ofstream(f) << "partial";
  // Named like a dead writer's, but no file a writer of this user made: a
  // link (its file stays too), a FIFO, and (where the test may hand a file
  // to another user) another user's file.
  TScratchDir outside;
  std::ofstream(outside / "kept.txt") << "kept";
  const std::string link = dir / ".tmp.REF.~tv999999999-l1n2k3", fifo = dir / ".tmp.REF.~tv999999999-f1f2o3";
  const std::string foreign = dir / ".tmp.REF.~tv999999999-o1t2h3";
  std::filesystem::create_symlink(outside / "kept.txt", link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(foreign) << "another user's";
  const bool handed = ::chown(foreign.c_str(), 65534, 65534) == 0;
  const std::vector<std::string> before = DirEntries(dir.Path());
  ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Ok);
  for (const std::string &f : dead) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  const std::string ours = ".tmp.DAT.~tv" + std::to_string(::getpid()) + "-";
  const std::vector<std::string> after = DirEntries(dir.Path());
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [&](const std::string &f) { return f.starts_with(ours); }), 1);
  EXPECT_EQ(ReadWholeFile(std::filesystem::path(usersLikeOurs)), "partial");
  for (const std::string &f : {link, fifo}) EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(f))) << f;
  EXPECT_EQ(ReadWholeFile(outside / "kept.txt"), "kept");
  EXPECT_EQ(std::filesystem::exists(foreign), handed);
  alive.Discard();
  for (const std::string &f : {usersLikeOurs, link, fifo, foreign}) std::filesystem::remove(f);
  EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{".tmp.DAT.~tvnotes", "tmp.DAT", "tmp.GEG", "tmp.REF"}))
      << "before the save: " << testing::PrintToString(before);
}

}  // namespace

namespace {

// A save interrupted between the DAT and the GEG file leaves a new DAT beside
// the old GEG: opening refuses it. A set written before the check existed opens.
TEST_F(TSetFixture, SetFromTwoSavesIsRefusedOldSetsWithoutTheCheckOpen) {
  const std::string name = dir / "mixed.DAT";
  Fill(21);
  ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Ok);
  const std::string oldGeg = ReadWholeFile(dir / "mixed.GEG"), oldRef = ReadWholeFile(dir / "mixed.REF");
  Fill(22);
  refs.d.Channels[1].Sensitivity = 2.0L;  // the references were stored anew
  ASSERT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftBinary)).Ok);
  const std::string newGeg = ReadWholeFile(dir / "mixed.GEG"), newRef = ReadWholeFile(dir / "mixed.REF");
  ASSERT_NE(oldRef, newRef);
  const auto newest = ch;
  {
    const std::string dat = ReadWholeFile(name);
    const TIniFile geg(dir / "mixed.GEG");
    EXPECT_EQ(geg.ReadString("Data file check", "Size", ""), std::to_string(dat.size()));
    // CRC-32 of the bytes, bit by bit (reflected polynomial 0xEDB88320).
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : dat) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", ~crc);
    EXPECT_EQ(geg.ReadString("Data file check", "CRC-32", ""), hex);
  }
  WriteFileAtomically(dir / "mixed.GEG", oldGeg);
  Fill(23);
  const auto before = ch;
  EXPECT_FALSE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("different saves"), std::string::npos) << host.errors[0];
  EXPECT_EQ(ch, before);
  // The references' file of the earlier save beside the new DAT and GEG: refused as well.
  WriteFileAtomically(dir / "mixed.GEG", newGeg);
  WriteFileAtomically(dir / "mixed.REF", oldRef);
  host.errors.clear();
  EXPECT_FALSE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find(dir / "mixed.REF does not belong"), std::string::npos) << host.errors[0];
  EXPECT_EQ(ch, before);
  WriteFileAtomically(dir / "mixed.REF", newRef);
  WriteFileAtomically(dir / "mixed.GEG", oldGeg);

  DropDataSetCheck(dir / "mixed.GEG");  // as before the check
  host.errors.clear();
  EXPECT_TRUE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_TRUE(std::equal(newest[0].begin(), newest[0].begin() + 1000, ch[0].begin()));
}

// "inf" and "nan" are no sample values, and refusing a long file of them takes
// work linear in its length.
TEST_F(TSetFixture, InfiniteAndNanFieldsAreRefusedInLinearTime) {
  EXPECT_FALSE([] { Extended v; return TextToExtended("inf", v); }());
  for (const char *t : {"nan", "-inf", "infinity", "NAN", "1e5x", "0x10"}) {
    Extended v;
    EXPECT_FALSE(TextToExtended(t, v)) << t;
  }
  Extended v;
  EXPECT_TRUE(TextToExtended(" -1.5e-3 ", v));
  EXPECT_EQ(v, -1.5e-3L);

  // The last sample line of a file of 1,024 and of 65,520 samples, its every value
  // field "inf": refused after work linear in the lines. The longer file takes
  // some 30 to 60 times the work; a look back over the lines read so far from
  // each line makes it over 500 times.
  const auto withInfAtTheEnd = [&](int32_t samples) {
    meas.d.lRecordLength = samples;
    meas.Track();
    const std::string name = dir / ("inf" + std::to_string(samples) + ".DAT");
    EXPECT_TRUE(WriteDataFile(dkScope, name, WriteCtx(ftASCII)).Ok);
    const std::string text = ReadWholeFile(name);
    const std::size_t last = text.rfind("\r\n", text.size() - 3) + 2;
    WriteFileAtomically(name, text.substr(0, last) + "0,0.000000000,inf,inf,inf,inf,inf,inf,inf,inf,\r\n");
    DropDataSetCheck(dir / ("inf" + std::to_string(samples) + ".GEG"));  // the reader's refusal, not the GEG's check of the DAT
    return name;
  };
  const std::string few = withInfAtTheEnd(1024), many = withInfAtTheEnd(65520);
  const auto refuse = [&](const std::string &name) {
    host.errors.clear();
    EXPECT_FALSE(ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx()));
  };
  EXPECT_LT(CpuTimeGrowth([&] { refuse(few); }, [&] { refuse(many); }), 200);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("no sample line"), std::string::npos) << host.errors[0];
}

}  // namespace

// ---- saves cut short between their renames, and saves over links

// Lets a number of renames onto visible names in one directory through, then
// fails the next one (as a disk error would), ends the process there (as a
// kill would) or holds it there alive, after a byte to holdFd. The program's
// writers call the C library's rename.
namespace {
struct TRenameTrap {
  std::string dir;
  int left = -1;  // renames still let through; -1: not armed
  bool exitThere = false;
  int holdFd = -1;
};
TRenameTrap gRenameTrap;
}  // namespace

extern "C" int rename(const char *from, const char *to) {
  using TRename = int (*)(const char *, const char *);
  static const TRename real = reinterpret_cast<TRename>(::dlsym(RTLD_NEXT, "rename"));
  TRenameTrap &t = gRenameTrap;
  const std::string target(to);
  const std::size_t slash = target.find_last_of('/');
  if (t.left >= 0 && slash != std::string::npos && target.substr(0, slash) == t.dir && target[slash + 1] != '.') {
    if (t.left == 0) {
      if (t.holdFd >= 0) {
        (void)!::write(t.holdFd, "h", 1);
        for (;;) ::pause();
      }
      if (t.exitThere) ::_exit(0);
      errno = EIO;
      return -1;
    }
    --t.left;
  }
  return real(from, to);
}

namespace {

// A save of a second measurement over a set, cut after each possible number
// of renames by a failure or a kill, followed by a save of another set in
// the folder (which clears what dead writers left there): the set then
// opens whole, either the first measurement or the second, and its files are
// those of one save.
TEST_F(TSetFixture, ASaveCutBetweenItsRenamesLeavesTheOldOrTheNewSetWhole) {
  Fill(31);
  const auto first = ch;
  Fill(32);
  const auto second = ch;
  // Opening a set copies it into the measurement's settings: each save starts from these.
  const TDataSetDescription measured = meas.d, references = refs.d;
  for (const bool table : {false, true}) {
    std::vector<std::string> files = {"cut.DAT", "cut.GEG", "cut.REF"};
    if (table) files.push_back("cut.FFT");
    auto read = [&](const std::string &d) {
      std::vector<std::string> r;
      for (const std::string &f : files) r.push_back(ReadWholeFile(d + "/" + f));
      return r;
    };
    auto save = [&](const std::string &name, const char *tableText) {
      meas.d = measured;
      refs.d = references;
      TDataFileWriteContext w = WriteCtx(ftBinary);
      if (table) w.SpectrumTable = tableText;
      return WriteDataFile(dkSpectrum, name, w);
    };
    TScratchDir newer;
    ch = second;
    ASSERT_TRUE(save(newer / "cut.DAT", "second table").Ok);
    const std::vector<std::string> whole = read(newer.Path());
    for (const bool kill : {false, true})
      for (int done = 1; done < static_cast<int>(files.size()); ++done) {
        SCOPED_TRACE(std::string(kill ? "killed" : "failed") + " after " + std::to_string(done) + " renames" +
                     (table ? ", with a table" : ""));
        TScratchDir d;
        const std::string name = d / "cut.DAT";
        ch = first;
        ASSERT_TRUE(save(name, "first table").Ok);
        const std::vector<std::string> old = read(d.Path());
        ch = second;
        gRenameTrap = {d.Path(), done, kill};
        if (kill) {
          const pid_t child = ::fork();
          if (child == 0) {
            save(name, "second table");
            ::_exit(1);  // not reached: the trap ends the process
          }
          int status = 0;
          ::waitpid(child, &status, 0);
          ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
          const TWriteResult r = save(name, "second table");
          EXPECT_FALSE(r.Ok);
          EXPECT_EQ(r.Message.find(".~tv"), std::string::npos) << r.Message;
        }
        gRenameTrap = {};
        ASSERT_TRUE(save(d / "other.DAT", "other table").Ok);

        host.errors.clear();
        for (auto &b : ch) std::fill(b.begin(), b.end(), 1);
        EXPECT_TRUE(ReadDataFile(dkSpectrum, name, mCh12, rmRef12, OpenCtx()))
            << (host.errors.empty() ? std::string("not opened") : host.errors[0]);
        const std::vector<std::string> now = read(d.Path());
        EXPECT_TRUE(now == old || now == whole) << "a set of two saves";
        const auto &expect = now == whole ? second : first;
        for (int c = 0; c < 2; ++c)
          EXPECT_TRUE(std::equal(expect[c].begin(), expect[c].begin() + 1000, ch[c].begin())) << "channel " << c + 1;
        for (const std::string &f : DirEntries(d.Path()))
          EXPECT_TRUE(f.starts_with("cut.") || f.starts_with("other.")) << "left behind: " << f;
      }
  }
}

// A table that cannot be written (a folder stands in its place) fails the
// whole save, named once; the set stays as it was.
TEST_F(TSetFixture, ATableThatCannotBeWrittenKeepsTheWholeSetOld) {
  Fill(51);
  const std::string name = dir / "sweep.DAT";
  TDataFileWriteContext w = WriteCtx(ftBinary);
  w.SpectrumTable = "old table\r\n";
  ASSERT_TRUE(WriteDataFile(dkSpectrum, name, w).Ok);
  EXPECT_EQ(ReadWholeFile(dir / "sweep.FFT"), "old table\r\n");
  std::filesystem::remove(dir / "sweep.FFT");
  std::filesystem::create_directory(dir / "sweep.FFT");
  const std::vector<std::string> before = DirEntries(dir.Path());
  const std::string oldDat = ReadWholeFile(name), oldGeg = ReadWholeFile(dir / "sweep.GEG");
  Fill(52);
  w.SpectrumTable = "new table\r\n";
  const TWriteResult r = WriteDataFile(dkSpectrum, name, w);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Message.find(dir / "sweep.FFT"), std::string::npos) << r.Message;
  EXPECT_EQ(r.Message.find(".~tv"), std::string::npos) << r.Message;
  EXPECT_TRUE(ReadWholeFile(name) == oldDat);
  EXPECT_TRUE(ReadWholeFile(dir / "sweep.GEG") == oldGeg);
  EXPECT_EQ(DirEntries(dir.Path()), before);
}

}  // namespace

// ---- completing an interrupted save touches that save's files only

namespace {

// Every file under root, hidden ones too, with what it is: its bytes, where
// it links to, or its kind.
std::map<std::string, std::string> Tree(const std::string &root) {
  std::map<std::string, std::string> tree;
  for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
    const std::filesystem::file_status st = e.symlink_status();
    std::string &what = tree[e.path().string()];
    if (std::filesystem::is_symlink(st))
      what = "link to " + std::filesystem::read_symlink(e.path()).string();
    else if (std::filesystem::is_regular_file(st))
      what = ReadWholeFile(e.path());
    else
      what = std::filesystem::is_directory(st) ? "directory" : "other";
  }
  return tree;
}

// The paths whose files differ between two trees: made, gone or changed.
std::vector<std::string> Changed(const std::map<std::string, std::string> &before,
                                 const std::map<std::string, std::string> &after) {
  std::vector<std::string> changed;
  for (const auto &[path, what] : before)
    if (!after.contains(path) || after.at(path) != what) changed.push_back(path);
  for (const auto &[path, what] : after)
    if (!before.contains(path)) changed.push_back(path);
  return changed;
}

std::vector<std::string> HiddenFiles(const std::string &dir) {
  std::vector<std::string> hidden;
  for (const std::string &f : DirEntries(dir))
    if (f.starts_with('.')) hidden.push_back(f);
  return hidden;
}

// Sets saved in a folder of their own ("set", beside "other"), as a first and
// a second measurement, and saves of the second cut short between renames.
struct TInterruptedSaveFixture : TSetFixture {
  const std::string root = std::filesystem::canonical(dir.Path()).string();
  const std::string set = root + "/set", other = root + "/other", name = set + "/meas.DAT";
  std::array<std::vector<uint16_t>, 4> first, second;
  TDataSetDescription measured, references;

  TInterruptedSaveFixture() {
    std::filesystem::create_directory(set);
    std::filesystem::create_directory(other);
    measured = meas.d;
    references = refs.d;
    Fill(61);
    first = ch;
    Fill(62);
    second = ch;
  }
  // Saves the samples of `samples` under file.
  bool Save(const std::string &file, const std::array<std::vector<uint16_t>, 4> &samples) {
    meas.d = measured;
    refs.d = references;
    ch = samples;
    return WriteDataFile(dkScope, file, WriteCtx(ftBinary)).Ok;
  }
  // A save of the second measurement over name, holding the first, cut after
  // `renames` renames: its process ends there, or with `hold` stays alive
  // there (its id returned, to be killed).
  pid_t CutSave(int renames, bool hold = false) {
    if (!Save(name, first)) ADD_FAILURE() << "the first save failed";
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    gRenameTrap = {set, renames, !hold, hold ? ready[1] : -1};
    const pid_t child = ::fork();
    if (child == 0) {
      Save(name, second);
      ::_exit(1);  // not reached: the trap ends or holds the process
    }
    gRenameTrap = {};
    ::close(ready[1]);
    char c = 0;
    if (hold) {
      EXPECT_EQ(::read(ready[0], &c, 1), 1);
    } else {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(ready[0]);
    return child;
  }
  // The set opened: true when it opened with the samples of `samples`.
  bool OpensWith(const std::array<std::vector<uint16_t>, 4> &samples) {
    host.errors.clear();
    for (auto &b : ch) std::fill(b.begin(), b.end(), 1);
    if (!ReadDataFile(dkScope, name, mCh12, rmRef12, OpenCtx())) return false;
    for (int c = 0; c < 2; ++c)
      if (!std::equal(samples[c].begin(), samples[c].begin() + 1000, ch[c].begin())) return false;
    return true;
  }
  std::string Error() const { return host.errors.empty() ? std::string("no error") : host.errors[0]; }
  std::string Journal() const {
    for (const std::string &f : DirEntries(set))
      if (f.starts_with(".~tvset")) return set + "/" + f;
    return {};
  }
};

// A journal beside a set that names anything but that set's own files and
// their temporaries (in another folder, under other names, through "..", a
// link; another set's files, a settings file, the program's INI file, notes,
// a dot-file, an executable, names with control characters or a leading
// dash, a file not there, a hard link), or whose files are links, folders or
// FIFOs: opening the set renames and removes nothing anywhere, opens it, and
// leaves the journal where it is with one line on stderr.
TEST_F(TInterruptedSaveFixture, AJournalNamingFilesOutsideItsSaveIsLeftAndFollowedNowhere) {
  const std::string id = "4194301-abcdef", mark = ".~tvset" + id;
  const std::string journal = set + "/" + mark, dat = set + "/.meas.DAT" + mark, b = other + "/b.txt";
  const std::string otherTemp = other + "/.b.txt" + mark;
  using TRenames = std::vector<std::pair<std::string, std::string>>;
  // The set's own save in the writer's form, its DAT renamed and the others waiting.
  const TRenames own = {{dat, name}, {set + "/.meas.REF" + mark, set + "/meas.REF"}, {set + "/.meas.GEG" + mark, set + "/meas.GEG"}};
  auto waiting = [&] {
    for (std::size_t i = 1; i < own.size(); ++i) std::ofstream(own[i].first) << "planted";
  };
  struct TCase {
    const char *what;
    std::vector<std::string> journals;
    TRenames renames;
    std::function<void()> make;  // what else lies there
  };
  std::vector<TCase> cases = {
      {"another folder's files", {journal, other + "/c.txt"}, {{other + "/a.txt", b}}, [] {}},
      {"another folder's files, in the form of an earlier version", {}, {},
       [&] {
         using namespace std::string_literals;
         std::ofstream(journal) << "travune set switch 1\0"s + "2\0"s + journal + "\0"s + other + "/c.txt\0"s + "1\0"s +
                                       other + "/a.txt\0"s + b + "\0end\0"s;
       }},
      {"another folder's temporary", {journal}, {{otherTemp, b}}, [&] { std::ofstream(otherTemp) << "new b"; }},
      {"another name", {journal}, {{set + "/.notes" + mark, name}}, [&] { std::ofstream(set + "/.notes" + mark) << "x"; }},
      {"..",
       {set + "/../other/" + mark, journal},
       {{dat, name}, {set + "/../other/.b.txt" + mark, set + "/../other/b.txt"}},
       [&] {
         std::ofstream(dat) << "x";
         std::ofstream(otherTemp) << "new b";
       }},
      {"a linked folder",
       {set + "/link/" + mark, journal},
       {{dat, name}, {set + "/link/.b.txt" + mark, set + "/link/b.txt"}},
       [&] {
         std::filesystem::create_directory_symlink(other, set + "/link");
         std::ofstream(dat) << "x";
         std::ofstream(otherTemp) << "new b";
       }},
      {"a temporary that is a link", {journal}, own,
       [&] {
         waiting();
         std::filesystem::create_symlink(other + "/a.txt", dat);
       }},
      {"a temporary that is a folder", {journal}, own,
       [&] {
         waiting();
         std::filesystem::create_directory(dat);
         std::ofstream(dat + "/inside") << "x";
       }},
      {"a temporary that is a FIFO", {journal}, own,
       [&] {
         waiting();
         ::mkfifo(dat.c_str(), 0600);
       }},
      {"a journal that is a link", {journal}, own,
       [&] {
         waiting();
         std::ofstream(other + "/j") << SetJournalText({journal}, own, name);
         std::filesystem::remove(journal);
         std::filesystem::create_symlink(other + "/j", journal);
       }},
      {"another save's temporary", {journal}, {own[0], {set + "/.meas.REF.~tvset4194302-zzzzzz", set + "/meas.REF"}, own[2]},
       [&] {
         waiting();
         std::ofstream(set + "/.meas.REF.~tvset4194302-zzzzzz") << "x";
       }},
      {"its first journal elsewhere and gone", {other + "/" + mark, journal}, {{dat, name}, {otherTemp, b}},
       [&] {
         std::ofstream(dat) << "x";
         std::ofstream(otherTemp) << "new b";
       }},
  };
  // Files beside the set that a journal in the writer's own form names as the
  // ones its save replaces, after the set's DAT: each has a temporary waiting
  // with other bytes, which a completed save would rename over it.
  struct TPlanted {
    const char *what;
    std::vector<std::string> files;
    std::function<void()> make = [] {};
  };
  const TPlanted planted[] = {
      {"another set's DAT and GEG", {"meas2.DAT", "meas2.GEG"}},
      {"the set's own REF and GEG and a notes file", {"meas.REF", "notes.txt", "meas.GEG"}},
      {"a settings file", {"bench.SET"}},
      {"the program's INI file", {"Quorel.ini"}},
      {"a notes file", {"notes.txt"}},
      {"a dot-file", {".profile"}},
      {"an executable", {"run.sh"},
       [&] {
         for (const std::string &f : {set + "/run.sh", set + "/.run.sh" + mark})
           std::filesystem::permissions(f, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
       }},
      {"names with a newline and a tab", {"new\nline", "a\ttab"}},
      {"a name with a leading dash", {"-rf"}},
      {"a file that is not there", {"missing.txt"}, [&] { std::filesystem::remove(set + "/missing.txt"); }},
      {"a hard link", {"hard"},
       [&] {
         std::filesystem::remove(set + "/hard");
         std::filesystem::create_hard_link(b, set + "/hard");
       }},
  };
  for (const TPlanted &p : planted) {
    TRenames renames = {{dat, name}};
    for (const std::string &f : p.files) renames.emplace_back(set + "/." + f + mark, set + "/" + f);
    cases.push_back({p.what, {journal}, renames, [&, files = p.files, make = p.make] {
                       for (const std::string &f : files) {
                         if (!std::filesystem::exists(set + "/" + f)) std::ofstream(set + "/" + f) << "the user's " << f;
                         std::ofstream(set + "/." + f + mark) << "planted " << f;
                       }
                       make();
                     }});
  }
  ASSERT_TRUE(Save(name, first));
  const std::map<std::string, std::string> saved = Tree(set);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *f : {"a", "b", "c"}) std::ofstream(other + "/" + f + ".txt") << f;
    std::ofstream(journal) << SetJournalText(c.journals, c.renames, name);
    c.make();
    const std::map<std::string, std::string> before = Tree(root);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(OpensWith(first)) << Error();
    const std::string said = testing::internal::GetCapturedStderr();
    // One line about the journal, whatever the names in it; a temporary of
    // another save without its journal has a line of its own.
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(said.substr(at, end - at));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string &l) { return l.starts_with("travune: " + journal + " left as it is: "); }),
              1)
        << said;
    for (const std::string &l : lines) EXPECT_TRUE(l.starts_with("travune: ")) << said;
    EXPECT_EQ(Changed(before, Tree(root)), std::vector<std::string>{});
    // Ready for the next case: only the set and the three files of the other folder.
    for (const std::string &f : DirEntries(set))
      if (!saved.contains(set + "/" + f)) std::filesystem::remove_all(set + "/" + f);
    for (const std::string &f : DirEntries(other)) std::filesystem::remove_all(other + "/" + f);
  }
}

// A save cut short in the set's folder, and a journal of its id in another
// folder naming that save's journal and waiting GEG (listing itself first, or
// a copy of the save's own journal): opening the set of that other folder
// touches nothing in either, and the save is still completed whole when its
// own set is opened.
TEST_F(TInterruptedSaveFixture, AJournalOfAnotherFolderNamingASaveCutShortLeavesItToBeCompletedWhole) {
  const std::string there = other + "/o.DAT";
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "a copy of the save's journal" : "a journal listing itself first");
    ASSERT_TRUE(Save(there, first));
    CutSave(1);
    const std::string journal = Journal(), mark = journal.substr(set.size() + 1);
    const std::string planted = other + "/" + mark;
    if (copy) {
      std::filesystem::copy_file(journal, planted);
    } else {
      std::ofstream(planted) << SetJournalText({planted, journal},
                                               {{set + "/.meas.GEG" + mark, set + "/meas.GEG"}, {other + "/.b.txt" + mark, other + "/b.txt"}},
                                               name);
      std::ofstream(other + "/b.txt") << "b";
    }
    const std::map<std::string, std::string> before = Tree(root);
    host.errors.clear();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadDataFile(dkScope, there, mCh12, rmRef12, OpenCtx())) << Error();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("travune: " + planted + " left as it is: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(Changed(before, Tree(root)), std::vector<std::string>{});
    EXPECT_TRUE(OpensWith(second)) << Error();
    EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});
    for (const std::string &f : DirEntries(other)) std::filesystem::remove_all(other + "/" + f);
  }
}

// A save through a link whose files lie in two folders, cut between its
// renames (as a writer that followed links left it): completing it would
// write through the link, so nothing is touched in either folder, a line on
// stderr says why, and the set is refused: its DAT is a link, never read.
TEST_F(TInterruptedSaveFixture, ASaveThroughALinkCutBetweenItsRenamesIsLeftAsItIs) {
  const std::string store = root + "/store";
  std::filesystem::create_directory(store);
  TScratchDir whole;
  ASSERT_TRUE(Save(whole / "meas.DAT", second));
  ASSERT_TRUE(Save(name, first));
  std::filesystem::rename(name, store + "/run.DAT");
  std::filesystem::create_symlink("../store/run.DAT", name);
  // The DAT (in the store) renamed, the REF and GEG (in the set's folder) waiting.
  const std::string mark = ".~tvset4194302-abcdef";
  const std::vector<std::pair<std::string, std::string>> renames = {
      {store + "/.run.DAT" + mark, store + "/run.DAT"},
      {set + "/.meas.REF" + mark, set + "/meas.REF"},
      {set + "/.meas.GEG" + mark, set + "/meas.GEG"}};
  const std::string text = SetJournalText({set + "/" + mark, store + "/" + mark}, renames, store + "/run.DAT");
  for (const std::string &j : {set + "/" + mark, store + "/" + mark}) std::ofstream(j) << text;
  std::ofstream(store + "/run.DAT", std::ios::binary | std::ios::trunc) << ReadWholeFile(whole / "meas.DAT");
  std::ofstream(renames[1].first, std::ios::binary) << ReadWholeFile(whole / "meas.REF");
  std::ofstream(renames[2].first, std::ios::binary) << ReadWholeFile(whole / "meas.GEG");
  const std::map<std::string, std::string> before = Tree(root);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OpensWith(second));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(Error().find("a symbolic link"), std::string::npos) << Error();
  EXPECT_NE(said.find(" left as it is: "), std::string::npos) << said;
  EXPECT_EQ(Changed(before, Tree(root)), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_symlink(name));
}

// A voltmeter log's companions (REF and GEG; the log stays in place) cut
// between their renames: completed when the GEG waiting holds the check of the
// log and its REF, left out (the old GEG kept) when it holds none.
TEST_F(TInterruptedSaveFixture, ALogsCompanionsCutBetweenTheirRenamesAreCompletedOnlyWithTheirCheck) {
  const std::string log = set + "/run.DAT", ref = set + "/run.REF", geg = set + "/run.GEG";
  const TSetNames names = SetNames(log, ref, geg);
  std::ofstream(log) << "the log's lines\r\n";
  for (const bool checked : {true, false}) {
    SCOPED_TRACE(checked ? "with the check" : "without it");
    std::ofstream(geg, std::ios::trunc) << "[Common]\r\nold=1\r\n";
    TIniFile newGeg;
    newGeg.WriteString("Common", "new", "1");
    if (checked) {
      const TFileCheck refCheck = FileCheckOf("new ref");
      WriteDataSetCheck(newGeg, FileCheckOfFile(log, RegularFile::MaxLogFile), &refCheck);
    }
    gRenameTrap = {set, 1, true};
    const pid_t child = ::fork();
    if (child == 0) {
      TSetSwitch s(names);
      s.Add(ref, "new ref");
      s.Add(geg, newGeg.Text());
      s.Commit();
      ::_exit(1);  // not reached: the trap ends the process
    }
    gRenameTrap = {};
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(ReadWholeFile(ref), "new ref");
    RecoverSetSave(names);
    EXPECT_EQ(ReadWholeFile(geg), checked ? newGeg.Text() : "[Common]\r\nold=1\r\n");
    EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});
  }
}

// A waiting GEG without the check of the DAT it would complete the set with
// is not put in place: the set keeps its old GEG (and is refused by its
// check), and what the save left goes.
TEST_F(TInterruptedSaveFixture, AWaitingGegWithoutTheCheckIsNotPutInPlace) {
  CutSave(1);
  const std::string geg = set + "/.meas.GEG" + Journal().substr(set.size() + 1);
  const std::string oldGeg = ReadWholeFile(set + "/meas.GEG");
  {
    TIniFile ini(geg);
    ini.EraseSection("Data file check");
    ini.UpdateFile();
  }
  EXPECT_FALSE(OpensWith(second));
  EXPECT_NE(Error().find("come from different saves (an interrupted save?)"), std::string::npos) << Error();
  EXPECT_TRUE(ReadWholeFile(set + "/meas.GEG") == oldGeg);
  EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});
}

// Completing a save puts a waiting REF in place only against the REF's keys
// in the waiting GEG's check: a GEG whose check covers its DAT alone (this
// writer always covers the REF too) completes nothing, whatever REF waits
// beside it; the set keeps its old REF and GEG (and is refused by its
// check), and what the save left goes.
TEST_F(TInterruptedSaveFixture, AWaitingRefIsPutInPlaceOnlyAgainstTheRefKeysOfTheWaitingGeg) {
  for (const bool planted : {false, true}) {
    SCOPED_TRACE(planted ? "a REF planted in the waiting one's place" : "the save's own REF");
    CutSave(1);
    const std::string mark = Journal().substr(set.size() + 1);
    const std::string geg = set + "/.meas.GEG" + mark, ref = set + "/.meas.REF" + mark;
    const std::string oldGeg = ReadWholeFile(set + "/meas.GEG"), oldRef = ReadWholeFile(set + "/meas.REF");
    {
      TIniFile ini(geg);
      ASSERT_TRUE(ini.ValueExists("Data file check", "CRC-32"));
      ASSERT_TRUE(ini.ValueExists("Data file check", "REF CRC-32"));
      ini.DeleteKey("Data file check", "REF Size");
      ini.DeleteKey("Data file check", "REF CRC-32");
      ini.UpdateFile();
    }
    if (planted) std::ofstream(ref, std::ios::trunc) << "[Channel 1]\r\nSensitivity=0.001\r\n";
    EXPECT_FALSE(OpensWith(second));
    EXPECT_NE(Error().find("come from different saves (an interrupted save?)"), std::string::npos) << Error();
    EXPECT_TRUE(ReadWholeFile(set + "/meas.GEG") == oldGeg);
    EXPECT_TRUE(ReadWholeFile(set + "/meas.REF") == oldRef);
    EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});
  }
}

// A save cut after its first or second rename, checked and opened as an open
// from outside is: the answer is "OK" (no problem) and the set is the whole
// new one, as the save would have left it.
TEST_F(TInterruptedSaveFixture, ASaveCutBetweenItsRenamesIsTheWholeNewSetWhenOpenedFromOutside) {
  TScratchDir whole;
  ASSERT_TRUE(Save(whole / "meas.DAT", second));
  TParameterFileContext outside;
  outside.Settings.Setting = &live;
  outside.Settings.Instrument.nChannels = nChannels;
  outside.Data = OpenCtx();
  for (const int renames : {1, 2}) {
    SCOPED_TRACE(std::to_string(renames) + " renames");
    CutSave(renames);
    EXPECT_EQ(ParameterFileProblem(name, outside).Answer, "");
    for (const char *f : {"meas.DAT", "meas.GEG", "meas.REF"})
      EXPECT_TRUE(ReadWholeFile(set + "/" + f) == ReadWholeFile(whole / f)) << f;
    EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});
    EXPECT_TRUE(OpensWith(second)) << Error();
  }
}

// A writer alive (its lock on the journal held) is never completed behind its
// back; once it is gone, the next opening completes its save. Its process id
// taken by another process (ids are handed out again after a reboot) does not
// keep the save from being completed.
TEST_F(TInterruptedSaveFixture, AnInterruptedSaveIsCompletedOnceItsWriterIsGoneWhateverHoldsItsId) {
  const pid_t writer = CutSave(1, true);
  ASSERT_GT(writer, 0);
  const std::vector<std::string> pending = HiddenFiles(set);
  EXPECT_FALSE(OpensWith(second));
  EXPECT_NE(Error().find("come from different saves (an interrupted save?)"), std::string::npos) << Error();
  EXPECT_EQ(HiddenFiles(set), pending);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_TRUE(OpensWith(second)) << Error();
  EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});

  // A writer killed, and a process now running under its id.
  CutSave(1);
  const pid_t daemon = ::fork();
  if (daemon == 0) {
    for (;;) ::pause();
  }
  const std::string old = Journal().substr(set.size() + 1 + std::string(".~tvset").size());
  const std::string now = std::to_string(daemon) + old.substr(old.find('-'));
  auto renamed = [&](std::string text) {
    for (std::size_t at; (at = text.find(old)) != std::string::npos;) text.replace(at, old.size(), now);
    return text;
  };
  const std::string text = ReadWholeFile(Journal());
  for (const std::string &f : HiddenFiles(set)) std::filesystem::rename(set + "/" + f, set + "/" + renamed(f));
  std::ofstream(Journal(), std::ios::trunc) << renamed(text);
  EXPECT_TRUE(OpensWith(second)) << Error();
  EXPECT_EQ(HiddenFiles(set), std::vector<std::string>{});
  ::kill(daemon, SIGKILL);
  ::waitpid(daemon, nullptr, 0);
}

// A journal cut short or emptied after the DAT's rename cannot tell what is
// left to do: the new GEG and REF waiting beside it are kept, and the set is
// refused by its check, with a line on stderr about the journal.
TEST_F(TInterruptedSaveFixture, ADamagedJournalKeepsTheNewFilesAndTheSetSaysWhy) {
  for (const bool emptied : {false, true}) {
    SCOPED_TRACE(emptied ? "emptied" : "cut short");
    CutSave(1);
    const std::string journal = Journal();
    std::filesystem::resize_file(journal, emptied ? 0 : std::filesystem::file_size(journal) / 2);
    const std::map<std::string, std::string> before = Tree(set);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpensWith(second));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Error().find("come from different saves (an interrupted save?)"), std::string::npos) << Error();
    EXPECT_NE(said.find(journal + " left as it is: "), std::string::npos) << said;
    EXPECT_EQ(Changed(before, Tree(set)), std::vector<std::string>{});
    for (const std::string &f : HiddenFiles(set)) std::filesystem::remove(set + "/" + f);
  }
}

// The old DAT copied back by the user after a save was cut: the restored set
// opens, and the stale journal and new companions are gone.
TEST_F(TInterruptedSaveFixture, AnOldSetRestoredAfterAnInterruptedSaveOpensAndTheStaleSaveGoes) {
  TScratchDir old;
  ASSERT_TRUE(Save(old / "meas.DAT", first));
  CutSave(1);
  std::ofstream(name, std::ios::binary | std::ios::trunc) << ReadWholeFile(old / "meas.DAT");
  EXPECT_TRUE(OpensWith(first)) << Error();
  EXPECT_EQ(DirEntries(set), (std::vector<std::string>{"meas.DAT", "meas.GEG", "meas.REF"}));
}

// A set whose DAT and GEG come from two saves that differ in form and length
// is refused by the GEG's check of its DAT, before the samples are parsed
// against settings they do not belong to, when opened and when checked.
TEST_F(TSetFixture, ASetOfTwoSavesDifferingInFormAndLengthIsRefusedByItsCheck) {
  Fill(71);
  TScratchDir binary, ascii;
  ASSERT_TRUE(WriteDataFile(dkScope, binary / "m.DAT", WriteCtx(ftBinary)).Ok);
  meas.d.lRecordLength = refs.d.lRecordLength = 2000;
  ASSERT_TRUE(WriteDataFile(dkScope, ascii / "m.DAT", WriteCtx(ftASCII)).Ok);
  const std::string binaryDat = ReadWholeFile(binary / "m.DAT"), asciiDat = ReadWholeFile(ascii / "m.DAT");
  WriteFileAtomically(binary / "m.DAT", asciiDat);
  WriteFileAtomically(ascii / "m.DAT", binaryDat);
  for (const TScratchDir *d : {&binary, &ascii}) {
    const std::string dat = *d / "m.DAT";
    SCOPED_TRACE(dat);
    const std::string why = dat + " does not belong to " + *d / "m.GEG" +
                            ": the files come from different saves (an interrupted save?). Nothing was loaded.";
    host.errors.clear();
    EXPECT_FALSE(ReadDataFile(dkScope, dat, mCh12, rmRef12, OpenCtx()));
    EXPECT_EQ(host.errors, std::vector<std::string>{dat + ": " + why});
    EXPECT_EQ(DataFileSetProblem(dat, mCh12, rmRef12, OpenCtx()).Answer, dat + ": " + why);
  }
}

}  // namespace
