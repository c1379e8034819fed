// The Auto Disk dialog: shows the state of a TAutoDiskController and passes
// its buttons and keys on. Stays on top while a run waits or writes.
#pragma once

#include <QDialog>
#include <functional>
#include <string_view>

#include "files/AutoDisk.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TFolderTree;

class TAutoDiskDlg : public QDialog {
  Q_OBJECT
 public:
  TAutoDiskDlg(TAutoDiskController &controller, const TFileTexts &texts, QWidget *parent = nullptr);

  TAutoDiskController &Controller() const { return ctl_; }
  void FillCaptions();
  // The texts shown come in UTF-8 (ConvertShownTexts); the opener sets the
  // font that draws the language.
  QString FontFamily;
  void Refresh();  // every control from the controller's state
  void reject() override;

  QLabel *Label1, *Label2, *Label3, *Label4;
  QComboBox *DriveComboBox1;
  TFolderTree *DirectoryListBox1;
  QLineEdit *Edit1;
  QCheckBox *InfiniteTimeoutCheckBox, *CompactFiles;
  QProgressBar *Gauge1;
  QPushButton *OKBtn, *CancelBtn;

 protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

 private:
  void DriveComboBox1Change(int index);
  void FillDrives();
  void ShowTargetFolder();
  QString T(std::string_view languageText) const;
  QString WritingLabel() const;

  TAutoDiskController &ctl_;
  const TFileTexts &texts_;
  bool refreshing_ = false;
  // The directory the tree was last brought to: a refresh that finds it
  // unchanged leaves the tree (and its scrolling) as the user left it.
  std::string shownDirectory_;
};
