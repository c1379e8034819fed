// The generator window beside the scope's started main window (records
// arrive through the scope), offscreen, on the simulated box.
#pragma once

#include <cmath>
#include <cstdlib>

#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "generator/FunctionGenerator.h"
#include "platform/SimPort.h"
#include "scope/ScopeWindowFixture.h"
#include "shared/Settings.h"

class GeneratorTest : public ScopeWindowTest {
 protected:
  std::unique_ptr<TFunctionGenerator> gen;
  std::vector<QString> messages;

  void TearDown() override {
    gen.reset();
    if (main) main->GeneratorWindow = nullptr;
    ScopeWindowTest::TearDown();
    for (const char *v : {"TRAVUNE_SIM_LOOPBACK", "TRAVUNE_SIM_AWG"}) unsetenv(v);
  }
  std::string ProgDir() const { return progDir.path().toStdString(); }
  // The main window started (with the scope open, or not), then the generator.
  void StartWithGenerator(bool scopeOpen = false) {
    Start(scopeOpen);
    gen = std::make_unique<TFunctionGenerator>(main.get());
    gen->ShowMessage = [this](const QString &m) { messages.push_back(m); };
    main->GeneratorWindow = gen.get();
    ASSERT_TRUE(main->StartupDone);
  }
  TSimInstrument &Box() { return *dynamic_cast<TSimPort &>(PortBackend()).Instrument(); }
  // Peak volts and frequency of channel 1 in the newest record.
  struct Measured {
    double peak = 0, frequency = 0;
  };
  Measured MeasureCh1() {
    const TSettings &s = *main->Setting;
    const uint16_t *b = main->Hardware->pSamples[1];
    const int32_t n = s.lRecordLength();
    const double sens = static_cast<double>(s.GetSensitivity(1));
    double mn = 1e9, mx = -1e9;
    int rising = 0, first = -1, last = -1;
    for (int32_t i = 0; i < n; ++i) {
      const double v = (b[i] - 32767.0) / 32768.0 * sens;
      mn = std::min(mn, v);
      mx = std::max(mx, v);
      if (i > 0 && b[i - 1] < 32767 && b[i] >= 32767) {
        if (first < 0) first = i;
        last = i;
        ++rising;
      }
    }
    Measured m;
    m.peak = (mx - mn) / 2;
    if (rising > 1) m.frequency = (rising - 1) / ((last - first) / static_cast<double>(s.rSampleFrequency()));
    return m;
  }
};
