#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QTreeView>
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

// The dialog over a controller whose scope directory is a scratch one.
class AutoDiskDlg : public ::testing::Test {
 protected:
  QApplication &app = App();
  TScratchDir dir;
  TFakeSettings live;
  TNoWrite host;
  TAutoDiskController ctl{live, host};
  void SetUp() override { ctl.ScopeDataDir = dir.Path(); }
};

TEST_F(AutoDiskDlg, ShowsTheControllerState) {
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

// A directory reached with the arrow keys is where the files go, as one
// clicked with the mouse.
TEST_F(AutoDiskDlg, DirectoryFollowsTheTreesCurrentEntry) {
  ASSERT_TRUE(QDir(QString::fromStdString(dir.Path())).mkpath("sub"));
  TAutoDiskDlg dlg(ctl, DefaultFileTexts());
  dlg.show();
  ASSERT_TRUE(dlg.isVisible());
  auto *model = static_cast<QFileSystemModel *>(dlg.DirectoryListBox1->model());
  const QString sub = QString::fromStdString(dir.Path()) + "/sub";
  dlg.DirectoryListBox1->setCurrentIndex(model->index(sub));
  EXPECT_EQ(ctl.Directory, sub.toStdString());
  dlg.OKBtn->click();
  dlg.CancelBtn->click();
  EXPECT_EQ(live.d.sScopeAutoDiskDir, sub.toStdString());
}

}  // namespace

namespace {

// The tree opens on the folder the files go to: every folder above it
// expanded, the folder itself expanded, current and selected.
TEST_F(AutoDiskDlg, TreeShowsTheTargetFolderExpandedAndSelected) {
  ASSERT_TRUE(QDir(QString::fromStdString(dir.Path())).mkpath("a/b/c"));
  const QString target = QString::fromStdString(dir.Path()) + "/a/b";
  ctl.ScopeDataDir = target.toStdString() + "/";  // as the settings keep it
  TAutoDiskDlg dlg(ctl, DefaultFileTexts());
  dlg.show();
  QTreeView &tree = *dlg.DirectoryListBox1;
  auto *model = static_cast<QFileSystemModel *>(tree.model());
  const QModelIndex folder = model->index(target);
  ASSERT_TRUE(folder.isValid());
  EXPECT_EQ(tree.currentIndex(), folder);
  EXPECT_TRUE(tree.selectionModel()->isSelected(folder));
  EXPECT_TRUE(tree.isExpanded(folder));
  for (QModelIndex p = folder.parent(); p.isValid() && p != tree.rootIndex(); p = p.parent())
    EXPECT_TRUE(tree.isExpanded(p)) << model->filePath(p).toStdString();
}

}  // namespace
