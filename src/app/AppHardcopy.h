// The program's print service: the print dialog and preview over the one
// printer object, the hard-copy page filled from the windows, the image
// export and the text-only print.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "app/InstrumentWindows.h"
#include "shared/FileFault.h"

class QPrinter;
class QImage;
class THardcopyDlg;
class TPreviewForm;
class TMainWindow;
class THardcopySnapshot;
struct THardcopyView;

class TAppHardcopy : public IHardcopy {
 public:
  explicit TAppHardcopy(TMainWindow &main);
  ~TAppHardcopy() override;

  QWidget *Form() override;
  bool Execute() override;
  int DeterminePrinterPort() override;
  bool MakeHardcopy(int kind, bool preview) override;
  void SaveDeviceImage(int kind) override;
  bool PrintTextPages(const std::vector<std::string> &lines) override;
  void PrintThd(const TThdPrintout &thd, QWidget *near) override;

  // The page of a window as the hard copy draws it.
  THardcopyView BuildView(int kind);
  // Builds and writes an export image (size code 0 screen copy, 1..3 the page); false on failure.
  bool WriteDeviceImage(int kind, int sizeCode, const std::string &file, bool colour);
  QPrinter *Printer() override { return printer_.get(); }
  THardcopyDlg *Dialog() const { return dlg_; }
  TPreviewForm *Preview() const { return preview_; }
  // The printers there are; replaceable where a test fakes them.
  std::function<QStringList()> PrinterNames;
  // Whether a printer exists, asked again; an unset printer takes the default.
  void RefreshPrinters();
  // Asked before every print: true when a printer exists, else the user is
  // told that printing is not possible and why.
  bool PrinterReady();

 private:
  void ShowPreview(int kind);
  // The window's client area as it is on the screen, without the menu bar.
  QImage ScreenImage(int kind);
  // A page the preview shows, with the colour and marker choices of now.
  THardcopyView PreviewView(const THardcopySnapshot &page) const;
  // Writes an export image: the screen copy, or the page drawn at a size
  // code (1..3); says why when it cannot.
  bool WriteImage(const QImage &screen, const THardcopySnapshot *page, int sizeCode, const std::string &file, bool colour);
  // Tells the user that the page did not reach the printer (or its file, and why).
  void PrintFailed(const TFileFault &file = {});
  void Tell(const QString &text);
  // The page reached its printer's queue (always for a file).
  bool Delivered();
  TMainWindow &main_;
  std::unique_ptr<QPrinter> printer_;
  THardcopyDlg *dlg_ = nullptr;
  TPreviewForm *preview_ = nullptr;
  int previewKind_ = 1;
  // The page the preview shows, taken when it opened; its Print prints it.
  std::unique_ptr<THardcopySnapshot> previewPage_;
  bool printPreviewPage_ = false;
  int lastJobBefore_ = 0;  // the queue's last job before this print: later ones are ours
  std::vector<int> ourJobs_;  // the jobs the last print handed to the queue, followed by their ids
};
