// The print dialog: the selected printer and its resolution, printer setup,
// colour print-out and markers, preview and print. The caller fills the
// captions and answers the questions it asks through the hooks. It reads and
// changes only the program's print setup: nothing here asks the print service.
#pragma once

#include <QDialog>
#include <functional>

#include "files/print/PrintSetup.h"
#include "files/print/PrinterInfo.h"

class QCheckBox;
class QLabel;
class QPushButton;

class THardcopyDlg : public QDialog {
  Q_OBJECT
 public:
  // The setup printed with, kept by the caller for the whole run.
  explicit THardcopyDlg(TPrintSetup *setup, QWidget *parent = nullptr);

  QLabel *PrinterLabel, *ResolutionLabel;
  // Why the page goes into a PDF file rather than to a printer; hidden when
  // empty.
  QLabel *NoteLabel;
  QCheckBox *ColorCheckBox, *MarkersCheckBox;
  QPushButton *SetupPrnBtn, *PreviewBtn, *PrintBtn, *CancelBtn;
  uint8_t Kind = 1;
  // The language's word between the printer and its port ("A4Q on LPT1:").
  QString OnWord = QStringLiteral("on");
  bool TextOnly = false;

  // Hooks set by the program.
  std::function<void()> OnActivate;              // captions, settings into the boxes
  std::function<void(bool)> OnColorChange, OnMarkersChange;
  std::function<void()> OnPreview;
  std::function<void()> OnDone;                  // the dialog ends, whichever way
  std::function<bool()> OnPageTooLarge;          // the resolution notice; its answer is ignored
  // The shared-port question: true when the user chose to go on.
  std::function<bool()> OnSharedPort;
  std::function<int()> InstrumentPort;           // the instrument's I/O base
  std::function<int(const QString &entry)> PortOfEntry;
  // Whether the selected printer makes PDF files (Qt's PDF output or a cups-pdf queue).
  std::function<bool()> IsPdfPrinter;
  // Before a print into a file that is there: false keeps the dialog open,
  // nothing printed.
  std::function<bool()> ConfirmReplace;
  // The printer setup (Setup): the program's own set-up dialog, which asks
  // the print service off the GUI thread.
  std::function<void()> RunSetup;
  // The selected queue's device, colour and default resolution as the print
  // service told them last (the program asks before the dialog shows).
  TPrinterDetails Details;

  // The entry of the selected printer, its resolution and colour capability,
  // from Details: the dialog itself never asks the print service.
  void ShowPrinter();
  int DeterminePrinterPort() const;
  // True when the landscape page is at most 20,000 pixels wide (PDF output
  // is first brought to a resolution that fits).
  bool PageFits();
  void PrintButtonClick();
  void done(int r) override;

 protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

 private:
  TPrintSetup *setup_;
};

// The widest landscape page the hard copy takes, in device pixels.
constexpr int kMaxHardcopyPagePixels = 20000;
// A resolution for a PDF page of the given landscape width in inches that
// keeps it within the limit; the resolution itself when it fits already.
int FittingPdfResolution(int dpi, double widthInches);
