// The scope's menus as a user meets them in the running program on the
// simulated box: the bar and popups shown from the menu model, their check
// marks taken from the settings when they open, and clicks reaching the
// settings and the driver.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cmath>

#include "ScopeWindowFixture.h"
#include "TestLocale.h"
#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/VerticalAxis.h"
#include "menus/MenuContext.h"
#include "scope/ScopeMenus.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "controls/VoltSampleCursors.h"
#include "driver/KV520.h"
#include "menus/MenuSet.h"
#include "shared/Settings.h"

namespace {

// Caption as shown, without the accelerator mark and the key hint.
QString Plain(const QAction *a) { return a->text().section('\t', 0, 0).remove('&').trimmed(); }

QMenu *Opened(QMenu *m) {
  if (m) emit m->aboutToShow();
  return m;
}

QAction *Find(QMenu *m, const QString &caption) {
  if (!m) return nullptr;
  for (QAction *a : m->actions())
    if (a->isVisible() && Plain(a) == caption) return a;
  return nullptr;
}

// The submenu of item `caption` of m, opened.
QMenu *Sub(QMenu *m, const QString &caption) {
  QAction *a = Find(m, caption);
  return a ? Opened(a->menu()) : nullptr;
}

QStringList Checked(QMenu *m) {
  QStringList out;
  for (QAction *a : m->actions())
    if (a->isChecked()) out << Plain(a);
  return out;
}

void Click(QAction *a) {
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->isEnabled()) << Plain(a).toStdString();
  a->trigger();
}

}  // namespace

class ScopeMenusTest : public ScopeWindowTest {
 protected:
  // A menu of the scope's bar by its caption, opened.
  QMenu *Bar(const QString &caption) {
    for (QAction *a : scope->MainMenu->actions())
      if (a->isVisible() && Plain(a) == caption) return Opened(a->menu());
    return nullptr;
  }
  TMenuContext &Ctx() { return main->Hosts->Menus->Context(); }
};

TEST_F(ScopeMenusTest, TheBarShowsTheBuiltMainMenuInEnglish) {
  Start();
  ASSERT_TRUE(main->Hosts->Menus->ScopeAttached());
  ASSERT_TRUE(scope->MenusBuilt);
  QStringList shown;
  for (QAction *a : scope->MainMenu->actions())
    if (a->isVisible()) shown << Plain(a);
  const int nch = main->Hardware->nChannels;
  QStringList expected = {"File", "Measure"};
  for (int c = 1; c <= nch; ++c) expected << QString("Ch%1").arg(c);
  expected << "Time base" << "Trigger" << "Cursors" << "Math" << "References" << "Settings" << "Help";
  EXPECT_EQ(shown, expected);
  // Key hints follow a tab; the popups and the bar share the model's captions.
  QMenu *hor = Bar("Time base");
  ASSERT_NE(hor, nullptr);
  QAction *freq = Find(hor, "Sample frequency");
  ASSERT_NE(freq, nullptr);
  EXPECT_TRUE(freq->text().contains('\t'));
  EXPECT_EQ(Plain(Opened(scope->MathMenu)->actions().value(0)), "No math");
  // The averaging popup repeats the Measure menu's twenty counts.
  QMenu *avg = Opened(scope->AverageMenu);
  ASSERT_EQ(avg->actions().size(), 20);
  EXPECT_EQ(Plain(avg->actions()[1]), Plain(Sub(Bar("Measure"), "Perform averaging of")->actions()[1]));
}

TEST_F(ScopeMenusTest, MenusMarkTheSettingsAndClicksReachSettingsAndDriver) {
  Start();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;

  // Range: the current one is marked; another chosen by click.
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 4);
  QMenu *ch1 = Bar("Ch1");
  ASSERT_NE(ch1, nullptr);
  QMenu *ranges = Sub(ch1, "Sensitivity");
  ASSERT_NE(ranges, nullptr);
  ASSERT_EQ(Checked(ranges).size(), 1);
  const QString before = Checked(ranges)[0];
  QAction *other = nullptr;
  for (QAction *a : ranges->actions())
    if (a->isVisible() && !a->isSeparator() && Plain(a) != before && Plain(a) != "Autoranging") {
      other = a;
      break;
    }
  ASSERT_NE(other, nullptr);
  const int otherIndex = ranges->actions().indexOf(other);
  Click(other);
  const Extended range = main->SensitivityContents[size_t(otherIndex)].Value;
  EXPECT_EQ(s.GetSensitivity(1), range);
  EXPECT_FALSE(s.GetAutoRanging(1));
  EXPECT_TRUE(WaitFor([&] { return hw.GetChannelSensitivity(1) == range; }));
  EXPECT_EQ(Checked(Sub(Bar("Ch1"), "Sensitivity")), QStringList{Plain(other)});
  // Auto ranging, the list's last item.
  Click(Find(Sub(Bar("Ch1"), "Sensitivity"), "Autoranging"));
  EXPECT_TRUE(s.GetAutoRanging(1));
  EXPECT_EQ(Checked(Sub(Bar("Ch1"), "Sensitivity")), QStringList{"Autoranging"});

  // Coupling.
  QMenu *coupling = Sub(Bar("Ch1"), "Signal coupling");
  ASSERT_NE(coupling, nullptr);
  EXPECT_EQ(Checked(coupling), QStringList{s.GetCoupling(1) == 0 ? "Coupling AC" : "Coupling DC"});
  Click(Find(coupling, s.GetCoupling(1) == 0 ? "Coupling DC" : "Coupling AC"));
  Click(Find(Sub(Bar("Ch1"), "Signal coupling"), "Coupling AC"));
  EXPECT_EQ(s.GetCoupling(1), 0);
  EXPECT_TRUE(WaitFor([&] { return hw.GetChannelCoupling(1) == 0; }));
  Click(Find(Sub(Bar("Ch1"), "Signal coupling"), "Coupling DC"));
  EXPECT_EQ(s.GetCoupling(1), 1);
  EXPECT_TRUE(WaitFor([&] { return hw.GetChannelCoupling(1) == 1; }));
  EXPECT_EQ(Checked(Sub(Bar("Ch1"), "Signal coupling")), QStringList{"Coupling DC"});

  // Sample frequency and record length from the time-base menu.
  QMenu *freqs = Sub(Bar("Time base"), "Sample frequency");
  ASSERT_NE(freqs, nullptr);
  EXPECT_EQ(Checked(freqs).size(), 1);
  QAction *f3 = freqs->actions().value(3);
  ASSERT_NE(f3, nullptr);
  Click(f3);
  const Extended fs = main->SampleFreqContents[3].Value;
  EXPECT_EQ(s.rSampleFrequency(), fs);
  EXPECT_TRUE(WaitFor([&] { return std::fabs(hw.rSampleFreq() - fs) < fs * 1e-6L; }));
  EXPECT_EQ(Checked(Sub(Bar("Time base"), "Sample frequency")), QStringList{Plain(f3)});

  QMenu *lengths = Sub(Bar("Time base"), "Record length");
  ASSERT_NE(lengths, nullptr);
  QAction *l2 = lengths->actions().value(2);
  ASSERT_NE(l2, nullptr);
  Click(l2);
  const int32_t rl = int32_t(main->RecordLengthContents[2].Value);
  EXPECT_EQ(s.lRecordLength(), rl);
  EXPECT_TRUE(WaitFor([&] { return hw.lRecordLength() == rl; }));
  EXPECT_EQ(Checked(Sub(Bar("Time base"), "Record length")), QStringList{Plain(l2)});

  // Trigger source and kind, from the bar and from the trigger popup.
  Click(Find(Sub(Bar("Trigger"), "Source"), "Ch2"));
  EXPECT_EQ(s.tsTriggerSource(), tsCh2);
  EXPECT_TRUE(WaitFor([&] { return hw.tsTriggerSource() == tsCh2; }));
  Click(Find(Sub(Opened(scope->TriggerMenu), "Mode"), "Falling slope"));
  EXPECT_EQ(s.tkTriggerKind(), tkFalling);
  EXPECT_EQ(Checked(Sub(Opened(scope->TriggerMenu), "Source")), QStringList{"Ch2"});
  EXPECT_EQ(Checked(Sub(Bar("Trigger"), "Mode")), QStringList{"Falling slope"});
  // "None" is never offered.
  EXPECT_EQ(Find(Sub(Bar("Trigger"), "Source"), "None"), nullptr);

  // Cursor type.
  Click(Find(Bar("Cursors"), "Large cursors"));
  EXPECT_EQ(s.ctScopeCursorType(), ctLargeCursors);
  EXPECT_EQ(Checked(Bar("Cursors")), QStringList{"Large cursors"});
  Click(Find(Bar("Cursors"), "No cursors"));
  EXPECT_EQ(s.ctScopeCursorType(), ctNoCursors);

  // Math needs both channels measured.
  s.SetMeasureMode(mCh12);
  Click(Find(Bar("Math"), "Ch1+Ch2"));
  EXPECT_EQ(s.mmMathMode(), mmCh1plusCh2);
  EXPECT_EQ(Checked(Opened(scope->MathMenu)), QStringList{"Ch1+Ch2"});
  Click(Find(Opened(scope->MathMenu), "No math"));
  EXPECT_EQ(s.mmMathMode(), mmNone);
  s.SetMeasureMode(mCh1);
  EXPECT_FALSE(Find(Bar("Math"), "Ch1-Ch2")->isEnabled());

  // References: shown by click, marked in the bar and the reference popup.
  Click(Find(Bar("References"), "Display Ref1"));
  EXPECT_TRUE(s.TraceActive[5]);
  EXPECT_TRUE(Find(Bar("References"), "Display Ref1")->isChecked());
  EXPECT_TRUE(Opened(scope->ReferenceMenu)->actions()[2]->isChecked());
  EXPECT_TRUE(scope->RefButtons[1]->Down());
  Click(Find(Bar("References"), "Display Ref1"));
  EXPECT_FALSE(s.TraceActive[5]);
  Click(Find(Bar("References"), "Scale references"));
  EXPECT_TRUE(s.bScaleReferences());
  EXPECT_TRUE(Find(Opened(scope->ReferenceMenu), "Scale references")->isChecked());

  // Averaging, from the Measure menu and from the averaging popup.
  QMenu *averaging = Sub(Bar("Measure"), "Perform averaging of");
  ASSERT_NE(averaging, nullptr);
  Click(averaging->actions()[3]);
  EXPECT_EQ(s.nAveragingNumber(), 3);
  EXPECT_TRUE(scope->AverageButton->Down());
  QMenu *avgPopup = Opened(scope->AverageMenu);
  EXPECT_EQ(Checked(avgPopup), QStringList{Plain(avgPopup->actions()[3])});
  Click(avgPopup->actions()[0]);
  EXPECT_EQ(s.nAveragingNumber(), 0);
  EXPECT_EQ(Checked(Sub(Bar("Measure"), "Perform averaging of")).size(), 1);
  EXPECT_TRUE(Sub(Bar("Measure"), "Perform averaging of")->actions()[0]->isChecked());
}

TEST_F(ScopeMenusTest, PopupsActOnTheControlTheyOpenedOn) {
  Start();
  TSettings &s = *main->Setting;
  ASSERT_GE(main->Hardware->nChannels, 2);
  s.SetMeasureMode(mCh12);
  s.SetCoupling(2, 1);
  s.SetCoupling(1, 1);
  // A right click on channel 2's axis opens the channel popup for channel 2.
  TVerticalAxis *axis = scope->Display->VerticalAxes[2];
  ASSERT_TRUE(axis->isVisible());
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), axis->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(axis, &ev);
  ASSERT_TRUE(scope->ChannelAdjustMenu->isVisible());
  EXPECT_EQ(Ctx().MenuChannel, 2);
  QMenu *coupling = Sub(scope->ChannelAdjustMenu, "Signal coupling");
  ASSERT_NE(coupling, nullptr);
  EXPECT_EQ(Checked(coupling), QStringList{"Coupling DC"});
  Click(Find(coupling, "Coupling AC"));
  scope->ChannelAdjustMenu->hide();
  EXPECT_EQ(s.GetCoupling(2), 0);
  EXPECT_EQ(s.GetCoupling(1), 1);

  // The zoom button's undo is enabled by the scope's own zoom steps.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), scope->ZoomButton->mapToGlobal(QPointF(3, 3)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(scope->ZoomButton, &press);
  ASSERT_TRUE(scope->UndoZoomMenu->isVisible());
  EXPECT_EQ(scope->UndoZoomMenu->actions().size(), 1);
  EXPECT_EQ(Plain(scope->UndoZoomMenu->actions()[0]), "Undo last zoom");
  EXPECT_FALSE(scope->UndoZoomMenu->actions()[0]->isEnabled());
  scope->UndoZoomMenu->hide();

  // The file buttons' popup shows no item without a caption.
  for (QAction *a : Opened(scope->FileMenu)->actions()) {
    if (a->isVisible() && !a->isSeparator()) {
      EXPECT_FALSE(Plain(a).isEmpty());
    }
  }

  // The comment labels' popup carries the menu texts.
  scope->CaptionCommentPopup();
  QAction *first = scope->Display->MemoLayer->MenuItems[0];
  EXPECT_NE(first->text(), "text");
  EXPECT_FALSE(first->text().isEmpty());
}

// What the settings push sends reaches the cursor-values window: the sample
// frequency turns sample counts into times and the units gain scales volts.
TEST_F(ScopeMenusTest, ValuesWindowReadsTimesFrequencyAndScaledVoltsOfTheRecord) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,noise=0", 1);
  Start();
  TSettings &s = *main->Setting;
  s.HoldNotification();
  s.SetMeasureMode(mCh1);
  s.SetSampleFrequency(250000);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.8L);
  s.SetUnitsGain(1, 10);
  s.ReleaseNotification();
  ASSERT_GE(Pump(2), 2);
  ASSERT_EQ(s.rSampleFrequency(), 250000);
  Click(Find(Bar("Cursors"), "Large cursors"));
  TScopeValuesLink *link = scope->ValuesLink();
  ASSERT_NE(link, nullptr);
  TVoltmeterValuesWindow &w = *link->Window();
  ASSERT_TRUE(w.isVisible());
  w.GlobalMeasurementMenuItemClick(viCursorFrequency);
  w.GlobalMeasurementMenuItemClick(viMeasure0 + 8);  // the signal's frequency
  // Cursors 125 and 375 samples after the trigger: 0.5 ms and 1.5 ms at
  // 250 kS/s, 1 ms apart, so the cursor frequency is 1 kHz.
  const int32_t pre = s.lPreSamples();
  TVoltSampleCursors *c = scope->Display->Cursors;
  c->SetLeftCursorSampleNr(pre + 125);
  c->SetRightCursorSampleNr(pre + 375);
  c->SetLeftCursorVoltValue(0.3L);
  c->SetRightCursorVoltValue(-0.1L);
  ASSERT_GE(Pump(1), 1);
  scope->UpdateCursorValues();
  auto row = [&](const std::string &name) -> std::pair<std::string, std::string> {
    for (int r = 1; r < w.RowCount(); ++r)
      if (w.Cell(0, r) == name) return {w.Cell(w.ValueColumn(), r), w.Cell(w.UnitColumn(), r)};
    ADD_FAILURE() << "no row " << name;
    return {};
  };
  struct Case {
    const char *name;
    double value;
    const char *unit;
  } cases[] = {
      {"Sample time left", 500, "\xC2\xB5sec"},
      {"Sample time right", 1.5, "msec"},
      {"Sample time diff.", 1.0, "msec"},
      {"Cursor frequency", 1.0, "kHz"},
      // Units gain 10: 0.3 V reads 3 V, -0.1 V reads -1 V.
      {"Voltage left", 3.0, "V"},
      {"Voltage right", -1.0, "V"},
      {"Voltage diff.", 4.0, "V"},
  };
  for (const Case &k : cases) {
    const auto [value, unit] = row(k.name);
    EXPECT_NEAR(CNumber(value.empty() ? "nan" : value), k.value, 1e-9 + std::fabs(k.value) * 1e-4) << k.name;
    EXPECT_EQ(unit, k.unit) << k.name;
  }
  // The signal's own frequency over 3.2 periods of the 1000-sample record.
  c->SetLeftCursorSampleNr(100);
  c->SetRightCursorSampleNr(900);
  scope->UpdateCursorValues();
  const auto [f, fUnit] = row("Frequency");
  EXPECT_EQ(fUnit, "kHz");
  EXPECT_NEAR(CNumber(f.empty() ? "nan" : f), 1.000, 0.002);
}

// What the box lacks is not offered: the running program hides it on the
// scope's first activation; one and four channels are given to the same
// routine as the channel count the driver would report.
TEST_F(ScopeMenusTest, MenusOfferOnlyTheChannelsTheInstrumentHas) {
  Start();
  ASSERT_EQ(main->Hardware->nChannels, 2);
  TScopeMenus &m = *scope->MenuLink()->Model();
  auto visible = [](TMenuItem &parent) {
    std::vector<int> v;
    for (int i = 0; i < parent.Count(); ++i)
      if (parent[i].Visible && !parent[i].IsSeparator()) v.push_back(i);
    return v;
  };
  auto shownBar = [&] {
    QStringList shown;
    for (QAction *a : scope->MainMenu->actions())
      if (a->isVisible()) shown << Plain(a);
    return shown;
  };
  // Two channels: Measure offers Ch1, Ch2, "Ch1 and Ch2" and XY, no Ch3/Ch4.
  QStringList measure;
  for (QAction *a : Bar("Measure")->actions())
    if (a->isVisible() && !a->isSeparator()) measure << Plain(a);
  EXPECT_FALSE(measure.contains("Ch3"));
  EXPECT_FALSE(measure.contains("Ch4"));
  EXPECT_TRUE(measure.contains("Ch1"));
  EXPECT_TRUE(measure.contains("Ch2"));
  EXPECT_TRUE(measure.contains("Ch1 and Ch2"));
  EXPECT_FALSE(shownBar().contains("Ch3"));
  EXPECT_FALSE(shownBar().contains("Ch4"));
  EXPECT_TRUE(shownBar().contains("Math"));
  // Trigger source and level items and references of channels 3 and 4 gone.
  QStringList sources;
  for (QAction *a : Sub(Bar("Trigger"), "Source")->actions())
    if (a->isVisible()) sources << Plain(a);
  EXPECT_TRUE(sources.contains("Ch2"));
  EXPECT_FALSE(sources.contains("Ch3"));
  EXPECT_FALSE(sources.contains("Ch4"));
  EXPECT_FALSE(m.TriggerMenu[4].Visible);
  EXPECT_FALSE(m.TriggerMenu[5].Visible);
  EXPECT_TRUE(m.TriggerMenu[3].Visible);
  EXPECT_FALSE(m.ReferenceMenu[4].Visible);
  EXPECT_TRUE(m.ReferenceMenu[3].Visible);

  // Four channels: all channel items, but "Ch1 and Ch2" is not offered.
  HideAbsentScopeMenuItems(m, 4);
  std::vector<int> four = visible(m.MainMenu[1]);
  EXPECT_TRUE(std::find(four.begin(), four.end(), 4) == four.end());
  for (int i : {0, 1, 2, 3, 5}) EXPECT_TRUE(m.MainMenu[1][i].Visible) << i;
  for (int c = 2; c <= 5; ++c) EXPECT_TRUE(m.MainMenu[c].Visible) << c;
  for (int c = 1; c <= 4; ++c) {
    EXPECT_TRUE(m.TriggerMenu[0][c - 1].Visible);
    EXPECT_TRUE(m.TriggerMenu[c + 1].Visible);
    EXPECT_TRUE(m.ReferenceMenu[c + 1].Visible);
  }
  // One channel: no channel choice in Measure, no menus of channels 2-4,
  // no math, no read-method item, only channel 1's trigger and reference.
  HideAbsentScopeMenuItems(m, 1);
  for (int i = 0; i <= 6; ++i) EXPECT_FALSE(m.MainMenu[1][i].Visible) << i;
  for (int c = 3; c <= 5; ++c) EXPECT_FALSE(m.MainMenu[c].Visible) << c;
  EXPECT_TRUE(m.MainMenu[2].Visible);
  EXPECT_FALSE(m.MainMenu[9].Visible);
  EXPECT_FALSE(m.MainMenu[0][4].Visible);
  EXPECT_TRUE(m.TriggerMenu[0][0].Visible);
  EXPECT_TRUE(m.TriggerMenu[2].Visible);
  for (int c = 2; c <= 4; ++c) {
    EXPECT_FALSE(m.TriggerMenu[0][c - 1].Visible);
    EXPECT_FALSE(m.MainMenu[7][c + 1].Visible);
    EXPECT_FALSE(m.MainMenu[10][c + 1].Visible);
  }
  EXPECT_TRUE(m.MainMenu[10][2].Visible);
  HideAbsentScopeMenuItems(m, 2);
}

// The auto buttons open the input-range popup on their own channel: the
// entry of the present range is checked, a range switches autoranging off.
TEST_F(ScopeMenusTest, AutoButtonsOpenTheInputRangePopup) {
  Start();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  QMenu *popup = scope->AutoButtons[2]->PopupMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(scope->AutoButtons[1]->PopupMenu(), popup);
  const QList<QAction *> items = popup->actions();
  ASSERT_EQ(items.size(), hw.nRanges + 1);
  EXPECT_EQ(Plain(items.back()), "Autoranging");
  s.SetAutoRanging(2, false);
  s.SetSensitivity(2, hw.GetSensitivityRange(3));
  popup->setProperty("PopupComponent", QVariant::fromValue<QObject *>(scope->AutoButtons[2]));
  emit popup->aboutToShow();
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->isChecked(), i == 2) << i;
  items.back()->trigger();
  EXPECT_TRUE(s.GetAutoRanging(2));
  items[5]->trigger();
  EXPECT_FALSE(s.GetAutoRanging(2));
  EXPECT_EQ(s.GetSensitivity(2), hw.GetSensitivityRange(6));
  // Opened on channel 1's button it acts on channel 1.
  s.SetAutoRanging(1, true);
  popup->setProperty("PopupComponent", QVariant::fromValue<QObject *>(scope->AutoButtons[1]));
  emit popup->aboutToShow();
  EXPECT_TRUE(items.back()->isChecked());
  items[0]->trigger();
  EXPECT_FALSE(s.GetAutoRanging(1));
  EXPECT_EQ(s.GetSensitivity(1), hw.GetSensitivityRange(1));
  EXPECT_EQ(s.GetSensitivity(2), hw.GetSensitivityRange(6));
}

// The Measure menu's auto setup item clicks the button: a second click
// stops the run and raises the button.
TEST_F(ScopeMenusTest, MeasureMenuAutoSetupStartsAndStopsWithTheButton) {
  Start();
  QAction *item = Find(Bar("Measure"), "Auto setup");
  ASSERT_NE(item, nullptr);
  Click(item);
  EXPECT_TRUE(scope->State.bAutoSetupActive);
  EXPECT_TRUE(scope->AutoSetupButton->Down());
  Click(Find(Bar("Measure"), "Auto setup"));
  EXPECT_FALSE(scope->State.bAutoSetupActive);
  EXPECT_FALSE(scope->AutoSetupButton->Down());
}
