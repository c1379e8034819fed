#include "files/print/PrintToFile.h"

#include <QPrinter>

#include "shared/FileReplace.h"

TPrintToFile::TPrintToFile(QPrinter &printer) : printer_(printer) {
  if (printer_.outputFormat() != QPrinter::PdfFormat || printer_.outputFileName().isEmpty()) return;
  name_ = printer_.outputFileName();
  file_ = std::make_unique<FileReplace::TNewFile>(name_.toStdString());
  if ((fault_ = file_->Fault())) return;
  // The engine opens by name: the descriptor's own name reaches exactly the
  // file the gate made, whatever stands at its name in the folder.
  printer_.setOutputFileName(QString::fromStdString(file_->DescriptorPath()));
}

TPrintToFile::~TPrintToFile() {
  if (!name_.isEmpty()) printer_.setOutputFileName(name_);
}

bool TPrintToFile::Finish() {
  if (!file_ || fault_) return !fault_;
  if (!file_->Commit()) fault_ = file_->Fault();
  return !fault_;
}
