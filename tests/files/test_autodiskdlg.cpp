#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "controls/FolderTree.h"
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
  const QString sub = QString::fromStdString(dir.Path()) + "/sub";
  dlg.DirectoryListBox1->setCurrentIndex(dlg.DirectoryListBox1->IndexOf(sub.toStdString()));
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
  TFolderTree &tree = *dlg.DirectoryListBox1;
  const QModelIndex folder = tree.IndexOf(target.toStdString());
  ASSERT_TRUE(folder.isValid());
  EXPECT_EQ(tree.currentIndex(), folder);
  EXPECT_TRUE(tree.selectionModel()->isSelected(folder));
  EXPECT_TRUE(tree.isExpanded(folder));
  for (QModelIndex p = folder.parent(); p.isValid() && p != tree.rootIndex(); p = p.parent())
    EXPECT_TRUE(tree.isExpanded(p)) << tree.FolderAt(p);
}

}  // namespace

#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

namespace {

// A left click as the window system delivers it, through the top window.
void ClickAt(QWidget *w, QPoint at) {
  QWidget *top = w->window();
  QWindow *win = top->windowHandle();
  ASSERT_TRUE(win);
  const QPointF local = w->mapTo(top, at);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(win, &press);
  QCoreApplication::processEvents();
  QCoreApplication::sendEvent(win, &release);
}

// A click on a row makes that folder the target at every scroll position:
// the user wheels the tree away from the target, the controller refreshes
// the dialog (as its gauge does), and the row under the pointer is still the
// one clicked.
TEST_F(AutoDiskDlg, ClickedRowIsTheTargetAtEveryScrollPosition) {
  const QString root = QString::fromStdString(dir.Path());
  QStringList names;
  for (int i = 0; i < 60; ++i) names << QString("d%1").arg(i, 2, 10, QLatin1Char('0'));
  for (const QString &n : names) ASSERT_TRUE(QDir(root).mkpath(n));
  TAutoDiskDlg dlg(ctl, DefaultFileTexts());
  dlg.show();
  TFolderTree &tree = *dlg.DirectoryListBox1;
  ASSERT_EQ(tree.model()->rowCount(tree.IndexOf(root.toStdString())), names.size());
  const struct {
    int notches;  // wheel steps down (negative: up) before the click
    int pick;     // the row clicked, counted from the top of the view
  } steps[] = {{3, 1}, {2, 3}, {4, 0}, {-2, 2}, {6, 4}, {1, 1}};
  for (const auto &c : steps) {
    SCOPED_TRACE(testing::Message() << c.notches << " notches, row " << c.pick);
    const QPoint inside = tree.viewport()->rect().center();
    QWheelEvent wheel(inside, tree.viewport()->mapToGlobal(inside), {}, QPoint(0, -120 * c.notches), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(tree.viewport(), &wheel);
    app.processEvents();
    QModelIndex row = tree.indexAt(QPoint(4, 2));
    // Rows below the view's bottom cannot be clicked: the lowest one shown then.
    for (int k = 0; k < c.pick && tree.indexBelow(row).isValid() &&
                    tree.visualRect(tree.indexBelow(row)).bottom() < tree.viewport()->height();
         ++k)
      row = tree.indexBelow(row);
    ASSERT_TRUE(row.isValid());
    const QPoint at = tree.visualRect(row).center();
    const int scrolled = tree.verticalScrollBar()->value();
    ctl.UpdateGauge();
    app.processEvents();
    // The rows stay where the user wheeled them: the refresh does not scroll
    // the tree back to its target.
    EXPECT_EQ(tree.verticalScrollBar()->value(), scrolled);
    const std::string want = tree.FolderAt(tree.indexAt(at));
    ClickAt(tree.viewport(), at);
    app.processEvents();
    EXPECT_EQ(ctl.Directory, want);
    EXPECT_EQ(tree.CurrentFolder(), want);
  }
}

}  // namespace

#include <QListWidget>
#include <QTimer>
#include <fstream>
#include <sys/stat.h>

#include "controls/FileChooserDialog.h"
#include "files/ui/SaveImageDlg.h"
#include "shared/FolderListing.h"

namespace {

// Names an older tool or a copied disk may hold: Latin-1 bytes that are no
// UTF-8. Every chooser and folder tree lists them (shown with U+FFFD), and
// what it returns is the bytes the disk holds, so the file opened or written
// is that one.
TEST_F(AutoDiskDlg, EveryChooserAndFolderTreeTakesNamesThatAreNotText) {
  const std::string oddName = "\xfc" "ber";
  const std::string odd = dir.Path() + "/" + oddName;
  ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
  const std::string oddFile = odd + "/a\xfc.DAT";
  std::ofstream(oddFile) << "x";
  std::ofstream(odd + "/b.DAT") << "y";
  const QString shownFolder = ShownFileName(oddName), shownFile = ShownFileName("a\xfc.DAT");
  ASSERT_TRUE(shownFolder.contains(QChar::ReplacementCharacter));
  auto itemOf = [](QListWidget *l, const QString &text) -> QListWidgetItem * {
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text() == text) return l->item(i);
    return nullptr;
  };

  // The file chooser, to open and to save: the folder listed and entered,
  // its file listed and chosen.
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    TFileChooserDialog d(nullptr, "x", dir.Path(), "Datafiles (*.DAT)", save);
    d.SetDefaultSuffix("DAT");
    int asked = 0;
    d.ConfirmReplace = [&](const QString &) { return ++asked, true; };
    QListWidgetItem *folder = itemOf(d.List(), shownFolder);
    ASSERT_NE(folder, nullptr);
    d.List()->setCurrentItem(folder);
    emit d.List()->itemActivated(folder);
    EXPECT_EQ(d.Directory(), odd);
    QListWidgetItem *file = itemOf(d.List(), shownFile);
    ASSERT_NE(file, nullptr);
    d.List()->setCurrentItem(file);
    EXPECT_EQ(d.NameEdit()->text(), shownFile);
    d.accept();
    EXPECT_EQ(d.SelectedFile(), oddFile);
    EXPECT_EQ(asked, save ? 1 : 0);
  }
  // Opened in such a folder (a setting naming it), a typed name goes there.
  {
    TFileChooserDialog d(nullptr, "x", odd, "Datafiles (*.DAT)", true);
    d.SetDefaultSuffix("DAT");
    EXPECT_EQ(d.Directory(), odd);
    d.SelectFile("new");
    d.accept();
    EXPECT_EQ(d.SelectedFile(), odd + "/new.DAT");
  }

  // The automatic saving's tree: opened at such a folder, and chosen there.
  ctl.ScopeDataDir = odd;
  {
    TAutoDiskDlg dlg(ctl, DefaultFileTexts());
    dlg.show();
    EXPECT_EQ(dlg.DirectoryListBox1->CurrentFolder(), odd);
    EXPECT_EQ(ctl.Directory, odd);
    ctl.SetDirectory(dir.Path());
    const QModelIndex at = dlg.DirectoryListBox1->IndexOf(odd);
    ASSERT_TRUE(at.isValid());
    EXPECT_EQ(at.data().toString(), shownFolder);
    dlg.DirectoryListBox1->setCurrentIndex(at);
    EXPECT_EQ(ctl.Directory, odd);
    dlg.CancelBtn->click();
  }

  // The image export's tree and file list.
  TSaveImageTexts t;
  TSaveImageDlg image(1, t, odd);
  EXPECT_EQ(image.Directory(), odd);
  std::ofstream(odd + "/c\xfc.gif") << "z";
  image.DirectoryListBox1->setCurrentIndex(image.DirectoryListBox1->IndexOf(dir.Path()));
  image.DirectoryListBox1->setCurrentIndex(image.DirectoryListBox1->IndexOf(odd));
  QListWidgetItem *gif = itemOf(image.FileListBox1, ShownFileName("c\xfc.gif"));
  ASSERT_NE(gif, nullptr);
  image.FileListBox1->setCurrentItem(gif);
  EXPECT_EQ(image.FileName(), odd + "/c\xfc.gif");
  image.Edit1->setText("d");
  EXPECT_EQ(image.FileName(), odd + "/d.gif");
}

}  // namespace
