/*
 * Checks the text records three ways: field tables must fill each struct without gaps, headers
 * must equal what the generator makes from the field lists, and fields must be reachable by byte
 * offset. Offsets fixed at compile time go through templates, computed ones through lookups that
 * throw on a bad offset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "TestSupport.h"
#include "texts/TextRecords.h"

namespace {

// A field takes its capacity plus one length byte, so the next must start at offset + capacity +
// 1. A gap or overlap stops the walk at the field after it, whose name is printed.
template <std::size_t N>
void ExpectContiguous(const TextFieldInfo (&fields)[N], std::size_t size) {
  std::size_t next = 0;
  for (const TextFieldInfo &f : fields) {
    ASSERT_EQ(f.offset, next) << f.name;
    next = f.offset + f.capacity + 1;
  }
  EXPECT_EQ(next, size);
}

}  // namespace

TEST(TextRecords, FieldTablesCoverTheRecordsBackToBack) {
  // The two fixed records are the language files' interface, byte for byte.
  EXPECT_EQ(sizeof(TAppStrings), 44973u);
  EXPECT_EQ(sizeof(TMenuStrings), 12519u);
  EXPECT_EQ(std::size(kAppStringsFields), 585u);
  EXPECT_EQ(std::size(kMenuStringsFields), 348u);
  ExpectContiguous(kAppStringsFields, sizeof(TAppStrings));
  ExpectContiguous(kMenuStringsFields, sizeof(TMenuStrings));
  ExpectContiguous(kOwnStringsFields, sizeof(TOwnStrings));
  // The last field closes the record: 44934 + 38 + 1 = 44973, the size expected above.
  EXPECT_EQ(kAppStringsFields[584].offset, 44934);
  EXPECT_EQ(kAppStringsFields[584].capacity, 38);
  EXPECT_EQ(kMenuStringsFields[347].offset, 12493);
  EXPECT_EQ(kMenuStringsFields[347].capacity, 25);
}

// The committed headers must be what the field lists generate.
TEST(TextRecords, HeadersMatchTheirFieldLists) {
  const char *src = std::getenv("TRAVUNE_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  const std::filesystem::path dir = std::filesystem::path(src) / "src/texts";
  const TScratchDir scratch;
  const std::filesystem::path out = scratch / "record.h";
  for (const char *rec : {"AppStrings", "MenuStrings", "OwnStrings"}) {
    // All three records share one output file, so a failed run has to end the test before the
    // comparison reads the previous record's header.
    ASSERT_EQ(RunProgram({TRAVUNE_RECORDGEN, std::string("T") + rec, (dir / (std::string(rec) + ".fields")).string(), out.string()}), 0)
        << rec;
    EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(dir / ("T" + std::string(rec) + ".h")))
        << "T" << rec << ".h is stale: build the target texts_regenerate";
  }
}

TEST(TextRecords, FieldsReachableByOffset) {
  auto app = std::make_unique<TAppStrings>();
  auto menu = std::make_unique<TMenuStrings>();
  EXPECT_EQ(&AppField<0>(*app), &app->MakerName);
  EXPECT_EQ(&AppField<7385>(*app), &app->MicroSign);
  EXPECT_EQ(&AppField<41824>(*app), &app->LongMonthNames[1]);
  EXPECT_EQ(&AppField<42167>(*app), &app->ShortDayNames[6]);
  EXPECT_EQ(AppField<44934>(*app).capacity(), 38u);
  EXPECT_EQ(&MenuField<12493>(*menu), &menu->DIS);
  EXPECT_EQ(MenuField<590>(*menu).capacity(), 35u);

  // Computed offsets: the gain-column names, 31 bytes apart.
  app->Gain1 = "Gain1";
  app->Gain10 = "G10";
  EXPECT_EQ(AppText(*app, 39451), "Gain1");
  EXPECT_EQ(AppText(*app, 39451 + 31 * 9), "G10");
  menu->TrueRMS = "True RMS";
  EXPECT_EQ(MenuText(*menu, 8353), "True RMS");

  // 39452 is one byte inside the field that starts at 39451, and 45014 lies past the record's
  // 44973 bytes.
  EXPECT_THROW(AppText(*app, 39452), std::out_of_range);
  EXPECT_THROW(AppText(*app, 45014), std::out_of_range);
  EXPECT_THROW(MenuText(*menu, 51), std::out_of_range);

  // A length byte past the capacity reads no further than the field.
  reinterpret_cast<unsigned char *>(app.get())[6469] = 200;
  EXPECT_EQ(AppText(*app, 6469).size(), 3u);
}
