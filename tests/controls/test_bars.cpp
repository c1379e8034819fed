/*
 * Drives the scroll bar and the trigger position bar with synthetic mouse and wheel events and
 * checks pixel positions against the values they stand for. Each fixture puts a fresh bar on a
 * shown form and counts the OnChange calls. The tests call RepeatTimerTick themselves instead of
 * waiting for the timer, so a held button advances by an exact number of ticks. The expected
 * numbers rest on the default geometry and start values that the creation tests check, so a change
 * there shifts many later results.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>
#include <memory>

#include "ControlTestHelpers.h"
#include "controls/BarButton.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"

namespace {

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    form = std::make_unique<QWidget>();
    bar = new TSizableScrollBar(form.get());
    form->show();
    // Hooked last, so the counter starts at 0 whatever creating and showing the bar reported.
    bar->OnChange = [this](QObject *) { ++changes; };
  }
  std::unique_ptr<QWidget> form;
  // A child of form, which deletes it; the tests must not.
  TSizableScrollBar *bar = nullptr;
  int changes = 0;
};

TEST_F(ScrollBarTest, CreationAndGuards) {
  EXPECT_EQ(bar->nMax(), 100);
  EXPECT_EQ(bar->nPosition(), 10);
  EXPECT_EQ(bar->rGain(), 10);
  EXPECT_EQ(bar->TrackStart(), 13);
  EXPECT_EQ(bar->TrackLength(), 172);
  // Both 5 and 200000 are refused: the maximum stays 100 and no change is reported.
  bar->SetMax(5);
  bar->SetMax(200000);
  EXPECT_EQ(bar->nMax(), 100);
  EXPECT_EQ(changes, 0);
  bar->SetGain(0);
  EXPECT_EQ(bar->rGain(), 10);
  bar->SetMax(10000);
  bar->SetGain(1000);  // thumb narrower than 8 pixels: the largest gain, snapped to whole samples
  EXPECT_EQ(bar->MaxGain, 172.0L / 8);
  EXPECT_EQ(bar->ThumbWidth(), 8);
  // 10000 / 21.5 is 465.1 samples; a whole 465 gives a gain of 21.505, hence a tolerance and not
  // an exact comparison.
  EXPECT_NEAR(static_cast<double>(bar->rGain()), 172.0 / 8, 0.01);
  bar->SetPosition(-5);
  EXPECT_EQ(bar->nPosition(), 0);
}

TEST_F(ScrollBarTest, GainSnapsToWholeSamples) {
  // Three settings are made under one lock, and EnableOnChange then reports them as a single
  // change.
  bar->DisableOnChange();
  bar->SetMax(1000);
  bar->SetPosition(0);
  bar->SetGain(3);
  EXPECT_EQ(changes, 0);
  bar->EnableOnChange();
  EXPECT_EQ(changes, 1);
  // A gain of 3 would show 333.3 of the 1000 samples; 333 whole ones make the gain 1000 / 333,
  // about 3.003.
  EXPECT_EQ(bar->rGain(), 1000.0L / 333);
}

TEST_F(ScrollBarTest, HeldButtonRepeatsFromTheSixthTick) {
  bar->SetPosition(0);
  const int start = bar->nPosition();
  QMenu menu;
  bar->SetPopupMenu(&menu);
  Press(bar->RightButton(), {5, 5});
  // The popup menu is taken off while the button is held and comes back on release.
  EXPECT_EQ(bar->PopupMenu(), nullptr);
  for (int t = 0; t < 10; ++t) bar->RepeatTimerTick();  // 1000 ms
  // The first five ticks are only the delay; ticks 6 to 10 move one sample each.
  EXPECT_EQ(bar->nPosition(), start + 5);
  Release(bar->RightButton(), {5, 5});
  // The release adds a step of its own, so a short click that never reaches the sixth tick still
  // moves by one.
  EXPECT_EQ(bar->nPosition(), start + 6);
  EXPECT_EQ(bar->PopupMenu(), &menu);
  EXPECT_FALSE(bar->RepeatTimer()->isActive());
}

TEST_F(ScrollBarTest, TrackPressPagesUntilTheEnd) {
  bar->SetPosition(0);
  const int x = bar->Width() - 20;
  Press(bar, {x, 5});
  EXPECT_EQ(bar->RepeatAction(), 4);
  bar->RepeatTimerTick();
  // Unlike the end buttons, the track pages from the first tick. A page here is 5 samples, half of
  // the 10 that are visible at gain 10.
  EXPECT_EQ(bar->nPosition(), 5);
  // Far more ticks than needed: at 5 samples each, 17 more reach 90, and the rest must not push
  // the position beyond it.
  for (int t = 0; t < 100; ++t) bar->RepeatTimerTick();
  EXPECT_EQ(bar->nPosition(), 90);  // the last page that fits: 100 - 100 / 10
  Release(bar, {x, 5});
  EXPECT_EQ(bar->RepeatAction(), 0);
}

TEST_F(ScrollBarTest, ThumbDragHonoursTheVerticalTolerance) {
  TSlider *thumb = bar->Slider();
  const int left = bar->ThumbLeft();
  Press(thumb, {5, 5});
  // Points are in the thumb's own coordinates and the thumb travels with the drag. Local x 25
  // after a press at 5 therefore means 20 pixels further each time: left + 20 here, left + 40 on
  // the last move.
  Move(thumb, {25, 5});
  EXPECT_EQ(bar->ThumbLeft(), left + 20);
  Move(thumb, {45, 75});  // 60 pixels below the bar: ignored
  EXPECT_EQ(bar->ThumbLeft(), left + 20);
  Move(thumb, {25, 40});  // back within 50 pixels
  EXPECT_EQ(bar->ThumbLeft(), left + 40);
  Release(thumb, {25, 40});
  // The position follows from the pixels: less the track start of 13, over the track length of
  // 172, times the maximum of 100. With left at 30 that is 57 / 172 * 100, rounded to 33.
  EXPECT_EQ(bar->nPosition(), static_cast<int>(Round((left + 40 - 13) / 172.0L * 100)));
}

TEST_F(ScrollBarTest, WheelMovesAndShiftWheelZooms) {
  const int w = bar->ThumbWidth(), left = bar->ThumbLeft();
  Wheel(bar, {100, 5}, 120);
  EXPECT_EQ(bar->ThumbLeft(), left + 10);
  Wheel(bar, {100, 5}, 120, Qt::ShiftModifier);
  EXPECT_EQ(bar->ThumbWidth(), w + 10);
  // The new width sets the gain, which then snaps to whole samples. With w at 17 the gain is 172 /
  // 27 = 6.37, showing 15.7 samples; 16 of them give 6.25.
  EXPECT_NEAR(static_cast<double>(bar->rGain()), 100.0 / Round(100 / (172.0 / (w + 10))), 1e-9);
}

TEST_F(ScrollBarTest, CursorMarksLandOnBarThumbOrEnds) {
  const int tl = bar->ThumbLeft();
  // A sample on the thumb's left border maps to thumb column -1: not shown.
  const int sampleAtLeft = static_cast<int>(std::ceil((tl - 13) * 100.0 / 172));
  bar->SetCursorMark(1, sampleAtLeft);
  // Cut down to a whole pixel. With the thumb at 30, the sample is 17 * 100 / 172 = 9.9, raised to
  // 10, and lands on 13 + 17 = 30, the border itself.
  const int x = 13 + static_cast<int>((int64_t)sampleAtLeft * 172 / 100);
  EXPECT_EQ(bar->Slider()->MarkX[1], x - tl - 1);
  bar->SetCursorMark(2, 95);  // right of the thumb: a red line on the bar
  // Sample 95 falls on 13 + 163 = 176, well beyond the thumb, so this mark is given in bar
  // coordinates and not in the thumb's.
  EXPECT_EQ(bar->CursorMarkX(2), 13 + 95 * 172 / 100);
  EXPECT_EQ(bar->GetCursorMark(2), 95);
}

class TriggerBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    form = std::make_unique<QWidget>();
    bar = new TTriggerPosBar(form.get());
    form->show();
    // Counts only what happens after the bar is created and shown.
    bar->OnChange = [this](QObject *) { ++changes; };
  }
  std::unique_ptr<QWidget> form;
  TTriggerPosBar *bar = nullptr;
  int changes = 0;
};

TEST_F(TriggerBarTest, CreationAndSteps) {
  EXPECT_EQ(bar->rPreTrigValue(), 10);
  EXPECT_EQ(bar->ptPreTrigKind(), ptPercentage);
  EXPECT_EQ(bar->FineStep(), 10);
  EXPECT_EQ(bar->CoarseStep(), 20);
  EXPECT_EQ(changes, 0);
}

// A value set from outside (a held record's, a dialog's) is kept exactly,
// in every kind and whatever the bar's width: the slider only shows it at
// the nearest pixel, and no change is reported back.
TEST_F(TriggerBarTest, AValueSetIsKeptWhateverTheBarsWidth) {
  // post is what remains of the 1000 samples after the trigger: 33.3 percent, 333 samples and
  // 0.000333 s at 1 MHz each put 333 before it and 667 after.
  const struct {
    TPreTrigKind kind;
    Extended value;
    int32_t post;
  } cases[] = {
      {ptPercentage, 33.3L, 667},
      {ptSamples, 333, 667},
      {ptSamples, 500, 500},
      {ptTime, 0.000333L, 667},
  };
  bar->SetNumberOfSteps(100);
  bar->SetRecordLength(1000);
  bar->SetSampleFrequency(1e6L);
  for (const auto &c : cases) {
    SCOPED_TRACE(double(c.value));
    bar->DisableOnChange();
    bar->SetPreTrigKind(c.kind);
    bar->SetPreTrigValue(c.value);
    // Unlike the scroll bar's, this call reports nothing for values set meanwhile; changes is
    // still 0 after the loop.
    bar->EnableOnChange();
    for (int width : {200, 790, 333, 57}) {
      bar->resize(width, 15);
      QCoreApplication::processEvents();
      EXPECT_EQ(bar->rPreTrigValue(), c.value) << width;
      EXPECT_EQ(bar->PostSamples, c.post) << width;
      // The slider is 9 pixels wide, so its left edge travels 9 less than the track: 0 sits at the
      // track start and full scale at the track end less 9.
      const Extended span = bar->TrackLength() - 9;
      EXPECT_EQ(bar->Slider()->x() - bar->TrackStart(), Round(span * c.value / bar->FullScale())) << width;
    }
  }
  EXPECT_EQ(changes, 0);
  // ">" takes the value over in percent at the nearest step and adds one.
  bar->SetNumberOfSteps(10);
  bar->SetPreTrigKind(ptSamples);
  bar->SetPreTrigValue(333);
  Press(bar->RightButton(), {5, 5});
  Release(bar->RightButton(), {5, 5});
  EXPECT_EQ(bar->ptPreTrigKind(), ptPercentage);
  // 333 of 1000 samples is 33.3 percent, nearest to step 30 of the ten steps; one more makes 40,
  // leaving 600 samples after the trigger. Kind and value change together but are reported once.
  EXPECT_EQ(bar->rPreTrigValue(), 40);
  EXPECT_EQ(bar->PostSamples, 600);
  EXPECT_EQ(changes, 1);
}

TEST_F(TriggerBarTest, PagingStopsShortOfThePressedPoint) {
  bar->SetNumberOfSteps(100);
  bar->SetPreTrigValue(0);
  const int x = 120;
  Press(bar, {x, 5});
  bar->RepeatTimerTick();  // paging starts at the first tick
  // With 100 steps the coarse step is 2 percent, which is what one page moves.
  EXPECT_EQ(bar->rPreTrigValue(), 2);
  // Paging ends by itself by setting RepeatAction to 0; the limit of 200 only keeps a failing bar
  // from looping for ever.
  for (int t = 0; t < 200 && bar->RepeatAction() != 0; ++t) bar->RepeatTimerTick();
  const int right = bar->Slider()->x() + 9;
  EXPECT_LE(right, x);  // never past the pressed point
  // One page is 2 percent of the slider's travel in pixels; the extra 1 allows for rounding.
  EXPECT_GT(right + 2 * (bar->TrackLength() - 9) / 100 + 1, x);  // within one step of it
  Release(bar, {x, 5});
}

TEST_F(TriggerBarTest, WheelAndDragAtTheEnds) {
  bar->SetPreTrigValue(100);
  Wheel(bar, {50, 5}, 120);
  // Wheel steps stop at both ends: up from 100 and down from 0 change nothing, while down from 100
  // goes one fine step to 90.
  EXPECT_EQ(bar->rPreTrigValue(), 100);
  Wheel(bar, {50, 5}, -120);
  EXPECT_EQ(bar->rPreTrigValue(), 90);
  bar->SetPreTrigValue(0);
  Wheel(bar, {50, 5}, -120);
  EXPECT_EQ(bar->rPreTrigValue(), 0);
  TTriggerPosSlider *s = bar->Slider();
  Press(s, {4, 5});
  EXPECT_EQ(bar->clFrontColor(), clBtnShadow);  // shown inverted while dragged
  // Far outside the bar on purpose: the slider must stop at the track end, which is exactly 100
  // percent.
  Move(s, {400, 5});
  Release(s, {400, 5});
  EXPECT_EQ(bar->rPreTrigValue(), 100);
  EXPECT_EQ(bar->Slider()->x(), bar->TrackEnd() - 9);
  EXPECT_EQ(bar->clFrontColor(), clWhite);
}

TEST_F(TriggerBarTest, TimeWithoutSampleFrequencyChangesOnlyTheKind) {
  bar->SetSampleFrequency(0);
  const Extended v = bar->rPreTrigValue();
  const int post = bar->PostSamples;
  bar->SetPreTrigKind(ptTime);
  // Without a sample frequency there is no conversion to seconds, so the number, the samples after
  // the trigger and the full scale of 100 all stay as they were in percent.
  EXPECT_EQ(bar->ptPreTrigKind(), ptTime);
  EXPECT_EQ(bar->rPreTrigValue(), v);
  EXPECT_EQ(bar->PostSamples, post);
  EXPECT_EQ(bar->FullScale(), 100);
}

}  // namespace
