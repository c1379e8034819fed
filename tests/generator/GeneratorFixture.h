// The generator window inside a started main window (with the scope, so that
// records arrive), offscreen, against the simulated box on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "driver/KV520.h"
#include "generator/FunctionGenerator.h"
#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "platform/SimPort.h"
#include "scope/Scope.h"
#include "shared/Settings.h"

class GeneratorTest : public ::testing::Test {
 protected:
  QTemporaryDir progDir;
  TVirtualClock clock;
  std::unique_ptr<TMainWindow> main;
  std::unique_ptr<TScope> scope;
  std::unique_ptr<TFunctionGenerator> gen;
  std::vector<QString> messages;
  int records = 0;

  void SetUp() override {
    EnsureQApp();
    clock.SetAutoStep(2000);
    SetSystemClock(&clock);
    ProgramPaths::OverrideProgramDir(progDir.path().toStdString());
    ProgramPaths::OverrideConfigDir(progDir.path().toStdString());
    TMainWindow::StartupDelayMs = 5;
    setenv("TRAVUNE_PORT", "sim", 1);
    SetPortBackend(nullptr);
    QFile::copy(QString::fromStdString(BinDirFile("lexi001.dll")), progDir.path() + "/lexi001.dll");
  }
  void TearDown() override {
    gen.reset();
    if (main) main->GeneratorWindow = nullptr;
    scope.reset();
    main.reset();
    ProgramPaths::ClearOverrides();
    SetPortBackend(nullptr);
    SetSystemClock(nullptr);
    for (const char *v : {"TRAVUNE_PORT", "TRAVUNE_SIM_CH1", "TRAVUNE_SIM_LOOPBACK", "TRAVUNE_SIM_AWG"}) unsetenv(v);
  }
  std::string ProgDir() const { return progDir.path().toStdString(); }
  void WriteIni(const std::string &text) {
    QFile f(progDir.path() + "/Quorel.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
  }
  static bool WaitFor(const std::function<bool()> &cond, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
  }
  bool Logged(const std::string &step) const {
    for (const auto &s : main->StartupLog)
      if (s == step) return true;
    return false;
  }
  // Main window, scope and generator in the program's order; the scope open
  // when asked, so that records arrive.
  void Start(bool scopeOpen = false, const std::string &extraIni = "") {
    WriteIni((scopeOpen ? "[ScopeWindow]\r\nStartup=On\r\nLeft=10\r\nTop=10\r\nWidth=892\r\nHeight=560\r\nState=0\r\n"
                        : "") +
             extraIni);
    main = std::make_unique<TMainWindow>();
    ASSERT_FALSE(main->Terminated);
    scope = std::make_unique<TScope>(main.get());
    main->ScopeWindow = scope.get();
    gen = std::make_unique<TFunctionGenerator>(main.get());
    gen->ShowMessage = [this](const QString &m) { messages.push_back(m); };
    main->GeneratorWindow = gen.get();
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
    ASSERT_TRUE(main->StartupDone);
  }
  TSimInstrument &Box() { return *dynamic_cast<TSimPort &>(PortBackend()).Instrument(); }
  int Pump(int wanted, int maxRounds = 4000) {
    if (!hooked_) {
      hooked_ = true;
      auto previous = main->Hardware->OnMeasurementReady;
      main->Hardware->OnMeasurementReady = [this, previous](auto &&...args) {
        ++records;
        if (previous) previous(args...);
      };
    }
    const int before = records;
    for (int i = 0; i < maxRounds && records - before < wanted; ++i) {
      clock.AdvanceMs(20);
      if (main->Hardware->PollTimer && main->Hardware->PollTimer->isActive()) main->Hardware->TimerTick();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return records - before;
  }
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

 private:
  bool hooked_ = false;
};
