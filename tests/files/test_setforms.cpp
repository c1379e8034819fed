// A data file set as any reader of its form takes it: one DAT row per sample
// of the record, a REF of the settings' sections only; references of
// another frame than the record's, and the milliseconds of a recorder's
// start, come back whole from what the set holds beside that. Sets of the
// older form, whose DAT held the longest reference whole, still open.
#include <gtest/gtest.h>

#include <random>

#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "files/DataFileOpener.h"
#include "files/DataFileWriter.h"
#include "files/DataSetCheck.h"
#include "files/FileNames.h"
#include "files/DatReader.h"
#include "files/SettingsAdapter.h"
#include "shared/IniFile.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

namespace {

using TBuffers = std::array<std::vector<uint16_t>, 4>;

struct TSetForms : ::testing::Test {
  TScratchDir dir;
  TSettings meas, refs, live, opened;
  TSettingsFileAdapter aMeas{meas}, aRefs{refs}, aLive{live}, aOpened{opened};
  TBuffers ch, ref;
  TRecordFrames frames{};
  std::array<int32_t, 4> firstMeasured{};  // of the record saved
  TRecordingHost host;

  TSetForms() {
    for (auto *b : {&ch, &ref})
      for (auto &v : *b) v.assign(SampleBufferLength, ZeroSampleCode);
    refs.SetSampleFrequency(5e4L);
    refs.SetRecordLength(700);
    refs.SetPostSamples(600);
  }
  // The record of n samples at rate, and the references of the lengths given
  // (0: not shown) at their own rates, each with samples of its own.
  void Record(int kind, TFileType type, int32_t n, std::array<int32_t, 2> lengths, unsigned seed) {
    std::mt19937 rng(seed);
    meas.HoldNotification();
    meas.ftDataFileType = type;
    // As a save leaves it: measuring stopped.
    meas.SetAcquisitionMode(amHold);
    meas.SetMeasureMode(mCh12);
    meas.SetSampleFrequency(1e5L);
    meas.SetTransSampleTime(0.5L);
    meas.SetRecordLength(n);
    meas.SetPostSamples(n - n / 4);
    meas.SetReferenceMode(static_cast<TReferenceMode>((lengths[0] > 0 ? 1 : 0) | (lengths[1] > 0 ? 2 : 0)));
    meas.MeasureMoment = EncodeDate(2026, 12, 15) + EncodeTime(11, 24, 18, 0);
    meas.dtActiveDevice = kind == dkTrans ? dtTrans : kind == dkSpectrum ? dtSpectrum : dtScope;
    for (int c = 0; c < 2; ++c)
      for (int32_t i = 0; i < n; ++i) ch[c][size_t(i)] = uint16_t(rng());
    for (int r = 1; r <= 2; ++r) {
      // What an earlier, longer reference left: never written, never read back.
      std::fill(ref[r - 1].begin(), ref[r - 1].end(), uint16_t(1000 + r));
      const int32_t l = lengths[size_t(r - 1)];
      frames[r] = {l > 0 ? l : 700, l / 3, r == 1 ? 2e5L : 5e4L, 0.25L};
      if (l == 0) continue;
      std::fill(ref[r - 1].begin() + l, ref[r - 1].end(), ZeroSampleCode);
      for (int32_t i = 0; i < l; ++i) ref[r - 1][size_t(i)] = uint16_t(rng());
    }
  }
  TWriteResult Save(int kind, const std::string &name, TSettingsFileAdapter &m, TFileType type) {
    TDataFileWriteContext w;
    w.nChannels = 2;
    for (int c = 0; c < 4; ++c) {
      if (c < 2) w.Channels[size_t(c)] = ch[size_t(c)];
      w.References[size_t(c)] = ref[size_t(c)];
    }
    w.MeasurementSetting = &m;
    w.ReferenceSetting = &aRefs;
    w.ReferenceFrames = &frames;
    w.FirstMeasured = firstMeasured;
    w.DataFileType = type;
    return WriteDataFile(kind, name, w);
  }
  // Opens into fresh buffers of the channels and of the references in
  // `wiped`, which then stand for the set's; the other references' buffers
  // keep what they held, as the program's do.
  bool Open(int kind, const std::string &name, bool currentSignals, int cm, int rm, int wiped) {
    for (auto &v : ch) std::fill(v.begin(), v.end(), uint16_t(1));
    for (int r = 1; r <= 4; ++r)
      if (ReferenceSelected(wiped, r)) std::fill(ref[size_t(r - 1)].begin(), ref[size_t(r - 1)].end(), uint16_t(1));
    host = {};
    TDataFileOpenContext o;
    o.Setting = &aLive;
    o.MeasurementSetting = &aOpened;
    o.ReferenceSetting = &aRefs;
    o.Instrument.nChannels = 2;
    o.bReadCurrentSignals = currentSignals;
    for (int c = 0; c < 4; ++c) {
      if (c < 2) o.Channels[size_t(c)] = ch[size_t(c)];
      o.References[size_t(c)] = ref[size_t(c)];
    }
    o.Host = &host;
    const bool ok = ReadDataFile(kind, name, cm, rm, o);
    for (int r = 1; r <= 4; ++r)
      if (host.last.ReferenceRead[size_t(r)]) frames[r] = host.last.ReferenceFrames[r];
    return ok;
  }
};

std::string Ext(const std::string &dat, const char *ext) { return dat.substr(0, dat.size() - 3) + ext; }

std::vector<std::string> Sections(const std::string &text) {
  std::vector<std::string> s;
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find("\r\n[", at + 1)) {
    const std::size_t open = text.find('[', at), close = text.find(']', open);
    s.push_back(text.substr(open + 1, close - open - 1));
  }
  return s;
}

// Sample lines of an ASCII DAT: those after its section line.
int32_t AsciiRows(const std::string &text) {
  const std::size_t section = text.find("\r\n[");
  int32_t rows = 0;
  for (std::size_t at = text.find("\r\n", section + 2); at != std::string::npos && at + 2 < text.size();
       at = text.find("\r\n", at + 2))
    ++rows;
  return rows;
}

// The set of a record with references of other lengths shown (or not): its
// DAT is the record's rows, its REF the settings' sections; a reader that
// takes the references as those rows reads each one's first samples; the
// set opens with the reading window showing no reference; opened with its
// own signals, every reference comes back whole and a save gives the same
// files.
TEST_F(TSetForms, OneRowPerSampleOfTheRecordAndEveryReferenceWhole) {
  const struct {
    const char *name;
    int kind;
    TFileType type;
    int32_t n;
    std::array<int32_t, 2> lengths;
  } cases[] = {
      {"a 4-sample record with a 22-line log as Ref1", dkScope, ftBinary, 4, {22, 0}},
      {"a longer and a shorter reference", dkScope, ftASCII, 1000, {4096, 300}},
      {"a recording stopped early beside a longest reference", dkTrans, ftASCII, 164, {65520, 1000}},
      {"references of the record's length at their own rates", dkSpectrum, ftBinary, 1024, {1024, 1024}},
      {"no reference shown", dkScope, ftBinary, 1000, {0, 0}},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.kind, c.type, c.n, c.lengths, unsigned(++n));
    const TBuffers savedCh = ch, savedRef = ref;
    const TRecordFrames savedFrames = frames;
    const std::string a = dir / ("a" + std::to_string(n) + ".DAT"), b = dir / ("b" + std::to_string(n) + ".DAT");
    const TWriteResult w = Save(c.kind, a, aMeas, c.type);
    ASSERT_TRUE(w.Ok) << w.Message;

    const std::string dat = ReadWholeFile(a);
    if (c.type == ftBinary) EXPECT_EQ(dat.size(), 12u + 16u * uint64_t(c.n));
    else EXPECT_EQ(AsciiRows(dat), c.n);
    TIniFile settingsOnly;
    ASSERT_TRUE(refs.SaveToIni(settingsOnly));
    EXPECT_EQ(Sections(ReadWholeFile(Ext(a, "REF"))), Sections(settingsOnly.Text()));
    // The rows as a reader of the form takes them: the record's length, all
    // eight signals, the references on the REF's scaling.
    TDatReadRequest plain;
    plain.lFileRecordLength = plain.lRecordLength = c.n;
    plain.ReferenceMask = rmRef12;
    for (int k = 1; k <= 4; ++k) {
      plain.Scaling.Signals[size_t(k)] = aMeas.Describe().Channels[size_t(k)];
      plain.Scaling.Signals[size_t(k + 4)] = aRefs.Describe().Channels[size_t(k)];
    }
    TDatStaging rows;
    ASSERT_NO_THROW(rows = c.type == ftBinary ? ParseBinaryDat(dat, plain) : ParseAsciiDat(dat, plain, DefaultFileTexts()));
    // A reference not shown is not the set's: its rows are absent, whatever
    // its buffer held.
    for (int r = 1; r <= 2; ++r) {
      const std::vector<uint16_t> &rowsOf = rows.References[size_t(r - 1)];
      if (c.lengths[size_t(r - 1)] > 0)
        EXPECT_TRUE(std::equal(rowsOf.begin(), rowsOf.end(), savedRef[size_t(r - 1)].begin())) << "the rows of reference " << r;
      else
        EXPECT_EQ(std::count(rowsOf.begin(), rowsOf.end(), ZeroSampleCode), std::ptrdiff_t(rowsOf.size()))
            << "the rows of reference " << r;
    }

    const int shown = meas.rmReferenceMode();
    ASSERT_TRUE(Open(c.kind, a, true, mCh12, rmNone, shown)) << (host.errors.empty() ? "" : host.errors[0]);
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(std::equal(ch[size_t(k)].begin(), ch[size_t(k)].begin() + c.n, savedCh[size_t(k)].begin())) << k;

    ASSERT_TRUE(Open(c.kind, a, false, mCh12, rmRef12, shown)) << (host.errors.empty() ? "" : host.errors[0]);
    for (int r = 1; r <= 2; ++r) {
      const int32_t l = c.lengths[size_t(r - 1)];
      if (l == 0) continue;
      EXPECT_EQ(frames[r], savedFrames[r]) << r;
      EXPECT_TRUE(std::equal(ref[size_t(r - 1)].begin(), ref[size_t(r - 1)].begin() + l, savedRef[size_t(r - 1)].begin()))
          << "reference " << r;
    }
    const TWriteResult again = Save(c.kind, b, aOpened, c.type);
    ASSERT_TRUE(again.Ok) << again.Message;
    for (const char *ext : {"DAT", "GEG", "REF"})
      EXPECT_TRUE(ReadWholeFile(Ext(a, ext)) == ReadWholeFile(Ext(b, ext))) << ext << " differs";
  }
}

// A set as the older writer left it: its DAT as long as the longest shown
// reference (past the record the channels are the zero line), the
// references' frames in sections of the REF. It opens, with or without its
// references; saved again it takes the present form and reads the same.
TEST_F(TSetForms, ASetOfTheOlderFormOpensAndIsSavedInThePresentOne) {
  for (const TFileType type : {ftBinary, ftASCII}) {
    SCOPED_TRACE(type == ftBinary ? "binary" : "ASCII");
    constexpr int32_t n = 4, longest = 22;
    Record(dkScope, type, n, {longest, 10}, type == ftBinary ? 7 : 8);
    const TBuffers savedCh = ch, savedRef = ref;
    const TRecordFrames savedFrames = frames;
    const std::string older = dir / (type == ftBinary ? "old-bin.DAT" : "old-asc.DAT");
    TBuffers padded = ch;
    for (auto &b : padded) std::fill(b.begin() + n, b.end(), ZeroSampleCode);
    TDatRecord rec;
    rec.lRecordLength = longest;
    rec.lPreSamples = meas.lPreSamples();
    rec.rSampleFrequency = meas.rSampleFrequency();
    for (int c = 0; c < 4; ++c) {
      if (c < 2) rec.Channels[size_t(c)] = padded[size_t(c)];
      rec.References[size_t(c)] = ref[size_t(c)];
    }
    for (int k = 1; k <= 4; ++k) {
      rec.Scaling.Signals[size_t(k)] = aMeas.Describe().Channels[size_t(k)];
      rec.Scaling.Signals[size_t(k + 4)] = aRefs.Describe().Channels[size_t(k)];
    }
    const std::string dat = type == ftBinary ? FormatBinaryDat(rec) : FormatAsciiDat(rec, dkScope, DefaultFileTexts());
    TIniFile refIni, gegIni;
    ASSERT_TRUE(refs.SaveToIni(refIni));
    refIni.WriteInteger("Ref1", "RecordLength", longest);
    refIni.WriteInteger("Ref1", "PreSamples", savedFrames[1].PreSamples);
    refIni.WriteFloat("Ref1", "SampleFrequency", savedFrames[1].SampleFrequency);
    refIni.WriteFloat("Ref1", "Sampling time", savedFrames[1].TransSampleTime);
    refIni.WriteInteger("Ref2", "RecordLength", 10);
    refIni.WriteInteger("Ref2", "PreSamples", savedFrames[2].PreSamples);
    refIni.WriteFloat("Ref2", "Sampling time", savedFrames[2].TransSampleTime);
    meas.ftDataFileType = type;
    ASSERT_TRUE(meas.SaveToIni(gegIni));
    const TFileCheck refCheck = FileCheckOf(refIni.Text());
    WriteDataSetCheck(gegIni, FileCheckOf(dat), &refCheck);
    WriteFileAtomically(older, dat);
    WriteFileAtomically(Ext(older, "REF"), refIni.Text());
    WriteFileAtomically(Ext(older, "GEG"), gegIni.Text());

    ASSERT_TRUE(Open(dkScope, older, true, mCh12, rmNone, rmRef12)) << (host.errors.empty() ? "" : host.errors[0]);
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(std::equal(ch[size_t(k)].begin(), ch[size_t(k)].begin() + n, savedCh[size_t(k)].begin())) << k;
    ASSERT_TRUE(Open(dkScope, older, false, mCh12, rmRef12, rmRef12)) << (host.errors.empty() ? "" : host.errors[0]);
    const auto expectReferences = [&](const char *when) {
      for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(frames[r], savedFrames[r]) << when << " " << r;
        EXPECT_TRUE(std::equal(ref[size_t(r - 1)].begin(), ref[size_t(r - 1)].begin() + frames[r].RecordLength,
                               savedRef[size_t(r - 1)].begin()))
            << when << " reference " << r;
      }
    };
    expectReferences("older form");
    const std::string present = Ext(older, "new.DAT");
    ASSERT_TRUE(Save(dkScope, present, aOpened, type).Ok);
    const std::string presentDat = ReadWholeFile(present);
    if (type == ftBinary) EXPECT_EQ(presentDat.size(), 12u + 16u * n);
    else EXPECT_EQ(AsciiRows(presentDat), n);
    EXPECT_EQ(ReadWholeFile(Ext(present, "REF")).find("[Ref1]"), std::string::npos);
    ASSERT_TRUE(Open(dkScope, present, false, mCh12, rmRef12, rmRef12)) << (host.errors.empty() ? "" : host.errors[0]);
    expectReferences("present form");
  }
}

// A recorder's ASCII set gives each sample's moment to the millisecond, its
// settings file the start's whole second: opened, the start is the
// millisecond the lines give, and a save writes the same lines. A binary
// set holds the whole second alone.
TEST_F(TSetForms, ARecordingsStartKeepsTheMillisecondsItsLinesGive) {
  const struct {
    const char *name;
    TFileType type;
    int ms;
    Extended sampleTime;
    int32_t pre;
    int hour, minute, second;
  } cases[] = {
      {"the lines of the issue", ftASCII, 984, 0.5L, 0, 11, 24, 18},
      {"samples before the start", ftASCII, 984, 0.5L, 3, 11, 24, 18},
      {"a sample time that lands on half milliseconds", ftASCII, 7, 0.0003L, 5, 9, 0, 0},
      {"no milliseconds", ftASCII, 0, 0.01L, 0, 0, 0, 0},
      {"the last millisecond of the day", ftASCII, 999, 0.25L, 0, 23, 59, 59},
      {"a binary set", ftBinary, 984, 0.5L, 0, 11, 24, 18},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Record(dkTrans, c.type, 40, {0, 0}, unsigned(++n));
    meas.SetTransSampleTime(c.sampleTime);
    meas.SetPostSamples(40 - c.pre);
    meas.MeasureMoment = EncodeDate(2026, 12, 15) + EncodeTime(c.hour, c.minute, c.second, c.ms);
    const std::string a = dir / ("t" + std::to_string(n) + ".DAT"), b = dir / ("u" + std::to_string(n) + ".DAT");
    ASSERT_TRUE(Save(dkTrans, a, aMeas, c.type).Ok);
    ASSERT_TRUE(Open(dkTrans, a, false, mCh12, rmNone, rmNone)) << (host.errors.empty() ? "" : host.errors[0]);
    const double whole = EncodeDate(2026, 12, 15) + EncodeTime(c.hour, c.minute, c.second, 0);
    EXPECT_EQ(live.MeasureMoment, c.type == ftASCII ? meas.MeasureMoment : whole);
    EXPECT_EQ(opened.MeasureMoment, live.MeasureMoment);
    ASSERT_TRUE(Save(dkTrans, b, aOpened, c.type).Ok);
    EXPECT_TRUE(ReadWholeFile(a) == ReadWholeFile(b)) << "the DAT differs";
  }
}

// A short record (the trigger came before the memory held the pre-trigger
// part) is saved as the part that was measured: its rows from the first
// measured place of any channel on, a GEG whose length and pre-trigger point
// agree with them, whatever kind the pre-trigger point is given in; read
// back sample by sample it is that part, its trigger at the same sample, and
// the references stay whole. One that did not measure up to its trigger is
// refused with a message and writes nothing.
TEST_F(TSetForms, AShortRecordIsSavedAsTheMeasuredPartWithItsTriggerInPlace) {
  constexpr int32_t n = 1000, pre = 250, first = 180, kept = n - first;
  unsigned seed = 40;
  for (const TFileType type : {ftBinary, ftASCII})
    for (const TPreTrigKind kind : {ptPercentage, ptTime, ptSamples}) {
      SCOPED_TRACE(testing::Message() << (type == ftBinary ? "binary" : "ASCII") << ", pre-trigger kind " << int(kind));
      Record(dkScope, type, n, {n, 300}, ++seed);
      meas.SetPreTrigKind(kind);
      ASSERT_EQ(meas.lPreSamples(), pre);
      for (auto &c : ch) std::fill_n(c.begin(), first, EmptySampleCode);
      firstMeasured = {first, first - 20, 0, 0};
      const TBuffers savedCh = ch, savedRef = ref;
      const TRecordFrames savedFrames = frames;
      const std::string a = dir / ("short" + std::to_string(seed) + ".DAT");
      const TWriteResult w = Save(dkScope, a, aMeas, type);
      ASSERT_TRUE(w.Ok) << w.Message;
      const std::string dat = ReadWholeFile(a);
      if (type == ftBinary) EXPECT_EQ(dat.size(), 12u + 16u * uint64_t(kept));
      else EXPECT_EQ(AsciiRows(dat), kept);

      ASSERT_TRUE(Open(dkScope, a, false, mCh12, rmRef12, rmRef12)) << (host.errors.empty() ? "" : host.errors[0]);
      EXPECT_EQ(opened.lRecordLength(), kept);
      EXPECT_EQ(opened.lPreSamples(), pre - first);
      EXPECT_EQ(opened.lPostSamples(), n - pre);
      EXPECT_EQ(opened.ptPreTrigKind(), kind);
      for (int k = 0; k < 2; ++k) {
        int differ = 0;
        for (int32_t i = 0; i < kept; ++i) differ += ch[size_t(k)][size_t(i)] != savedCh[size_t(k)][size_t(first + i)];
        EXPECT_EQ(differ, 0) << "channel " << k + 1;
      }
      for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(frames[r], savedFrames[r]) << r;
        const int32_t l = savedFrames[r].RecordLength;
        EXPECT_TRUE(std::equal(ref[size_t(r - 1)].begin(), ref[size_t(r - 1)].begin() + l, savedRef[size_t(r - 1)].begin()))
            << "reference " << r;
      }
      meas.SetPreTrigKind(ptPercentage);
      firstMeasured = {};
    }

  // Measured from after its trigger point: nothing written, the reason named.
  Record(dkScope, ftBinary, n, {0, 0}, 99);
  firstMeasured = {pre + 1, 0, 0, 0};
  const std::string refused = dir / "refused.DAT";
  const TWriteResult w = Save(dkScope, refused, aMeas, ftBinary);
  EXPECT_FALSE(w.Ok);
  EXPECT_EQ(w.Failure, wfNotMeasured);
  EXPECT_NE(w.Message.find(refused), std::string::npos) << w.Message;
  EXPECT_FALSE(FileExists(refused));
  EXPECT_FALSE(FileExists(Ext(refused, "GEG")));
  firstMeasured = {};
}

}  // namespace
