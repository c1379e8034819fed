// The folder tree of the dialogs that choose a folder: deep names readable,
// folders made while the dialog is open seen at the next unfolding.
#include <gtest/gtest.h>

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "ControlTestHelpers.h"
#include "controls/FolderTree.h"

namespace {

class FolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    ASSERT_TRUE(dir.isValid());
    tree = std::make_unique<TFolderTree>();
    tree->resize(260, 200);
    tree->SetRoot(dir.path().toStdString());
    tree->show();
  }
  QTemporaryDir dir;
  std::unique_ptr<TFolderTree> tree;
};

// Six levels down, the chosen folder's name is whole: the view scrolls
// sideways to it, and the whole way shows on hover.
TEST_F(FolderTreeTest, ADeepFolderKeepsItsNameWhole) {
  const QString deep = dir.path() + "/one/two/three/four/five/a folder with a rather long name";
  ASSERT_TRUE(QDir().mkpath(deep));
  ASSERT_TRUE(tree->ShowFolder(deep.toStdString()));
  QCoreApplication::processEvents();
  QTreeWidgetItem *item = tree->currentItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(0), QStringLiteral("a folder with a rather long name"));
  EXPECT_EQ(item->toolTip(0), deep);
  const QRect row = tree->visualItemRect(item);
  const int textWidth = tree->fontMetrics().horizontalAdvance(item->text(0));
  // The column holds the name at its indentation; the view scrolls to it.
  EXPECT_GE(tree->columnWidth(0), row.left() + tree->horizontalScrollBar()->value() + textWidth);
  EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
  // Scrolled to it, the name's end is in view (it was past the view's edge).
  tree->horizontalScrollBar()->setValue(0);
  EXPECT_GT(tree->visualItemRect(item).left() + textWidth, tree->viewport()->width());
  tree->scrollTo(tree->currentIndex());
  EXPECT_LE(tree->visualItemRect(item).left() + textWidth, tree->viewport()->width());
  EXPECT_GE(tree->visualItemRect(item).left(), -tree->indentation());
}

// A folder made after its parent was read shows once the parent is unfolded
// again; one removed goes; the folders that stay keep their unfolded ones.
TEST_F(FolderTreeTest, FoldersMadeMeanwhileShowAtTheNextUnfolding) {
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/b/inner"));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/d"));
  ASSERT_TRUE(tree->ShowFolder((dir.path() + "/b").toStdString()));
  QTreeWidgetItem *root = tree->topLevelItem(0);
  auto names = [](QTreeWidgetItem *parent) {
    QStringList n;
    for (int i = 0; i < parent->childCount(); ++i) n << parent->child(i)->text(0);
    return n;
  };
  ASSERT_EQ(names(root), (QStringList{"b", "d"}));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/a"));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/c"));
  ASSERT_TRUE(QDir(dir.path()).rmdir("d"));
  root->setExpanded(false);
  root->setExpanded(true);
  EXPECT_EQ(names(root), (QStringList{"a", "b", "c"}));
  QTreeWidgetItem *b = root->child(1);
  EXPECT_TRUE(b->isExpanded());
  EXPECT_EQ(names(b), QStringList{"inner"});
}

}  // namespace
