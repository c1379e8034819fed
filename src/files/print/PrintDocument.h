// One print job's pages, painted into a PDF in memory of the setup's page:
// the print service then takes it as a job of the program's own, or, where
// the setup prints into a file, the file gate writes it there, each write
// checked (a PDF engine reports no failed write of its own). Every print of
// the program (hard copy, distortion print-out, text pages, calibration
// report, voltmeter log) paints into one of these. Nothing here asks the
// print service.
#pragma once

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>
#include <memory>
#include <string>

#include "files/print/PrintSetup.h"
#include "shared/FileFault.h"

class QPdfWriter;
namespace FileReplace {
class TNewFile;
}

class TPrintDocument {
 public:
  // The setup's page, resolution and job options as they are now; the
  // setup's document name becomes the title. A file's name is checked at
  // once: a link, a FIFO or a folder there refuses the print (FileFault).
  // A page that is always landscape (a graph page) is turned so whatever the
  // setup's orientation; any other is drawn as the user chose.
  TPrintDocument(TPrintSetup &setup, const QString &title, bool landscapeOnly = false);
  ~TPrintDocument();
  TPrintDocument(const TPrintDocument &) = delete;
  TPrintDocument &operator=(const TPrintDocument &) = delete;

  // What to paint on: begin a painter on it, end the painter before the
  // document is handed over.
  QPagedPaintDevice &Device();
  int Resolution() const { return resolution_; }
  // The area a painter may paint in, in device pixels from its origin.
  QRect PaintRect() const;
  const QPageLayout &Layout() const { return layout_; }
  // Printed to a file: written through the file gate, nothing goes to the
  // service. FileFault says why the file cannot be (or was not) written.
  bool ToFile() const { return !file_.empty(); }
  TFileFault FileFault() const { return fault_; }
  // Once the painter ended: the whole document written into a new file and
  // put in place at its name (true for a document of the print service);
  // false with FileFault, the file of that name left as it was.
  bool FinishFile();
  // The queue's name, or the file printed to.
  QString Target() const { return target_; }
  QString Title() const { return title_; }

  // For the print service, once the painter has ended.
  std::string Queue() const { return queue_; }
  std::string Pdf() const;
  const TJobOptions &Options() const { return options_; }

 private:
  QBuffer pdf_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<FileReplace::TNewFile> newFile_;
  QPageLayout layout_;
  int resolution_ = 0;
  QString target_, title_;
  std::string file_;
  std::string queue_;
  TJobOptions options_;
  TFileFault fault_;
};
