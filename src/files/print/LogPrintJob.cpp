#include "files/print/LogPrintJob.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

bool TLogPrintJob::Begin(const QString &fontName) {
  if (!p_.begin(&dev_)) return false;
  QFont f(fontName);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setPointSize(8);
  p_.setFont(f);
  p_.setPen(Qt::black);
  const QFontMetrics fm(f, &dev_);
  cw = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
  lh = std::max(1, fm.height());
  q = lh / 4;
  return true;
}

void TLogPrintJob::End() {
  if (p_.isActive()) p_.end();
}

void TLogPrintJob::NewPage() { dev_.newPage(); }

int TLogPrintJob::PageWidth() const { return dev_.width(); }
int TLogPrintJob::PageHeight() const { return dev_.height(); }

void TLogPrintJob::Text(int column, int y, const QString &text, int width) {
  if (!p_.isActive() || text.isEmpty()) return;
  const int w = (width < 0 ? int(text.size()) : width) * cw;
  p_.save();
  p_.setClipRect(column * cw, y, w, lh);
  p_.drawText(column * cw, y + QFontMetrics(p_.font(), &dev_).ascent(), text);
  p_.restore();
}

void TLogPrintJob::Rule(int y) {
  if (p_.isActive()) p_.drawLine(0, y, dev_.width(), y);
}
