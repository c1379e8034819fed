// The sweep driven by the real spectrum window: each computed spectrum steps
// a running sweep, manual steps included.
#include "generator/FunctionGenerator.h"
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
