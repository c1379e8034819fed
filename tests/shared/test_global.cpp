/*
 * Checks scaling tables, number and date formatting, text substitution, dialog placement, key
 * mapping, logarithmic grids and line geometry against worked values. The functions share global
 * state: InitGlobal fills the tables from dots per inch, colour depth and screen rectangle, and
 * FormatSettings supplies the date separator. The fixture therefore sets a 96 dpi, 32-bit, 1024 by
 * 768 screen before a test and sets it again afterwards. Many tests run a table of cases through
 * one loop and stream the input into the failure message, so a new case usually needs just one
 * more row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/Global.h"

namespace {

// Tests that change the screen or the separators put them back.
class GlobalTest : public ::testing::Test {
 protected:
  // DialogPlacementStaysOnScreen sets no screen of its own, so its expected edges come from this
  // rectangle: a form of 200 by 100 can start no further right than 1024 - 200 = 824 and no lower
  // than 768 - 100 = 668.
  void SetUp() override { InitGlobal(96, 32, {0, 0, 1024, 768}); }
  void TearDown() override {
    InitGlobal(96, 32, {0, 0, 1024, 768});
    // Assigning a fresh record resets all the settings at once, so the '-' separator set in
    // DateTimeByFormatIndex does not reach a later test.
    FormatSettings() = TFormatSettings{};
  }
};

TEST_F(GlobalTest, StartUpTablesFollowTheScreen) {
  // Sizes scale by 96 / dpi, here 96 / 120 = 0.8, and round to the nearest whole size: 10 gives 8.
  InitGlobal(120, 32, {0, 0, 1280, 1024});
  EXPECT_EQ(ScaledFontSizes[10], 8);
  EXPECT_EQ(ScaledFontSizes[1], 1);   // 0.8 rounds up to 1
  EXPECT_EQ(ScaledFontSizes[72], 58);  // 57.6
  EXPECT_EQ(ScaledFontSizes[5], 4);    // exactly 4
  EXPECT_FALSE(Screen96Dpi);
  EXPECT_EQ(ScreenArea, (TRect{0, 0, 1280, 1024}));
  // The table starts at index 1, so 0 must throw instead of reading outside it.
  EXPECT_THROW(ScaledFontSizes[0], ERangeError);

  InitGlobal(96, 8, {0, 0, 800, 600});
  for (int i = 1; i <= 72; ++i) EXPECT_EQ(ScaledFontSizes[i], i);
  EXPECT_TRUE(Screen96Dpi);

  // The colour count is 2 to the power of the depth, except that 32 bits count as 24. Depths of 16
  // and more share one set of colours; 8 and 4 bits have their own, which differ from each other
  // in the background alone.
  const struct { int bpp; int32_t count; TColor fore, back, dim; } colours[] = {
      {32, 1 << 24, 0x22332B, 0x77A48E, 0x598871},
      {24, 1 << 24, 0x22332B, 0x77A48E, 0x598871},
      {16, 65536, 0x22332B, 0x77A48E, 0x598871},
      {8, 256, 0x000000, 0x408080, 0x808080},
      {4, 16, 0x000000, 0x008080, 0x808080},
  };
  for (auto c : colours) {
    InitGlobal(96, c.bpp, {});
    EXPECT_EQ(ColorCount, c.count) << c.bpp;
    EXPECT_EQ((std::array{LcdForeColor, LcdBackColor, LcdDimColor}),
              (std::array{c.fore, c.back, c.dim}))
        << c.bpp;
  }
  EXPECT_EQ(MicroSign.str(), "\xB5");
}

TEST_F(GlobalTest, ConstantTables) {
  // The entries checked here follow 2^(i+1), 4 at index 1 and 1048576 at index 19, but index 15
  // holds 65535, one less than the rule gives.
  EXPECT_EQ(AveragingCounts[15], 65535);
  EXPECT_EQ(AveragingCounts[1], 4);
  EXPECT_EQ(AveragingCounts[19], 1048576);
  EXPECT_THROW(AveragingCounts[20], ERangeError);
  EXPECT_EQ(MemoColors[1], 0x0000B0);
  EXPECT_EQ(MeasureDefaultUnits[8], 11);
  EXPECT_TRUE(KV520Models.contains(17));
  EXPECT_FALSE(KV520Models.contains(13));
  EXPECT_TRUE(ModelGroupD.contains(23));
  for (int code = 0; code < 32; ++code) EXPECT_FALSE(ModelGroupA.contains(code));

  // The first and last enumerators only bound the range and carry no bit. Those from English to
  // Bahasa take consecutive bits, so 8192 = 1 << 13 also pins lBahasa to 14; a language inserted
  // between them would shift the bits after it.
  EXPECT_EQ(LanguageBits[lFirstLanguage], 0);
  EXPECT_EQ(LanguageBits[lLastLanguage], 0);
  for (int l = lEnglish; l <= lBahasa; ++l) EXPECT_EQ(LanguageBits[l], 1 << (l - 1)) << l;
  EXPECT_EQ(LanguageBits[lBahasa], 8192);
  EXPECT_EQ(LanguageDllNames[lEnglish], "lexi001.dll");
  EXPECT_EQ(LanguageDllNames[lDanish], "lexi045.dll");
  EXPECT_EQ(LanguageDllNames[lLastLanguage], "");
  EXPECT_EQ(LanguageDllMissingTexts[lNorwegian], LanguageDllMissingTexts[lEnglish]);
  EXPECT_EQ(LanguageDllWrongTexts[lDeutsch], "Falsche DLL, andere Sprache suchen?");
  EXPECT_EQ(LanguageDllWrongTexts[lFirstLanguage], "");
}

TEST_F(GlobalTest, FormatWithSIPrefix) {
  MicroSign.assign("u");
  // The exponent is the multiple of three that leaves a mantissa from 1 to below 1000: 0.0123 is
  // 12.3 with -3. For 5e15 and 1e-19 the text is "0", yet the exponent still tells the range, 15
  // and -21. The mantissa is scaled by its decimals into an integer: 123.456 with 7 decimals
  // becomes 1234560000, which fits in 32 bits, while 999 becomes 9990000000 and gives an empty
  // text.
  const struct { Extended v; int32_t decimals; const char *text; int32_t exponent; } cases[] = {
      {0, 3, "0", 0},
      {1000, 2, "1.00k", 3},
      {999.9999L, 2, "1000.00", 0},  // rounding does not carry into the prefix
      {2e-6L, 1, "2.0u", -6},
      {5e15L, 1, "0", 15},
      {0.0123L, 2, "12.30m", -3},
      {-1500, 1, "-1.5k", 3},
      {5e7L, 0, "50M", 6},
      {1, 0, "1", 0},
      {1e-3L, 0, "1m", -3},
      {1500, -2, "2k", 3},  // negative decimals count as 0; 1.5 rounds to even
      {3.3e-18L, 1, "3.3a", -18},
      {123.456L, 7, "123.4560000", 0},
      {999, 7, "", 0},  // mantissa too large for 32 bits
      {1e-19L, 0, "0", -21},
  };
  for (auto c : cases) {
    // 99 is no multiple of three, so a call that left the exponent unset would show up, also where
    // the text is empty.
    int32_t exponent = 99;
    EXPECT_EQ(FormatWithSIPrefix(c.v, c.decimals, exponent), c.text) << static_cast<double>(c.v);
    EXPECT_EQ(exponent, c.exponent) << static_cast<double>(c.v);
  }
  int32_t e = 0;
  EXPECT_EQ(FormatWithSIPrefix(INFINITY, 2, e), "");
  EXPECT_EQ(FormatWithSIPrefix(NAN, 2, e), "");
}

TEST_F(GlobalTest, FormatIntegerAndFixed) {
  // Mode 3 writes binary with a blank before each full group of four digits, even the leftmost,
  // hence " 1111" but "101". Mode 2 pads with zeros and counts the sign in the width: -42 in 5
  // gives "-0042". Mode 1 pads with blanks and lets a longer number overrun the width. Mode 0
  // ignores the width, and the unknown mode 4 gives an empty text.
  const struct { int32_t v; uint8_t mode; int32_t width; const char *text; } cases[] = {
      {5, 3, 8, " 0000 0101"}, {5, 3, 0, "101"}, {0, 3, 0, "0"},     {15, 3, 0, " 1111"},
      {42, 2, 5, "00042"},     {-42, 2, 5, "-0042"}, {42, 1, 5, "   42"}, {123456, 1, 3, "123456"},
      {-7, 0, 9, "-7"},        {1, 4, 3, ""}};
  for (auto c : cases) EXPECT_EQ(FormatInteger(c.v, c.mode, c.width), c.text) << c.v;
  EXPECT_EQ(FormatInteger(-1, 3, 0).size(), 40u);  // 32 digits and 8 blanks, shifted unsigned
  EXPECT_EQ(FormatFixed(1000, 5), "1000.00000");
  EXPECT_EQ(FormatFixed(0.2L, 3), "0.200");
}

TEST_F(GlobalTest, DateTimeByFormatIndex) {
  FormatSettings().DateSeparator = '-';
  const TDateTime t = EncodeDate(2008, 2, 3) + EncodeTime(14, 5, 9, 250);
  // The high byte of the index picks the date layout and the low byte the time layout. In 0x0703,
  // 07 puts the month first with a four-digit year, and 03 gives the 12-hour clock with a leading
  // zero.
  const struct { uint16_t index; TDateTime dt; const char *text; } cases[] = {
      {0x0300, t, "03-02-2008 14:05:09.25"},
      {0x0000, t, "3-2-08 14:05:09.25"},
      {0x0002, t, "3-2-08 2:05:09.25 PM"},
      {0x0703, t, "02-03-2008 02:05:09.25 PM"},
      {0x0B01, t, "Feb 3 2008 14:05:09.25"},
      {0x0C00, t, "2008-02-03 14:05:09.25"},
      {0x0802, EncodeDate(2008, 2, 3) + EncodeTime(9, 0, 0, 50), "3 Feb 08 9:00:00.05 AM"},
      {0x0000, EncodeDate(2008, 2, 3) + EncodeTime(9, 0, 0, 996), "3-2-08 9:00:00.00"},
  };
  for (auto c : cases) EXPECT_EQ(FormatDateTimeByIndex(c.index, c.dt), c.text) << c.index;
  // 0x0D and 0x04 are each one past the last layout of their byte; both bytes are checked
  // separately.
  EXPECT_THROW(FormatDateTimeByIndex(0x0D00, t), ERangeError);
  EXPECT_THROW(FormatDateTimeByIndex(0x0004, t), ERangeError);
}

TEST_F(GlobalTest, SettingsDateText) {
  const TDateTime t = EncodeDate(2008, 2, 3) + EncodeTime(14, 5, 9, 600);
  EXPECT_EQ(DateTimeToSettingsText(t), "03-02-2008 14:05:09");  // fraction dropped
  EXPECT_EQ(SettingsTextToDateTime("03-02-2008 14:05:09"),
            EncodeDate(2008, 2, 3) + EncodeTime(14, 5, 9, 0));
  // Fields are taken by their place in the text, so other characters may stand between them.
  EXPECT_EQ(SettingsTextToDateTime("03/02/2008T14.05.09"),
            EncodeDate(2008, 2, 3) + EncodeTime(14, 5, 9, 0));
  // A missing leading zero shifts every later field, so it is refused like an impossible date,
  // hour 24, letters or missing seconds.
  for (const char *bad : {"", "3-02-2008 14:05:09", "31-02-2008 14:05:09", "03-02-2008 24:00:00",
                          "xx-02-2008 14:05:09", "03-02-2008 14:05"})
    EXPECT_THROW(SettingsTextToDateTime(bad), EConvertError) << bad;
}

TEST_F(GlobalTest, TextSubstitutions) {
  EXPECT_EQ(ReplaceHashByNumber("Ch# #", 3), "Ch3 3");
  EXPECT_EQ(ReplaceHashByNumber("Ch# Level", 1), "Ch1 Level");
  EXPECT_EQ(ReplaceHashByNumber("no hash", 3), "no hash");
  EXPECT_EQ(ReplaceHashByReferenceNumber("Ref #", 6), "Ref 2");
  // A doubled ampersand is no escape for a literal one here: both go.
  EXPECT_EQ(StripAmpersands("&&File &Open&"), "File Open");
  EXPECT_EQ(StripAmpersands("plain"), "plain");
  // The bracketed accelerators of the Chinese and Japanese menus go whole.
  const struct {
    // A blank before a bracketed accelerator goes with it, but one after it stays. In "(&&)" no
    // letter follows, so the brackets remain, and an unclosed "(&" loses just its ampersand.
    const char *in, *out;
  } cases[] = {{"\xB9\xD8\xD3\xDA(&A)", "\xB9\xD8\xD3\xDA"},  // GBK bytes of a CJK word
               {"Help (&H)", "Help"},
               {"(&S) first", " first"},
               {"Ohm (A) x", "Ohm (A) x"},  // a bracket without '&' is text
               {"a(&&)b", "a()b"},
               {"(&", "("}};
  for (const auto &c : cases) EXPECT_EQ(StripAmpersands(c.in), c.out) << c.in;
  EXPECT_EQ(StripAmpersands(QString::fromUtf8("\u5173\u4E8E(&A)")), QString::fromUtf8("\u5173\u4E8E"));
  // The full-width brackets U+FF08 and U+FF09 enclose an accelerator just as the ASCII ones do.
  EXPECT_EQ(StripAmpersands(QString::fromUtf8("\u7075\u654F\u5EA6\uFF08&S\uFF09")), QString::fromUtf8("\u7075\u654F\u5EA6"));
  EXPECT_EQ(StripAmpersands(QStringLiteral("&Sensitivity")), QStringLiteral("Sensitivity"));
}

TEST_F(GlobalTest, DialogPlacementStaysOnScreen) {
  const QSize form(200, 100);
  EXPECT_FALSE(PlaceDialogNearControl(std::nullopt, form).has_value());
  // The left edge is x + (control width - form width) / 2, then held within the screen: 400 + (24
  // - 200) / 2 = 312. The difference is halved as one number: (25 - 200) / 2 truncates to -87,
  // giving 401 - 87 = 314, whereas halving each width first would give 313.
  const struct { QRect control; QPoint expect; } cases[] = {
      {QRect(400, 300, 24, 20), QPoint(312, 260)},   // centred over the control
      {QRect(1000, 100, 24, 20), QPoint(824, 60)},   // right edge on the screen's
      {QRect(0, 0, 24, 20), QPoint(0, 0)},           // pushed in at left and top
      {QRect(10, 760, 30, 8), QPoint(0, 668)},       // bottom edge on the screen's
      {QRect(401, 300, 25, 21), QPoint(314, 261)},   // halves truncate toward zero
  };
  for (auto c : cases) EXPECT_EQ(PlaceDialogNearControl(c.control, form), c.expect) << c.control.x();
}

TEST_F(GlobalTest, FontsAndKeys) {
  EXPECT_EQ(GetLanguageFontName(lEnglish), "Liberation Sans");
  EXPECT_EQ(GetLanguageFontName(lRussian), "Liberation Sans");
  EXPECT_EQ(GetLanguageFontName(lChinese), "Noto Sans CJK SC");
  EXPECT_EQ(GetLanguageFixedFontName(lChinese), "Liberation Mono");
  EXPECT_EQ(GetLanguageFixedFontName(lRussian), "Liberation Mono");
  // For Russian, codes 192 to 223 are the capital letters of its code page, turned into the key at
  // the same place: 192 gives 70, 'F', and 223 gives 90, 'Z'. 218 maps to itself; 191 and 224 lie
  // just outside and pass through, as does 192 for English.
  const struct { int ch; TLanguage lang; int key; } keys[] = {
      {192, lRussian, 70}, {193, lRussian, 188}, {213, lRussian, 219}, {218, lRussian, 218},
      {223, lRussian, 90}, {191, lRussian, 191}, {224, lRussian, 224}, {192, lEnglish, 192}};
  for (auto k : keys)
    EXPECT_EQ(CyrillicToLatinKey(static_cast<uint8_t>(k.ch), k.lang), k.key) << k.ch;
}

// Each text decodes in the code page of the language asked for, whatever
// was decoded before: a change of language, or a text cut inside a character.
TEST_F(GlobalTest, LanguageBytesDecodeEachTextAlone) {
  // The order of the rows matters: the same two bytes are read as Russian and then as English, and
  // "A" follows a text cut after its lead byte 0x82, which must not be joined to it.
  const struct { TLanguage lang; std::string bytes; QString text; } cases[] = {
      {lRussian, "\xC0\xE1", QString::fromUtf8("\u0410\u0431")},
      {lEnglish, "\xC0\xE1", QString::fromUtf8("\u00C0\u00E1")},
      {lJapanese, "\x82\xA0", QString::fromUtf8("\u3042")},
      {lJapanese, "A\x82", QStringLiteral("A")},
      {lJapanese, "A", QStringLiteral("A")},
      {lRussian, "\xC0", QString::fromUtf8("\u0410")},
  };
  for (const auto &c : cases) EXPECT_EQ(DecodeLanguageBytes(c.lang, c.bytes), c.text) << c.bytes;
}

TEST_F(GlobalTest, LogGrid) {
  // The result is the largest power of ten not above x, from 1e-6 to 1e9. Values outside that
  // span, such as 1e10 and -3, give 1e-6.
  const struct { Extended x, decade; } decades[] = {
      {1e9L, 1e9L}, {9.99e9L, 1e9L}, {1e10L, 1e-6L}, {5e-5L, 1e-5L}, {1e-6L, 1e-6L},
      {-3, 1e-6L},  {1, 1},          {0.5L, 0.1L},   {20, 10}};
  for (auto d : decades) EXPECT_EQ(DecadeBelow(d.x), d.decade) << static_cast<double>(d.x);

  TRangeArray<int32_t, 1, 70> pos;
  // 7 tells an array left alone from a cleared one: equal or zero limits return before any write,
  // while reversed limits below set every entry to 0.
  for (auto &p : pos) p = 7;
  CalcLogGridPositions(600, pos, 20, 20);
  for (auto p : pos) EXPECT_EQ(p, 7);  // untouched
  CalcLogGridPositions(600, pos, 0, 20);
  for (auto p : pos) EXPECT_EQ(p, 7);  // no logarithm of zero

  // 20 Hz .. 20 kHz over 600 pixels: four decades from 10, 200 pixels each.
  CalcLogGridPositions(600, pos, 20, 20000);
  EXPECT_EQ(pos[1], -60);   // 10 Hz, left of the axis
  // 20 Hz at the left end: exactly a half before rounding, so the last bit of the
  // logarithms decides between the two neighbouring pixels.
  EXPECT_NEAR(pos[2], 0, 1);
  // Each decade has nine lines, so index 1 is 10 Hz, 10 is 100 Hz and 28 is 10 kHz. The place is
  // 200 * log10(f / 20): 100 Hz gives 139.8, rounded to 140.
  EXPECT_EQ(pos[10], 140);  // 100 Hz
  EXPECT_NEAR(pos[29], 600, 1);  // 20 kHz at the right end
  EXPECT_NE(pos[36], 0);    // 90 kHz, beyond the axis
  for (int i = 37; i <= 70; ++i) EXPECT_EQ(pos[i], 0) << i;
  for (int i = 2; i <= 36; ++i) EXPECT_GT(pos[i], pos[i - 1]) << i;

  // Reversed limits: cleared, nothing drawn.
  CalcLogGridPositions(600, pos, 20000, 20);
  for (auto p : pos) EXPECT_EQ(p, 0);

  // Many decades: the index counts past 70 without writing.
  CalcLogGridPositions(1000, pos, 1e-5L, 9e9L);
  // Seventy lines cover less than eight decades and these limits span almost fifteen, so the array
  // must be full to its last entry.
  EXPECT_NE(pos[70], 0);

  EXPECT_DOUBLE_EQ(Power2(10), 1024);
  EXPECT_DOUBLE_EQ(Power2(0.5), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(Log2(1024), 10);
  EXPECT_NEAR(Power10(3), 1000, 1e-9);
}

// TLineRec has three uses here. A sloped line holds slope and intercept; a vertical one sets
// Vertical and keeps its x in Slope; IntersectLines returns the point with x in Slope, y in
// Intercept and Vertical meaning that one was found.
TEST_F(GlobalTest, LinesAndParabolas) {
  TLineRec a, b, p;
  LineThroughPoints(0, 0, 10, 20, a);
  EXPECT_EQ((std::array{a.Slope, a.Intercept}), (std::array<Extended, 2>{2, 0}));
  EXPECT_FALSE(a.Vertical);
  EXPECT_EQ(EvalLine(a, 3), 6);
  LineThroughPoints(5, 0, 5, 9, b);
  EXPECT_TRUE(b.Vertical);
  EXPECT_EQ(b.Slope, 5);
  // A vertical line has no single y, so EvalLine hands back its argument.
  EXPECT_EQ(EvalLine(b, 7), 7);

  TLineRec c, v2, v3, par;
  LineThroughPoints(0, 10, 10, 0, c);   // y = 10 - x
  LineThroughPoints(8, 0, 8, 1, v2);
  LineThroughPoints(5, 3, 5, 4, v3);    // same x as b
  LineThroughPoints(0, 1, 10, 21, par);  // parallel to a
  // Lines a and c meet where 2x = 10 - x, so x = 10/3. With one vertical line, either order of
  // arguments gives the same point. Two verticals at the same x count as meeting, with y given as
  // 0.
  const struct { TLineRec l1, l2; bool found; Extended x, y; } cases[] = {
      {a, c, true, 10.0L / 3, 20.0L / 3},
      {b, a, true, 5, 10},
      {a, b, true, 5, 10},
      {b, v3, true, 5, 0},
      {b, v2, false, 0, 0},
      {a, par, false, 0, 0},
  };
  for (auto t : cases) {
    IntersectLines(t.l1, t.l2, p);
    EXPECT_EQ(p.Vertical, t.found);
    if (t.found) {
      EXPECT_NEAR(static_cast<double>(p.Slope), static_cast<double>(t.x), 1e-12);
      EXPECT_NEAR(static_cast<double>(p.Intercept), static_cast<double>(t.y), 1e-12);
    }
  }

  EXPECT_TRUE(PointOnSegment(0, 0, 10, 20, 5, 10));
  // The ends may come in either order, and an end itself belongs to the segment.
  EXPECT_TRUE(PointOnSegment(10, 20, 0, 0, 0, 0));
  EXPECT_FALSE(PointOnSegment(0, 0, 10, 20, 11, 22));  // on the line, past the end
  EXPECT_FALSE(PointOnSegment(0, 0, 10, 20, 5, 11));
  EXPECT_TRUE(PointOnSegment(5, 9, 5, 0, 5, 4.5L));     // vertical segment
  EXPECT_FALSE(PointOnSegment(5, 0, 5, 9, 5, 9.5L));
  EXPECT_FALSE(PointOnSegment(5, 0, 5, 9, 6, 4));

  TParabolaRec q;
  FitParabola(0, 1, 1, 2, 2, 5, q);  // y = x^2 + 1
  EXPECT_NEAR(static_cast<double>(q.A), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(q.B), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(q.C), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(EvalParabola(3, q)), 10, 1e-9);
  FitParabola(-3, 7, 4, 1, 9, -20, q);
  for (auto [x, y] : {std::pair{-3, 7}, {4, 1}, {9, -20}})
    EXPECT_NEAR(static_cast<double>(EvalParabola(x, q)), y, 1e-9);
  // Two points share x = 1, so no parabola passes through all three. The coefficients are cleared,
  // replacing those left in q by the fit before.
  FitParabola(1, 1, 1, 2, 3, 4, q);
  EXPECT_EQ((std::array{q.A, q.B, q.C}), (std::array<Extended, 3>{0, 0, 0}));
}

TEST_F(GlobalTest, SystemQueries) {
  const auto start = std::chrono::steady_clock::now();
  WaitMilliseconds(20);
  // Only a lower bound is checked, because a busy system may wake the thread later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  WaitMilliseconds(-5);  // returns at once
  EXPECT_TRUE(IsDriveReady("/"));
  EXPECT_FALSE(IsDriveReady(""));
  EXPECT_FALSE(IsCDROMDrive("/"));
}

}  // namespace
