#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "OwnNamespace.h"
#include "TestSupport.h"
#include "TestWork.h"
#include "shared/IniFile.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string &name) const { return (dir / name).string(); }
  void Put(const std::string &name, const std::string &text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Get(const std::string &name) const { return ReadWholeFile(Path(name)); }
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  TScratchDir scratch;
  const fs::path dir{scratch.Path()};
};

TEST_F(IniFileTest, ReadsAsProfileFunctionsDo) {
  Put("a.ini",
      "; leading comment\r\n"
      "[Main]\r\n"
      "Name = Scope one \r\n"
      "Quoted=\"  with blanks  \"\r\n"
      "Single='x'\r\n"
      "Unbalanced=\"open\r\n"
      "Int=42\r\n"
      "Neg= -17\r\n"
      "Garbage=12abc\r\n"
      "Huge=99999999999\r\n"
      "Hex=$1F\r\n"
      "Float=1.25E-3\r\n"
      "Comma=1,5\r\n"
      "Nan=nan\r\n"
      "Zero=0\r\n"
      "Two=2\r\n"
      "Empty=\r\n"
      "Dup=first\r\n"
      "dup=second\r\n"
      "no equals sign\r\n"
      "\r\n"
      "[lf section]\n"
      "Key=lf value\n");
  TIniFile ini(Path("a.ini"));
  struct { const char *sec, *key, *expect; } strings[] = {
      {"Main", "Name", "Scope one"},       {"MAIN", "name", "Scope one"},
      {"main", "Quoted", "  with blanks  "}, {"Main", "Single", "x"},
      {"Main", "Unbalanced", "\"open"},    {"Main", "Empty", ""},
      {"Main", "Dup", "first"},            {"LF SECTION", "KEY", "lf value"},
      {"Main", "Missing", "default"},      {"Nowhere", "Name", "default"},
  };
  for (auto c : strings)
    EXPECT_EQ(ini.ReadString(c.sec, c.key, "default"), c.expect) << c.sec << "/" << c.key;

  struct { const char *key; int32_t expect; } ints[] = {
      {"Int", 42}, {"Neg", -17}, {"Garbage", -1}, {"Huge", -1}, {"Hex", -1},
      {"Empty", -1}, {"Float", -1}, {"Missing", -1}};
  for (auto c : ints) EXPECT_EQ(ini.ReadInteger("Main", c.key, -1), c.expect) << c.key;

  struct { const char *key; Extended expect; } floats[] = {
      {"Float", 1.25E-3L}, {"Int", 42}, {"Comma", -9}, {"Nan", -9}, {"Garbage", -9}};
  for (auto c : floats) EXPECT_EQ(ini.ReadFloat("Main", c.key, -9), c.expect) << c.key;

  EXPECT_FALSE(ini.ReadBool("Main", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("Main", "Two", false));
  EXPECT_TRUE(ini.ReadBool("Main", "Garbage", true));
  EXPECT_FALSE(ini.ReadBool("Main", "Garbage", false));

  EXPECT_TRUE(ini.SectionExists("lf SECTION"));
  EXPECT_TRUE(ini.ValueExists("main", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("main", "no equals sign"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "lf section"}));
  EXPECT_EQ(ini.ReadSection("lf section"), std::vector<std::string>{"Key"});
}

TEST_F(IniFileTest, WritesInPlaceInOrderOfFirstWriteWithCrLf) {
  Put("w.ini", "; keep me\n[B]\nx=1\n\n[A]\ny=2\n");
  TIniFile ini(Path("w.ini"));
  ini.WriteString("b", "X", "changed");  // in place, first spelling kept
  ini.WriteInteger("B", "z", -5);         // after the last key, before the blank line
  ini.WriteBool("C", "On", true);
  ini.WriteFloat("c", "F", 0.1L);
  ini.WriteString("A", "y", "3");
  ini.UpdateFile();
  EXPECT_EQ(Get("w.ini"),
            "; keep me\r\n[B]\r\nx=changed\r\nz=-5\r\n\r\n[A]\r\ny=3\r\n\r\n"
            "[C]\r\nOn=1\r\nF=0.1\r\n");
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary left behind

  TIniFile back(Path("w.ini"));
  EXPECT_EQ(back.ReadString("B", "x", ""), "changed");
  EXPECT_EQ(back.ReadInteger("b", "Z", 0), -5);
  EXPECT_TRUE(back.ReadBool("C", "on", false));
  EXPECT_EQ(back.ReadFloat("C", "F", 0), 0.1L);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  Put("e.ini", "[S]\na=1\nb=2\n[T]\nc=3\n[s]\nd=4\n");
  TIniFile ini(Path("e.ini"));
  ini.DeleteKey("T", "C");
  EXPECT_FALSE(ini.ValueExists("T", "c"));
  EXPECT_TRUE(ini.SectionExists("T"));
  ini.EraseSection("s");
  EXPECT_FALSE(ini.SectionExists("S"));
  EXPECT_EQ(ini.ReadString("S", "d", "gone"), "gone");  // the duplicate went too
  ini.WriteString("S", "a", "new");  // written again: a fresh section at the end
  ini.UpdateFile();
  EXPECT_EQ(Get("e.ini"), "[T]\r\n\r\n[S]\r\na=new\r\n");
}

// A settings file of about `size` bytes: its first half sections of one key each,
// its second half one section of many keys; a later copy of the first section's
// name and of the first key's name end each half.
struct TBigIni {
  std::string text;
  int sections = 0, keys = 0;
};
TBigIni BigIni(std::size_t size) {
  TBigIni big;
  big.text = "[Common]\r\nActive device=Oscilloscope\r\n";
  while (big.text.size() < size / 2) {
    const std::string n = std::to_string(++big.sections);
    big.text += "[Label " + n + "]\r\nText=label " + n + "\r\n";
  }
  big.text += "[label 1]\r\nText=second copy\r\n[Many]\r\n";
  while (big.text.size() < size - 64) {
    const std::string n = std::to_string(++big.keys);
    big.text += "Key" + n + "=" + n + "\r\n";
  }
  big.text += "KEY1=later\r\n";
  return big;
}

// A file of the largest size a settings file may have, made of many sections
// and of one section of many keys: read with work linear in its size, the
// first of each name winning, and each reader of the same bytes seeing the
// file as it is, also after another reader changed its copy or the file
// changed. 128 times the size of a 32 KiB file takes some 100 to 300 times
// its work (the larger file no longer fits the processor's caches); a lookup
// that walks the sections read so far takes over 10,000 times.
TEST_F(IniFileTest, ALargeFileIsReadInLinearTimeAndEachReaderSeesTheFile) {
  const TBigIni small = BigIni(32u << 10), big = BigIni(4u << 20);
  Put("small.set", small.text);
  Put("big.set", big.text);
  // The same bytes but the first value's last: a parse of its own.
  Put("twin.set", std::string(big.text).replace(big.text.find("Oscilloscope"), 12, "Oscilloscopf"));
  // Every 97th key and section. The large file is read in turn with its twin,
  // so that none comes from the parsed copy of the file read last.
  const auto read = [&](const std::string &name, const TBigIni &made) {
    TIniFile ini(Path(name));
    for (int k = 1; k <= made.keys; k += 97) ASSERT_EQ(ini.ReadInteger("many", "key" + std::to_string(k), -1), k);
    for (int n = 1; n <= made.sections; n += 97)
      ASSERT_EQ(ini.ReadString("LABEL " + std::to_string(n), "text", ""), "label " + std::to_string(n));
  };
  bool twin = false;
  EXPECT_LT(CpuTimeGrowth([&] { read("small.set", small); }, [&] { read((twin = !twin) ? "twin.set" : "big.set", big); }),
            1000);

  TIniFile ini(Path("big.set"));
  EXPECT_EQ(ini.ReadString("Many", "Key1", ""), "1");
  EXPECT_EQ(ini.ReadSections().size(), static_cast<std::size_t>(big.sections) + 2);
  EXPECT_EQ(ini.ReadSection("Many").size(), static_cast<std::size_t>(big.keys));

  // Readers of the same bytes: a change of one is its own.
  TIniFile other(Path("big.set"));
  other.WriteString("Many", "Key2", "mine");
  other.WriteString("Many", "New", "added");
  EXPECT_EQ(other.ReadString("Many", "Key2", ""), "mine");
  EXPECT_EQ(other.ReadString("many", "new", ""), "added");
  EXPECT_EQ(ini.ReadString("Many", "Key2", ""), "2");
  EXPECT_EQ(TIniFile(Path("big.set")).ReadString("Many", "Key2", ""), "2");
  EXPECT_FALSE(TIniFile(Path("big.set")).ValueExists("Many", "New"));
  // The file changed in place, its size the same: read as it is now.
  std::string changed = big.text;
  changed.replace(changed.find("Key2=2\r\n"), 8, "Key2=9\r\n");
  Put("big.set", changed);
  EXPECT_EQ(TIniFile(Path("big.set")).ReadString("Many", "Key2", ""), "9");
}

// Runs of blank and other lines are kept line by line as they were, line
// breaks made CRLF; a new key goes before the blank lines that end its
// section, a new section after one blank line.
TEST_F(IniFileTest, RunsOfOtherLinesAreKeptAsTheyWere) {
  Put("r.ini",
      "; one\n;two\r\n  \n\n[S]\na=1\n; note\n\n  \t\r\n\n[T]\n; only notes\nnot a key\r\n=no key\n[U]\nb=2");
  TIniFile ini(Path("r.ini"));
  ini.WriteString("S", "new", "x");
  ini.WriteString("T", "c", "3");
  ini.WriteString("U", "d", "4");
  ini.WriteString("V", "e", "5");
  ini.UpdateFile();
  EXPECT_EQ(Get("r.ini"),
            "; one\r\n;two\r\n  \r\n\r\n[S]\r\na=1\r\n; note\r\nnew=x\r\n\r\n  \t\r\n\r\n"
            "[T]\r\n; only notes\r\nnot a key\r\n=no key\r\nc=3\r\n[U]\r\nb=2\r\nd=4\r\n\r\n[V]\r\ne=5\r\n");
  EXPECT_EQ(TIniFile(Path("r.ini")).ReadSection("T"), std::vector<std::string>{"c"});
}

// A file near the cap of any shape, from blank lines to many sections, is
// held in memory in proportion to its size (it took some 40 bytes of index
// per line, 200 MB for a file of blank lines); each still reads as it is.
TEST_F(IniFileTest, AFileOfAnyShapeIsHeldInMemoryInProportionToItsSize) {
  const struct {
    const char *shape;
    std::string line;
  } shapes[] = {{"blank lines", "\n"}, {"short keys", "k=\n"}, {"short other lines", "x\n"},
                {"many sections", "[]\n"}, {"keys and sections", "[s]\nk=1\n"}};
  for (const auto &c : shapes) {
    std::string text = "[Common]\r\nA=1\r\n";
    while (text.size() + c.line.size() < (4u << 20) - 64) text += c.line;
    Put("shape.set", text);
    // The last large file read stays parsed: a small one takes its place first.
    Put("filler.set", "[F]\r\n" + std::string(70000, ';') + "\r\n");
    TIniFile(Path("filler.set"));
    auto inUse = [] {
      const struct mallinfo2 m = mallinfo2();
      return m.uordblks + m.hblkhd;  // small blocks and those mapped on their own
    };
    const std::size_t before = inUse();
    TIniFile ini(Path("shape.set"));
    const std::size_t held = inUse() - before;
    EXPECT_EQ(ini.ReadString("Common", "A", ""), "1") << c.shape;
    EXPECT_LT(held, 12 * text.size()) << c.shape << ": " << held / 1e6 << " MB";
  }
}

// A file that could not be read is replaced without being read again.
TEST_F(IniFileTest, ReplacingAnUnreadableFileDoesNotReadIt) {
  Put("q.ini", "[Old]\r\nKey=1\r\n");
  ASSERT_EQ(::truncate(Path("q.ini").c_str(), 10LL << 30), 0);  // sparse: far beyond the cap
  EXPECT_THROW(TIniFile(Path("q.ini")), EIniFileError);
  TIniFile fresh(Path("q.ini"), TIniFile::TReplace{});
  fresh.WriteString("New", "Key", "2");
  fresh.UpdateFile();
  EXPECT_EQ(Get("q.ini"), "[New]\r\nKey=2\r\n");
}

TEST_F(IniFileTest, WriteFloatShortestFifteenDigits) {
  TIniFile ini(Path("f.ini"));
  struct { Extended v; const char *text; } cases[] = {
      {0, "0"}, {1, "1"}, {-2.5L, "-2.5"}, {0.1L, "0.1"}, {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"}, {1e-5L, "0.00001"}, {1.5e-7L, "1.5E-7"},
      {123456789012345.0L, "123456789012345"}, {1e15L, "1E15"}, {1e20L, "1E20"},
      {0.1 /* double */, "0.1"}, {100, "100"}, {-0.000123L, "-0.000123"}};
  for (auto c : cases) {
    ini.WriteFloat("F", "v", c.v);
    EXPECT_EQ(ini.ReadString("F", "v", ""), c.text);
  }
}

TEST_F(IniFileTest, MissingFileIsEmptyAndDirectoryIsAnError) {
  TIniFile ini(Path("none.ini"));
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_THROW(TIniFile(dir.string()), EIniFileError);
}

TEST_F(IniFileTest, FailedWriteReachesCallerAndKeepsOldFile) {
  // No directory to put the temporary file in.
  {
    TIniFile ini(Path("nodir/x.ini"));
    ini.WriteString("S", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
  }
  // A folder that takes no new file (mounted read-only, which refuses root
  // as well): the update fails, naming the file, and the old file stays.
  const std::string old = "[S]\r\nk=old\r\n";
  fs::create_directory(dir / "ro");
  Put("ro/x.ini", old);
  const TReadOnlyRun readOnly = RunWithFolderReadOnly(Path("ro"), [this] {
    TIniFile ini(Path("ro/x.ini"));
    ini.WriteString("S", "k", "new");
    try {
      ini.UpdateFile();
    } catch (const EIniFileError &e) {
      return std::string("refused: ") + e.what();
    }
    return std::string("written");
  });
  if (readOnly.why.empty()) {
    EXPECT_EQ(readOnly.result.rfind("refused: ", 0), 0u) << readOnly.result;
    EXPECT_NE(readOnly.result.find("x.ini"), std::string::npos) << readOnly.result;
  }
  EXPECT_EQ(Get("ro/x.ini"), old);
  fs::remove_all(dir / "ro");
  // The disk fills half-way through the write (a file-size limit works for
  // root too): the old file stays as it was and no temporary is left.
  Put("full.ini", old);
  TIniFile ini(Path("full.ini"));
  ini.WriteString("S", "k", std::string(10000, 'x'));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto prev = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  std::string message;
  try {
    ini.UpdateFile();
  } catch (const EIniFileError &e) {
    threw = true;
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, prev);
  EXPECT_TRUE(threw);
  EXPECT_NE(message.find("full.ini"), std::string::npos) << message;
  EXPECT_EQ(Get("full.ini"), old);
  EXPECT_EQ(FilesInDir(), 1u);
  if (!readOnly.why.empty()) GTEST_SKIP() << "cannot run the read-only folder's part: " << readOnly.why;
}

TEST_F(IniFileTest, LineBreakInValueCannotForgeAKey) {
  TIniFile ini(Path("n.ini"));
  ini.WriteString("S", "k", "a\r\n[Evil]\r\nx=1");
  ini.UpdateFile();
  TIniFile back(Path("n.ini"));
  EXPECT_FALSE(back.SectionExists("Evil"));
  EXPECT_EQ(back.ReadString("S", "k", ""), "a  [Evil]  x=1");
}

// The file replaced keeps its permissions; a link at the name is never
// written through: the write is refused and says why, the link and its file
// stay as they were, and no temporary is left.
TEST_F(IniFileTest, KeepsModeAndRefusesToWriteThroughALink) {
  Put("real.ini", "[S]\r\nk=1\r\n");
  fs::permissions(Path("real.ini"), fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read);
  {
    TIniFile ini(Path("real.ini"));
    ini.WriteInteger("S", "k", 2);
    ini.UpdateFile();
  }
  EXPECT_EQ(Get("real.ini"), "[S]\r\nk=2\r\n");
  EXPECT_EQ(fs::status(Path("real.ini")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.ini", dir / "link.ini");
  // Neither read through (the file it leads to is not this name's) nor written.
  try {
    TIniFile ini(Path("link.ini"));
    ini.WriteInteger("S", "k", 3);
    ini.UpdateFile();
    ADD_FAILURE() << "read or written through the link";
  } catch (const EIniFileError &e) {
    EXPECT_EQ(e.Fault().Code, TFileFaultCode::Link);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(Get("real.ini"), "[S]\r\nk=2\r\n");
  EXPECT_EQ(FilesInDir(), 2u);
}

}  // namespace

namespace {

// Texts that reading would change (outer blanks, outer quotes) are written
// quoted; every text comes back as written, also through a fresh reader.
TEST_F(IniFileTest, EveryTextRoundTrips) {
  const std::string texts[] = {"plain", "  two leading", "trailing\t", "\"quoted\"", "'single'", "\"",
                               "'a\"",   "",              " ",          "a = b",     "\"\"",     "x\"y\""};
  {
    TIniFile ini(Path("q.ini"));
    for (std::size_t i = 0; i < std::size(texts); ++i) ini.WriteText("S", "k" + std::to_string(i), texts[i]);
    for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(ini.ReadString("S", "k" + std::to_string(i), "-"), texts[i]);
    ini.UpdateFile();
  }
  const TIniFile back(Path("q.ini"));
  for (std::size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(back.ReadString("S", "k" + std::to_string(i), "-"), texts[i]) << i;
  EXPECT_NE(Get("q.ini").find("k0=plain\r\n"), std::string::npos);  // plain texts stay unquoted
}

// A read-only file is never replaced; the refusal names it.
TEST_F(IniFileTest, ReadOnlyFileIsRefused) {
  Put("ro.ini", "[S]\r\nk=old\r\n");
  fs::permissions(dir / "ro.ini", fs::perms::owner_read);
  TIniFile ini(Path("ro.ini"));
  ini.WriteString("S", "k", "new");
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "no refusal";
  } catch (const EIniFileError &e) {
    EXPECT_EQ(std::string(e.what()), Path("ro.ini") + " is read only");
  }
  EXPECT_EQ(Get("ro.ini"), "[S]\r\nk=old\r\n");
  EXPECT_EQ(FilesInDir(), 1u);
}

}  // namespace
