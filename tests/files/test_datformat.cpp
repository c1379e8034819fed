#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "FilesTestUtil.h"
#include "files/DatReader.h"
#include "files/DatWriter.h"
#include "files/DateTimeParts.h"
#include "files/AtomicFile.h"
#include "files/FileTexts.h"

using namespace tfiles;

namespace {

TChannelScaling Range(Extended s, Extended gain = 1, Extended offset = 0) { return {s, gain, offset}; }

// One code is 1/8192 V on every signal.
TSignalScaling EighthKiloScaling() {
  TSignalScaling sc;
  for (int s = 1; s <= 8; ++s) sc.Signals[s] = Range(32767.0L / 8192);
  return sc;
}

struct TRecordFixture {
  std::array<std::vector<uint16_t>, 4> ch, ref;
  TDatRecord rec;
  TRecordFixture(int nChannels, int32_t n) {
    for (auto &b : ch) b.assign(SampleBufferLength, ZeroSampleCode);
    for (auto &b : ref) b.assign(SampleBufferLength, ZeroSampleCode);
    rec.nChannels = nChannels;
    rec.lRecordLength = n;
    for (int c = 0; c < 4; ++c) {
      if (c < nChannels) rec.Channels[c] = ch[c];
      rec.References[c] = ref[c];
    }
    rec.Scaling = EighthKiloScaling();
  }
};

TEST(DatFormat, BinaryOneChannelMatchesGolden) {
  TRecordFixture f(1, 2);
  f.ch[0][0] = 0x1234;
  f.ch[0][1] = 0xFEDC;
  f.ref[0][0] = 0x0001;
  f.ref[0][1] = 0x8000;
  f.ref[1][0] = 0x4444;  // reference 2 of a one-channel instrument is never written
  const std::string out = FormatBinaryDat(f.rec);
  EXPECT_EQ(out.size(), 12u + 16u * 2u);
  EXPECT_EQ(out, ReadWholeFile(TestData("golden_1ch_binary.dat")));
}

TEST(DatFormat, AsciiTwoChannelScopeMatchesGolden) {
  TRecordFixture f(2, 3);
  f.rec.lPreSamples = 1;
  f.rec.rSampleFrequency = 1e6;
  f.ch[0] = {33791, 32767, 32766};
  f.ch[1] = {30719, 65534, 32769};
  f.ref[0] = {33023, 0, 32767};
  f.ref[1] = {32767, 0, 32767};
  f.ch[2] = {1, 2, 3};  // channels the instrument lacks are written "0.0"
  EXPECT_EQ(FormatAsciiDat(f.rec, dkScope, DefaultFileTexts()),
            ReadWholeFile(TestData("golden_2ch_scope_ascii.dat")));
}

TEST(DatFormat, AsciiLinesAsDocumented) {
  TRecordFixture f(2, 501);
  f.rec.lPreSamples = 500;
  f.rec.rSampleFrequency = 1e6;
  f.ch[0][0] = 33791;
  f.ch[1][0] = 30719;
  f.ref[0][0] = 33023;
  f.ref[1][0] = 32767;
  const std::string out = FormatAsciiDat(f.rec, dkSpectrum, DefaultFileTexts());
  EXPECT_NE(out.find("<V200>\r\n[SPECTRUM]\r\n-500,-0.000500000,0.125000,-0.250000,0.0,0.0,0.031250,0.000000,0.0,0.0,\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("\r\n0, 0.000000000,"), std::string::npos);
}

TEST(DatFormat, TransientTimeIsDateAndTime) {
  TRecordFixture f(1, 2);
  f.rec.lPreSamples = 0;
  f.rec.rTransSampleTime = 0.5;
  f.rec.MeasureMoment = EncodeDateTimeParts({2004, 3, 5, 14, 30, 25, 170});
  TFileTexts texts = DefaultFileTexts();
  texts.TransSection = "TRANSIENTS";  // cut to 8 characters inside the brackets
  const std::string out = FormatAsciiDat(f.rec, dkTrans, texts);
  EXPECT_NE(out.find("[TRANSIEN]\r\n0,March 5 2004 14:30:25.170,0.000000,0.0,0.0,0.0,0.000000,0.0,0.0,0.0,\r\n"
                     "1,March 5 2004 14:30:25.670,"),
            std::string::npos);
}

TEST(DatFormat, AsciiValuesSurviveRoundTripOnSmallRanges) {
  // 10 mV full scale with a units gain: six decimals cannot tell codes apart.
  TSignalScaling sc;
  sc.Signals[1] = Range(0.01L, 3.0L, 0.5L);
  sc.Signals[5] = Range(0.01L);
  int longer = 0;
  for (uint32_t code = 0; code <= 65535; code += 7) {
    for (int signal : {1, 5}) {
      const std::string text = FormatSampleValue(static_cast<uint16_t>(code), signal, sc);
      Extended v = 0;
      ASSERT_TRUE(TextToExtended(text, v)) << text;
      ASSERT_EQ(VoltToRaw(signal, v, sc), code) << text;
      longer += text.size() > FixedText(v, 6).size();
    }
  }
  EXPECT_GT(longer, 0);
  // Where six decimals suffice they are kept.
  EXPECT_EQ(FormatSampleValue(33791, 1, EighthKiloScaling()), "0.125000");
}

// The reader as it was: the full decimal conversion and rounding by
// nearbyint, written out here to compare every code against.
bool FullConversion(std::string_view t, Extended &v) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.find_first_not_of("0123456789.-+eE") != std::string_view::npos) return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}
uint16_t CodeByNearbyint(int signal, Extended value, const TSignalScaling &sc) {
  const TChannelScaling &s = sc.Signals[static_cast<std::size_t>(signal)];
  Extended x = 32767.0L + (value - s.UnitsOffset) / s.UnitsGain / (s.Sensitivity / 32767.0L);
  if (std::isnan(x)) return ZeroSampleCode;
  if (std::isfinite(x)) x = std::nearbyint(x);
  return x <= 0 ? 0 : x >= 65535 ? 65535 : static_cast<uint16_t>(std::nearbyint(x));
}

// Awkward sample texts read to the same value, or are refused alike, and give
// the same code on every signal and scaling, alone and through a whole file.
TEST(DatFormat, AsciiReaderCodesMatchTheFullConversion) {
  std::vector<std::string> texts = {
      // zeros and signs
      "0", "-0", "+0", "0.0", "-0.0", "-0e5", "00012.500", " 7 ", "\t-3.25",
      // halves of a code on the scalings below
      "0.5", "-0.5", "1.5", "2.5", "-2.5", "32767.5", "-32767.5", "32768.5", "65534.5", "0.00006103515625",
      "-0.00006103515625", "0.00018310546875", "0.49999999999999999999", "0.50000000000000000001",
      // long mantissas
      "9999999999999999999", "18446744073709551615", "0.1234567890123456789012345", "3.00000000000000000001",
      "4.0000000000000000001", "0.000000000000000000000000000001", "1234567.8901234567890",
      // exponents
      "1e-5", "1E5", "1.5e+2", "-2.5e0", "2.5E-0", "1e27", "1e28", "1e-27", "1e-28", "2.5e-27", "1e400", "-1e400",
      "1e-400", "1e99999", "5e-1", "15e-1", "-25E-1",
      // refused or left to the full conversion
      ".5", "5.", "-.5", "1e", "1e+", "--1", "+-1", "-", ".", "0x10", "nan", "inf", "1.2.3", "e5", ""};
  // Long mantissas beyond the powers of ten a long double holds exactly.
  for (int e = 20; e <= 40; ++e)
    for (const char *m : {"987654321987654321", "1234567890123456789", "7", "-0.3"})
      for (const char *sign : {"e", "e-"}) texts.push_back(m + (sign + std::to_string(e)));
  TSignalScaling sc = EighthKiloScaling();
  sc.Signals[2] = Range(32767);           // one code per volt
  sc.Signals[3] = Range(0.01L, 3.0L, 0.5L);
  sc.Signals[4] = Range(10, -1, 0.25L);
  sc.Signals[6] = Range(0);               // no range: limited by sign
  sc.Signals[7] = Range(32767.0L / 3);
  std::vector<std::string> accepted;
  for (const std::string &t : texts) {
    SCOPED_TRACE("\"" + t + "\"");
    Extended v = 1, expected = 2;
    const bool ok = TextToExtended(t, v);
    ASSERT_EQ(ok, FullConversion(t, expected));
    if (!ok) continue;
    ASSERT_TRUE(v == expected && std::signbit(v) == std::signbit(expected)) << static_cast<double>(v);
    accepted.push_back(t);
    for (int signal = 1; signal <= 8; ++signal)
      EXPECT_EQ(VoltToRaw(signal, v, sc), CodeByNearbyint(signal, v, sc)) << "signal " << signal;
  }
  // Every accepted text in each of the four value fields of a file.
  std::string file = "[" + DefaultFileTexts().ScopeSection + "]\r\n";
  const auto n = static_cast<int32_t>(accepted.size());
  for (int32_t i = 0; i < n; ++i) {
    file += std::to_string(i) + ",0.0";
    for (int k = 0; k < 4; ++k) file += "," + accepted[static_cast<std::size_t>((i + k) % n)];
    file += "\r\n";
  }
  TDatReadRequest req;
  req.nChannels = 2;
  req.lFileRecordLength = req.lRecordLength = n;
  req.ChannelMask = mCh12;
  req.ReferenceMask = rmRef12;
  req.Scaling = sc;
  const TDatStaging st = ParseAsciiDat(file, req, DefaultFileTexts());
  const int signalNrs[4] = {1, 2, 5, 6};
  for (int32_t i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) {
      Extended v = 0;
      const std::string &t = accepted[static_cast<std::size_t>((i + k) % n)];
      ASSERT_TRUE(FullConversion(t, v));
      const auto &codes = k < 2 ? st.Channels[static_cast<std::size_t>(k)] : st.References[static_cast<std::size_t>(k - 2)];
      EXPECT_EQ(codes[static_cast<std::size_t>(i)], CodeByNearbyint(signalNrs[k], v, sc)) << "\"" << t << "\" field " << k;
    }
}

// Every reader leaves each loaded channel's extremes at the smallest and
// largest code it stored, the first sample included.
TEST(DatFormat, ReadersSetBothExtremesOfEveryRecord) {
  struct TCase {
    const char *name;
    std::vector<uint16_t> ch1, ch2;
  };
  const TCase cases[] = {
      {"rising", {100, 32767, 65534}, {20000, 20001, 20002, 20003}},
      {"falling", {65534, 40000, 1}, {50000, 49999, 30000, 0}},
      {"constant", {33000, 33000, 33000}, {12345, 12345}},
      {"single sample", {40000}, {7}},
      {"peak inside", {30000, 60000, 10000, 30000}, {32767, 0, 65535, 32767}},
  };
  for (const TCase &c : cases) {
    const auto n = static_cast<int32_t>(std::max(c.ch1.size(), c.ch2.size()));
    TRecordFixture f(2, n);
    std::vector<uint16_t> want[2] = {c.ch1, c.ch2};
    for (int k = 0; k < 2; ++k) {
      want[k].resize(static_cast<std::size_t>(n), want[k].back());
      std::copy(want[k].begin(), want[k].end(), f.ch[k].begin());
    }
    TDatReadRequest req;
    req.nChannels = 2;
    req.lFileRecordLength = req.lRecordLength = n;
    req.ChannelMask = mCh12;
    req.ReferenceMask = rmRef12;
    req.Scaling = f.rec.Scaling;
    // The older binary form: four words per sample, no tag.
    std::string older;
    for (int32_t i = 0; i < n; ++i)
      for (const uint16_t w : {want[0][i], want[1][i], ZeroSampleCode, ZeroSampleCode}) {
        older += static_cast<char>(w & 0xFF);
        older += static_cast<char>(w >> 8);
      }
    const std::pair<const char *, TDatStaging> read[] = {
        {"binary", ParseBinaryDat(FormatBinaryDat(f.rec), req)},
        {"older binary", ParseBinaryDat(older, req)},
        {"ascii", ParseAsciiDat(FormatAsciiDat(f.rec, dkScope, DefaultFileTexts()), req, DefaultFileTexts())},
    };
    for (const auto &[form, st] : read)
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(std::string(c.name) + ", " + form + ", channel " + std::to_string(k + 1));
        ASSERT_EQ(st.Channels[k], want[k]);
        EXPECT_EQ(st.SampleMax[k + 1], *std::max_element(want[k].begin(), want[k].end()));
        EXPECT_EQ(st.SampleMin[k + 1], *std::min_element(want[k].begin(), want[k].end()));
      }
  }
}

TEST(DatFormat, ConversionsAndLimits) {
  TSignalScaling sc;
  sc.Signals[2] = Range(2.0L, 10.0L, 1.0L);
  EXPECT_EQ(RawToVolt(32767, 2, sc), 1.0L);
  EXPECT_EQ(RawToVolt(65534, 2, sc), 21.0L);
  EXPECT_EQ(RawToVolt(100, 9, sc), 0.0L);
  EXPECT_EQ(VoltToRaw(2, 21.0L, sc), 65534);
  EXPECT_EQ(VoltToRaw(2, 1e6L, sc), 65535);   // above full scale
  EXPECT_EQ(VoltToRaw(2, -1e6L, sc), 0);      // below minus full scale
  EXPECT_EQ(VoltToRaw(0, 0.5L, sc), 32768);   // other signals: round(value + 32767), halves to even
  EXPECT_EQ(VoltToRaw(0, 1.5L, sc), 32768);
  EXPECT_EQ(VoltToRaw(3, 1.0L, sc), 65535);   // zero range: limited, no undefined conversion
  EXPECT_EQ(VoltToRaw(3, -1.0L, sc), 0);
  EXPECT_EQ(VoltToRaw(3, 0.0L, sc), ZeroSampleCode);
}

TEST(DatFormat, SelectionMasks) {
  const bool ch1[17] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1};
  const bool ch2[17] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1};
  for (int m = 0; m <= 16; ++m) {
    EXPECT_EQ(ChannelSelected(m, 1), ch1[m]) << m;
    EXPECT_EQ(ChannelSelected(m, 2), ch2[m]) << m;
    EXPECT_EQ(ChannelSelected(m, 3), (m >= 4 && m <= 7) || (m >= 12 && m <= 15)) << m;
    EXPECT_EQ(ChannelSelected(m, 4), m >= 8 && m <= 15) << m;
  }
  EXPECT_TRUE(ReferenceSelected(rmRef134, 3));
  EXPECT_FALSE(ReferenceSelected(rmRef134, 2));
}

TEST(DatFormat, ProgressSteps) {
  int p = -1;
  EXPECT_FALSE(ReadProgressPercent(0, 50, p));
  EXPECT_TRUE(ReadProgressPercent(1, 50, p));
  EXPECT_EQ(p, 2);
  EXPECT_FALSE(ReadProgressPercent(649, 65000, p));
  EXPECT_TRUE(ReadProgressPercent(650, 65000, p));
  EXPECT_EQ(p, 1);
}

}  // namespace

#include "files/FileTextsFromRecords.h"
#include "texts/TextRecords.h"

namespace {

TEST(FileTexts, EnglishRecordsGiveTheDefaults) {
  TAppStrings app{};
  TMenuStrings menu{};
  auto set = [&app](std::size_t offset, const char *text) {
    const TextFieldInfo *f = FindAppField(offset);
    ASSERT_NE(f, nullptr) << offset;
    auto *p = reinterpret_cast<unsigned char *>(&app) + offset;
    p[0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(p + 1, text, std::strlen(text));
  };
  set(5420, "DAT");
  set(6460, "SPECTRUM");
  set(4688, "\"Measured \"mmmm d, yyyy");
  const TFileTexts t = FileTextsFromRecords(app, menu, TFormatSettings{});
  EXPECT_EQ(t.DatExt, "DAT");
  EXPECT_EQ(t.SpectrumSection, "SPECTRUM");
  EXPECT_EQ(t.FormatMeasureMoment(EncodeDateTimeParts({2004, 3, 5, 1, 2, 3, 0})), "Measured March 5, 2004");
}

}  // namespace

#include <filesystem>
#include <set>

#include "KeyTableWalk.h"
#include "TestSupport.h"
#include "files/AtomicFile.h"
#include "files/DataSetCheck.h"
#include "files/ReferenceFrames.h"
#include "shared/IniFile.h"
#include "shared/RegularFile.h"
#include "shared/KeyTable.h"

namespace {

// The GEG's keys of each reference: only what differs from what the REF's
// sections give a reader of old (the DAT's length, the trigger position
// scaled to it, the shared rates), only for shown references; a set
// without them, or with keys out of bounds, reads as the shared sections.
// The REF of the older form kept the same keys and reads as before.
TEST(ReferenceFrameKeys, WrittenWhereTheyDifferAndReadBackOrAsBefore) {
  TDataSetDescription shared, record;
  shared.lRecordLength = 2000;
  shared.lPreSamples = 500;
  shared.rSampleFrequency = 50000;
  shared.rTransSampleTime = 0.01L;
  record.lRecordLength = 1000;
  for (int r = 5; r <= 8; ++r) record.TraceActive[size_t(r)] = r != 8;
  const TRecordFrame old = SharedReferenceFrame(shared, 1000);
  EXPECT_EQ(old, (TRecordFrame{1000, 250, 50000, 0.01L}));
  TRecordFrames frames{};
  frames[1] = old;
  frames[2] = {16384, 250, 25000, 0.01L};
  frames[3] = {1000, 250, 50000, 0.02L};
  frames[4] = {4096, 4096, 1e6L, 0.01L};  // not shown: no keys
  TIniFile ini;
  WriteReferenceFrames(ini, shared, record, frames, {}, 4);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Reference 2", "Reference 3"}));
  EXPECT_FALSE(ini.ValueExists("Reference 2", "PreSamples"));
  EXPECT_FALSE(ini.ValueExists("Reference 3", "RecordLength"));
  EXPECT_TRUE(HasReferenceFrames(ini));
  const TRecordFrames back = ReadReferenceFrames(ini, shared, 1000, 65520);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(back[r], frames[r]) << r;
  EXPECT_EQ(back[4], old);
  // The older form's REF: the same keys in sections "Ref1".."Ref4".
  TIniFile older;
  older.WriteInteger("Ref2", "RecordLength", 16384);
  older.WriteFloat("Ref2", "SampleFrequency", 25000);
  older.WriteFloat("Ref3", "Sampling time", 0.02L);
  EXPECT_FALSE(HasReferenceFrames(older));
  const TRecordFrames olderBack = ReadReferenceFrames(older, shared, 1000, 65520, TReferenceForm::OlderRef);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(olderBack[r], frames[r]) << r;
  EXPECT_EQ(OlderFormRows(older, 1000, 65520), 16384);
  // Out of bounds: the shared value.
  for (const TReferenceForm form : {TReferenceForm::Geg, TReferenceForm::OlderRef}) {
    const std::string sec = form == TReferenceForm::Geg ? "Reference 1" : "Ref1";
    TIniFile odd;
    odd.WriteInteger(sec, "RecordLength", 70000);
    odd.WriteInteger(sec, "PreSamples", -2000000000);
    odd.WriteFloat(sec, "SampleFrequency", -5);
    odd.WriteString(sec, "Sampling time", "nan");
    EXPECT_EQ(ReadReferenceFrames(odd, shared, 1000, 65520, form)[1], old) << sec;
    if (form == TReferenceForm::OlderRef) EXPECT_EQ(OlderFormRows(odd, 1000, 65520), 1000);
  }
}

// Every key of a reference read goes through its table, every entry is read,
// and each at a limit value gives a frame within the entries' bounds (or the
// shared frame).
TEST(ReferenceFrameKeys, ReadThroughTheirTableAndHeldToIt) {
  TDataSetDescription shared;
  shared.lRecordLength = 1000;
  shared.lPreSamples = 100;
  shared.rSampleFrequency = 50000;
  shared.rTransSampleTime = 0.01L;
  const TRecordFrame old = SharedReferenceFrame(shared, 1000);
  for (const char *value : {"0", "-1", "-2147483648", "2147483647", "1e308", "-1e308", "nan", "inf", "1e-4000", "",
                            "garbage", "132001", "1e9", "1e-13"}) {
    SCOPED_TRACE(value);
    // A run of digits as the key of the first samples past the record.
    auto named = [](std::string key) {
      if (const std::size_t star = key.find('*'); star != std::string::npos) key.replace(star, 1, "1000");
      return key;
    };
    TIniFile ini;
    for (const auto &[section, key] : KeyNames(ReferenceFrameKeys())) ini.WriteString(section, named(key), value);
    std::set<std::pair<std::string, std::string>> read;
    TIniFile::SetReadObserver([&](std::string_view s, std::string_view k) { read.emplace(s, k); });
    TRecordFrames frames, older;
    ASSERT_NO_THROW(frames = ReadReferenceFrames(ini, shared, 1000, 65520));
    ASSERT_NO_THROW(older = ReadReferenceFrames(ini, shared, 1000, 65520, TReferenceForm::OlderRef));
    int32_t rows = 0;
    ASSERT_NO_THROW(rows = OlderFormRows(ini, 1000, 65520));
    EXPECT_TRUE(rows >= 1000 && rows <= 65520) << rows;
    for (int r = 1; r <= 4; ++r) {
      std::vector<uint16_t> past;
      ASSERT_NO_THROW(past = ReadReferenceSamplesPast(ini, r, 1000, 2000));
      EXPECT_LE(past.size(), 1000u);
    }
    TIniFile::SetReadObserver({});
    for (const auto &[section, key] : read)
      EXPECT_NE(FindKeyEntry(ReferenceFrameKeys(), section, key), nullptr) << section << "/" << key;
    for (const auto &[section, key] : KeyNames(ReferenceFrameKeys()))
      EXPECT_TRUE(read.contains({section, named(key)})) << section << "/" << key;
    for (const TRecordFrames *all : {&frames, &older}) {
      for (int r = 1; r <= 4; ++r) {
        const TRecordFrame &f = (*all)[r];
        EXPECT_TRUE(f.RecordLength == old.RecordLength || (f.RecordLength >= 0 && f.RecordLength <= 65520));
        EXPECT_LE(std::abs(int64_t(f.PreSamples)), int64_t(1) << 30);
        EXPECT_TRUE(f.SampleFrequency == old.SampleFrequency ||
                    (f.SampleFrequency >= kMinFileSampleFrequency && f.SampleFrequency <= kMaxFileSampleFrequency))
            << double(f.SampleFrequency);
        EXPECT_TRUE(f.TransSampleTime == old.TransSampleTime ||
                    (f.TransSampleTime >= 1e-12L && f.TransSampleTime <= 1e9L));
      }
    }
  }
  // A rate no settings file can hold is the shared one.
  TIniFile fast;
  fast.WriteFloat("Reference 1", "SampleFrequency", 1e9L);
  fast.WriteFloat("Ref1", "SampleFrequency", 1e9L);
  EXPECT_EQ(ReadReferenceFrames(fast, shared, 1000, 65520)[1].SampleFrequency, 50000);
  EXPECT_EQ(ReadReferenceFrames(fast, shared, 1000, 65520, TReferenceForm::OlderRef)[1].SampleFrequency, 50000);
}

// The GEG file's check of its set: every key read through its table and
// every entry read; any key at a limit value refuses the set.
TEST(DataSetCheckKeys, ReadThroughTheirTableAndAnyOtherValueRefusesTheSet) {
  TScratchDir dir;
  const std::string geg = dir.Path() + "/a.GEG", ref = dir.Path() + "/a.REF";
  WriteFileAtomically(ref, "reference");
  const TFileCheck dat = FileCheckOf("samples"), refCheck = FileCheckOfFile(ref, RegularFile::MaxIniFile);
  auto write = [&](const std::string &key, const std::string &value) {
    std::filesystem::remove(geg);
    TIniFile ini(geg);
    WriteDataSetCheck(ini, dat, &refCheck);
    if (!key.empty()) ini.WriteString("Data file check", key, value);
    ini.UpdateFile();
  };
  write("", "");
  {
    TReadRecorder recorder;
    EXPECT_NO_THROW(VerifyDataSetCheck(geg, dat, "a.DAT", ref));
    ExpectReadKeysMatchTable(recorder.read, DataSetCheckKeys());
  }
  for (const auto &[section, key] : KeyNames(DataSetCheckKeys()))
    for (const std::string &value : kLimitValues) {
      SCOPED_TRACE(key + "=" + value);
      write(key, value);
      EXPECT_THROW(VerifyDataSetCheck(geg, dat, "a.DAT", ref), EDataFileError);
    }
}

}  // namespace

// A fault of a user's file keeps the English the log and a `--send` peer always
// had, while a box takes the language's pattern; a value that holds a mark
// (a file named "a%2") is not filled in turn.
TEST(FileFaults, WhatKeepsItsEnglishAndABoxTakesTheLanguagesPattern) {
  const struct {
    TDataFault kind;
    std::vector<std::string> values;
    const char *english;
  } data[] = {
      {TDataFault::NotOfThisSave, {"/d/a%2.DAT", "/d/a.GEG"},
       "/d/a%2.DAT does not belong to /d/a.GEG: the files come from different saves (an interrupted save?). Nothing was loaded."},
      {TDataFault::RecordTooLong, {"70000"}, "The record of 70000 samples does not fit the sample buffers"},
      {TDataFault::BadRecordLength, {"-1"}, "The settings of the data file give an invalid record length (-1)"},
      {TDataFault::TooShort, {"3", "10"}, "The data file is too short: it holds 3 samples, its settings give 10"},
      {TDataFault::TooLong, {"10", "99"}, "The data file is longer than the 10 samples its settings give (99 bytes)"},
      {TDataFault::NoSection, {}, "This is no ASCII data file: its section line is missing"},
      {TDataFault::MoreSamples, {"10"}, "The data file holds more than the 10 samples its settings give"},
      {TDataFault::NoSampleLine, {"7", "x%1"}, "Line 7 of the data file is no sample line: x%1"},
  };
  TFileTexts other = DefaultFileTexts();
  for (std::string &t : other.DataFaults) t = "<%2|%1>";
  for (const auto &c : data) {
    const EDataFileError e(c.kind, c.values);
    EXPECT_STREQ(e.what(), c.english);
    EXPECT_EQ(ShownText(e, DefaultFileTexts()), c.english);
    const std::string first = c.values.empty() ? "%1" : c.values[0], second = c.values.size() < 2 ? "%2" : c.values[1];
    EXPECT_EQ(ShownText(e, other), "<" + second + "|" + first + ">");
  }

  TFileFault tooLarge = TFileFault::Of(TFileFaultCode::TooLarge);
  tooLarge.Size = 9;
  tooLarge.Max = 4;
  TFileFault grew = TFileFault::Of(TFileFaultCode::GrewTooLarge);
  grew.Max = 4;
  TFileFault jpeg = TFileFault::Of(TFileFaultCode::EncoderFailed);
  jpeg.Detail = "JPEG";
  jpeg.Library = "Bogus marker";
  const struct {
    EFileError error;
    const char *english;  // what()
  } files[] = {
      {EFileError::Read("/d/a", ENOENT), "Cannot read /d/a: No such file or directory"},
      {EFileError::Write("/d/a", ENOSPC), "Cannot write /d/a: No space left on device"},
      {{EFileError::faWrite, "/d/a", TFileFault::Of(TFileFaultCode::ReadOnly)}, "/d/a is read only"},
      {{EFileError::faRead, "/d/a", TFileFault::Of(TFileFaultCode::NotRegular)}, "Cannot read /d/a: not a regular file"},
      {{EFileError::faNone, "/d/a", TFileFault::Of(TFileFaultCode::NotRegular)}, "not a regular file"},
      {{EFileError::faNone, "/d/a", tooLarge}, "too large (9 bytes; a file of this kind holds at most 4)"},
      {{EFileError::faNone, "/d/a", grew}, "too large (a file of this kind holds at most 4 bytes)"},
      {{EFileError::faWrite, "/d/a", jpeg}, "Cannot write /d/a: the JPEG encoder failed: Bogus marker"},
      {{EFileError::faWrite, "/d/a", TFileFault::Of(TFileFaultCode::NoImageType)},
       "Cannot write /d/a: no image type (bmp, jpg, gif) has that extension"},
  };
  TFileTexts marked = DefaultFileTexts();
  for (std::string *t : {&marked.ErrorOpening, &marked.ErrorWritingFile, &marked.FileReadOnly, &marked.NotRegularFile,
                         &marked.FileTooLarge, &marked.FileGrewTooLarge, &marked.ImageEncoderFailed, &marked.NoImageType})
    *t = "[" + *t + "]";
  for (const auto &c : files) {
    EXPECT_STREQ(c.error.what(), c.english);
    // Every sentence of a box comes from the texts; the system's and the encoder's own stay as they are.
    const std::string shown = FileErrorShown(c.error, marked);
    EXPECT_EQ(shown.front(), '[') << shown;
    EXPECT_NE(shown, c.english);
  }
}
