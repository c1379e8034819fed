// "Save image": what to save (screen copy or the page at one of three
// sizes), colour or grey, the file format and the file name. The program
// fills the texts; the dialog checks the name and asks before overwriting.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "files/print/ImageWriters.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TFolderTree;

struct TSaveImageTexts {
  QString Caption, Title, TypeCaption, ColourCaption, FormatCaption, Continue, Cancel, Overwrite;
  QString WriteError;  // "%1" the file, "%2" the reason
  QString FontName;  // the language's font; empty: the application's
  std::array<QString, 4> Types, TypeDescriptions;
  std::array<QString, 2> Colours, ColourDescriptions;
  std::array<QString, 3> Formats, FormatDescriptions;
};

class TSaveImageDlg : public QDialog {
  Q_OBJECT
 public:
  TSaveImageDlg(int kind, const TSaveImageTexts &texts, const std::string &directory, QWidget *parent = nullptr);

  QLabel *TitleLabel;
  QGroupBox *ImageType, *ColorBW, *ImageFileType;
  std::array<QRadioButton *, 4> TypeItems{};
  std::array<QRadioButton *, 2> ColourItems{};
  std::array<QRadioButton *, 3> FormatItems{};
  QLabel *Description1, *Description2, *Description3;
  TFolderTree *DirectoryListBox1;
  QListWidget *FileListBox1;
  QLineEdit *Edit1;
  QPushButton *OKBtn, *CancelBtn;
  // Asks whether an existing file may be replaced; the default asks with a message box.
  std::function<bool(const QString &file)> ConfirmOverwrite;
  // Shows why the name cannot be written; the default shows a message box.
  std::function<void(const QString &message)> ShowError;

  // Size code: 0 screen copy, 1 634 x 483, 2 1267 x 965, 3 1900 x 1447.
  int SizeCode() const;
  bool Colour() const;
  TImageFileType FileType() const;
  // Both by the file system's bytes.
  std::string Directory() const;
  // The full name with the chosen type's extension.
  std::string FileName() const;
  bool CheckFileName();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent *e) override;

 private:
  void ShowTarget();
  void UpdateTexts();
  void FillFiles();
  const TSaveImageTexts texts_;
  std::string NameBytes() const;
  std::string start_;  // the folder the dialog opened at
  QButtonGroup *typeGroup_, *colourGroup_, *formatGroup_;
};
