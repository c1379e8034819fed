#include "files/print/PrintDocument.h"

#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>

#include "files/print/PrintToFile.h"

namespace {

// The options a job of the printer carries, as Qt's own submission would
// give them: paper, copies, sides, orientation and the dialog's options.
TJobOptions OptionsOf(QPrinter &printer, const QPageLayout &layout) {
  TJobOptions o;
  o.emplace_back("media", layout.pageSize().key().toStdString());
  if (printer.copyCount() > 1) {
    o.emplace_back("copies", std::to_string(printer.copyCount()));
    if (printer.collateCopies()) o.emplace_back("Collate", "True");
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexNone: o.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      o.emplace_back("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide: o.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: o.emplace_back("sides", "two-sided-short-edge"); break;
  }
  if (layout.orientation() == QPageLayout::Landscape) o.emplace_back("landscape", "");
  // Qt's key for the job's print-service options (name, value, name, ...).
  constexpr auto kJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  const QStringList extra = printer.printEngine() ? printer.printEngine()->property(kJobOptions).toStringList() : QStringList();
  for (qsizetype i = 0; i + 1 < extra.size(); i += 2) o.emplace_back(extra[i].toStdString(), extra[i + 1].toStdString());
  return o;
}

}  // namespace

TPrintDocument::TPrintDocument(QPrinter &printer, const QString &title)
    : layout_(printer.pageLayout()), resolution_(printer.resolution()), title_(title) {
  printer.setDocName(title);
  if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) {
    file_ = &printer;
    target_ = printer.outputFileName();
    fileGate_ = std::make_unique<TPrintToFile>(printer);
    return;
  }
  target_ = printer.printerName();
  queue_ = target_.toStdString();
  options_ = OptionsOf(printer, layout_);
  pdf_.open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(&pdf_);
  writer_->setPageLayout(layout_);
  writer_->setResolution(resolution_);
  writer_->setTitle(title);
  writer_->setCreator(QStringLiteral("travune"));
}

TPrintDocument::~TPrintDocument() = default;

TFileFault TPrintDocument::FileFault() const { return fileGate_ ? fileGate_->Fault() : TFileFault(); }

bool TPrintDocument::FinishFile() { return !fileGate_ || fileGate_->Finish(); }

QPagedPaintDevice &TPrintDocument::Device() {
  if (writer_) return *writer_;
  return *file_;
}

QRect TPrintDocument::PaintRect() const { return layout_.paintRectPixels(resolution_); }

std::string TPrintDocument::Pdf() const { return pdf_.data().toStdString(); }
