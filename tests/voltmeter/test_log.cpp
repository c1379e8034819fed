// The voltmeter's log file: header and lines against a fixture worked out by
// hand from the format (tabs, 36-character labels, CR LF), and the file
// writer on a failing disk.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <fstream>
#include <sstream>

#include "QtTestApp.h"
#include "TestLocale.h"
#include "TestSupport.h"
#include "files/VoltDataFile.h"
#include "voltmeter/VoltLog.h"

namespace {

std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Fails every write after the first `good` ones, as a full disk would.
class TFullDiskLog : public TVoltLogFile {
 public:
  explicit TFullDiskLog(int good) : good_(good) {}
  bool Write(const std::string &text) override {
    if (good_-- <= 0) return false;
    return TVoltLogFile::Write(text);
  }

 private:
  int good_;
};

// A disk with room for `room` more bytes: a write gets what fits, the next
// one fails as the system's write does on a full disk.
class TFillingDiskLog : public TVoltLogFile {
 public:
  explicit TFillingDiskLog(long room) : room_(room) {}

 protected:
  long RawWrite(const char *data, std::size_t size) override {
    if (room_ <= 0) {
      errno = ENOSPC;
      return -1;
    }
    const long n = TVoltLogFile::RawWrite(data, std::min<std::size_t>(size, static_cast<std::size_t>(room_)));
    if (n > 0) room_ -= n;
    return n;
  }

 private:
  long room_;
};

const std::string kHead = "head\t\r\n", kLine = "14-12-2026    12:00:00      0.354       \r\n";

// Writes the head and lines into the log until a write fails (at most 10).
int WriteUntilFull(TVoltLogFile &f) {
  if (!f.Write(kHead)) return -1;
  int lines = 0;
  while (lines < 10 && f.Write(kLine)) ++lines;
  return lines;
}

}  // namespace

TEST(VoltLog, HeaderAndLineMatchTheHandMadeFixture) {
  TVoltLogTexts t;
  TVoltLogDisplay a;
  a.MeasurementCaption = "True RMS";
  a.UnitsCaption = "V";
  a.CalculationCaption = "Ch1";
  TVoltLogDisplay b;
  b.Display = 2;
  b.MeasurementCaption = "Frequency";
  b.UnitsCaption = "kHz";  // written as Hz
  b.CalculationCaption = "Ch1";
  b.Relative = true;
  b.RelativeValue = 0.5;
  b.Hysteresis = 12.5;
  const std::string header = VoltLogHeader(t, 1.0, {a, b});
  const std::string want =
      "Time between measurements" + B(8) + " : 1.00s\t\r\n"
      "Hysteresis 1,1" + B(19) + " : 3.00%\t\r\n"
      "Hysteresis 2,1" + B(19) + " : 12.50%\t\r\n"
      "Measuring display 1,1" + B(12) + " : True RMS" + B(26) + " (V)\t\r\n"
      "Measuring display 2,1" + B(12) + " : Frequency" + B(25) + " (Hz)\t\r\n"
      "Display measurement display 1,1" + B(2) + " : Ch1\t\r\n"
      "Display measurement display 2,1" + B(2) + " : Ch1" + B(21) + " (REL. ON!) 0.5000\t\r\n"
      "Impendance display 1,1" + B(11) + " : 600.0000\t\r\n"
      "Impendance display 2,1" + B(11) + " : 600.0000\t\r\n"
      "Low value display 1,1" + B(12) + " : -10.0000\t\r\n"
      "Low value display 2,1" + B(12) + " : -10.0000\t\r\n"
      "High value display 1,1" + B(11) + " : 10.0000\t\r\n"
      "High value display 2,1" + B(11) + " : 10.0000\t\r\n"
      "Date" + B(10) + "Time" + B(10) + "Display 1,1 Display 2,1 \t\r\n";
  EXPECT_EQ(header, want);
  const std::string line = VoltLogLine("14-12-2026", "12:00:00", {{"", 0.354L, 3}, {"PASS", 0, 2}});
  EXPECT_EQ(line, "14-12-2026" + B(4) + "12:00:00" + B(6) + "0.354" + B(7) + "PASS" + B(8) + "\r\n");
  // No line of data holds a tab: the reader tells header from data by it.
  EXPECT_EQ(line.find('\t'), std::string::npos);
}

TEST(VoltLog, DefaultTextsLongLabelsAndValueForms) {
  TVoltLogTexts t;
  t.DefText3 = "Lab 3";
  EXPECT_EQ(VoltLogHeader(t, 0.5, {}).substr(0, 17), "\t\r\n\t\r\nLab 3\t\r\n\t\r\n");
  EXPECT_EQ(VoltLogLabel(std::string(33, 'x')), std::string(33, 'x') + " : ");
  EXPECT_EQ(VoltLogPad("123456789012", 12), "123456789012 ");
  struct Case {
    TVoltLogValue v;
    const char *text;
  } cases[] = {{{"", 123456, 2}, "1.2346E+05"}, {{"", 99999.5L, 1}, "99999.5"}, {{"", -250000, 2}, "-250000.00"},
               {{"LO", 3, 2}, "LO"}, {{"", 1.5L, 0}, "2"}};
  for (const Case &c : cases) EXPECT_EQ(VoltLogValueText(c.v), c.text);
  EXPECT_TRUE(VoltLogNameRefused("/tmp/run.GEG"));
  EXPECT_TRUE(VoltLogNameRefused("run.ref"));
  EXPECT_FALSE(VoltLogNameRefused("/tmp/x.geg/run.dat"));
}

// The log is a file of the program's: under a user's comma locale, switched
// to after the application object exists as the program's start does, its
// header and lines are the C locale's bytes, and its values read back as
// written.
TEST(VoltLog, EveryLocaleWritesAndReadsTheCLocalesLog) {
  EnsureQApp();
  TVoltLogDisplay a;
  a.Relative = true;
  a.RelativeValue = 0.5;
  a.Hysteresis = 12.5;
  const std::vector<TVoltLogValue> values = {{"", 141320, 2}, {"", 0.354L, 3}, {"", -2.5e-7L, 4}, {"", 99999.5L, 1}};
  auto write = [&] { return VoltLogHeader(TVoltLogTexts{}, 1.5, {a}) + VoltLogLine("14-12-2026", "12:00:00", values); };
  std::string c;
  {
    TUserLocale plain("C");
    c = write();
  }
  ASSERT_NE(c.find("1.4132E+05"), std::string::npos) << c;
  ASSERT_NE(c.find(" : 1.50s\t"), std::string::npos) << c;
  const std::array<Extended, 4> read = ParseVoltLogValues(c.substr(c.rfind("12:00:00") + 8));
  EXPECT_EQ(read[0], 141320);
  for (const std::string &name : kCommaLocales) {
    TUserLocale user(name);
    ASSERT_EQ(user.Error(), "");
    EXPECT_EQ(write(), c) << name;
    EXPECT_EQ(ParseVoltLogValues(c.substr(c.rfind("12:00:00") + 8)), read) << name;
  }
}

TEST(VoltLog, AFullDiskStopsTheLogAndKeepsEveryEarlierLine) {
  QTemporaryDir dir;
  const std::string name = dir.filePath("log.dat").toStdString();
  TFullDiskLog f(3);
  int error = 0;
  ASSERT_TRUE(f.Create(name, error));
  EXPECT_TRUE(f.Write("head\t\r\n"));
  EXPECT_TRUE(f.Write("line 1\r\n"));
  EXPECT_TRUE(f.Write("line 2\r\n"));
  EXPECT_FALSE(f.Write("line 3\r\n"));
  // What was written before the failure is on disk already, before closing.
  EXPECT_EQ(ReadWholeFile(name), "head\t\r\nline 1\r\nline 2\r\n");
  f.Close();
  // The real device of a full disk.
  TVoltLogFile full;
  if (full.Create("/dev/full", error)) {
    EXPECT_FALSE(full.Write("x\r\n"));
  }
  TVoltLogFile none;
  EXPECT_FALSE(none.Create(dir.filePath("no/such/dir/log.dat").toStdString(), error));
  EXPECT_EQ(VoltLogCreateFault(error), TLogCreateFault::PathNotFound);
}

TEST(VoltLog, ADiskThatFillsInsideALineLeavesTheLogOnItsLastWholeLine) {
  QTemporaryDir dir;
  const long head = static_cast<long>(kHead.size()), line = static_cast<long>(kLine.size());
  // Room on the disk, and the whole lines that fit in it.
  const struct {
    long room;
    int lines;
  } cases[] = {{head + 2 * line + 10, 2},  // full inside the third line
               {head + line - 1, 0},       // between the CR and the LF of the first
               {head + 3 * line, 3}};      // exactly at the end of the third
  for (const auto &c : cases) {
    const std::string name = dir.filePath("log.dat").toStdString();
    TFillingDiskLog f(c.room);
    int error = 0;
    ASSERT_TRUE(f.Create(name, error));
    EXPECT_EQ(WriteUntilFull(f), c.lines) << "room " << c.room;
    f.Close();
    std::string want = kHead;
    for (int i = 0; i < c.lines; ++i) want += kLine;
    EXPECT_EQ(ReadWholeFile(name), want) << "room " << c.room;
  }
}

TEST(VoltLog, AFileSizeLimitOfTheSystemCutsTheLogOnAWholeLine) {
  // The kernel's file-size limit fails a write part-way, as a full disk does.
  QTemporaryDir dir;
  const std::string name = dir.filePath("log.dat").toStdString();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = kHead.size() + 2 * kLine.size() + 10;
  if (old.rlim_max != RLIM_INFINITY && old.rlim_max < small.rlim_cur) GTEST_SKIP() << "file-size limit too low already";
  TVoltLogFile f;
  int error = 0;
  ASSERT_TRUE(f.Create(name, error));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int lines = WriteUntilFull(f);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  f.Close();
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(ReadWholeFile(name), kHead + kLine + kLine);
}

TEST(VoltLog, ASmallTmpfsThatFillsLeavesTheLogOnAWholeLine) {
  // A real file system that fills; mounting needs the right to, else skip.
  QTemporaryDir dir;
  const std::string at = dir.path().toStdString();
  if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string name = at + "/log.dat";
  std::size_t lines = 0;
  {
    TVoltLogFile f;
    int error = 0;
    if (f.Create(name, error)) lines = static_cast<std::size_t>(std::max(0, WriteUntilFull(f)));
    // Fill on until the disk refuses, past the ten lines of WriteUntilFull.
    while (f.Write(kLine)) ++lines;
  }
  const std::string text = ReadWholeFile(name);
  umount2(at.c_str(), MNT_DETACH);
  EXPECT_GT(lines, 10u);
  EXPECT_EQ(text.size(), kHead.size() + lines * kLine.size());
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}
