// The program's print service: the print dialog and preview over the one
// printer object, the hard-copy page filled from the windows, the image
// export and the text-only print.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "app/InstrumentWindows.h"
#include "files/print/PrintSetup.h"
#include "files/print/PrinterInfo.h"

class QPainter;
class QImage;
class THardcopyDlg;
struct TPrintSetupTexts;
class TPreviewForm;
class TMainWindow;
class THardcopySnapshot;
struct THardcopyView;
struct TCalReportInput;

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
  // What prints go to and how; the program's own, asked of nobody.
  TPrintSetup *Setup() override { return &setup_; }
  void SendDocument(std::unique_ptr<TPrintDocument> doc) override;
  // Hands a painted document to the print service and waits, with the
  // windows going on, for its answer: the job it gave becomes the print's
  // own job. False, after telling the user, when it did not take it.
  bool PrintDocument(std::unique_ptr<TPrintDocument> doc);
  // The calibration check's report, through the text-only dialog.
  bool PrintCalibrationReport(const TCalReportInput &in);
  // Tells of a document the log handed over without waiting that did not go
  // out; a box that does not wait by default, replaceable where a test reads it.
  std::function<void(const QString &)> TellWithoutWaiting;
  // The jobs the last print handed to the print service.
  const std::vector<TOwnJob> &OwnJobs() const { return ourJobs_; }
  THardcopyDlg *Dialog() const { return dlg_; }
  TPreviewForm *Preview() const { return preview_; }
  // The printers there are; replaceable where a test fakes them (known by
  // their names alone, nothing asked of the print service).
  std::function<QStringList()> PrinterNames;
  // Asked before every print. A file the user prints into needs nobody.
  // Else the printers there are (printers come and go), the queue printed to
  // (an unset or vanished one gives way to the service's default), and that
  // queue's details, each asked off the GUI thread. Without a queue (none
  // installed, the service's refusal, or a print service that does not
  // answer) the page goes into the window's PDF file, and the print dialog
  // says why; the queue chosen stays and is printed to again once it is
  // there. True when the dialog may open.
  bool PrinterReady();
  // The printer set-up of the print dialog's Setup button: the queues asked
  // off the GUI thread, then the program's own set-up dialog; its choice
  // becomes the setup. The user is told when the service does not answer.
  void RunSetup();
  // The set-up dialog's captions in the program's language.
  TPrintSetupTexts SetupTexts() const;
  // Asked before a print replaces a file that is there (the file's name);
  // true: replace it. A box in the program's language; replaceable where a
  // test answers it.
  std::function<bool(const std::string &file)> AskReplace;
  // The file a window's print into a file goes to: its own last one, the
  // setup's when no window printed into that yet, or else a new one beside
  // it (in the window's data folder when there is none), named for the
  // window, that is not there yet. Keys: the window kinds
  // 1..4, kThdFile, kCalibrationFile.
  std::string FileFor(int key);
  static constexpr int kThdFile = 5, kCalibrationFile = 6;

 private:
  // The print dialog for the window `fileKey` (its file, when printing into
  // one), for a page that is always landscape or one that can turn.
  bool ExecuteFor(int fileKey, bool landscapeOnly);
  // Whether the print may go to the setup's target: a file that is there is
  // replaced only with the user's word, asked once (the file chooser's
  // question counts).
  bool MayReplaceTarget();
  // A regular file of the user's at that name (a link is not followed).
  static bool IsUsersFile(const std::string &file);
  // No queue to print on, for `reason`: this print goes into the window's
  // PDF file, and the print dialog says why.
  bool PrintIntoFileInstead(const QString &reason);
  void ShowPreview(int kind);
  // The window's client area as it is on the screen, without the menu bar.
  QImage ScreenImage(int kind);
  // A page the preview shows, with the colour and marker choices of now.
  THardcopyView PreviewView(const THardcopySnapshot &page) const;
  // Writes an export image: the screen copy, or the page drawn at a size
  // code (1..3); says why when it cannot.
  bool WriteImage(const QImage &screen, const THardcopySnapshot *page, int sizeCode, const std::string &file, bool colour);
  // Paints a document of the selected printer with `draw` and hands it to the
  // print service; false after telling the user when it did not go out.
  // A file gets the setup's copies, one after the other.
  bool Print(const QString &title, const std::function<void(QPainter &, TPrintDocument &)> &draw, bool landscapeOnly);
  // Tells the user that the page did not reach the printer, and why when known.
  void PrintFailed(const QString &target, const QString &cause = QString());
  void Tell(const QString &text);
  // The selected queue's details into the dialog and the setup; false after
  // telling the user.
  bool AskDetails();
  TMainWindow &main_;
  // What answers of the print service are delivered to: gone with this object.
  QObject guard_;
  TPrintSetup setup_;
  THardcopyDlg *dlg_ = nullptr;
  TPreviewForm *preview_ = nullptr;
  int previewKind_ = 1;
  // The page the preview shows, taken when it opened; its Print prints it.
  std::unique_ptr<THardcopySnapshot> previewPage_;
  bool printPreviewPage_ = false;
  // The jobs the last print handed to the print service, each known by what
  // makes it the program's own.
  std::vector<TOwnJob> ourJobs_;
  // The printers the service listed last, for the set-up.
  std::vector<TPrinterDetails> listed_;
  // Each window's last file printed into, by FileFor's keys.
  std::map<int, std::string> files_;
  // The setup's file stands in for its queue, which was not there.
  bool fileForNoQueue_ = false;
  // The file whose replacement the user agreed to in the file chooser, for
  // the print dialog open now.
  std::string replaceAgreed_;
  // The window the print dialog is open for, and whether its page turns.
  int fileKey_ = 1;
  bool landscapeOnly_ = true;
};
