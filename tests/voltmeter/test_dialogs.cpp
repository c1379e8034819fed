// The voltmeter's dialogs offscreen: OK gives the edits to the meter, Cancel
// changes nothing; and the rules of what they accept.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include "QtTestApp.h"
#include "controls/NumberEdit.h"
#include "voltmeter/VoltDialogRules.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltSettingsDialogs.h"

TEST(VoltDialogRules, FrequencyOnOneChannelAndModesThatNeedBothChannels) {
  TVoltGrid<TVoltDisplayRec> d{};
  for (int c = 1; c <= 4; ++c)
    for (int k = 1; k <= 3; ++k) d[c][k] = DefaultVoltDisplay(c, k);
  d[1][3].byMeasurement = vmFrequency;
  const std::array<bool, 5> both{false, true, true, false, false};
  EXPECT_TRUE(FrequencyChoiceRefused(d, both, 2, vmDutyCycle));
  EXPECT_FALSE(FrequencyChoiceRefused(d, both, 1, vmDutyCycle));  // same channel
  EXPECT_FALSE(FrequencyChoiceRefused(d, {false, false, true, false, false}, 2, vmDutyCycle));  // channel 1 not measured
  EXPECT_FALSE(FrequencyChoiceRefused(d, both, 2, vmMean));
  d[1][2].byDisplayMeasureValue = dvSum;
  EXPECT_EQ(ModeAfterDisplayDialog(d, mCh1, 2), mCh12);
  d[1][2].byDisplayMeasureValue = dvMax;
  EXPECT_EQ(ModeAfterDisplayDialog(d, mCh1, 2), mCh1);
  EXPECT_EQ(DisplayedValueWords(1).size(), 7u);
  EXPECT_EQ(DisplayedValueWords(2).size(), 16u);
  EXPECT_EQ(DisplayedValueWords(4).size(), 18u);
  EXPECT_EQ(ModeAfterChannelDialog(mXY, mCh12), mXY);
  EXPECT_EQ(ModeAfterChannelDialog(mXY, mCh1), mCh1);
}

TEST(VoltDialogs, DisplayDialogTabsPagesAndCancel) {
  EnsureQApp();
  TDisplaySettingsDialog dlg(nullptr, 2);
  for (int k = 0; k < 11; ++k) dlg.cbMeasurement->addItem(QString::number(k));
  for (size_t k = 0; k < dlg.ValueWords.size(); ++k) dlg.cbDisplayMeasuredValue->addItem(QString::number(k));
  for (const char *u : {"Volt", "Ampere"}) dlg.cbUnitsOfMeasure->addItem(u);
  for (int k = 0; k < 7; ++k) dlg.cbSignDigits->addItem(QString::number(k));
  TVoltGrid<TVoltDisplayRec> d{};
  for (int c = 1; c <= 4; ++c)
    for (int k = 1; k <= 3; ++k) d[c][k] = DefaultVoltDisplay(c, k);
  d[2][1].byDisplayMeasureValue = dvCh3;  // not in a two-channel list
  dlg.Load(d, {false, true, true, false, false}, "Display");
  ASSERT_EQ(dlg.DisplayTabSet->count(), 6);
  EXPECT_EQ(dlg.DisplayTabSet->tabText(3), "Display 1,2");
  // Page of display 1,2: its word is not in the list, so nothing is selected,
  // and storing keeps it.
  dlg.DisplayTabSet->setCurrentIndex(3);
  EXPECT_EQ(dlg.cbDisplayMeasuredValue->currentIndex(), -1);
  dlg.cbDisplayMeasuredValue->setCurrentIndex(-1);
  dlg.cbUnitsOfMeasure->setEditText("mbar");
  dlg.neImpedance->SetValue(0);  // brought to the edit's minimum
  dlg.DisplayTabSet->setCurrentIndex(0);
  EXPECT_EQ(dlg.EditedDisplays[2][1].byDisplayMeasureValue, dvCh3);
  EXPECT_EQ(dlg.EditedDisplays[2][1].nUnitsOfMeasure, -1);
  EXPECT_EQ(dlg.EditedDisplays[2][1].sUnitsOfMeasure, "mbar");
  EXPECT_NEAR(double(dlg.EditedDisplays[2][1].rImpedance), 0.00001, 1e-9);
  // A product stored on tab 0 shows again; the caller's records stay untouched.
  dlg.cbDisplayMeasuredValue->setCurrentIndex(2);  // word 4
  dlg.DisplayTabSet->setCurrentIndex(1);
  dlg.DisplayTabSet->setCurrentIndex(0);
  EXPECT_EQ(dlg.EditedDisplays[1][1].byDisplayMeasureValue, dvProduct);
  EXPECT_EQ(dlg.cbDisplayMeasuredValue->currentIndex(), 2);
  EXPECT_EQ(d[1][1].byDisplayMeasureValue, dvCh1);
}

TEST(VoltDialogs, MessageBoxClosesOnlyThroughItsButtons) {
  EnsureQApp();
  TMessageDialog box;
  box.OKButton->hide();
  box.CancelButton->hide();
  box.HelpButton->hide();
  box.Arrange();
  EXPECT_FALSE(box.CancelButton->isHidden());  // OK hidden: Cancel is shown
  QCloseEvent e;
  QApplication::sendEvent(&box, &e);
  EXPECT_FALSE(e.isAccepted());
  box.CancelButton->click();
  EXPECT_EQ(box.result(), QDialog::Rejected);
  THysteresisDialog h(2);
  EXPECT_EQ(h.width(), 398);  // two columns of fields, the buttons beside them
  h.EnableFor(mCh1);
  EXPECT_FALSE(h.HysteresisEdits[2][1]->isEnabled());
  EXPECT_TRUE(h.HysteresisEdits[1][3]->isEnabled());
}

TEST(VoltDialogs, CtrlTabChangesTheDisplayTabWhereverTheFocusIs) {
  EnsureQApp();
  TDisplaySettingsDialog dlg(nullptr, 2);
  for (int k = 0; k < 11; ++k) dlg.cbMeasurement->addItem(QString::number(k));
  for (int k = 0; k < 7; ++k) dlg.cbSignDigits->addItem(QString::number(k));
  TVoltGrid<TVoltDisplayRec> d{};
  for (int c = 1; c <= 4; ++c)
    for (int k = 1; k <= 3; ++k) d[c][k] = DefaultVoltDisplay(c, k);
  dlg.Load(d, {false, true, true, false, false}, "Display");
  ASSERT_EQ(dlg.DisplayTabSet->count(), 6);
  dlg.show();
  dlg.activateWindow();
  QApplication::processEvents();
  // The key goes where the system sends it: to the control that has the focus.
  auto press = [&](QWidget *w, bool back) {
    w->setFocus();
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QKeyEvent e(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QApplication::sendEvent(focus, &e);
  };
  QWidget *controls[] = {dlg.cbMeasurement, dlg.cbUnitsOfMeasure, dlg.neUnitsGain, dlg.neLowValue,
                         dlg.chkRelativeMeasuring, dlg.chkShowDisplay, dlg.OKBtn, dlg.DisplayTabSet};
  int expected = 0;
  for (QWidget *w : controls) {
    press(w, false);
    expected = (expected + 1) % 6;
    EXPECT_EQ(dlg.DisplayTabSet->currentIndex(), expected) << w->metaObject()->className();
  }
  dlg.DisplayTabSet->setCurrentIndex(0);
  press(dlg.neHighValue, true);  // Ctrl+Shift+Tab on the first tab: the last
  EXPECT_EQ(dlg.DisplayTabSet->currentIndex(), 5);
}
