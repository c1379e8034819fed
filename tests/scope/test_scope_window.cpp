#include "ScopeWindowFixture.h"

#include <cstdio>

#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"

TEST_F(ScopeWindowTest, AutoSetupDebug) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  Start();
  TSettings &s = *main->Setting;
  ASSERT_TRUE(scope->isVisible());
  ASSERT_GT(Pump(2), 0);
  scope->AutoSetupButton->SetDown(true);
  scope->AutoSetupButtonClick(scope->AutoSetupButton);
  for (int i = 0; i < 30 && scope->State.bAutoSetupActive; ++i) {
    Pump(1);
    std::printf("rate %g sens %g level %g hyst %g codes %d %d periods %d pre %d\n", double(s.rSampleFrequency()),
                double(s.GetSensitivity(1)), double(s.GetTrigLevel(1)), double(s.GetTrigHysteresis(1)),
                s.GetTrigLevelCode(1), s.GetTrigHystCode(1), main->CountSignalPeriods(1), s.lPreSamples());
  }
  EXPECT_FALSE(scope->State.bAutoSetupActive);
}
