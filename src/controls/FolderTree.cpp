/*
 * Keeps a tree whose items each carry their folder's full path as bytes, and fills it from the
 * disk only where it is unfolded. SetRoot makes the single top item; unfolding an item, by the
 * user or by ShowFolder, runs ReadChildren, which brings its children in line with the disk.
 * ShowFolder needs a root and walks down from it, while IndexOf searches only the items already
 * there. The flag showing_ is raised during the tree's own changes, so that OnFolderChosen hears
 * only of the others.
 */
#include "controls/FolderTree.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <set>

#include "shared/FolderListing.h"

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kReadRole = Qt::UserRole + 1;
}  // namespace

TFolderTree::TFolderTree(QWidget *parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  // Deep folders keep their names whole: the column is as wide as its
  // widest name, and the view scrolls sideways.
  header()->setStretchLastSection(false);
  // Needs the last section not to stretch, as set above; a stretched column would be fitted to the
  // view instead of to the names.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideMiddle);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { ReadChildren(item); });
  // The item is null when the tree has no current entry, for instance after it is emptied.
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (showing_ || !item || !OnFolderChosen) return;
    OnFolderChosen(FolderOf(item));
  });
}

std::string TFolderTree::FolderOf(const QTreeWidgetItem *item) {
  return item ? item->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

// The item returned has no parent yet: the caller must insert it into the tree, which then owns
// it.
QTreeWidgetItem *TFolderTree::NewFolder(const std::string &path, const std::string &name) const {
  auto *item = new QTreeWidgetItem;
  item->setText(0, ShownFileName(name));
  // The whole way on hover, where the name alone does not say which folder.
  item->setToolTip(0, ShownFileName(path));
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  item->setData(0, kPathRole, QByteArray::fromStdString(path));
  item->setData(0, kReadRole, false);
  // Unfoldable until read: reading every folder's folders up front is slow
  // on large trees and network mounts.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

QTreeWidgetItem *TFolderTree::AddFolder(QTreeWidgetItem *parent, const std::string &path, const std::string &name) {
  QTreeWidgetItem *item = NewFolder(path, name);
  if (parent) parent->addChild(item);
  else addTopLevelItem(item);
  return item;
}

// Merges the listing into the existing children instead of rebuilding them, in two passes: remove
// what is gone, then insert what is new.
void TFolderTree::ReadChildren(QTreeWidgetItem *item) {
  if (!item) return;
  item->setData(0, kReadRole, true);
  // Read again at each unfolding: folders made or removed meanwhile show as
  // they are; those still there keep their own unfolded folders.
  const std::string path = FolderOf(item);
  std::vector<TFolderEntry> entries;
  ListFolder(path, entries);
  std::set<std::string> there;
  for (const TFolderEntry &e : entries)
    if (e.Folder) there.insert(JoinFileName(path, e.Name));
  std::set<std::string> listed;
  // Runs backwards because takeChild moves the later children down by one. It also hands the child
  // over to the caller, so the child must be deleted here, along with everything below it.
  for (int i = item->childCount() - 1; i >= 0; --i) {
    const std::string child = FolderOf(item->child(i));
    if (there.count(child)) listed.insert(child);
    else delete item->takeChild(i);
  }
  // Those left are in the listing's order: the new ones go in between.
  int at = 0;
  // With children a, c and the listing a, b, c: a matches and at becomes 1, b is inserted at 1 and
  // at becomes 2, c matches at 2.
  for (const TFolderEntry &e : entries) {
    if (!e.Folder) continue;
    const std::string child = JoinFileName(path, e.Name);
    if (at < item->childCount() && FolderOf(item->child(at)) == child) {
      ++at;
      continue;
    }
    // Already a child but not at this position, as when the order changed; inserting it would list
    // the folder twice.
    if (listed.count(child)) continue;
    item->insertChild(at++, NewFolder(child, e.Name));
  }
  // An item without subfolders loses the unfolding mark that NewFolder gave it untested.
  item->setChildIndicatorPolicy(item->childCount() ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TFolderTree::SetRoot(const std::string &root) {
  const std::string r = CleanFolder(root.empty() ? std::string("/") : root);
  // The same root keeps its items, and with them what the user has unfolded.
  if (r == root_ && topLevelItemCount() == 1) return;
  showing_ = true;
  clear();
  root_ = r;
  AddFolder(nullptr, root_, root_);
  showing_ = false;
}

bool TFolderTree::ShowFolder(const std::string &folder) {
  const std::string target = CleanFolder(folder);
  QTreeWidgetItem *item = topLevelItem(0);
  if (!item) return false;
  // The closing slash makes the comparison stop at whole names: with the root "/mnt/a", the folder
  // "/mnt/ab" is not below it. The root "/" already ends in one.
  const std::string prefix = root_ == "/" ? root_ : root_ + '/';
  if (target != root_ && target.compare(0, prefix.size(), prefix) != 0) return false;
  showing_ = true;
  // Down the way from the root, one name at a time.
  size_t at = target == root_ ? target.size() : prefix.size();
  // For the root "/" and "/home/ann", at starts at 1; the steps are "/home" (at becomes 6) and
  // "/home/ann" (at becomes 9, the end). Steps are whole paths because that is what FolderOf
  // returns.
  while (at < target.size()) {
    const size_t slash = target.find('/', at);
    const std::string step = target.substr(0, slash == std::string::npos ? target.size() : slash);
    // Read explicitly, since an item that is already unfolded sends no itemExpanded and would keep
    // its old children.
    ReadChildren(item);
    item->setExpanded(true);
    QTreeWidgetItem *next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (FolderOf(item->child(i)) == step) next = item->child(i);
    // A missing step ends the walk. The folders unfolded so far stay open, the current entry is
    // unchanged, and the result is false.
    if (!next) break;
    item = next;
    at = slash == std::string::npos ? target.size() : slash + 1;
  }
  const bool reached = FolderOf(item) == target;
  if (reached) {
    ReadChildren(item);
    item->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item, QAbstractItemView::PositionAtCenter);
  }
  showing_ = false;
  return reached;
}

// Does not touch the disk. Only items whose path is a prefix of the target have their children
// searched, so other branches cost one comparison each.
QModelIndex TFolderTree::IndexOf(const std::string &folder) const {
  const std::string target = CleanFolder(folder);
  std::vector<QTreeWidgetItem *> open;
  for (int i = 0; i < topLevelItemCount(); ++i) open.push_back(topLevelItem(i));
  while (!open.empty()) {
    QTreeWidgetItem *item = open.back();
    open.pop_back();
    const std::string path = FolderOf(item);
    if (path == target) return indexFromItem(item);
    const std::string prefix = path == "/" ? path : path + '/';
    if (target.compare(0, prefix.size(), prefix) != 0) continue;
    for (int i = 0; i < item->childCount(); ++i) open.push_back(item->child(i));
  }
  return {};
}

void TFolderTree::scrollTo(const QModelIndex &index, ScrollHint hint) {
  QTreeWidget::scrollTo(index, hint);
  const QTreeWidgetItem *item = itemFromIndex(index);
  if (!item) return;
  // The column's width follows its widest name only once laid out.
  executeDelayedItemsLayout();
  // Indentation steps left of the entry: one for each ancestor, and one more when top items have
  // their own unfolding mark.
  int depth = rootIsDecorated() ? 1 : 0;
  for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent()) ++depth;
  const int start = depth * indentation();
  const int end = start + style()->pixelMetric(QStyle::PM_SmallIconSize) + fontMetrics().horizontalAdvance(item->text(0)) + 3 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
  QScrollBar *bar = horizontalScrollBar();
  const int width = viewport()->width();
  // Moves only if the name is cut off at either side. With a width of 200, a name from 60 to 230
  // scrolls to 30 and shows whole; one from 60 to 300 scrolls to 60, so a name too wide for the
  // view shows its beginning.
  if (end - bar->value() > width || start < bar->value()) bar->setValue(std::max(0, std::min(start, end - width)));
}

std::string TFolderTree::CurrentFolder() const { return FolderOf(currentItem()); }
