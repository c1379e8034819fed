// A print into a PDF file (the print dialog's "print to file") through the
// program's file gate: the print engine writes a new file of the program's
// own, renamed over the chosen name once the painter is done; a link, a FIFO
// or a folder at the name refuses the print, and nothing goes through a link.
// A print document of a file owns one (TPrintDocument).
#pragma once

#include <QString>
#include <memory>

#include "shared/FileFault.h"

class QPrinter;
namespace FileReplace {
class TNewFile;
}

class TPrintToFile {
 public:
  // Points the printer at the gate's new file when it prints into a file.
  explicit TPrintToFile(QPrinter &printer);
  // The chosen name goes back on the printer; a file not finished is removed.
  ~TPrintToFile();
  TPrintToFile(const TPrintToFile &) = delete;
  TPrintToFile &operator=(const TPrintToFile &) = delete;

  // Why the print cannot reach its file; none for a printer.
  const TFileFault &Fault() const { return fault_; }
  // The file chosen, empty for a printer.
  const QString &FileName() const { return name_; }
  // After the painter ended: the new file put in place; false with Fault().
  bool Finish();

 private:
  QPrinter &printer_;
  QString name_;
  std::unique_ptr<FileReplace::TNewFile> file_;
  TFileFault fault_;
};
