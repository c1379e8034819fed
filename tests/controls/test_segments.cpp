/*
 * Checks the LED-style display controls from the single cell up to the whole number. The cell
 * tests set a character and read back which segments are lit, or compare polygon points computed
 * for a known size. The number tests set digit counts first, then a value, and read the result as
 * text and through the cells, where Cell(1) carries the sign and the overflow arrow. Displays are
 * created as children of a stack QWidget, which deletes them when the test ends.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/DigitFloat.h"
#include "controls/Segments.h"

namespace {

// Walks the indices upwards, so the letters come out in alphabetical order and compare directly
// with the tables; a count of 8 adds 'h'.
std::string LitOf(const TSevenSegment &c, int count = 7) {
  std::string s;
  for (int i = 0; i < count; ++i)
    if (c.Lit(i)) s += char('a' + i);
  return s;
}

TEST(SevenSegment, CharacterTable) {
  const std::pair<char, const char *> cases[] = {
      {'0', "abcdef"}, {'1', "bc"}, {'2', "abdeg"}, {'5', "acdfg"}, {'9', "abcdfg"}, {'g', "abcdfg"},
      {'G', "abcdfg"}, {'A', "abcefg"}, {'b', "cdefg"}, {'r', "eg"}, {'t', "defg"}, {'K', ""},
      {'M', ""}, {'Q', ""}, {'V', ""}, {'W', ""}, {'X', ""}, {':', ""}, {' ', ""}};
  for (auto [ch, lit] : cases) {
    TSevenSegment c;
    // Starts from a different character, so the expected segments can only come from the change to
    // ch.
    c.SetValue(ch == '0' ? '8' : '0');
    c.SetValue(ch);
    EXPECT_EQ(LitOf(c), lit) << ch;
  }
}

TEST(EightSegment, EighthSegmentCharacters) {
  TEightSegment c;
  EXPECT_EQ(LitOf(c, 8), "abcdefh");  // '0' slashed by default
  c.SetSlashedZero(false);
  EXPECT_EQ(LitOf(c, 8), "abcdef");
  const std::pair<char, const char *> cases[] = {
      {'+', "gh"}, {'-', "g"}, {'=', "dg"}, {'M', "abcefh"}, {'W', "bcdefh"}, {'8', "abcdefg"}};
  for (auto [ch, lit] : cases) {
    c.SetValue(ch);
    EXPECT_EQ(LitOf(c, 8), lit) << ch;
  }
  c.SetValue('+');
  EXPECT_EQ(c.HPolygons().size(), 2u);  // split around the lit middle segment
}

TEST(SevenSegment, GeometryAndSizeRules) {
  TSevenSegment c;
  const TSegmentGeometry g = c.Geometry();
  EXPECT_EQ(g.lw, 2);
  EXPECT_EQ(g.h, 1);
  EXPECT_EQ(g.m, 10);
  EXPECT_EQ(g.c, 11);
  // A trapezoid: the outer edge runs m = 10 from x 2 to 12, the inner one lies lw = 2 lower and is
  // 2 shorter at both ends.
  const std::vector<QPoint> a = c.SegmentPolygon(0);
  EXPECT_EQ(a, (std::vector<QPoint>{{2, 1}, {12, 1}, {10, 3}, {4, 3}}));
  c.SetLineWidth(1);
  EXPECT_EQ(c.LineWidth(), 0);
  c.SetLineWidth(3);
  EXPECT_EQ(c.LineWidth(), 0);
  c.SetLineWidth(2);
  EXPECT_EQ(c.LineWidth(), 2);
  c.SetWidth(30);
  EXPECT_EQ(c.width(), 30);
  EXPECT_EQ(c.height(), 48);
  // Below the least width of 15 the width is raised, but the height stays at 48 instead of
  // following it down.
  c.SetWidth(10);
  EXPECT_EQ(c.width(), 15);
  EXPECT_EQ(c.height(), 48);
  c.SetEnabledColor(c.BackgroundColor());
  EXPECT_EQ(c.EnabledColor(), clRed);
}

TEST(SevenSegment, ArrowFitsTheUpperHalf) {
  TEightSegment c;
  c.SetWidth(30);
  c.SetArrow(atLeft);
  const std::vector<QPoint> p = c.ArrowPolygon();
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0], QPoint(4, 12));  // tip at LineWidth + 4, a quarter down
}

TEST(DotsSegment, DotBoxes) {
  TDotsSegment d;
  // QRect built from two points includes both corners, so this box is 5 by 5 and the upper one 3
  // by 3.
  EXPECT_EQ(d.LowerDot(), QRect(QPoint(0, 11), QPoint(4, 15)));
  EXPECT_EQ(d.UpperDot(), QRect(QPoint(1, 1), QPoint(3, 3)));
  d.SetHeight(10);
  EXPECT_EQ(d.height(), 16);
}

struct DigitCase {
  int n, k;
  bool erase;
  Extended value;
  const char *shown;  // sign cell, integer cells, '.', fraction cells
  bool arrow;
};

// With n = 5 and k = 2 three integer cells remain, so 12345.6 keeps its lowest digits 345, and the
// arrow marks the lost 12.
TEST(DigitFloat, ValuesOnTheCells) {
  // Shown: the sign cell, then the integer cells, '.', the fraction cells.
  const DigitCase cases[] = {
      {5, 2, true, 3.14159L, "   3.14", false},
      {5, 2, true, -3.14159L, "-  3.14", false},
      {5, 2, true, 12345.6L, "+345.60", true},
      {5, 2, true, -123.4L, "-123.40", false},
      {5, 2, false, 3.14L, " 003.14", false},
      {5, 0, true, 42, "    42", false},
  };
  for (const DigitCase &c : cases) {
    QWidget parent;
    auto *d = new TDigitFloat(&parent);
    d->SetTotalNumberOfDigits(c.n);
    d->SetNumberOfDigitsAfterSeparator(c.k);
    d->SetEraseLeadingZeros(c.erase);
    d->SetValue(c.value);
    EXPECT_EQ(d->Shown().toStdString(), c.shown) << double(c.value);
    EXPECT_EQ(d->Cell(1)->Arrow() == atLeft, c.arrow) << double(c.value);
  }
}

TEST(DigitFloat, SignStandsBeforeTheFirstDigit) {
  QWidget parent;
  auto *d = new TDigitFloat(&parent);
  d->SetTotalNumberOfDigits(5);
  d->SetNumberOfDigitsAfterSeparator(2);
  d->SetValue(-3.14159L);
  // Only the cell's position moves: Shown() still lists the sign first, as in "-  3.14".
  EXPECT_EQ(d->Cell(1)->x(), d->Cell(3)->x());  // on the blank cell left of the 3
  d->SetValue(-123.4L);
  EXPECT_EQ(d->Cell(1)->x(), 0);
}

TEST(DigitFloat, RedrawsOnlyVisibleChangesButNeverDrifts) {
  QWidget parent;
  auto *d = new TDigitFloat(&parent);
  d->SetTotalNumberOfDigits(5);
  d->SetNumberOfDigitsAfterSeparator(2);
  d->SetValue(1);
  int changes = 0;
  d->OnChange = [&](QObject *) { ++changes; };
  // 0.0004 x 100 = 0.04 stays under the 0.05 limit. The next step counts from the drawn 1, not
  // from 1.0004, which would give only 0.02.
  d->SetValue(1.0004L);
  EXPECT_EQ(d->Shown().toStdString(), "   1.00");
  d->SetValue(1.0006L);  // 0.0006 x 100 >= 0.05: redrawn
  EXPECT_EQ(d->Shown().toStdString(), "   1.00");
  d->SetValue(1.004L);
  d->SetValue(1.0080L);  // small steps that add up show
  EXPECT_EQ(d->Shown().toStdString(), "   1.01");
  // OnChange counts the four new values, including the one too small to redraw.
  EXPECT_EQ(changes, 4);
}

TEST(DigitFloat, TextModeAndDigitCounts) {
  QWidget parent;
  auto *d = new TDigitFloat(&parent);
  d->SetTotalNumberOfDigits(5);
  d->SetText("ABC");
  EXPECT_EQ(d->Shown().toStdString(), "ABC   ");
  d->SetText("");
  d->SetNumberOfDigitsAfterSeparator(2);
  // Six fraction digits do not fit in five, so the total grows to 9, leaving three integer cells.
  d->SetNumberOfDigitsAfterSeparator(6);
  EXPECT_EQ(d->TotalNumberOfDigits(), 9);
  d->SetTotalNumberOfDigits(40);  // more cells than the slots hold: clamped
  EXPECT_EQ(d->TotalNumberOfDigits(), TDigitFloat::MaxDigits);
  d->SetNumberOfDigitsAfterSeparator(30);
  EXPECT_LT(d->NumberOfDigitsAfterSeparator(), d->TotalNumberOfDigits());
  EXPECT_LE(d->TotalNumberOfDigits(), TDigitFloat::MaxDigits);
  d->SetValue(1e30L);  // far too many digits: lowest kept, arrow shown
  EXPECT_EQ(d->Cell(1)->Arrow(), atLeft);
}

TEST(DigitFloat, LayoutFromWidthAndHeight) {
  QWidget parent;
  auto *d = new TDigitFloat(&parent);
  EXPECT_EQ(d->width(), 34);  // two cells of 15 and a gap of 4
  EXPECT_EQ(d->height(), 24);
  d->SetTotalNumberOfDigits(5);
  d->SetHeight(48);
  EXPECT_EQ(d->CellWidth(), 30);
  EXPECT_EQ(d->Gap(), 8);
  // Five digits plus the sign cell make six cells of 30 with five gaps of 8.
  EXPECT_EQ(d->width(), 5 * 38 + 30);
  EXPECT_EQ(d->height(), 48);
}

TEST(DigitSettings, PassesOnAndNotifiesOnlyChanges) {
  QWidget parent;
  auto *d = new TDigitFloat(&parent);
  TDigitSettings s(d);
  int n = 0;
  s.OnChange = [&](TDigitSettings *) { ++n; };
  s.SetTotalNumberOfDigits(4);
  // The repeated 4 must not notify, hence two changes from three calls.
  s.SetTotalNumberOfDigits(4);
  s.SetEnabledColor(clLime);
  EXPECT_EQ(d->TotalNumberOfDigits(), 4);
  EXPECT_EQ(d->EnabledColor(), clLime);
  EXPECT_EQ(n, 2);
}

}  // namespace
