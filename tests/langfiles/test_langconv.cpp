// The build-time converter refuses tables it cannot turn into a language file, naming the field.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "langfiles/LangData.h"
#include "langfiles/LangTable.h"

namespace {

std::string EnglishTable() {
  const char *src = std::getenv("TRAVUNE_SOURCE_DIR");
  return src ? ReadWholeFile(std::filesystem::path(src) / "src/langfiles/lexi001.txt") : "";
}

// The English table with one whole line replaced.
std::string WithLine(std::string table, const std::string &oldLine, const std::string &newLine) {
  const std::size_t at = table.find("\n" + oldLine + "\n");
  EXPECT_NE(at, std::string::npos) << oldLine;
  if (at != std::string::npos) table.replace(at + 1, oldLine.size(), newLine);
  return table;
}

bool AnyErrorHas(const LangTable &t, const std::string &part) {
  for (const std::string &e : t.errors)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(LangConv, RejectsTextsThatDoNotFitNamingTheField) {
  const std::string english = EnglishTable();
  ASSERT_FALSE(english.empty());
  ASSERT_TRUE(ParseLangTable(english, "lexi001.txt", "CP1252").ok());

  struct Case {
    const char *oldLine, *newLine, *codePage, *expected;
  };
  const Case cases[] = {
      // 46 characters into 40
      {"240 \"Not enough disk space\"", "240 \"Not enough disk space, not enough disk space!!\"", "CP1252",
       "application text 240 (NotEnoughDiskSpace): text is 46 bytes in CP1252, the field holds 40"},
      // fits in characters, not in bytes: each Cyrillic letter is two bytes of UTF-8 but one of 1251
      {"5420 \"DAT\"", "5420 \"ДАТА\"", "CP1251", "application text 5420 (ExtDAT): text is 4 bytes in CP1251"},
      {"5420 \"DAT\"", "5420 \"Ωx\"", "CP1252", "application text 5420 (ExtDAT): character U+03A9 cannot be encoded in CP1252"},
      {"12493 \"DIS\"", "12493 \"DIS\xFF\"", "CP1252", "menu text 12493 (DIS): the text is not valid UTF-8"},
      {"590 \"Envelope mode\" + 190", "590 \"Envelope mode\" + 770", "CP1252",
       "menu text 590 (EnvelopeMode): appends menu text 770 (Measurements), which must be written on an earlier line"},
      {"240 \"Not enough disk space\"", "", "CP1252", "application text 240 (NotEnoughDiskSpace): missing"},
      {"240 \"Not enough disk space\"", "241 \"x\"", "CP1252", "no application text starts at offset 241"},
      {"240 \"Not enough disk space\"", "240 \"a\\qb\"", "CP1252", "application text 240 (NotEnoughDiskSpace): unknown escape \\q"},
  };
  for (const Case &c : cases) {
    const LangTable t = ParseLangTable(WithLine(english, c.oldLine, c.newLine), "lexi001.txt", c.codePage);
    EXPECT_FALSE(t.ok()) << c.newLine;
    EXPECT_TRUE(AnyErrorHas(t, c.expected)) << c.newLine << "\nfirst error: " << (t.errors.empty() ? "" : t.errors.front());
  }
  // The Cyrillic text above is refused for its length only: three letters fit. (Other
  // English texts, such as "Français", are refused in 1251.)
  EXPECT_FALSE(AnyErrorHas(ParseLangTable(WithLine(english, "5420 \"DAT\"", "5420 \"ДАТ\""), "x", "CP1251"),
                           "application text 5420"));
  // A field left out on purpose.
  EXPECT_TRUE(ParseLangTable(WithLine(english, "734 \" measurement\"", "734 -"), "x", "CP1252").ok());
}

// The converter as the build runs it: non-zero exit, the field named, no output left behind.
TEST(LangConv, ToolFailsTheBuildStepNamingTheField) {
  const std::string english = EnglishTable();
  ASSERT_FALSE(english.empty());
  const TScratchDir scratch;
  const std::filesystem::path dir = scratch.Path();
  const auto run = [&](const std::string &table, std::string &err) {
    std::ofstream(dir / "lexi001.txt", std::ios::binary) << table;
    const int code = RunProgram({TRAVUNE_LANGCONV, "--codepage", "CP1252", "--name", "lexi001.dll", (dir / "lexi001.txt").string(),
                                 (dir / "out.cpp").string()},
                                (dir / "err.txt").string());
    err = ReadWholeFile(dir / "err.txt");
    return code;
  };
  std::string err;
  ASSERT_EQ(run(english, err), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.cpp"));

  const std::string tooLong(111, 'x');
  EXPECT_EQ(run(WithLine(english, "28150 \" \"", "28150 \"" + tooLong + "\""), err), 1);
  EXPECT_NE(err.find("lexi001.txt:"), std::string::npos) << err;
  EXPECT_NE(err.find("application text 28150 (Blank): text is 111 bytes in CP1252, the field holds 110"),
            std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp"));
}

// A composed text is cut to its field without splitting a double-byte character.
TEST(LangConv, CutKeepsDoubleByteCharactersWhole) {
  const LangTable cp932 = ParseLangTable("", "x", "CP932");
  EXPECT_TRUE(cp932.leadBytes[0x82]);
  EXPECT_FALSE(cp932.leadBytes['A']);
  EXPECT_FALSE(cp932.leadBytes[0xB1]);  // half-width katakana: one byte
  unsigned char lead[256];
  for (int b = 0; b < 256; ++b) lead[b] = cp932.leadBytes[b];
  const unsigned char text[] = {'A', 0x82, 0xA0, 0x82, 0xA2, 'B'};  // A, two kana, B
  EXPECT_EQ(LangCutLength(text, 6, 6, lead), 6u);
  EXPECT_EQ(LangCutLength(text, 6, 5, lead), 5u);
  EXPECT_EQ(LangCutLength(text, 6, 4, lead), 3u);  // not into the second kana
  EXPECT_EQ(LangCutLength(text, 6, 2, lead), 1u);
  EXPECT_EQ(LangCutLength(text, 6, 4, nullptr), 4u);  // single-byte code pages cut anywhere
}
