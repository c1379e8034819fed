// The printer set-up of the print dialog's Setup button: the queue or a PDF
// file, the paper, its orientation, colour and copies, filled from what the
// print service told the program. A queue chosen here is asked about through
// AskDetails, off the GUI thread; while the answer is out the dialog goes on
// answering the user, and a service that does not answer is said in it.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/print/PrintSetup.h"
#include "files/print/PrinterInfo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The captions, in the language of the program (filled by the caller).
struct TPrintSetupTexts {
  QString Caption, Printer, ToFile, File, Paper, Orientation, Portrait, Landscape, Colour, Copies, Ok, Cancel;
  // The word between a queue and its port in the list ("A4Q on LPT1:").
  QString On = QStringLiteral("on");
  // Said when the service does not answer about a queue, or refuses (%1: its words).
  QString Silent, Refused;
  // Why the orientation cannot be chosen for a page that is always landscape.
  QString LandscapeOnly;
  QString FontName;
};

class TPrintSetupDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintSetupDlg(const TPrintSetupTexts &texts, QWidget *parent = nullptr);

  // The queues the service listed, the setup as it is, and what the service
  // told of its queue (none: asked again).
  void Fill(const std::vector<TPrinterDetails> &queues, const TPrintSetup &setup, const std::optional<TPrinterDetails> &details);
  // The page printed is always landscape: the orientation is shown greyed
  // with the reason, and the setup keeps the user's choice for other pages.
  void SetLandscapeOnly(bool on);
  // The setup as chosen, and the chosen queue's details (empty for a file).
  TPrintSetup Result() const;
  const std::optional<TPrinterDetails> &ChosenDetails() const { return details_; }

  // Asks the service about a queue; `answer` runs on the GUI thread with the
  // answer, or with none when the service did not answer in time.
  std::function<void(const std::string &queue, std::function<void(std::optional<TPrinterDetailsAnswer>)> answer)> AskDetails;
  // The file dialog for the PDF file, by the file system's bytes; empty when
  // cancelled.
  std::function<std::string(const std::string &current)> ChooseFile;

  QComboBox *PrinterBox, *PaperBox;
  QLineEdit *FileEdit;
  QPushButton *BrowseBtn;
  QRadioButton *PortraitBtn, *LandscapeBtn;
  QCheckBox *ColourBox;
  QSpinBox *CopiesBox;
  QLabel *StatusLabel, *OrientationNote;
  QPushButton *OKBtn, *CancelBtn;
  // The list entry that prints into a PDF file (the last one).
  int FileEntry() const;

 private:
  void ChoiceChanged();
  void ShowDetails();
  void UpdateButtons();
  void ShowFile(const std::string &file);
  // The file the edit names: the bytes it was filled with while it shows
  // them unchanged (a name that is no UTF-8 cannot be typed), else as typed.
  std::string FileNamed() const;
  TPrintSetupTexts texts_;
  std::vector<TPrinterDetails> queues_;
  TPrintSetup setup_;
  std::optional<TPrinterDetails> details_;
  std::string asked_;  // the queue whose details are awaited
  bool filling_ = false;
  bool landscapeOnly_ = false;
  // The paper the user picked in this set-up, by the service's name (or the
  // page size's key for a file); empty: none picked.
  std::string picked_;
  std::string fileBytes_;
};
