#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "FakeSettings.h"
#include "FilesTestUtil.h"
#include "QtTestApp.h"
#include "files/ui/AutoDiskDlg.h"

namespace {

QApplication &App() { return *EnsureQApp(); }

class TNoWrite : public IAutoDiskHost {
 public:
  TWriteResult WriteDataFile(int, const std::string &) override { return {true, wfNone, {}}; }
};

TEST(AutoDiskDlg, ShowsTheControllerState) {
  App();
  TScratchDir dir;
  TFakeSettings live;
  TNoWrite host;
  TAutoDiskController ctl(live, host);
  ctl.ScopeDataDir = dir.Path();
  TAutoDiskDlg dlg(ctl, DefaultFileTexts());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Auto Disk");
  EXPECT_EQ(dlg.Edit1->text(), "DATA_");
  EXPECT_FALSE(dlg.CompactFiles->isVisible());
  EXPECT_EQ(ctl.Directory, dir.Path());
  dlg.OKBtn->click();
  EXPECT_TRUE(ctl.Active);
  EXPECT_EQ(dlg.windowTitle(), "Auto Disk - waiting...");
  EXPECT_EQ(dlg.CancelBtn->text(), "Stop");
  EXPECT_FALSE(dlg.Edit1->isEnabled());
  dlg.CancelBtn->click();
  EXPECT_FALSE(ctl.Active);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(live.d.sScopeAutoDiskDir, dir.Path());
}

}  // namespace
