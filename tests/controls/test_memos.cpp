/*
 * Checks comment memos from their text to the saved file: sizing, the pointer line, rescaling with
 * the trace, hit tests and loading. A memo keeps precise positions beside the rounded pixel ones,
 * and the component recomputes them whenever gain, offset, sample count or screen size changes.
 * Saving writes the layer size to the window's section and each memo to a numbered section of its
 * own; loading replaces the memos present and scales them to the current layer. The last cases
 * feed the loader extreme, numerous or limit values and check that the results stay within bounds.
 */
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "KeyTableWalk.h"
#include "TestWork.h"
#include "controls/CommentMemoComponent.h"
#include "shared/IniFile.h"

namespace {

// A layer of 500 x 300 with unit gains and 1000 samples. The mappings leave out a one-pixel border
// on each side, so 498 pixels carry the samples and the vertical middle is at (300 - 2) / 2 = 149.
struct MemoFixture : ::testing::Test {
  QWidget box;
  QImage hit;
  TCommentMemoComponent comp;
  MemoFixture() {
    box.resize(500, 300);
    comp.SetHorizontalOffset(0);
    comp.SetHorizontalGain(1);
    comp.SetVerticalOffset(0);
    comp.SetVerticalGain(1);
    comp.SetTotalSamples(1000);
    comp.SetSensitivity(8);
    comp.SetScreenHeight(300);
    comp.SetScreenWidth(500);
  }
  TSampleCommentMemo *Add(const QStringList &lines, int left, int top) {
    TSampleCommentMemo *m = comp.AddMemo(&box);
    m->SetDrawingCanvas(&box);
    m->SetHitBitmap(&hit);
    m->SetVisible(true);
    m->SetCaption(lines);
    m->SetShapeLeft(left);
    m->SetShapeTop(top);
    return m;
  }
};

TEST_F(MemoFixture, SizedFromTheText) {
  TSampleCommentMemo *m = Add({"Hello world", ""}, 10, 10);
  // Measured in the memo's own font, so the expected sizes hold whichever font the system
  // supplies.
  const QFontMetrics fm(m->Font().ToQFont());
  EXPECT_EQ(m->WidestLine(), 1);
  EXPECT_EQ(m->ShapeWidth(), int(Round((fm.horizontalAdvance("Hello world") + 1) * 1.2L)));
  // Each line takes the font height plus 1, the whole gets 2 more, and a factor of 1.2 adds the
  // margin. With a height of 14, two lines give (2 * 15 + 2) * 1.2 = 38.4, hence 38.
  EXPECT_EQ(m->ShapeHeight(), int(Round((2 * (fm.height() + 1) + 2) * 1.2L)));
  // The width follows from the text, so a width set by hand does not hold.
  m->SetShapeWidth(100);
  EXPECT_NE(m->ShapeWidth(), 100);
  m->SetCaption({"abc", "xyz", "abc"});
  const int wa = fm.horizontalAdvance("abc"), wx = fm.horizontalAdvance("xyz");
  // Which text is wider depends on the font. Line numbers start at 1, and among equally wide lines
  // the first one counts.
  EXPECT_EQ(m->WidestLine(), wx > wa ? 2 : 1);
  m->SetCaption({"same", "same"});
  EXPECT_EQ(m->WidestLine(), 1);
  m->SetCaption({});
  EXPECT_EQ(m->ShapeWidth(), 24);  // rectangle: 20 x 1.2
  m->SetShape(stEllipse);
  EXPECT_EQ(m->ShapeWidth(), 30);
  EXPECT_EQ(m->ShapeHeight(), 24);
}

TEST_F(MemoFixture, LineStartAndPreciseRounding) {
  TSampleCommentMemo *m = Add({}, 10, 20);
  m->SetLineStartPoint(spBottom);
  // For the empty 24 x 24 shape at (10, 20) the line starts at 10 + 22 / 2 = 21 across and 20 + 22
  // = 42 down.
  EXPECT_EQ(m->LineLeft(), 10 + (m->ShapeWidth() - 2) / 2);
  EXPECT_EQ(m->LineTop(), 20 + m->ShapeHeight() - 2);
  int pos = 0;
  m->OnPosChanged = [&](QObject *) { ++pos; };
  m->SetLineStartPoint(spBottom);  // same value: only recomputed
  EXPECT_EQ(pos, 0);
  // Halves round to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
  m->SetPreciseShapeLeft(10.5L);
  EXPECT_EQ(m->ShapeLeft(), 10);
  m->SetPreciseShapeLeft(11.5L);
  EXPECT_EQ(m->ShapeLeft(), 12);
  // Setting the whole-pixel position replaces the precise one too; otherwise the old fraction
  // would return at the next rescale.
  m->SetShapeLeft(40);
  EXPECT_EQ(m->PreciseShapeLeft(), 40);
  m->SetPreciseShapeLeft(std::nanl(""));  // no number: stays
  EXPECT_EQ(m->ShapeLeft(), 40);
}

TEST_F(MemoFixture, HorizontalRescaleKeepsTheSample) {
  TSampleCommentMemo *m = Add({"x"}, 100, 50);
  m->SetLineStartPoint(spBottom);
  m->SetLineWidth(30);
  m->SetLineHeight(20);
  const Extended left = m->PreciseShapeLeft(), lw = m->PreciseLineWidth();
  // Setting the same offset again must not run the positions through the mapping, or rounding
  // could shift them little by little.
  comp.SetHorizontalOffset(0);  // unchanged values: nothing moves
  EXPECT_EQ(m->PreciseShapeLeft(), left);
  EXPECT_EQ(m->PreciseLineWidth(), lw);
  const int endX = m->LineLeft() + m->LineWidth();
  // The sample under the line's end: 1000 samples lie across 498 pixels.
  const Extended endSample = Extended(endX) * 1000 / 498;
  // At offset 0, doubling the gain doubles the distance from the left edge, so 100 becomes 200.
  // The shape's size comes from its text and does not grow, so the line width has to be worked out
  // anew for the end to stay on its sample.
  comp.SetHorizontalGain(2);
  EXPECT_NEAR(double(m->PreciseShapeLeft()), 200.0, 1e-9);
  const Extended newEnd = m->LineLeft() + m->PreciseLineWidth();
  // A tolerance of one pixel, because LineLeft is a rounded value.
  EXPECT_NEAR(double(newEnd), double(endSample * 2 * 498 / 1000), 1.0);
}

TEST_F(MemoFixture, VerticalRescaleKeepsTheValue) {
  TSampleCommentMemo *m = Add({"x"}, 100, 49);
  // The memo lies 100 pixels above the middle row at 149. Twice the gain puts it 200 above, so the
  // expected top is 149 - 200 = -51, outside the screen.
  comp.SetVerticalGain(2);  // h = 149: value at 49 is 4.0 V, now drawn at -100
  EXPECT_NEAR(double(m->PreciseShapeTop()), 149 - 149 * (2 * (149.0 - 49) / 149 * 8 / 8), 1e-9);
}

TEST_F(MemoFixture, ZeroWidthMappingLeavesMemosAlone) {
  TSampleCommentMemo *m = Add({"x"}, 100, 50);
  // A width of 2 leaves no pixels between the borders, and zero samples leave nothing to map. Both
  // would lead to a division by zero, so the memo has to keep its place through them and after
  // normal values return.
  comp.SetScreenWidth(2);
  comp.SetScreenWidth(500);
  comp.SetTotalSamples(0);
  comp.SetTotalSamples(1000);
  EXPECT_TRUE(std::isfinite(double(m->PreciseShapeLeft())));
  EXPECT_EQ(m->ShapeLeft(), 100);
}

TEST(CommentMemoList, DeleteAndItems) {
  TCommentMemoList l;
  TSampleCommentMemo *a = l.Add(nullptr);
  // Indices run from 1 to Count: deleting 0 or 2 in a list of one does nothing, and Items returns
  // null outside the range.
  l.Delete(0);
  l.Delete(2);
  EXPECT_EQ(l.Count(), 1);
  l.Delete(1);
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Items(1), nullptr);
  // The first memo has been deleted, so the pointer is renewed before it is compared below.
  a = l.Add(nullptr);
  TSampleCommentMemo *b = l.Add(nullptr);
  l.Add(nullptr);
  l.Delete(3);
  EXPECT_EQ(l.Items(1), a);
  EXPECT_EQ(l.Items(2), b);
  EXPECT_EQ(l.Items(3), nullptr);
}

// HitTest returns 2 for the pointer, 1 for the shape and 0 for neither.
TEST_F(MemoFixture, HitTestPrefersThePointer) {
  TSampleCommentMemo *m = Add({"Note"}, 100, 100);
  m->SetLineStartPoint(spRight);
  m->SetEndPointShape(epsCircle);
  m->SetLineWidth(40);
  m->SetLineHeight(0);
  const int ex = m->LineLeft() + m->LineWidth(), ey = m->LineTop();
  EXPECT_EQ(m->HitTest(ex, ey), 2);
  EXPECT_EQ(m->HitTest(m->ShapeLeft() + m->ShapeWidth() / 2, m->ShapeTop() + 2), 1);
  EXPECT_EQ(m->HitTest(5, 5), 0);
  // Pulls the line's end back by half the shape's width, so that both parts lie under the same
  // point and the pointer has to win.
  m->SetLineWidth(-m->ShapeWidth() / 2);  // end shape over the shape itself
  EXPECT_EQ(m->HitTest(m->LineLeft() + m->LineWidth(), m->LineTop()), 2);
  m->SetVisible(false);
  EXPECT_EQ(m->HitTest(ex, ey), 0);
}

// The directory is declared before the path because the path's initialiser reads it. QTemporaryDir
// removes the directory and its contents when the fixture goes.
struct IniFixture : MemoFixture {
  QTemporaryDir dir;
  std::string file = (dir.path() + "/memo.geg").toStdString();
};

// With an empty list even the window's section with the layer size is left out.
TEST_F(IniFixture, NoMemosWriteNothing) {
  comp.SaveToIniFile("Oscilloscope", file, "ScopeMemo ");
  TIniFile ini(file);
  EXPECT_TRUE(ini.ReadSections().empty());
}

TEST_F(IniFixture, RoundTripKeepsEveryMemoAnEmptyOneIncluded) {
  TSampleCommentMemo *a = Add({"  two blanks", "", "end"}, 40, 60);
  a->SetShapePen({clBlue, 1, Qt::SolidLine});
  a->SetShapeBrush({clYellow, Qt::SolidPattern});
  a->SetLineStartPoint(spBottom);
  a->SetEndPointShape(epsArrow);
  a->SetLineHeight(25);
  a->SetLineWidth(-5);
  Add({}, 200, 80);  // without text
  Add({"third"}, 300, 100)->SetShape(stEllipse);
  comp.SaveToIniFile("Oscilloscope", file, "ScopeMemo ");
  {
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("Oscilloscope", "Previous width", 0), 500);
    // Each saved line starts with a dot. It protects leading blanks, which reading an ini value
    // would otherwise strip, and gives an empty line a value of its own.
    EXPECT_EQ(ini.ReadString("ScopeMemo 1", "Line 1", ""), ".  two blanks");
    EXPECT_EQ(ini.ReadString("ScopeMemo 1", "Line 2", ""), ".");
    EXPECT_TRUE(ini.SectionExists("ScopeMemo 2"));
    EXPECT_FALSE(ini.ValueExists("ScopeMemo 2", "Line 1"));
    // One section for the window and three for the memos.
    EXPECT_EQ(ini.ReadSections().size(), 4u);
  }
  TCommentMemo templ;
  // Differs from the expected font in name, size and colour, so a font taken over from the
  // template would show up below.
  templ.SetFont({"Courier", 14, clGreen});
  TCommentMemoComponent back;
  back.SetHorizontalOffset(0);
  back.SetHorizontalGain(1);
  back.SetVerticalOffset(0);
  back.SetVerticalGain(1);
  back.SetTotalSamples(1000);
  back.SetSensitivity(8);
  // The same layer size as the one saved, so loading does not scale and the positions can be
  // compared exactly.
  back.SetScreenHeight(300);
  back.SetScreenWidth(500);
  back.LoadFromIniFile("Oscilloscope", file, &templ, &box, "ScopeMemo ");
  ASSERT_EQ(back.MemoCount(), 3);
  TSampleCommentMemo *r = back.Memos(1);
  EXPECT_EQ(r->Caption(), QStringList({"  two blanks", "", "end"}));
  EXPECT_EQ(r->ShapeLeft(), 40);
  EXPECT_EQ(r->ShapeTop(), 60);
  EXPECT_EQ(r->LineHeight(), 25);
  EXPECT_EQ(r->LineWidth(), -5);
  EXPECT_EQ(r->LineStartPoint(), spBottom);
  EXPECT_EQ(r->EndPointShape(), epsArrow);
  EXPECT_EQ(r->ShapeBrush().Color, clYellow);
  // Name and size do not come from the template, and the font's colour is that of the saved blue
  // pen.
  EXPECT_EQ(r->Font().Name, "Arial");
  EXPECT_EQ(r->Font().Size, 8);
  EXPECT_EQ(r->Font().Color, clBlue);
  EXPECT_TRUE(back.Memos(2)->Caption().isEmpty());
  EXPECT_EQ(back.Memos(2)->ShapeLeft(), 200);
  EXPECT_EQ(back.Memos(3)->Caption(), QStringList({"third"}));
  EXPECT_EQ(back.Memos(3)->Shape(), stEllipse);
}

TEST_F(IniFixture, SavedOnAWiderLayerLoadsScaled) {
  Add({"a"}, 100, 50);
  Add({"b"}, 300, 50);
  comp.SaveToIniFile("Transient Recorder", file, "TransientMemo ");
  // The saved width of 500 counts as 498 usable pixels and the present 250 as 248, so 100 becomes
  // about 49.8 and 300 about 149.4.
  comp.SetScreenWidth(250);  // the layer is narrower now
  comp.LoadFromIniFile("Transient Recorder", file, nullptr, &box, "TransientMemo ");
  ASSERT_EQ(comp.MemoCount(), 2);
  EXPECT_NEAR(double(comp.Memos(1)->PreciseShapeLeft()), 100.0 * 248 / 498, 1e-9);
  EXPECT_NEAR(double(comp.Memos(2)->PreciseShapeLeft()), 300.0 * 248 / 498, 1e-9);
}

TEST_F(IniFixture, ABadSavedSizeDoesNotBreakTheMemos) {
  Add({"a"}, 100, 50);
  comp.SaveToIniFile("Oscilloscope", file, "ScopeMemo ");
  {
    TIniFile ini(file);
    // A saved size of 2 would give a usable size of 0 to divide by. The positions then have to be
    // taken unscaled.
    ini.WriteInteger("Oscilloscope", "Previous width", 2);
    ini.WriteInteger("Oscilloscope", "Previous height", 2);
    ini.UpdateFile();
  }
  comp.LoadFromIniFile("Oscilloscope", file, nullptr, &box, "ScopeMemo ");
  ASSERT_EQ(comp.MemoCount(), 1);
  EXPECT_EQ(comp.Memos(1)->ShapeLeft(), 100);
  EXPECT_EQ(comp.Memos(1)->ShapeTop(), 50);
}

TEST_F(IniFixture, AMissingFileGivesNoMemos) {
  // Present beforehand to show that loading empties the list even when there is nothing to read.
  Add({"a"}, 100, 50);
  comp.LoadFromIniFile("Oscilloscope", file + ".none", nullptr, &box, "ScopeMemo ");
  EXPECT_EQ(comp.MemoCount(), 0);
}

// Values from a file are clamped: places within the 16-bit screen range,
// pointers within a large screen, the saved layer size likewise.
TEST_F(IniFixture, ExtremeValuesFromAFileAreClamped) {
  {
    TIniFile ini(file);
    // The largest 32-bit value, which arithmetic in that type could overflow when the positions
    // are scaled.
    ini.WriteInteger("Oscilloscope", "Previous width", 2147483647);
    ini.WriteInteger("Oscilloscope", "Previous height", 2147483647);
    struct {
      const char *key;
      int32_t value;
    } keys[] = {{"Shape left", 2147483647}, {"Shape top", -2147483647 - 1}, {"Line height", 2147483647},
                {"Line width", -2147483647 - 1}};
    ini.WriteString("ScopeMemo 1", "Line 1", ".x");
    for (const auto &k : keys) ini.WriteInteger("ScopeMemo 1", k.key, k.value);
    ini.UpdateFile();
  }
  comp.LoadFromIniFile("Oscilloscope", file, nullptr, &box, "ScopeMemo ");
  ASSERT_EQ(comp.MemoCount(), 1);
  const TSampleCommentMemo &m = *comp.Memos(1);
  EXPECT_LE(std::abs(m.ShapeLeft()), 32767);
  EXPECT_LE(std::abs(m.ShapeTop()), 32767);
  EXPECT_LE(std::abs(m.LineHeight()), 8192);
  EXPECT_LE(std::abs(m.LineWidth()), 8192);
  EXPECT_TRUE(std::isfinite(double(m.PreciseShapeLeft())));
}

// Thousands of labels load in one pass over the file: what is read is the
// file once, not the file again for each label.
TEST_F(IniFixture, ManyMemosLoadInOnePass) {
  {
    TIniFile ini(file);
    for (int n = 1; n <= 3000; ++n) {
      const std::string s = "ScopeMemo " + std::to_string(n);
      ini.WriteString(s, "Line 1", ".m" + std::to_string(n));
      // The remainder keeps the labels between 0 and 499, on the 500-pixel layer.
      ini.WriteInteger(s, "Shape left", n % 500);
    }
    ini.UpdateFile();
  }
  comp.LoadFromIniFile("Oscilloscope", file, nullptr, &box, "ScopeMemo ");  // what a first load reads besides
  const long long before = ThreadBytesRead();
  // A negative count stops the test here, as the difference taken below would mean nothing.
  ASSERT_GE(before, 0);
  comp.LoadFromIniFile("Oscilloscope", file, nullptr, &box, "ScopeMemo ");
  // Twice the file's size leaves room for one full pass with some overhead, while reading the file
  // again per label would exceed it many times over.
  EXPECT_LT(ThreadBytesRead() - before, 2 * static_cast<long long>(std::filesystem::file_size(file)));
  // The number loaded is not fixed here. The last memo must carry the text of its own index, which
  // shows that no section before it was skipped.
  ASSERT_GT(comp.MemoCount(), 0);
  EXPECT_EQ(comp.Memos(comp.MemoCount())->Caption(), QStringList{QString("m%1").arg(comp.MemoCount())});
}

// Every key of the labels' table for each trace window: reading a full file
// looks up no key without an entry and reads every entry; every key at each
// limit value loads both labels with every number within its entry.
TEST_F(IniFixture, EveryMemoKeyIsHeldToItsTable) {
  const struct {
    const char *window, *prefix;
  } windows[] = {{"Oscilloscope", "ScopeMemo "}, {"Transient Recorder", "TransientMemo "},
                 {"Spectrum Analyzer", "SpectrumMemo "}};
  // The first memo has two lines and the second one, so numbered line keys are saved and read as
  // well.
  Add({"a", "b"}, 100, 50);
  Add({"c"}, 300, 50);
  {
    // Kept alive across the three windows, so the comparison with the table covers their reads
    // together.
    TReadRecorder recorder;
    for (const auto &w : windows) {
      comp.SaveToIniFile(w.window, file, w.prefix);
      TCommentMemoComponent back;
      back.LoadFromIniFile(w.window, file, nullptr, &box, w.prefix);
      EXPECT_EQ(back.MemoCount(), 2) << w.window;
    }
    ExpectReadKeysMatchTable(recorder.read, CommentMemoKeys());
  }
  for (const auto &w : windows)
    for (const std::string &value : kLimitValues) {
      SCOPED_TRACE(std::string(w.window) + " = " + value);
      std::string text;
      for (const std::string &section : {std::string(w.window), w.prefix + std::string("1"), w.prefix + std::string("2")}) {
        text += "[" + section + "]\r\n";
        // A span over this one entry turns the lookup into a question: does this entry apply to
        // this section? Keys that belong elsewhere are left out.
        for (const TKeyEntry &e : CommentMemoKeys())
          if (FindKeyEntry(std::span(&e, 1), section, e.Key))
            text += std::string(e.Key) + "=" + value + "\r\n";
        // Line keys go to the memo sections and not to the window's; 300 of them put the limit on
        // the number of lines to the test.
        for (int k = 1; section != w.window && k <= 300; ++k) text += "Line " + std::to_string(k) + "=" + value + "\r\n";
      }
      std::filesystem::remove(file);
      {
        // Written directly instead of through TIniFile, so the values reach the loader exactly as
        // listed. Binary mode keeps the line ends as they are.
        std::FILE *f = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
      }
      TCommentMemoComponent back;
      ASSERT_NO_THROW(back.LoadFromIniFile(w.window, file, nullptr, &box, w.prefix));
      ASSERT_EQ(back.MemoCount(), 2);
      for (int n = 1; n <= 2; ++n) {
        const TSampleCommentMemo &m = *back.Memos(n);
        EXPECT_LE(m.Caption().size(), MemoLimits::Lines);
        // The enumerations are held to their upper ends, since a number from the file could
        // otherwise become a value that names no shape, end or side.
        EXPECT_LE(m.Shape(), stCircle);
        EXPECT_LE(m.EndPointShape(), epsArrow);
        EXPECT_LE(m.LineStartPoint(), spBottom);
        EXPECT_LE(std::abs(m.ShapeLeft()), MemoLimits::Coordinate);
        EXPECT_LE(std::abs(m.ShapeTop()), MemoLimits::Coordinate);
        EXPECT_LE(std::abs(m.LineHeight()), MemoLimits::LineExtent);
        EXPECT_LE(std::abs(m.LineWidth()), MemoLimits::LineExtent);
        EXPECT_TRUE(std::isfinite(double(m.PreciseShapeLeft())));
        EXPECT_TRUE(std::isfinite(double(m.PreciseShapeTop())));
      }
    }
}

}  // namespace
