// Pre-trigger position, external trigger lines and trigger level dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>

#include "EnglishTexts.h"
#include "controls/NumberEdit.h"
#include "controls/SpinNumberEdit.h"
#include "scope/ExtTriggerDialog.h"
#include "scope/PreTriggerDialog.h"
#include "scope/TriggerLevelDialog.h"
#include "shared/Settings.h"

// Exercises the pre-trigger, external trigger and trigger level dialogs without an event loop, by
// calling their setters, handlers and buttons directly and then reading public fields and
// controls. The free functions ConvertPreTrigger and ManualHysteresisRange are checked first with
// hand-worked numbers, and the dialog tests then expect the same figures in the controls.
// TSettings is the store the dialogs share with the rest of the program: values are loaded or
// filled in, edited in the dialog, and reach the settings through StoreToSettings. Many checks
// build on the state left by earlier steps in the same test, so the order of the calls matters.
TEST(PreTriggerConversion, PercentSamplesAndSecondsOfTheExamples) {
  // Each row gives one input and all three equivalent amounts for a 1000-sample record at 1 MHz.
  // In the last row 10.4 sample periods become 10 samples, and the percentage follows that rounded
  // count (1, not 1.04), while the seconds keep the value given.
  struct Case {
    TPreTrigKind kind;
    double value;
    double percent, seconds;
    int samples;
  } cases[] = {
      {ptPercentage, 25, 25, 0.00025, 250},
      {ptSamples, 333, 33.3, 0.000333, 333},
      {ptTime, 0.0001, 10, 0.0001, 100},
      {ptTime, 0.0000104, 1, 0.0000104, 10},  // not a whole number of sample periods
  };
  for (const Case &c : cases) {
    TPreTrigAmounts a;
    ASSERT_TRUE(ConvertPreTrigger(c.kind, c.value, 1000, 1e6, a)) << c.value;
    EXPECT_NEAR(static_cast<double>(a.Percentage), c.percent, 1e-9) << c.value;
    EXPECT_NEAR(static_cast<double>(a.PreTrigTime), c.seconds, 1e-12) << c.value;
    EXPECT_EQ(a.PreSamples, c.samples) << c.value;
  }
  TPreTrigAmounts a;
  // Half a sample rounds to the even count.
  ASSERT_TRUE(ConvertPreTrigger(ptPercentage, 25, 10, 1e6, a));
  EXPECT_EQ(a.PreSamples, 2);
  // 25 % of 10 samples is 2.5 and goes down to 2, while 35 % is 3.5 and goes up to 4. Truncation
  // would fail this case and rounding halves up would fail the one before.
  ASSERT_TRUE(ConvertPreTrigger(ptPercentage, 35, 10, 1e6, a));
  EXPECT_EQ(a.PreSamples, 4);
  EXPECT_FALSE(ConvertPreTrigger(ptSamples, 1e12, 1000, 1e6, a));  // beyond an Integer
  EXPECT_FALSE(ConvertPreTrigger(ptSamples, 10, 1000, 0, a));      // no sample rate
}

TEST(PreTriggerDialog, TypingInOneEditShowsTheOtherTwoAndOkKeepsTheTypedValue) {
  TPreTrigPosDlg dlg(&EnglishTexts());
  dlg.FillVariables(ptPercentage, 1000, 1e6, 25);
  EXPECT_TRUE(dlg.rbPercentage->isChecked());
  EXPECT_TRUE(dlg.PercentageEdit->isEnabled());
  EXPECT_FALSE(dlg.SamplesEdit->isEnabled());
  EXPECT_EQ(dlg.PreSamples, 250);
  // The two counts together make up the record: 1000 - 250 = 750.
  EXPECT_EQ(dlg.PostSamples, 750);
  EXPECT_EQ(dlg.SamplesEdit->Value(), 250);
  EXPECT_NEAR(static_cast<double>(dlg.TimeEdit->Value()), 0.00025, 1e-12);
  EXPECT_EQ(dlg.SamplesEdit->MaxValue(), 1000);
  // The longest pre-trigger time is the whole record, 1000 samples / 1 MHz = 0.001 s.
  EXPECT_NEAR(static_cast<double>(dlg.TimeEdit->MaxValue()), 0.001, 1e-12);

  // The user types a time: samples and percent follow, the time edit keeps the text.
  dlg.rbTime->click();
  dlg.TimeEdit->setText("0.0000104");
  // setText sends no key event, so the release of the last typed character is passed on by hand.
  dlg.TimeEdit->KeyRelease(Qt::Key_4);
  EXPECT_EQ(dlg.PreSamples, 10);
  EXPECT_EQ(dlg.SamplesEdit->Value(), 10);
  // Writing the rounded 10 samples back as 0.00001 would change the number under the user's hands.
  EXPECT_EQ(dlg.TimeEdit->text(), "0.0000104");
  EXPECT_NEAR(static_cast<double>(dlg.Percentage), 1, 1e-9);

  // OK after typing a percentage stores the kind and the typed percentage.
  dlg.rbPercentage->click();
  dlg.PercentageEdit->setText("33");
  dlg.PercentageEdit->KeyRelease(Qt::Key_3);
  dlg.accept();
  EXPECT_EQ(dlg.LastKind, ptPercentage);
  EXPECT_EQ(dlg.LastValue, 33);
  EXPECT_EQ(dlg.PreSamples, 330);
  TSettings s;
  s.SetRecordLength(1000);
  dlg.StoreToSettings(s);
  EXPECT_EQ(s.ptPreTrigKind(), ptPercentage);
  EXPECT_EQ(s.rPreTrigValue(), 33);
}

TEST(PreTriggerDialog, CaptionsComeFromTheLanguageTexts) {
  TPreTrigPosDlg dlg(&EnglishTexts());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Pre trigger value");
  EXPECT_EQ(dlg.rbSamples->text(), "In number of samples");
  EXPECT_EQ(dlg.OKBtn->text(), "Continue");
  dlg.hide();
}

TEST(ExtTriggerDialog, MasksHitTestAndStoring) {
  TPxiExtTrigDlg dlg;
  EXPECT_EQ(dlg.GetSwitches(), 255);
  EXPECT_EQ(dlg.GetSlopes(), 255);
  dlg.SetSwitches(5);
  dlg.SetSlopes(1);
  EXPECT_TRUE(dlg.Switches[0] && !dlg.Switches[1] && dlg.Switches[2]);
  EXPECT_TRUE(dlg.Slopes[0] && !dlg.Slopes[2]);
  // Every x below is shifted by the dialog's own offset, so the hit positions hold for whatever
  // offset it drew with.
  const int o = dlg.DrawOffset;
  // Borders toggle nothing.
  dlg.PaintBox1MouseDown(90 + o, 30);
  dlg.PaintBox1MouseDown(100 + o, 20);
  dlg.PaintBox1MouseDown(100 + o, 45);
  EXPECT_EQ(dlg.GetSwitches(), 5);
  dlg.PaintBox1MouseDown(100 + o, 21 + 30);  // switch of line 1
  EXPECT_EQ(dlg.GetSwitches(), 7);
  dlg.PaintBox1MouseDown(140 + o, 30 + 30 * 3);  // edge of line 3, switched off
  EXPECT_EQ(dlg.GetSlopes(), 1 | 8);
  dlg.PaintBox1MouseDown(120 + o, 30);  // between the columns
  EXPECT_EQ(dlg.GetSwitches(), 7);

  TSettings s;
  // Starting from another source shows that storing selects the external trigger, even with all
  // lines switched off.
  s.SetTriggerSource(tsCh1);
  dlg.SetSwitches(0);
  dlg.StoreToSettings(s);
  EXPECT_EQ(s.tsTriggerSource(), tsPxiExt);
  EXPECT_EQ(s.byPxiExtTrigSwitches(), 0);
  EXPECT_EQ(s.byPXIExtTrigSlopes(), 9);
  // 0x81 sets the first and the last line, so both ends of the mask must survive loading.
  s.SetPxiExtTrigSwitches(0x81);
  dlg.LoadFromSettings(s);
  EXPECT_EQ(dlg.GetSwitches(), 0x81);
  EXPECT_EQ(TPxiExtTrigDlg::DrawOffsetFor(96), 0);
  EXPECT_EQ(TPxiExtTrigDlg::DrawOffsetFor(120), 18);
}

TEST(ExtTriggerDialog, ConnectionsOfSwitchedOnLinesAreDrawnInTextColour) {
  TPxiExtTrigDlg dlg;
  dlg.SetSwitches(5);
  QImage img(dlg.PaintBox1->size(), QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished with the image before pixels are
    // read.
    QPainter p(&img);
    dlg.FormPaint(p);
  }
  const int o = dlg.DrawOffset;
  const QColor on = img.pixelColor(150 + o - 20, 32), off = img.pixelColor(150 + o - 20, 62);
  EXPECT_NE(on, off);
  EXPECT_EQ(img.pixelColor(150 + o - 20, 92), on);  // line 2 on
}

TEST(TriggerLevelDialog, HysteresisRangeInHalfLevelSteps) {
  THysteresisRange prev;
  // The level range -8 V to 8 V in 32 steps gives 0.5 V a step, and half of that is the 0.25 V
  // minimum. A rising trigger at 2 V has 2 - (-8) = 10 V below it, which makes 10 / 0.25 - 1 = 39
  // steps.
  THysteresisRange r = ManualHysteresisRange(8, 2, tkRising, 32, prev);
  EXPECT_DOUBLE_EQ(static_cast<double>(r.Min), 0.25);
  EXPECT_DOUBLE_EQ(static_cast<double>(r.Max), 10);
  EXPECT_EQ(r.Steps, 39);
  // A falling trigger uses the room above the level instead: 8 - 2 = 6 V, and 6 / 0.25 - 1 = 23
  // steps.
  r = ManualHysteresisRange(8, 2, tkFalling, 32, prev);
  EXPECT_DOUBLE_EQ(static_cast<double>(r.Max), 6);
  EXPECT_EQ(r.Steps, 23);
  // Other kinds keep the previous maximum; a count below 1 keeps the previous count.
  prev = {0, 3, 11};
  r = ManualHysteresisRange(8, 2, tkInWindow, 32, prev);
  EXPECT_DOUBLE_EQ(static_cast<double>(r.Max), 3);
  EXPECT_EQ(r.Steps, 11);
  // At the top of the range nothing is left above the level, so the count works out as 0 / 0.25 -
  // 1 = -1 and the 11 from prev stays.
  r = ManualHysteresisRange(8, 8, tkFalling, 32, prev);
  EXPECT_EQ(r.Steps, 11);
  r = ManualHysteresisRange(0, 0, tkRising, 32, prev);  // no range: no division by zero
  EXPECT_EQ(r.Steps, 11);
  EXPECT_EQ(VoltRangeText(-8, 8), "-8.000 V .. 8.000 V");
}

TEST(TriggerLevelDialog, ControlsFollowModesAndKinds) {
  TTrigLevHysDlg dlg(&EnglishTexts());
  dlg.SetSensitivity(8);
  dlg.SetTriggerKind(tkRising);
  dlg.SetLevel(2);
  EXPECT_EQ(dlg.LevManRangeLbl->text(), "-8.000 V .. 8.000 V");
  EXPECT_EQ(dlg.LevManEdit->NumberOfSteps(), 32);
  EXPECT_EQ(dlg.HysManRangeLbl->text(), "0.250 V .. 10.000 V");
  EXPECT_EQ(dlg.HysManEdit->NumberOfSteps(), 39);
  // Changing only the kind must recompute the hysteresis range, with sensitivity and level as they
  // were.
  dlg.SetTriggerKind(tkFalling);
  EXPECT_EQ(dlg.HysManEdit->NumberOfSteps(), 23);

  // Automatic level enables the automatic hysteresis; back to manual forces it manual.
  dlg.SetTriggerKind(tkRising);
  dlg.SetLevelMode(2);
  EXPECT_TRUE(dlg.rb_LevAuto->isChecked());
  EXPECT_TRUE(dlg.rb_LevAvgMax->isChecked());
  EXPECT_TRUE(dlg.rb_HysAuto->isEnabled());
  EXPECT_FALSE(dlg.LevManEdit->Edit->isEnabled());
  dlg.rb_HysAuto->click();
  EXPECT_EQ(dlg.HysteresisMode, 1);  // the first choice is preset
  // Leaving the preset choice makes sure that the return to manual below resets a mode other than
  // the first.
  dlg.rb_HysMinMax->click();
  EXPECT_EQ(dlg.HysteresisMode, 2);
  dlg.rb_LevMan->click();
  EXPECT_EQ(dlg.LevelMode, 0);
  EXPECT_EQ(dlg.HysteresisMode, 0);
  EXPECT_TRUE(dlg.rb_HysMan->isChecked());
  EXPECT_FALSE(dlg.rb_HysAuto->isEnabled());

  // Window kinds: manual level, automatic level disabled, manual hysteresis.
  dlg.SetLevelMode(1);
  dlg.SetTriggerKind(tkInWindow);
  EXPECT_EQ(dlg.LevelMode, 0);
  EXPECT_FALSE(dlg.rb_LevAuto->isEnabled());
  EXPECT_TRUE(dlg.rb_HysMan->isChecked());
}

TEST(TriggerLevelDialog, SettingsRoundTripAndCancelStoresNothing) {
  TSettings s;
  s.SetSensitivity(2, 8);
  s.SetTriggerKind(tkRising);
  // The level and hysteresis modes differ, so mixing up the two when loading would be noticed.
  s.SetAutoLevelMode(2, 1);
  s.SetAutoHystMode(2, 2);
  s.SetTrigLevel(2, 1.5L);
  s.SetTrigHysteresis(2, 0.5L);
  s.SetLevelPercentage(2, 40);
  s.SetHystPercentage(2, 7);
  TTrigLevHysDlg dlg(&EnglishTexts());
  dlg.LoadFromSettings(s, 2);
  EXPECT_EQ(dlg.LevelMode, 1);
  EXPECT_EQ(dlg.HysteresisMode, 2);
  // 1.5 has an exact binary form, so plain equality holds across the floating-point types.
  EXPECT_EQ(dlg.Level, 1.5);
  EXPECT_EQ(dlg.LevelPercentage, 40);
  dlg.FillCaptions(lEnglish);
  dlg.SetTitle(2);
  EXPECT_EQ(dlg.TitleLabel->text(), "Ch2 trigger level and hysteresis");
  EXPECT_EQ(dlg.LevelGroup->title(), "Trigger level");
  EXPECT_EQ(dlg.CaptionLanguage, lEnglish);

  // Edits (cancelled: nothing stored), then edits confirmed.
  dlg.SetLevelPercentage(70);
  // The dialog edits its own copy; the settings still hold 40 until StoreToSettings runs.
  EXPECT_EQ(s.GetLevelPercentage(2), 40);
  dlg.SetHysteresisMode(1);
  dlg.StoreToSettings(s, 2);
  EXPECT_EQ(s.GetLevelPercentage(2), 70);
  EXPECT_EQ(s.GetAutoHystMode(2), 1);
  // The level was never edited, so storing must write back the value that was loaded.
  EXPECT_EQ(s.GetTrigLevel(2), 1.5L);
}
