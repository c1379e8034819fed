// The spectrum window inside a started main window, offscreen, on the
// simulated instrument and a virtual clock (records as fast as the test
// pumps), created in the program's order after the scope.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <memory>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "scope/Scope.h"
#include "shared/Settings.h"
#include "spectrum/ui/Spectrum.h"

class SpectrumWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir progDir;
  TVirtualClock clock;
  std::unique_ptr<TMainWindow> main;
  std::unique_ptr<TScope> scope;
  std::unique_ptr<TSpectrum> spectrum;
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
    ReplaceSpectrumValues = true;
    FFTAverageCount = 1;
  }
  void TearDown() override {
    spectrum.reset();
    scope.reset();
    main.reset();
    ProgramPaths::ClearOverrides();
    SetPortBackend(nullptr);
    SetSystemClock(nullptr);
    for (const char *v : {"TRAVUNE_PORT", "TRAVUNE_SIM_CH1", "TRAVUNE_SIM_CH2"}) unsetenv(v);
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
  // Started, the spectrum window opened through its main-window button.
  void Start() {
    main = std::make_unique<TMainWindow>();
    ASSERT_FALSE(main->Terminated);
    scope = std::make_unique<TScope>(main.get());
    main->ScopeWindow = scope.get();
    spectrum = std::make_unique<TSpectrum>(main.get());
    main->SpectrumWindow = spectrum.get();
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
    main->SpectrumButton->setChecked(true);
    main->SpectrumButtonClick();
    ASSERT_TRUE(WaitFor([this] { return spectrum->isVisible(); }));
    // Entering the window restores the stored acquisition settings: let that
    // happen before a test changes them.
    spectrum->activateWindow();
    WaitFor([this] { return spectrum->isActiveWindow(); }, 1000);
    Pump(1);
  }
  int Pump(int wantedRecords, int maxRounds = 4000) {
    int got = 0;
    const int before = ReceivedCount();
    for (int i = 0; i < maxRounds && got < wantedRecords; ++i) {
      clock.AdvanceMs(20);
      if (main->Hardware->PollTimer && main->Hardware->PollTimer->isActive()) main->Hardware->TimerTick();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      got = ReceivedCount() - before;
    }
    return got;
  }
  int ReceivedCount() {
    if (!hooked_) {
      hooked_ = true;
      auto previous = main->Hardware->OnMeasurementReady;
      main->Hardware->OnMeasurementReady = [this, previous](auto &&...args) {
        ++records;
        if (previous) previous(args...);
      };
    }
    return records;
  }

 private:
  bool hooked_ = false;
};
