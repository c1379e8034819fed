// Loads the built English language file the way the program does and checks what it writes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "langfiles/LangExports.h"
#include "langfiles/LangTable.h"

namespace {

// Works on the built library from outside: SetUp opens it and looks up four exports by name, Load
// has three of them fill raw byte buffers, and the tests compare those bytes at fixed offsets. The
// buffers start empty, so a test must call Load before it indexes them or calls Field. gtest makes
// a new fixture object for each test, so no handle or buffer is shared between tests.
class Lexi001 : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = BinDirFile("lexi001.dll");
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A fatal failure here leaves SetUp at once and gtest skips the test body, so no test runs
    // with a null handle. RTLD_NOW binds symbols during dlopen, which makes an unresolved one fail
    // at this point.
    ASSERT_NE(handle_, nullptr) << dlerror();
    retrieveName_ = reinterpret_cast<TRetrieveDLLName>(dlsym(handle_, kRetrieveDLLNameExport));
    copyApp_ = reinterpret_cast<TCopyAppStringsToRecord>(dlsym(handle_, kCopyAppStringsExport));
    copyMenu_ = reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(handle_, kCopyMenuStringsExport));
    copyOwn_ = reinterpret_cast<TCopyOwnStringsToRecord>(dlsym(handle_, kCopyOwnStringsExport));
    // dlsym gives null for an export it cannot find, and calling through such a pointer would
    // crash the test program instead of failing one test.
    ASSERT_TRUE(retrieveName_ && copyApp_ && copyMenu_ && copyOwn_);
  }
  void TearDown() override {
    // gtest runs TearDown even after SetUp has failed, so the handle can still be null here.
    if (handle_) dlclose(handle_);
  }
  // Records as the program allocates them, every byte set to 'fill' first.
  void Load(unsigned char fill) {
    // The known fill value lets a test tell a byte the library wrote from one it left alone.
    app_.assign(sizeof(TAppStrings), fill);
    menu_.assign(sizeof(TMenuStrings), fill);
    ASSERT_TRUE(copyApp_(reinterpret_cast<TAppStrings *>(app_.data())));
    ASSERT_TRUE(copyMenu_(reinterpret_cast<TMenuStrings *>(menu_.data())));
    own_.assign(sizeof(TOwnStrings), fill);
    ASSERT_TRUE(copyOwn_(reinterpret_cast<TOwnStrings *>(own_.data())));
  }
  // Reads a length-prefixed text: the byte at offset is the count and the characters follow it. At
  // offset 115 the count is 11, so the text is bytes 116 to 126. No terminating zero is needed,
  // and bytes after the count are ignored.
  std::string Field(const std::vector<unsigned char> &rec, std::size_t offset) const {
    return std::string(reinterpret_cast<const char *>(&rec[offset + 1]), rec[offset]);
  }

  void *handle_ = nullptr;
  TRetrieveDLLName retrieveName_ = nullptr;
  TCopyAppStringsToRecord copyApp_ = nullptr;
  TCopyMenuStringsToRecord copyMenu_ = nullptr;
  TCopyOwnStringsToRecord copyOwn_ = nullptr;
  std::vector<unsigned char> app_, menu_, own_;
};

}  // namespace

TEST_F(Lexi001, RetrieveDLLNameWritesExactlyTwelveBytes) {
  unsigned char buffer[32];
  std::memset(buffer, 0xAA, sizeof buffer);
  // The name goes to the middle of the buffer so that an overrun shows on either side. One length
  // byte and 11 characters fill bytes 4 to 15; bytes 0 to 3 and 16 to 31 must keep 0xAA.
  ASSERT_TRUE(retrieveName_(reinterpret_cast<ShortString<11> *>(buffer + 4)));
  const unsigned char expected[12] = {11, 'l', 'e', 'x', 'i', '0', '0', '1', '.', 'd', 'l', 'l'};
  EXPECT_EQ(std::memcmp(buffer + 4, expected, 12), 0);
  for (std::size_t i = 0; i < sizeof buffer; ++i)
    if (i < 4 || i >= 16) {
      EXPECT_EQ(buffer[i], 0xAA) << "byte " << i;
    }
}

TEST_F(Lexi001, SelectedFieldsHoldTheirEnglishBytes) {
  Load(0);
  // The offset is that of the field's length byte, counted from the start of the menu record when
  // menu is true and of the app record otherwise.
  struct Case {
    bool menu;
    std::size_t offset;
    std::string bytes;
  };
  const std::string hint = ", right mouse button for menu";
  // Characters outside ASCII are written as single bytes. Where the next character is also a hex
  // digit the literal is split, as in "\xB0" "C", because "\xB0C" would be read as one escape.
  const Case cases[] = {
      {false, 0, "Quorel"},                                    // first field
      {false, 31, "version 2.87"},
      {false, 62, "\xA9 Quorel"},                              // ©
      {false, 115, "lexi001.dll"},
      {false, 136, "Lexi001.HLP"},
      {false, 157, "www.quorel.example"},
      {false, 188, "support@quorel.example"},
      {false, 4688, "\"Measurement performed at: \" mmmm d, yyyy \"at\" hh:mm:ss"},
      {false, 6477, "\xB0" "C"},                               // °
      {false, 6481, "\xB0" "F"},
      {false, 7385, "\xB5"},                                   // µ
      {false, 35143, "V/\xB5s"},
      {false, 20158, hint},
      {false, 20269, "|Drag to adjust Ch# trigger level" + hint},  // first composed hint
      {false, 26374, "Hor. view|Reset horizontal view gain to 1 and offset to 0." + hint},  // longest, 87
      {false, 27262, "|Frequency axis" + hint},                // last composed hint
      {false, 20602, "Ch# Coupling|Signal coupling Ch#"},      // a hint without the suffix
      {false, 39329, ""},
      {false, 39544, ""},
      {false, 41813, "January"},
      {false, 42167, "Sat"},
      {false, 44405, "A lossy compressed image format, specifically developed for photographic images. Least "
                     "suitable for saving waveforms as image, gives medium size files. Will also create "
                     "\"artefacts\", distortions in the image."},  // longest field, 207
      {false, 44934, "Joint Photographic Experts Group  .JPG"},  // last field
      {true, 0, "-"},                                           // first menu field
      {true, 5, " ..."},
      {true, 50, "\b<Ctrl+P>"},
      {true, 570, "\b<Shift+Ctrl+L>"},
      {true, 590, "Envelope mode\b<E>"},                        // composed captions
      {true, 1810, "&Print ...\b<Ctrl+P>"},
      {true, 2108, "&Start continuous measuring\b<S>"},
      {true, 2180, "&Perform a single measurement\b<O>"},
      {true, 3650, "Sample &frequency\b<F3/F4>"},
      {true, 3722, "&Record length\b<F11/F12>"},
      {true, 5726, "Stop measuring\b<S>"},
      {true, 6643, "Fran\xE7" "ais"},
      {true, 6679, "Espa\xF1ol"},
      {true, 7741, "&Mouse sensitivity pre trigger position adjustment"},  // longest menu text
      {true, 12493, "DIS"},                                     // last menu field
  };
  for (const Case &c : cases) {
    const auto &rec = c.menu ? menu_ : app_;
    EXPECT_EQ(rec[c.offset], c.bytes.size()) << (c.menu ? "menu " : "app ") << c.offset;
    EXPECT_EQ(Field(rec, c.offset), c.bytes) << (c.menu ? "menu " : "app ") << c.offset;
  }
  // Fixed numbers check the lengths independently of the strings above: 58 characters plus the 29
  // of the hint make 87. The next one is 13 for the caption, 1 for the backspace and 3 for the
  // key, 17 in total.
  EXPECT_EQ(app_[26374], 87);
  EXPECT_EQ(menu_[590], 17);
}

// Every field against the table kept in the repository: literal plus appended fields,
// and nothing written past a text.
TEST_F(Lexi001, EveryFieldMatchesTheRepositoryTable) {
  const LangTable table = ReadLangTable(SourceDirFile("src/langfiles/lexi001.txt"), "CP1252");
  ASSERT_TRUE(table.ok()) << table.errors.front();
  // The loop below walks the rows of the table, so a field without a row would go unchecked if
  // these counts were not compared first.
  ASSERT_EQ(table.texts[trAppStrings].size(), std::size(kAppStringsFields));
  ASSERT_EQ(table.texts[trMenuStrings].size(), std::size(kMenuStringsFields));
  ASSERT_EQ(table.texts[trOwnStrings].size(), std::size(kOwnStringsFields));

  Load(0xEE);
  for (int r = 0; r < kTextRecordKinds; ++r) {
    const auto &rec = r == trAppStrings ? app_ : r == trMenuStrings ? menu_ : own_;
    // Indexed by field offset and filled row by row. A row that appends other fields finds their
    // finished text here only if they come earlier in the table; a later one would still be empty.
    std::vector<std::string> expected(rec.size());
    for (const LangTableText &t : table.texts[r]) {
      std::string text = t.text;
      for (uint16_t s : t.sources) text += expected[s];
      ASSERT_LE(text.size(), t.field->capacity) << t.field->name;  // no English text is cut
      if (r == trOwnStrings) EXPECT_FALSE(text.empty()) << t.field->name << ": the program's own texts fall back to these";
      expected[t.field->offset] = text;
      const std::size_t off = t.field->offset;
      ASSERT_EQ(rec[off], text.size()) << t.field->name;
      EXPECT_EQ(Field(rec, off), text) << t.field->name;
      // Checks the unused rest of the field. With a capacity of 20, an 11-character text at offset
      // 115 ends at byte 126, and bytes 127 to 135 must still hold the fill.
      for (std::size_t i = off + 1 + text.size(); i < off + 1 + t.field->capacity; ++i)
        ASSERT_EQ(rec[i], 0xEE) << t.field->name << " touched byte " << i;
    }
  }
}
