// A main window started offscreen against the simulated instrument, with
// test windows in the instrument slots that log every call.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/MissingInstrumentDlg.h"
#include "app/ProgramPaths.h"
#include "platform/PortBackend.h"
#include "tests_app_common.h"

// Each test starts with the application's first name again: the program
// names the application after its caption, in the language of the moment,
// and QTemporaryDir names its folders after it, so a Russian caption left by
// one test would name the next one's folders (a fixture's own among them,
// made before its SetUp).
class TApplicationNameReset : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo &) override { QCoreApplication::setApplicationName(QString::fromLatin1(kTestApplicationName)); }
};
inline const bool kApplicationNameResetOnEachTest = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new TApplicationNameReset);
  return true;
}();

inline std::vector<std::string> &CallLog() {
  static std::vector<std::string> log;
  return log;
}

struct TestForm {
  QWidget widget;
};

class TestScope : public IScopeWindow {
 public:
  QWidget w;
  std::function<void()> duringUpdate;
  QWidget *Form() override { return &w; }
  void UpdateFromSettings() override { CallLog().push_back("scope settings"); }
  void UpdateDisplay() override {
    CallLog().push_back("scope record");
    if (duringUpdate) duringUpdate();
  }
  void FillMenus() override { CallLog().push_back("scope menus"); }
};

class TestVolt : public IVoltMeterWindow {
 public:
  QWidget w;
  QWidget *Form() override { return &w; }
  void UpdateFromSettings() override { CallLog().push_back("volt settings"); }
  void MeasurementReady() override { CallLog().push_back("volt record"); }
  void RestartReadings() override { CallLog().push_back("volt restart"); }
};

class TestSpectrum : public ISpectrumWindow {
 public:
  QWidget w;
  QWidget *Form() override { return &w; }
  void UpdateFromSettings() override { CallLog().push_back("spectrum settings"); }
  void NewMeasurement() override { CallLog().push_back("spectrum record"); }
};

class TestTrans : public ITransWindow {
 public:
  QWidget w;
  QWidget *Form() override { return &w; }
  void ResetView() override { CallLog().push_back("trans record"); }
  void TransientUpdate() override { CallLog().push_back("trans update"); }
};

class TestAutoDisk : public IAutoDisk {
 public:
  // A run the test starts: what arrives from outside waits for its end.
  bool active = false;
  bool AutoSaveActive() const override { return active; }
  void SaveScopeMeasurement() override { CallLog().push_back("autosave"); }
};

// Answers modal dialogs the start shows; `answer` gets each one and clicks.
class ModalAnswerer : public QObject {
 public:
  std::function<void(QWidget *)> answer;
  std::vector<std::string> seen;
  ModalAnswerer() {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, this, [this] {
      QWidget *m = QApplication::activeModalWidget();
      if (!m) {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (w->isVisible() && w->isModal()) m = w;
      }
      if (!m || m == last) return;
      last = m;
      if (auto *box = qobject_cast<QMessageBox *>(m))
        seen.push_back(box->text().toStdString());
      else
        seen.push_back(m->metaObject()->className());
      if (answer) answer(m);
    });
    timer.start();
  }
  QTimer timer;
  QWidget *last = nullptr;
};

inline void ClickMessageBox(QWidget *m, QMessageBox::StandardButton which) {
  if (auto *box = qobject_cast<QMessageBox *>(m)) box->button(which)->click();
}

class MainWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir progDir, configDir;
  std::unique_ptr<TMainWindow> main;
  TestScope scope;
  TestVolt volt;
  TestSpectrum spectrum;
  TestTrans trans;
  TestAutoDisk autodisk;

  void SetUp() override {
    EnsureQApp();
    CallLog().clear();
    ProgramPaths::OverrideProgramDir(progDir.path().toStdString());
    ProgramPaths::OverrideConfigDir(configDir.path().toStdString());
    TMainWindow::StartupDelayMs = 5;
    setenv("TRAVUNE_PORT", "sim", 1);
    // The port backend is process-wide: each test gets one made from its
    // own environment.
    SetPortBackend(nullptr);
  }
  void TearDown() override {
    main.reset();
    // A program that ended queued its quit for a loop it never entered: the
    // next test's loop must not take it and close that test's program.
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    ProgramPaths::ClearOverrides();
    unsetenv("TRAVUNE_PORT");
    for (const char *v : {"TRAVUNE_SIM_PORT", "TRAVUNE_SIM_MODEL", "TRAVUNE_SIM_CH1"}) unsetenv(v);
    SetPortBackend(nullptr);
  }
  static std::string BinDir() {
    const char *d = std::getenv("TRAVUNE_BIN_DIR");
    return d ? d : "";
  }
  // Puts the English language file into the program directory under a name.
  void AddLanguageFile(const QString &name = "lexi001.dll") {
    ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi001.dll", progDir.path() + "/" + name));
  }
  void WriteIni(const std::string &text) {
    QFile f(configDir.path() + "/Quorel.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
  }
  QString IniPath() const { return configDir.path() + "/Quorel.ini"; }
  void Create() {
    main = std::make_unique<TMainWindow>();
    main->ScopeWindow = &scope;
    main->VoltMeterWindow = &volt;
    main->SpectrumWindow = &spectrum;
    main->TransWindow = &trans;
    main->AutoDisk = &autodisk;
  }
  static bool WaitFor(const std::function<bool()> &cond, int ms = kWaitMs) { return WaitForCondition(cond, ms); }
  bool Logged(const std::string &step) const {
    for (const auto &s : main->StartupLog)
      if (s == step) return true;
    return false;
  }
  void StartAndWait() {
    Create();
    ASSERT_FALSE(main->Terminated);
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
  }
};
