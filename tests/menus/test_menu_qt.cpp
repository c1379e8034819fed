// The scope's menus through QMenuBar and QMenu, as a user opens and clicks them.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "QtTestApp.h"
#include "menus/QtMenuAdapter.h"
#include "menus_fixture.h"

using namespace menutest;

namespace {

QApplication &App() { return *EnsureQApp(); }

QMenu *Open(QMenu *menu) {
  Q_EMIT menu->aboutToShow();
  return menu;
}

QAction *Find(QMenu *menu, const QString &startsWith) {
  for (QAction *a : menu->actions())
    if (a->text().startsWith(startsWith)) return a;
  return nullptr;
}

}  // namespace

TEST(MenuQt, ScopeMenusEndToEnd) {
  App();
  Rig r;
  TSettings &s = r.main.setting;
  s.SetCoupling(2, 0);
  TQtMenuAdapter adapter(r.ctx);
  QMenuBar bar;
  adapter.FillMenuBar(&bar, mwScope);
  ASSERT_EQ(bar.actions().size(), 13);
  EXPECT_EQ(bar.actions()[2]->text(), "Ch&1");

  // Channel 2's menu: opening it sets the channel; key hints follow a tab.
  QMenu *ch2 = Open(bar.actions()[3]->menu());
  EXPECT_EQ(r.ctx.MenuChannel, 2);
  QAction *sens = Find(ch2, "&Sensitivity");
  ASSERT_NE(sens, nullptr);
  EXPECT_EQ(sens->text(), "&Sensitivity\t<F7/F8>");
  QMenu *coupling = Open(Find(ch2, "Signal &coupling")->menu());
  QAction *ac = Find(coupling, "Coupling &AC"), *dc = Find(coupling, "Coupling &DC");
  ASSERT_TRUE(ac && dc);
  EXPECT_TRUE(ac->isChecked());
  EXPECT_FALSE(dc->isCheckable());
  dc->trigger();
  EXPECT_EQ(s.GetCoupling(2), 1);
  Open(bar.actions()[3]->menu());  // the marks come from the model again
  coupling = Open(Find(bar.actions()[3]->menu(), "Signal &coupling")->menu());
  EXPECT_TRUE(Find(coupling, "Coupling &DC")->isChecked());
  EXPECT_FALSE(Find(coupling, "Coupling &AC")->isChecked());

  // Time base: the sample-frequency list shows the used entries and the user item.
  QMenu *timebase = Open(bar.actions()[6]->menu());
  QMenu *freq = Open(Find(timebase, "Sample &frequency")->menu());
  EXPECT_EQ(freq->actions().size(), 11);
  Find(freq, "f3")->trigger();
  EXPECT_EQ(s.rSampleFrequency(), 5e6);
  freq = Open(Find(Open(bar.actions()[6]->menu()), "Sample &frequency")->menu());
  EXPECT_TRUE(Find(freq, "f3")->isChecked());

  // Measure: hidden items are not offered; Ch1 and Ch2 selects both.
  QMenu *measure = Open(bar.actions()[1]->menu());
  Find(measure, "&Ch1 and Ch2")->trigger();
  EXPECT_EQ(s.mMeasureMode(), mCh12);
  // The channel popup of an axis.
  r.menus.Scope.ChannelAdjustMenu.PopupComponent = {pcVertAxis, mwScope, 1};
  std::unique_ptr<QMenu> popup(adapter.CreatePopup(r.menus.Scope.ChannelAdjustMenu, nullptr));
  Open(popup.get());
  EXPECT_EQ(r.ctx.MenuChannel, 1);
  EXPECT_EQ(Find(popup.get(), "&Invert")->text(), "&Invert\t<I>");
}
