// The whole program as a user meets it outside the measuring windows: keys
// that the calibration dialog hands to the scope, windows that size
// themselves near the screen's edge, F1 in the dialogs and the help window.
#include "program_fixture.h"

#include <QDir>
#include <QKeyEvent>
#include <QToolButton>

#include "app/AppCalibration.h"
#include "app/HardwarePage.h"
#include "driver/ui/CalibrationDialog.h"
#include "scope/Scope.h"
#include "shared/AppSet.h"
#include "voltmeter/VoltMeter.h"

class WindowsDialogsTest : public WholeProgramTest {
 protected:
  TCalibrationDialog *cal = nullptr;
  std::unique_ptr<TAppCalibration> calHost;

  // The program's windows and its calibration dialog, wired as the program
  // body wires them.
  void StartProgram() {
    AddLanguageFile();
    MakeProgramWindows();
    cal = new TCalibrationDialog(*main->Hardware, main.get());
    calHost = std::make_unique<TAppCalibration>(*cal, *main->Hardware);
    main->Calibration = calHost.get();
    PlugHardwarePage(*main, *cal);
  }
  void TearDown() override {
    if (main) main->Calibration = nullptr;
    calHost.reset();
    WholeProgramTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static void Press(QWidget *w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, m);
    QCoreApplication::sendEvent(w, &down);
  }
};

// F3 in the calibration dialog steps the scope's sample frequency while the
// scope is left for the settings; the scope's return keeps the new rate (it
// used to put back the rate it had when it was left).
TEST_F(WindowsDialogsTest, CalibrationDialogKeysOutlastTheDialogs) {
  StartProgram();
  TSettings &s = *main->Setting;
  main->ScopeButton->click();
  Settle();
  realScope->FormActivate();
  s.SetSampleFrequency(10000);
  realScope->FormDeactivate();  // the settings dialog takes the focus
  const Extended before = s.rSampleFrequency();
  Press(cal, Qt::Key_F3);
  const Extended stepped = s.rSampleFrequency();
  ASSERT_LT(stepped, before);
  Press(cal, Qt::Key_F6, Qt::ShiftModifier);  // no row for Shift+F6 on two channels: nothing
  EXPECT_EQ(s.rSampleFrequency(), stepped);
  realScope->FormActivate();  // the dialogs closed
  EXPECT_EQ(s.rSampleFrequency(), stepped);
  // The scope's own store still follows the scope: left and entered again,
  // what it had stays.
  realScope->FormDeactivate();
  s.SetSampleFrequency(before);
  realScope->FormActivate();
  EXPECT_EQ(s.rSampleFrequency(), stepped);
}
