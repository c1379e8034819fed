// One print job's pages: painted into a PDF of the selected printer's page,
// which the print service then takes as a job of the program's own, or,
// where the printer prints to a file, into that file. Every print of the
// program (hard copy, distortion print-out, text pages, calibration report,
// voltmeter log) paints into one of these.
#pragma once

#include <QBuffer>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <string>

#include "files/print/PrinterInfo.h"
#include "shared/FileFault.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class TPrintToFile;

class TPrintDocument {
 public:
  // The printer's page, resolution and job options as they are now.
  TPrintDocument(QPrinter &printer, const QString &title);
  ~TPrintDocument();
  TPrintDocument(const TPrintDocument &) = delete;
  TPrintDocument &operator=(const TPrintDocument &) = delete;

  // What to paint on: begin a painter on it, end the painter before the
  // document is handed over.
  QPagedPaintDevice &Device();
  int Resolution() const { return resolution_; }
  // The area a painter may paint in, in device pixels from its origin.
  QRect PaintRect() const;
  // Printed to a file: written through the file gate, nothing goes to the
  // service. FileFault says why the file cannot be (or was not) written.
  bool ToFile() const { return !writer_; }
  TFileFault FileFault() const;
  // Once the painter ended: the file put in place at its name (true for a
  // document of the print service); false with FileFault.
  bool FinishFile();
  // The printer's name, or the file printed to.
  QString Target() const { return target_; }
  QString Title() const { return title_; }

  // For the print service, once the painter has ended.
  std::string Queue() const { return queue_; }
  std::string Pdf() const;
  const TJobOptions &Options() const { return options_; }

 private:
  QPrinter *file_ = nullptr;
  std::unique_ptr<TPrintToFile> fileGate_;
  QBuffer pdf_;
  std::unique_ptr<QPdfWriter> writer_;
  QPageLayout layout_;
  int resolution_ = 0;
  QString target_, title_;
  std::string queue_;
  TJobOptions options_;
};
