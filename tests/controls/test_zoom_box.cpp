#include <gtest/gtest.h>

#include <memory>

#include "ControlTestHelpers.h"
#include "controls/GraphDisplay.h"
#include "controls/ZoomBox.h"

namespace {

class ZoomBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    plot = std::make_unique<TGraphDisplay>();
    plot->resize(200, 160);
    box = new TZoomBox(plot.get());
    plot->show();
    box->resize(200, 160);
    box->SetSampleFrequency(1e6L);
    box->SetRecordLength(1000);
    box->SetPostSamples(500);
    box->OnStopAdjust = [this](QObject *) { ++stops; };
  }
  void Drag(QPoint from, QPoint to) {
    Press(box, from);
    Move(box, to);
    Release(box, to);
  }
  std::unique_ptr<TGraphDisplay> plot;
  TZoomBox *box = nullptr;
  int stops = 0;
};

TEST_F(ZoomBoxTest, ScopeRectangleGivesGainAndCentre) {
  Drag({50, 40}, {100, 80});
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(box->ZoomGains[1], 4);
  EXPECT_EQ(box->ZoomOffsets[1], -4);
  EXPECT_NEAR(static_cast<double>(box->ZoomHorStart), -250e-6, 1e-15);
  EXPECT_NEAR(static_cast<double>(box->ZoomHorGain), 4, 1e-12);
  // The next rectangle starts empty at the release point.
  EXPECT_EQ(box->FirstCorner(), QPoint(100, 80));
  EXPECT_EQ(box->SecondCorner(), QPoint(100, 80));
}

TEST_F(ZoomBoxTest, SpectrumTakesTheLowerEdge) {
  box->DeviceType = dtSpectrum;
  // Range 4 V at gain 1: the plot spans 0..8 V, rows 40..80 of 160 frame 6..4 V.
  Drag({50, 40}, {100, 80});
  EXPECT_EQ(box->ZoomGains[1], 4);
  EXPECT_EQ(box->ZoomOffsets[1], -16);
}

TEST_F(ZoomBoxTest, ClickWithoutMovementAndReleaseOutside) {
  Press(box, {60, 60});
  Release(box, {60, 60});
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(box->ZoomGains[size_t(c)], 1) << c;
  EXPECT_EQ(box->ZoomHorGain, 1);
  // Released below the box: computed with the corner on the bottom edge.
  Press(box, {60, 120});
  Release(box, {60, 500});
  // From row 120 to row 160: values -2 and -4, a quarter of the range.
  EXPECT_EQ(box->ZoomGains[1], 4);
  EXPECT_EQ(box->ZoomOffsets[1], 12);
}

TEST_F(ZoomBoxTest, ChannelSlotsAndXYMode) {
  box->SetChannelDCLevel(1, 0.5L);
  box->SetChannelDCLevel(3, 0.5L);
  EXPECT_EQ(box->ChannelDCLevel(3), 0.5L);
  EXPECT_THROW(box->SetChannelGain(5, 1), std::out_of_range);
  Drag({50, 40}, {100, 80});
  const Extended start = box->ZoomHorStart;
  box->SetXYMode(true);
  Drag({0, 0}, {100, 150});
  // Channel 1 from the horizontal extent 0..100 of 200: values -4 .. 0.
  EXPECT_EQ(box->ZoomGains[1], 2);
  EXPECT_EQ(box->ZoomHorStart, start);  // previous corner times
}

TEST_F(ZoomBoxTest, RubberBandIsAnXorRectangleOnThePlot) {
  plot->Repaint();
  const QImage before = plot->BackBuffer().copy();
  Press(box, {50, 40});
  Move(box, {120, 100});
  const QImage during = plot->BackBuffer().copy();
  EXPECT_NE(during, before);
  // Outline only: the inside stays as it was.
  EXPECT_EQ(during.pixel(80, 70), before.pixel(80, 70));
  Move(box, {120, 100});  // no movement: erase and draw the same rectangle
  EXPECT_EQ(plot->BackBuffer(), during);
  Release(box, {120, 100});
  box->hide();  // hiding repaints the plot without the box
  EXPECT_EQ(plot->BackBuffer(), before);
}

}  // namespace
