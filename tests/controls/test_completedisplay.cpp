/*
 * Checks how the complete display arranges its vertical axes, trigger markers, plot and horizontal
 * axis, and how it passes on colours, events and memos. The fixture makes a display of 700 by 400
 * in a shown window, and Show picks the visible axes and lays the screen out again. Most tests
 * then compare widget positions with formulas built from the measured axis and marker widths, so
 * they hold for any font. The last test needs no table of places: it goes through widths and axis
 * sets and looks for overlaps and labels off their grid lines.
 */
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "controls/HorizontalAxis.h"
#include "controls/TrigSymbol.h"
#include "controls/VerticalAxis.h"
#include <vector>

namespace {

// Holds a widget as a member, so a QApplication must exist before gtest constructs the fixture.
// The display is a child of the window and is deleted with it.
struct ScreenFixture : ::testing::Test {
  QWidget window;
  TCompleteDisplay *d = new TCompleteDisplay(&window);
  ScreenFixture() {
    window.resize(900, 600);
    window.show();
    d->resize(700, 400);
  }
  // Bit i - 1 of set shows axis i: 5 shows axes 1 and 3, 0 hides all four. Resize comes last so
  // that the layout sees the complete set.
  void Show(int set) {
    for (int i = 1; i <= 4; ++i) d->VerticalAxes[size_t(i)]->setVisible(set & (1 << (i - 1)));
    d->Resize();
  }
  int Left(int i) const { return d->VerticalAxes[size_t(i)]->x(); }
  // Axis 1 and marker 1 stand for all the others here; the formulas below need equal widths.
  int A() const { return d->VerticalAxes[1]->width(); }
  int S() const { return d->TrigSymbols[1]->width(); }
};

TEST_F(ScreenFixture, AxisLeftsForEveryVisibleSet) {
  d->ChannelCount = 4;
  // From the left edge: axis, one pixel, marker, one pixel, then the second axis at L1. R1 mirrors
  // this from the right, with its own axis width taken off too. Set 11 (axes 1, 2 and 4) thus
  // gives L0, L1 and R0.
  const int W = d->width(), L0 = 0, L1 = A() + 1 + S() + 1, R0 = W - A(), R1 = W - A() - 1 - S() - 1 - A();
  // Expected lefts per set; -1: not checked (the axis keeps its place).
  struct Row { int set; int l[4]; } rows[] = {
      {1, {L0, R0, R0, R0}},   {2, {R0, L0, R0, R0}},  {3, {L0, R0, R0, R0}},  {4, {R0, R0, L0, R0}},
      {5, {L0, -1, R0, -1}},   {6, {-1, L0, R0, -1}},  {7, {L0, L1, R0, -1}},  {8, {R0, R0, R0, L0}},
      {9, {L0, -1, -1, R0}},   {10, {-1, L0, -1, R0}}, {11, {L0, L1, -1, R0}}, {12, {-1, -1, L0, R0}},
      {13, {L0, -1, L1, R0}},  {14, {-1, L0, L1, R0}}, {15, {L0, L1, R1, R0}}};
  for (const Row &r : rows) {
    Show(r.set);
    for (int i = 0; i < 4; ++i) {
      if (r.l[i] >= 0) {
        EXPECT_EQ(Left(i + 1), r.l[i]) << "set " << r.set << " axis " << i + 1;
      }
    }
  }
}

TEST_F(ScreenFixture, ChannelTwoAloneDependsOnTheInstrument) {
  const int R0 = d->width() - A();
  d->ChannelCount = 2;
  Show(2);
  // On a two-channel instrument axis 2 belongs on the right even when it is alone; with four
  // channels a single axis goes to the left.
  EXPECT_EQ(Left(2), R0);
  EXPECT_EQ(Left(1), 0);
  // With axis 1 hidden, marker 2 takes the left side of the plot; with both axes shown it stands
  // on the right, as HeightsAndScaleWidth checks.
  EXPECT_EQ(d->TrigSymbols[2]->x(), d->GraphDisplay->x() - S() - 1);  // marker 2 left of the plot
  d->ChannelCount = 4;
  d->Resize();
  EXPECT_EQ(Left(2), 0);
  d->GraphDisplay->XYMode = true;  // XY keeps the two-channel row
  d->Resize();
  EXPECT_EQ(Left(2), R0);
}

TEST_F(ScreenFixture, XYPutsAxisOneLeft) {
  d->ChannelCount = 4;
  d->HorizontalAxis->SetDisplayMode(dmXY);
  // The set makes no difference in this mode, not even 0: axes 2 to 4 share one place on the
  // right.
  for (int set : {2, 12, 15, 0}) {
    Show(set);
    EXPECT_EQ(Left(1), 0) << set;
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(Left(i), d->width() - A()) << set;
  }
}

TEST_F(ScreenFixture, HeightsAndScaleWidth) {
  Show(3);
  const int Lh = d->VerticalAxes[1]->Label(0)->height();
  const int H = d->height();
  // The height left after 14 pixels and one label is cut down to a multiple of 8, so that all
  // divisions are equally high; 2 pixels and the label height are then added. With H 400 and a
  // label of 16, 370 becomes 368 and the axis 386.
  EXPECT_EQ(d->VerticalAxes[1]->height(), 8 * ((H - 14 - Lh) / 8) + 2 + Lh);
  const int N = d->GraphDisplay->NumberHorDivs();
  // The same rule across: less 2 pixels, the scale divides evenly into the horizontal divisions.
  EXPECT_EQ((d->HorizontalAxis->ScaleWidth - 2) % N, 0);
  EXPECT_EQ(d->GraphDisplay->width(), d->HorizontalAxis->ScaleWidth);
  EXPECT_EQ(d->GraphDisplay->x(), (d->width() - d->HorizontalAxis->ScaleWidth) / 2);
  EXPECT_EQ(d->GraphDisplay->height(), d->VerticalAxes[1]->nDisplayHeight());
  EXPECT_EQ(d->MemoComponent->ScreenWidth(), d->GraphDisplay->width());
  EXPECT_EQ(d->MemoComponent->ScreenHeight(), d->GraphDisplay->height());
  EXPECT_EQ(d->TrigSymbols[1]->y(), d->GraphDisplay->y());
  EXPECT_EQ(d->TrigSymbols[1]->height(), d->GraphDisplay->height());
  EXPECT_EQ(d->TrigSymbols[2]->x(), d->GraphDisplay->x() + d->GraphDisplay->width() + 1);
}

TEST_F(ScreenFixture, ThreeAxesShiftThePlot) {
  d->ChannelCount = 4;
  Show(7);
  // Two axes on the left against one on the right move the plot half an axis width off centre.
  EXPECT_EQ(d->GraphDisplay->x(), (d->width() - d->HorizontalAxis->ScaleWidth) / 2 + A() / 2);
  EXPECT_EQ(d->TrigSymbols[1]->x(), A() + 1);  // between axes 1 and 2
  Show(0);
  EXPECT_EQ(d->GraphDisplay->x(), d->HorizontalAxis->x());
}

TEST_F(ScreenFixture, NeverSmallerThanTheMinimum) {
  d->resize(100, 50);
  EXPECT_GE(d->width(), 311);
  EXPECT_GE(d->height(), 134);
}

TEST_F(ScreenFixture, ColoursAndEvents) {
  int trig = 0;
  QObject *sender = nullptr;
  d->OnTrigChange = [&](QObject *s) { ++trig; sender = s; };
  // Calls the handler that the display put on its marker, as the marker itself would. The marker
  // is passed on as sender, and its Tag gives the channel.
  d->TrigSymbols[3]->OnChange(d->TrigSymbols[3]);
  EXPECT_EQ(trig, 1);
  EXPECT_EQ(sender, d->TrigSymbols[3]);
  EXPECT_EQ(d->TrigSymbols[3]->property("Tag").toInt(), 3);
  d->SetTrigColor(clWhite);  // unchanged: nothing pushed
  EXPECT_EQ(d->TrigSymbols[1]->clFrontColor(), clWhite);
  d->SetTrigColor(clRed);
  EXPECT_EQ(d->TrigSymbols[4]->clFrontColor(), clRed);
  d->SetChannelColor(2, clLime);
  EXPECT_EQ(d->VerticalAxes[2]->clAxisColor(), clLime);
  EXPECT_EQ(d->GraphDisplay->GetTraceColor(2), clLime);
  // Numbers outside the range throw instead of being ignored; for the references 4 is already too
  // high.
  EXPECT_THROW(d->SetChannelColor(5, clLime), ERangeError);
  EXPECT_THROW(d->SetReferenceColor(4, clLime), ERangeError);
  int adjust = 0;
  // Here the sender is the display itself, whichever axis started the adjustment.
  d->OnStartAdjust = [&](QObject *s) { EXPECT_EQ(s, d); ++adjust; };
  d->VerticalAxes[1]->OnStartAdjust(d->VerticalAxes[1]);
  d->HorizontalAxis->OnStartAdjust(d->HorizontalAxis);
  EXPECT_EQ(adjust, 2);
}

TEST_F(ScreenFixture, MemoLayerShowsWithMemos) {
  // The memo layer stays hidden until there is a visible memo and the display is repainted.
  EXPECT_TRUE(d->MemoPaintBox->isHidden());
  TSampleCommentMemo *m = d->MemoComponent->AddMemo(d->MemoPaintBox);
  m->CopyFrom(*d->MemoTemplate);
  m->SetCaption({"note"});
  m->SetVisible(true);
  d->RepaintAll();
  EXPECT_FALSE(d->MemoPaintBox->isHidden());
  EXPECT_EQ(m->Shape(), stRoundRect);
  EXPECT_EQ(m->ShapePen().Color, clRed);
  // The caption given to the copy must not reach the template, whose width stays that of an empty
  // memo.
  EXPECT_EQ(d->MemoTemplate->ShapeWidth(), 24);  // the template has no text
  EXPECT_EQ(d->MemoPopupMenu->actions().size(), 7);
}

}  // namespace

namespace {
// Relative to the parent widget, so only boxes of widgets with the same parent can be compared.
QRect Box(const QWidget *w) { return w->geometry(); }
}  // namespace

// Whatever axes are shown, the parts of the screen stand side by side: no
// vertical axis, trigger marker or the plot covers another, and every time
// label is centred on its grid line of the plot (the labels keep the width
// the layout reserved for them, whatever their text).
TEST_F(ScreenFixture, PartsNeverOverlapAndLabelsSitOnTheirGridLines) {
  d->ChannelCount = 4;
  THorizontalAxis *h = d->HorizontalAxis;
  for (int width : {640, 700, 893}) {
    d->resize(width, 400);
    for (int set : {1, 3, 7, 15, 2, 5, 11, 14}) {
      Show(set);
      // Times of a 2 ms record: texts of unequal width.
      h->SetSampleFrequency(250000);
      // 500 samples at 250000 per second make the 2 ms; 250 after the trigger put it in the
      // middle.
      h->SetRecordLength(500);
      h->SetPostSamples(250);
      std::vector<QRect> parts{Box(d->GraphDisplay)};
      for (int i = 1; i <= 4; ++i) {
        // Hidden axes are left out because they may share a place with a visible one, as in the
        // table of AxisLeftsForEveryVisibleSet.
        if (!(set & (1 << (i - 1)))) continue;
        parts.push_back(Box(d->VerticalAxes[size_t(i)]));
        parts.push_back(Box(d->TrigSymbols[size_t(i)]));
      }
      for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b)
          EXPECT_FALSE(parts[a].intersects(parts[b]))
              << "width " << width << " set " << set << " parts " << a << " and " << b;
      // Label k's centre on grid line k: plot left + k tenths of the scale.
      const int plotLeft = d->GraphDisplay->x();
      const double scale = h->ScaleWidth;
      EXPECT_EQ(d->GraphDisplay->width(), h->ScaleWidth);
      for (int k = 0; k <= 10; ++k) {
        QLabel *l = h->Labels[size_t(k)];
        // A label's x counts from the horizontal axis, so the axis's own x is added to compare it
        // with the plot. Dividing by 2.0 keeps the half pixel of an odd width.
        const double centre = h->x() + l->x() + l->width() / 2.0;
        // k 0 is the plot's left edge, 5 its middle and 10 its right edge. The 1.5 pixels cover
        // that half pixel and the rounding to whole positions.
        EXPECT_NEAR(centre, plotLeft + k * scale / 10, 1.5)
            << "width " << width << " set " << set << " label " << k << " '" << l->text().toStdString() << "'";
      }
    }
  }
}
