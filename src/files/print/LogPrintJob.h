// Printer pages of fixed-pitch text placed by character columns: the
// voltmeter's log. Each Begin/End pair is a print job of its own, so a full
// page comes out of the printer while logging goes on.
#pragma once

#include <QPainter>
#include <QString>

class QPagedPaintDevice;

class TLogPrintJob {
 public:
  explicit TLogPrintJob(QPagedPaintDevice &device) : dev_(device) {}
  // Opens a job on the device with the fixed-pitch font at 8 points; false when it cannot start.
  bool Begin(const QString &fontName);
  void End();
  bool Active() const { return p_.isActive(); }
  void NewPage();
  // Character width, line height and a quarter line, in device pixels.
  int cw = 1, lh = 1, q = 0;
  int PageWidth() const;
  int PageHeight() const;
  // Text with its top-left at column x (characters) and y, clipped to width characters (its own length by default).
  void Text(int column, int y, const QString &text, int width = -1);
  // A rule across the page.
  void Rule(int y);

 private:
  QPagedPaintDevice &dev_;
  QPainter p_;
};
