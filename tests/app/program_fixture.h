// The main window with every real instrument window and the shared dialogs,
// made in the program body's order and dropped in the reverse one.
#pragma once

#include <functional>
#include <memory>

#include "main_fixture.h"
#include "app/AppFiles.h"
#include "app/AppHardcopy.h"
#include "app/AppHosts.h"
#include "app/NumberInputDlg.h"
#include "app/StringInputDlg.h"
#include "app/TextInfoDlg.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "spectrum/ui/Spectrum.h"
#include "voltmeter/VoltMeter.h"

// Builds a main window wired to the real instrument windows instead of the call-logging ones that
// Create plugs in. A test calls MakeProgramWindows once its files are in place; it hands the main
// window raw pointers to objects this fixture owns, shows it and waits for the start-up log to say
// "started". TearDown releases those objects while the main window they were built with still
// exists, then lets the base class destroy it.
class WholeProgramTest : public MainWindowTest {
 protected:
  std::unique_ptr<TScope> realScope;
  std::unique_ptr<TVoltMeter> realVolt;
  std::unique_ptr<TSpectrum> realSpectrum;
  std::unique_ptr<TFunctionGenerator> generator;
  std::unique_ptr<TTrans> realTrans;
  std::unique_ptr<TAppHardcopy> hardcopy;

  // The language files must be in place before: the main window binds one.
  // beforeStart runs once every window is made, before the start-up.
  void MakeProgramWindows(const std::function<void()> &beforeStart = {}) {
    main = std::make_unique<TMainWindow>();
    // A failed assertion returns from this method only, so the members below stay null and
    // TearDown has to cope with that.
    ASSERT_FALSE(main->Terminated);
    realScope = std::make_unique<TScope>(main.get());
    main->ScopeWindow = realScope.get();
    realVolt = std::make_unique<TVoltMeter>(main.get());
    main->VoltMeterWindow = realVolt.get();
    realSpectrum = std::make_unique<TSpectrum>(main.get());
    main->SpectrumWindow = realSpectrum.get();
    generator = std::make_unique<TFunctionGenerator>(main.get());
    main->GeneratorWindow = generator.get();
    main->Hosts->Files->Owners.FunctionGenerator = generator.get();
    realTrans = std::make_unique<TTrans>(main.get());
    main->TransWindow = realTrans.get();
    // These globals are not owned by the fixture; TearDown only clears them.
    StringInputDlg = new TStringInputDlg(main.get());
    NumberInputDlg = new TNumberInputDlg(main.get());
    TextInfoDlg = new TTextInfoDlg(main.get());
    hardcopy = std::make_unique<TAppHardcopy>(*main);
    main->Hardcopy = hardcopy.get();
    generator->SweepDialog = new TSweepSetDlg(main.get(), generator.get());
    if (beforeStart) beforeStart();
    main->show();
    // Termination also ends the wait, so a start that gave up fails at the next check instead of
    // using up the time limit.
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
  }
  void TearDown() override {
    // The generator is known in two places, here and as GeneratorWindow; both are cleared before
    // it is destroyed. The null checks cover a test that made no main window.
    if (main && main->Hosts && main->Hosts->Files) main->Hosts->Files->Owners.FunctionGenerator = nullptr;
    realTrans.reset();
    if (main) main->Hardcopy = nullptr;
    hardcopy.reset();
    if (main) main->GeneratorWindow = nullptr;
    generator.reset();
    realSpectrum.reset();
    realVolt.reset();
    realScope.reset();
    MainWindowTest::TearDown();
    // Cleared after the base class has destroyed the main window, so no pointer from this test
    // carries over into the next.
    StringInputDlg = nullptr;
    NumberInputDlg = nullptr;
    TextInfoDlg = nullptr;
  }
};
