#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "ControlTestHelpers.h"
#include "controls/ControlHelpers.h"
#include "controls/VerticalAxis.h"

namespace {

class VerticalAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    axis = std::make_unique<TVerticalAxis>();
    axis->ClearCreating();
    axis->show();
    axis->LayoutLabels();
    axis->OnChange = [this](QObject *) { ++changes; };
  }
  QString Text(int i) { return axis->Label(i)->text(); }
  bool Shown(int i) { return ctl::VisibleProperty(axis->Label(i)); }
  int Top(int i) { return axis->Label(i)->y(); }
  std::unique_ptr<TVerticalAxis> axis;
  int changes = 0;
};

TEST_F(VerticalAxisTest, CreatingFlagStopsLabellingUntilCleared) {
  TVerticalAxis fresh;
  fresh.show();
  EXPECT_TRUE(fresh.IsCreating());
  fresh.SetSensitivity(2);
  EXPECT_EQ(fresh.Label(4)->text(), QString());
  fresh.ClearCreating();
  fresh.LayoutLabels();
  EXPECT_EQ(fresh.Label(4)->text(), QStringLiteral("2.00"));
}

TEST_F(VerticalAxisTest, GainOneShowsAllNineWithTheRangeEndsAsMarks) {
  const int H = axis->nDisplayHeight();
  for (int i = -4; i <= 4; ++i) {
    EXPECT_TRUE(Shown(i)) << i;
    EXPECT_EQ(Top(i), static_cast<int>(Round(H / 2.0L - H / 8.0L * i))) << i;
  }
  EXPECT_EQ(Text(4), QStringLiteral("4.00"));
  EXPECT_EQ(Text(-4), QStringLiteral("-4.00"));
  EXPECT_EQ(Text(1), QStringLiteral("1.00"));
  EXPECT_EQ(axis->UpperMark(), 4);
  EXPECT_EQ(axis->LowerMark(), -4);
  // Marks are inverted: background in the axis colour.
  EXPECT_EQ(axis->Label(4)->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_EQ(axis->Label(3)->palette().color(QPalette::Window), QColor(0, 0, 0));
}

TEST_F(VerticalAxisTest, WorkedExampleGainHalfPinsTheMarks) {
  axis->SetGain(0.5L);
  const int H = axis->nDisplayHeight();
  for (int i = -2; i <= 2; ++i) EXPECT_TRUE(Shown(i)) << i;
  EXPECT_FALSE(Shown(4));
  EXPECT_FALSE(Shown(-4));
  EXPECT_EQ(axis->LabelState(4), 3);
  EXPECT_EQ(axis->UpperMark(), 3);
  EXPECT_EQ(axis->LowerMark(), -3);
  EXPECT_TRUE(Shown(3));
  EXPECT_EQ(Text(3), QStringLiteral("4.00"));
  EXPECT_EQ(Text(-3), QStringLiteral("-4.00"));
  EXPECT_EQ(Top(3), static_cast<int>(Round(H / 2.0L - H / 8.0L * 2)));
  EXPECT_EQ(Top(-3), static_cast<int>(Round(H / 2.0L + H / 8.0L * 2)));
  EXPECT_DOUBLE_EQ(static_cast<double>(axis->LabelValue(4)), 8.0);
}

TEST_F(VerticalAxisTest, SetterClampsAndGuards) {
  axis->SetGain(0.1L);
  EXPECT_EQ(axis->rGain(), ctl::MinAxisGain);
  axis->SetGain(100);
  EXPECT_EQ(axis->rGain(), ctl::MaxAxisGain);
  axis->SetUnitsGain(0);
  EXPECT_EQ(axis->rUnitsGain(), 1e-4L);
  axis->SetUnitsGain(-0.00001L);
  EXPECT_EQ(axis->rUnitsGain(), -1e-4L);
  axis->SetOffsetStep(0);
  EXPECT_EQ(axis->nOffsetStep(), 1);
  axis->SetOffsetStep(5000);
  EXPECT_EQ(axis->nOffsetStep(), 1000);
  axis->SetMouseSense(0);
  EXPECT_EQ(axis->nMouseSense(), 1);
  axis->SetMouseSense(500);
  EXPECT_EQ(axis->nMouseSense(), 100);
  axis->SetAxisColor(axis->clBackColor());
  EXPECT_EQ(axis->clAxisColor(), clLime);
  axis->SetHeight(40);
  EXPECT_EQ(axis->Height(), 200);
  axis->resize(45, 40);
  EXPECT_EQ(axis->Height(), 50);
}

TEST_F(VerticalAxisTest, OffsetBeyondLimitStoresTheLimitAndReportsIt) {
  axis->SetOffset(100);
  EXPECT_EQ(axis->rOffset(), 4);
  EXPECT_EQ(changes, 1);
  axis->DisableOnChange();
  axis->SetOffset(1);
  axis->SetDClevel(2);
  axis->SetSensitivity(2);
  EXPECT_EQ(changes, 1);
  axis->EnableOnChange();
  EXPECT_EQ(changes, 2);
}

TEST_F(VerticalAxisTest, LongTextsLoseTheirTail) {
  axis->SetSensitivity(1000);
  EXPECT_EQ(Text(-4), QStringLiteral("-1000.0"));
}

TEST_F(VerticalAxisTest, DecibelScaleRoundsTheTopOnlyWithAnAlignOffset) {
  axis->DeviceType = dtSpectrum;
  axis->SetAxisType(atLog);
  axis->SetSensitivity(3.5L);  // range top 20 log10(3.5) + 40 = 50.88 dB
  EXPECT_EQ(Text(4), QStringLiteral("50.88"));
  EXPECT_EQ(axis->LabelState(4), 1);
  axis->SetAlignOffset(1e-9L);  // top rounded to 50 dB: label 4 now lies above it
  EXPECT_EQ(axis->LabelState(4), 3);
  EXPECT_EQ(axis->UpperMark(), 4);
  EXPECT_EQ(Text(4), QStringLiteral("50.00"));
}

// A units gain below zero: a dB scale is of magnitudes, its labels and
// marks those of the same gain above zero.
TEST_F(VerticalAxisTest, DecibelScaleOfAGainBelowZeroIsThatOfItsSize) {
  axis->DeviceType = dtSpectrum;
  axis->SetAxisType(atLog);
  axis->SetSensitivity(3.5L);
  axis->SetUnitsGain(10);
  QStringList plus;
  std::vector<int> states;
  for (int i = -4; i <= 4; ++i) {
    plus << Text(i);
    states.push_back(axis->LabelState(i));
  }
  EXPECT_EQ(plus.last(), QStringLiteral("70.88"));  // 20 log10(3.5 × 10) + 40
  axis->SetUnitsGain(-10);
  for (int i = -4; i <= 4; ++i) {
    EXPECT_EQ(Text(i), plus[i + 4]) << i;
    EXPECT_EQ(axis->LabelState(i), states[size_t(i + 4)]) << i;
  }
}

// A mark pinned to the range end under one units gain stands where the
// scale puts it again once the gain is back: rows, texts and states as
// before, for gains either side of zero.
TEST_F(VerticalAxisTest, DecibelMarksFollowTheUnitsGainBack) {
  axis->DeviceType = dtSpectrum;
  axis->SetAxisType(atLog);
  // As the spectrum window aligns a 1.4 V range (2.92 dB: on 5 dB); at
  // half the units its top (37.9 dB) rounds to 35 dB, below label 4.
  axis->SetSensitivity(1.4L);
  axis->SetAlignOffset((20 * std::log10(1.4L) - 5) * 1.4L / 40);
  const auto shown = [this] {
    std::vector<std::tuple<int, QString, int>> labels;
    for (int i = -4; i <= 4; ++i) labels.emplace_back(Top(i), Text(i), axis->LabelState(i));
    return labels;
  };
  const auto before = shown();
  for (const Extended gain : {0.5L, -0.5L}) {
    axis->SetUnitsGain(gain);
    axis->SetUnitsGain(1);
    EXPECT_EQ(shown(), before) << "after a units gain of " << static_cast<double>(gain);
  }
}

// Aligned as the spectrum window aligns a range, a dB scale at gain 1 spans
// its range exactly: all nine labels in range, the end marks on the top and
// bottom rows, whatever the units gain and offset.
TEST_F(VerticalAxisTest, AnAlignedDecibelScaleSpansItsRangeAtEveryUnitsGain) {
  axis->DeviceType = dtSpectrum;
  axis->SetAxisType(atLog);
  const int H = axis->nDisplayHeight();
  for (const Extended range : {0.8L, 1.4L, 8.0L})
    for (const Extended gain : {1.0L, 0.5L, -0.5L, 2.0L, 0.1L})
      for (const Extended offset : {0.0L, 60.0L, 2.5L}) {
        SCOPED_TRACE(testing::Message() << double(range) << " V, units gain " << double(gain) << ", offset " << double(offset));
        const Extended d = 20 * std::log10(range);
        axis->SetSensitivity(range);
        axis->SetAlignOffset((d - 5 * std::nearbyint(d / 5)) * range / 40);
        axis->SetUnitsGain(gain);
        axis->SetUnitsOffset(offset);
        axis->LayoutLabels();
        for (int i = -4; i <= 4; ++i) EXPECT_EQ(axis->LabelState(i), 1) << i;
        EXPECT_EQ(axis->UpperMark(), 4);
        EXPECT_EQ(axis->LowerMark(), -4);
        EXPECT_EQ(Top(4), int(std::nearbyint(H / 2.0 - H / 2.0)));
        EXPECT_EQ(Top(-4), int(std::nearbyint(H / 2.0 + H / 2.0)));
        // The top reads the range's own dB on 5 dB, through the units.
        EXPECT_NEAR(double(axis->LabelValue(4)),
                    double(5 * std::nearbyint(d / 5) + 20 * std::log10(std::fabs(gain)) + 40 + offset), 1e-9);
      }
}

TEST_F(VerticalAxisTest, WheelStepsExactlyOneStep) {
  Wheel(axis.get(), {10, 100}, 120, Qt::ShiftModifier);
  EXPECT_EQ(axis->rGain(), 1 + 1.0L / 100);
  Wheel(axis.get(), {10, 100}, 120);
  EXPECT_EQ(axis->rOffset(), 4.0L / 100);
  Wheel(axis.get(), {10, 100}, 2);  // not beyond nMouseSense
  EXPECT_EQ(axis->rOffset(), 4.0L / 100);
}

TEST_F(VerticalAxisTest, DragsStepOncePerMoveAndBracketTheGesture) {
  int starts = 0, stops = 0;
  axis->OnStartAdjust = [&](QObject *) { ++starts; };
  axis->OnStopAdjust = [&](QObject *) { ++stops; };
  QMenu menu;
  axis->SetPopupMenu(&menu);
  const int mid = (Top(1) + Top(0)) / 2;  // offset zone
  Press(axis.get(), {10, mid});
  EXPECT_EQ(axis->DragMode(), 3);
  EXPECT_EQ(axis->PopupMenu(), nullptr);
  Move(axis.get(), {10, mid + 50});  // down: offset one step lower
  EXPECT_EQ(axis->rOffset(), -4.0L / 100);
  Release(axis.get(), {10, mid + 50});
  EXPECT_EQ(axis->PopupMenu(), &menu);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  // Upper mark moved up raises the gain.
  const int u = Top(4) + 2;
  Press(axis.get(), {10, u});
  EXPECT_EQ(axis->DragMode(), 1);
  Move(axis.get(), {10, u - 10});
  Release(axis.get(), {10, u - 10});
  EXPECT_EQ(axis->rGain(), 1 + 1.0L / 100);
}

TEST_F(VerticalAxisTest, PressOutsideTheZonesKeepsThePopupMenu) {
  axis->SetGain(0.5L);  // marks pinned inside: rows above the upper mark are outside
  int starts = 0;
  axis->OnStartAdjust = [&](QObject *) { ++starts; };
  QMenu menu;
  axis->SetPopupMenu(&menu);
  Press(axis.get(), {10, 1});
  Release(axis.get(), {10, 1});
  EXPECT_EQ(axis->PopupMenu(), &menu);
  EXPECT_EQ(starts, 0);
  // The next real drag still hands the menu back.
  Press(axis.get(), {10, Top(3) + 2});
  Release(axis.get(), {10, Top(3) + 2});
  EXPECT_EQ(axis->PopupMenu(), &menu);
}

}  // namespace
