/*
 * Checks the intro screen without ever showing it: band and notice helpers are called statically,
 * before any QApplication is needed, while label texts and positions are read back after
 * FillTexts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/IntroScreen.h"
#include "tests_app_common.h"

TEST(IntroScreen, GradientIsSymmetricAboutTheMiddle) {
  auto bands = TIntroScreen::GradientBands(530, 197);
  ASSERT_EQ(bands.size(), 197u);
  EXPECT_EQ(bands.front().Color, QColor(160, 160, 160));
  EXPECT_EQ(bands.back().Color, QColor(160, 160, 160));
  // Row 98 is the exact middle: of 197 rows, 98 lie above it and 98 below.
  EXPECT_EQ(bands[98].Color, QColor(224, 224, 224));
  EXPECT_EQ(bands[98].Top, 98);
  for (const auto &b : bands) EXPECT_EQ(b.Height, 1);
}

TEST(IntroScreen, NoticeCutAt76) {
  QString longNotice(100, 'x');
  EXPECT_EQ(TIntroScreen::NoticeText(longNotice).size(), 76);
  EXPECT_TRUE(TIntroScreen::NoticeText("(c) Quorel").startsWith("(c) Quorel"));
}

TEST(IntroScreen, ModelNameReplacedAndCalFileLineOnlyWhenUsed) {
  EnsureQApp();
  TIntroScreen s;
  EXPECT_EQ(s.size(), QSize(530, 197));
  TIntroTexts t;
  t.InstrumentName = "KV520";
  t.Version = "version 2.87";
  s.FillTexts(t);
  EXPECT_EQ(s.InstrumentLabelC->text(), "KV520");
  // isHidden() gives the label's own state; isVisible() would be false regardless, as its window
  // is not shown.
  EXPECT_TRUE(s.CalFileLabel->isHidden());
  EXPECT_TRUE(s.InstrumentLabelW->isHidden());
  EXPECT_EQ(s.InstrumentLabelG->pos(), QPoint(148, 15));
  t.InstrumentName = "VRK336";
  t.UseCalFile = true;
  t.CalFileLine = "Loading calibration file: a.cal";
  t.MainClientWidth = 455;
  s.FillTexts(t);
  EXPECT_EQ(s.InstrumentLabelG->text(), "VRK336");
  EXPECT_FALSE(s.CalFileLabel->isHidden());
  // Centred in MainClientWidth, 455, not in the screen's own 530; integer division drops a half
  // pixel.
  EXPECT_EQ(s.CalFileLabel->x(), (455 - s.CalFileLabel->width()) / 2);
}
