// The sweep driven by the real spectrum window: each computed spectrum steps
// a running sweep, manual steps included.
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "spectrum/SpectrumWindowFixture.h"

class SweepSpectrumTest : public SpectrumWindowTest {
 protected:
  std::unique_ptr<TFunctionGenerator> gen;
  void CreateMoreWindows() override {
    SpectrumWindowTest::CreateMoreWindows();
    gen = std::make_unique<TFunctionGenerator>(main.get());
    main->GeneratorWindow = gen.get();
  }
  void TearDown() override {
    gen.reset();
    if (main) main->GeneratorWindow = nullptr;
    SpectrumWindowTest::TearDown();
  }
};

TEST_F(SweepSpectrumTest, EverySpectrumStepsAManualSweep) {
  Start();
  ASSERT_TRUE(gen);
  gen->SetOutput(true);
  TSweepSettings &s = gen->SweepSetting;
  s.rStartFrequency = 1000;
  s.rStopFrequency = 1000000;
  s.rFrequencyStep = 1000;
  s.smSweepMode = smManual;
  s.smStepSize = smManual;
  s.bActive = true;
  gen->SweepStepCount = 0;
  ASSERT_GE(Pump(3), 3);
  // One step per spectrum, straight to the driver.
  EXPECT_GE(gen->SweepStepCount, 3);
  EXPECT_EQ(main->Hardware->rGenFrequency, 1000 + gen->SweepStepCount * 1000);
  s.bActive = false;
}

// A manual sweep set up while the spectrum is held shows its range from
// the first record on once measuring starts.
TEST_F(SweepSpectrumTest, AManualSweepSetUpWhileHeldKeepsItsRangeWhenMeasuringStarts) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(45454);
  s.SetRecordLength(8192);
  ASSERT_GE(Pump(2), 2);
  s.SetAcquisitionMode(amHold);
  QCoreApplication::processEvents();
  TSweepSetDlg dlg(main.get());
  dlg.Open(gen->SweepSetting, gen->rMaxFrequency);
  dlg.Work.ChooseManual();
  dlg.Work.SetStart(5000);
  dlg.Work.SetStop(10000);
  ASSERT_TRUE(dlg.Confirm());
  ASSERT_GT(s.rSpectrumHorGain(), 1);
  spectrum->HoldRunButtonClick();  // S
  ASSERT_GE(Pump(2), 2);
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const double spacing = double(spectrum->LineSpacing());
  EXPECT_NEAR(double(plot->rLoFreq()), 5000, spacing);
  EXPECT_NEAR(double(plot->rHiFreq()), 10000, spacing);
}
