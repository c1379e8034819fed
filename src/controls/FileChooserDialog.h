// The program's file chooser. It lists a folder by the file system's bytes,
// so that a folder or file whose name is not valid UTF-8 is listed (its
// bytes that are no text shown as U+FFFD), chosen, and returned as the very
// bytes the disk holds. Its words are the toolkit's own, in the language
// the program loaded for it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "shared/FolderListing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

class TFileChooserDialog : public QDialog {
 public:
  // Filter in the toolkit's form: "Text (*.DAT);;Text (*.*)".
  TFileChooserDialog(QWidget *parent, const QString &title, const std::string &folder, const QString &filter,
                     bool save);

  void SetDefaultSuffix(const QString &suffix) { defaultSuffix_ = suffix; }
  void SetDirectory(const std::string &folder);
  const std::string &Directory() const { return folder_; }
  // A name proposed in the name field, as the user would have typed it.
  void SelectFile(const QString &name);
  // A name proposed by its bytes (the file last opened): taken as those
  // bytes while the field shows it unchanged.
  void SelectFileBytes(const std::string &name);
  // The chosen file, by its bytes; empty until accepted.
  const std::string &SelectedFile() const { return chosen_; }

  void accept() override;

  // Replaced by tests; the toolkit's question boxes otherwise.
  std::function<bool(const QString &text)> ConfirmReplace;
  std::function<void(const QString &text)> ShowError;

  QListWidget *List() const { return list_; }
  QLineEdit *NameEdit() const { return name_; }

 private:
  void Fill();
  void EnterSelected();
  std::string NameBytes() const;
  std::string CurrentPatterns() const;

  std::string folder_;
  std::string chosen_;
  std::string proposedBytes_;
  QString proposedText_;
  std::vector<TFolderEntry> entries_;
  QString defaultSuffix_;
  bool save_;
  QComboBox *lookIn_;
  QToolButton *up_;
  QListWidget *list_;
  QLineEdit *name_;
  QComboBox *types_;
  QPushButton *ok_;
  QPushButton *cancel_;
  QLabel *lookInLabel_, *nameLabel_, *typesLabel_;
};
