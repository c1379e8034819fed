#include "files/print/PrintDocument.h"

#include <QPdfWriter>

#include "shared/FileReplace.h"

TPrintDocument::TPrintDocument(TPrintSetup &setup, const QString &title, bool landscapeOnly)
    : layout_(setup.PageLayout(landscapeOnly)), resolution_(setup.Resolution), target_(setup.Target()), title_(title), file_(setup.File) {
  setup.DocName = title;
  if (ToFile()) {
    newFile_ = std::make_unique<FileReplace::TNewFile>(file_);
    fault_ = newFile_->Fault();
  } else {
    queue_ = setup.Queue;
    options_ = JobOptionsOf(setup, layout_.orientation());
  }
  pdf_.open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(&pdf_);
  writer_->setPageLayout(layout_);
  writer_->setResolution(resolution_);
  writer_->setTitle(title);
  writer_->setCreator(QStringLiteral("travune"));
}

TPrintDocument::~TPrintDocument() = default;

bool TPrintDocument::FinishFile() {
  if (!ToFile()) return true;
  if (fault_) return false;
  // In memory nothing can be lost on the way: the bytes there are the whole
  // document, and only their every byte on the disk puts the file in place.
  const QByteArray &bytes = pdf_.data();
  if (!newFile_->Write(std::string_view(bytes.constData(), size_t(bytes.size()))) || !newFile_->Commit()) {
    fault_ = newFile_->Fault();
    return false;
  }
  return true;
}

QPagedPaintDevice &TPrintDocument::Device() { return *writer_; }

QRect TPrintDocument::PaintRect() const { return layout_.paintRectPixels(resolution_); }

std::string TPrintDocument::Pdf() const { return pdf_.data().toStdString(); }
