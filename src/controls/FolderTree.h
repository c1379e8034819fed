// A tree of folders read by the file system's bytes, for the dialogs that
// choose a folder (automatic saving, image export): a folder whose name is
// not valid UTF-8 is listed (its bytes that are no text shown as U+FFFD)
// and chosen by the bytes the disk holds. Folders are read at each unfolding
// (those made meanwhile show); names stay whole, the view scrolls sideways.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>

class TFolderTree : public QTreeWidget {
 public:
  explicit TFolderTree(QWidget *parent = nullptr);

  // The tree's top entry (a mount point or "/").
  void SetRoot(const std::string &root);
  const std::string &Root() const { return root_; }
  // Unfolds the way to a folder below the root and makes it current; false
  // where it is not below the root or cannot be reached.
  bool ShowFolder(const std::string &folder);
  // The current entry's folder; empty when none.
  std::string CurrentFolder() const;
  static std::string FolderOf(const QTreeWidgetItem *item);
  std::string FolderAt(const QModelIndex &index) const { return FolderOf(itemFromIndex(index)); }
  // The entry of a folder read so far; invalid where none is.
  QModelIndex IndexOf(const std::string &folder) const;

  // Scrolls to the entry as a tree does, and sideways so that the entry's
  // name shows whole where the view is narrower than its indentation.
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

  // The user (or the keys) made another folder current; not called for
  // ShowFolder's own changes.
  std::function<void(const std::string &folder)> OnFolderChosen;

 private:
  QTreeWidgetItem *NewFolder(const std::string &path, const std::string &name) const;
  QTreeWidgetItem *AddFolder(QTreeWidgetItem *parent, const std::string &path, const std::string &name);
  void ReadChildren(QTreeWidgetItem *item);

  std::string root_;
  bool showing_ = false;
};
