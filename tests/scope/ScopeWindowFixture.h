// The scope window inside a started main window, offscreen, against the
// simulated instrument on a virtual clock: records arrive as fast as the
// test pumps, whatever the sample frequency.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalBlocker>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "scope/Scope.h"

class ScopeWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir progDir;
  TVirtualClock clock;
  std::unique_ptr<TMainWindow> main;
  std::unique_ptr<TScope> scope;
  // Records handed to the scope so far.
  int records = 0;

  void SetUp() override {
    EnsureQApp();
    clock.SetAutoStep(2000);
    SetSystemClock(&clock);
    ProgramPaths::OverrideProgramDir(progDir.path().toStdString());
    ProgramPaths::OverrideConfigDir(progDir.path().toStdString());
    TMainWindow::StartupDelayMs = 5;
    setenv("TRAVUNE_PORT", "sim", 1);
    // A fresh simulated box per test, on this test's clock and signals.
    SetPortBackend(nullptr);
    QFile::copy(QString::fromStdString(BinDirFile("lexi001.dll")), progDir.path() + "/lexi001.dll");
  }
  void TearDown() override {
    scope.reset();
    main.reset();
    ProgramPaths::ClearOverrides();
    SetPortBackend(nullptr);
    SetSystemClock(nullptr);
    for (const char *v : {"TRAVUNE_PORT", "TRAVUNE_SIM_CH1", "TRAVUNE_SIM_CH2", "TRAVUNE_SIM_MODEL"}) unsetenv(v);
  }
  void WriteIni(const std::string &text) {
    QFile f(progDir.path() + "/Quorel.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
  }
  static bool WaitFor(const std::function<bool()> &cond, int ms = kWaitMs) { return WaitForCondition(cond, ms); }
  bool Logged(const std::string &step) const {
    for (const auto &s : main->StartupLog)
      if (s == step) return true;
    return false;
  }
  // Windows created after the scope, before the start-up (a derived fixture's).
  virtual void CreateMoreWindows() {}
  // Main window and scope created in the program's order, started with the
  // scope open (or not).
  void Start(bool scopeOpen = true, int width = 892, int height = 560) {
    if (scopeOpen)
      WriteIni("[ScopeWindow]\r\nStartup=On\r\nLeft=10\r\nTop=10\r\nWidth=" + std::to_string(width) +
               "\r\nHeight=" + std::to_string(height) + "\r\nState=0\r\n");
    main = std::make_unique<TMainWindow>();
    ASSERT_FALSE(main->Terminated);
    scope = std::make_unique<TScope>(main.get());
    main->ScopeWindow = scope.get();
    CreateMoreWindows();
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
  }
  // Lets the box finish records: virtual time runs on while the poll timer
  // and the dispatch work. Returns the number of new records. The poll runs
  // once per round and only here: the real timer, blocked meanwhile, would
  // add polls in step with the machine's speed, not the virtual clock's.
  int Pump(int wantedRecords, int maxRounds = 4000) {
    int got = 0;
    const int before = ReceivedCount();
    for (int i = 0; i < maxRounds && got < wantedRecords; ++i) {
      clock.AdvanceMs(20);
      QTimer *poll = main->Hardware->PollTimer.get();
      if (poll && poll->isActive()) main->Hardware->TimerTick();
      {
        const QSignalBlocker onlyPumped(poll);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
      }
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

// Samples from one rise through the middle of a record's swing to the next
// (from a quarter of the swing below it), the median over the record:
// worked out here, not by the program.
inline double MedianRisePeriod(const uint16_t *b, int32_t from, int32_t to) {
  int mn = 65535, mx = 0;
  for (int32_t i = from; i <= to; ++i) mn = std::min<int>(mn, b[i]), mx = std::max<int>(mx, b[i]);
  const double mid = (mn + mx) / 2.0, low = mid - (mx - mn) / 4.0;
  std::vector<double> rises, spans;
  bool armed = false;
  for (int32_t i = from; i <= to; ++i) {
    if (b[i] <= low) armed = true;
    if (armed && b[i] >= mid) {
      rises.push_back(i);
      armed = false;
    }
  }
  for (size_t k = 1; k < rises.size(); ++k) spans.push_back(rises[k] - rises[k - 1]);
  if (spans.empty()) return 0;
  std::nth_element(spans.begin(), spans.begin() + std::ptrdiff_t(spans.size() / 2), spans.end());
  return spans[spans.size() / 2];
}
