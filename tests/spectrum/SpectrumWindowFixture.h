// The spectrum window inside a started main window, offscreen, on the
// simulated instrument and a virtual clock (the scope's fixture), created in
// the program's order after the scope and opened through its button.
#pragma once

#include <QToolButton>
#include <memory>

#include "scope/ScopeWindowFixture.h"
#include "shared/Settings.h"
#include "spectrum/ui/Spectrum.h"

class SpectrumWindowTest : public ScopeWindowTest {
 protected:
  std::unique_ptr<TSpectrum> spectrum;

  void SetUp() override {
    ScopeWindowTest::SetUp();
    ReplaceSpectrumValues = true;
    FFTAverageCount = 1;
  }
  void TearDown() override {
    spectrum.reset();
    ScopeWindowTest::TearDown();
  }
  void CreateMoreWindows() override {
    spectrum = std::make_unique<TSpectrum>(main.get());
    main->SpectrumWindow = spectrum.get();
  }
  // Started, the spectrum window opened through its main-window button.
  void Start() {
    ScopeWindowTest::Start(false);
    ASSERT_NO_FATAL_FAILURE(Open());
    // Entering the window restores the stored acquisition settings: let that
    // happen before a test changes them.
    spectrum->activateWindow();
    WaitFor([this] { return spectrum->isActiveWindow(); });
    Pump(1);
  }
  // The spectrum window opened through its main-window button, on screen.
  void Open() {
    main->SpectrumButton->setChecked(true);
    main->SpectrumButtonClick();
    ASSERT_TRUE(WaitFor([this] { return spectrum->isVisible(); }));
  }
};
