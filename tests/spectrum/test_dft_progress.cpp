// The DFT progress window: its abort button reaches the running transform,
// and the first update (no work done yet) leaves the time label alone.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "QtTestApp.h"
#include "SpectrumOracle.h"
#include "controls/BitmapProgressBar.h"
#include "spectrum/ui/DFTProgressForm.h"

namespace {

struct DFTProgressTest : TEngineFixture, ::testing::Test {
  DFTProgressTest() { EnsureQApp(); }
};

TEST_F(DFTProgressTest, AbortButtonStopsTheRunAndTheFFTComesBack) {
  Record(4096);
  engine.RecalcFFTLength();
  setting.SetMeasureMode(mCh12);
  for (int i = 0; i < 4096; ++i) buffers[1][i] = buffers[2][i] = static_cast<uint16_t>(32768 + 9000 * std::sin(i * 0.1));
  TDFTProgressForm form(engine, [](int k) { return QString("Ch%1").arg(k); });
  form.show();
  // The user presses "Abort" while channel 1 is being transformed.
  struct TClicking : IDFTProgress {
    TDFTProgressForm &form;
    explicit TClicking(TDFTProgressForm &f) : form(f) {}
    void Begin(int n, int64_t total) override { form.Begin(n, total); }
    void SignalStarted(int k) override { form.SignalStarted(k); }
    void UpdateProgress(int64_t d, int64_t b, int64_t w) override {
      form.UpdateProgress(d, b, w);
      form.BitBtn1->click();
    }
  } clicking(form);
  EXPECT_TRUE(engine.RunDFT(&clicking));
  EXPECT_EQ(form.Label1->text(), "Ch1");
  EXPECT_FALSE(setting.bDFTMode);
  EXPECT_EQ(engine.FFTLineCount, 2048);
}

TEST_F(DFTProgressTest, BarsAndRemainingTime) {
  TDFTProgressForm form(engine, nullptr);
  form.ETA->setText("x");
  form.Begin(1, 0);  // a one-sample record: no work
  form.UpdateProgress(0, 0, 0);
  EXPECT_EQ(form.ETA->text(), "x");
  form.Begin(2, 1000);
  form.UpdateProgress(500, 250, 500);
  EXPECT_DOUBLE_EQ(static_cast<double>(form.BitmapProgressBar1->Value()), 75.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(form.BitmapProgressBar2->Value()), 50.0);
  EXPECT_TRUE(form.ETA->text().endsWith(" sec"));
}

}  // namespace
