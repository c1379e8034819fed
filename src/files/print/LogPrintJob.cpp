/*
 * Paints fixed-pitch text onto a print document between Begin and End. Begin first ends a job
 * still open, then measures the font; Text turns columns into pixels with the resulting cw. With
 * no job open, the drawing calls do nothing and the page sizes are 0.
 */
#include "files/print/LogPrintJob.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

bool TLogPrintJob::Begin(const QString &title, const QString &fontName) {
  End();
  doc_ = open_ ? open_(title) : nullptr;
  fault_ = doc_ ? doc_->FileFault() : TFileFault();
  if (!doc_ || fault_ || !p_.begin(&doc_->Device())) {
    doc_.reset();
    return false;
  }
  QFont f(fontName);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setPointSize(8);
  p_.setFont(f);
  p_.setPen(Qt::black);
  // Measured against the document's device, since pixel sizes depend on its resolution.
  const QFontMetrics fm(f, &doc_->Device());
  cw = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
  lh = std::max(1, fm.height());
  q = lh / 4;
  return true;
}

void TLogPrintJob::End() {
  if (!doc_) return;
  // The painter must end before the document is handed on. Emptying doc_ makes a repeated End,
  // such as the destructor's, do nothing.
  const bool painted = p_.isActive() && p_.end();
  std::unique_ptr<TPrintDocument> doc = std::move(doc_);
  if (painted && send_) send_(std::move(doc));
}

void TLogPrintJob::NewPage() {
  if (doc_) doc_->Device().newPage();
}

int TLogPrintJob::PageWidth() const { return doc_ ? doc_->Device().width() : 0; }
int TLogPrintJob::PageHeight() const { return doc_ ? doc_->Device().height() : 0; }

void TLogPrintJob::Text(int column, int y, const QString &text, int width) {
  if (!p_.isActive() || text.isEmpty() || !doc_) return;
  const int w = (width < 0 ? int(text.size()) : width) * cw;
  p_.save();
  p_.setClipRect(column * cw, y, w, lh);
  p_.drawText(column * cw, y + QFontMetrics(p_.font(), &doc_->Device()).ascent(), text);
  p_.restore();
}

void TLogPrintJob::Rule(int y) {
  if (p_.isActive() && doc_) p_.drawLine(0, y, doc_->Device().width(), y);
}
